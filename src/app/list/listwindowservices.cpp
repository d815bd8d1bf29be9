/*
 * Meets the list window's desktop needs with the shared file panel, a Qt message box, the system
 * clipboard and the Trash. The implementing class is local to this file, so callers reach it
 * through installed(), which reads the same holder that install() writes.
 */
#include "app/list/listwindowservices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/shell/dialogs.h"
#include "core/fs/trash.h"
#include "core/text/localized.h"
#include "core/util/installedinstance.h"

namespace tarnwell::listwindow {
namespace {

class DesktopServices final : public ListWindowServices {
public:
    void chooseItems(const QString &title, bool allowDirectories, bool allowFiles,
        std::function<void(const QList<Path> &)> callback) override
    {
        Dialogs::chooseFiles(title, allowDirectories, allowFiles, std::move(callback));
    }

    void showWarning(
        QWidget *window, const QString &message, const QList<FailedItem> &failures) override
    {
        // On the heap because open() returns at once, while the box must live until the user
        // closes it; WA_DeleteOnClose then frees it. NoButton leaves the localized OK as its one
        // button.
        auto *box = new QMessageBox(
            QMessageBox::Warning, QString(), message, QMessageBox::NoButton, window);
        setFailureList(box, failures);
        box->addButton(localized(QT_TRANSLATE_NOOP("Localizable", "OK")), QMessageBox::AcceptRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (window)
            box->setWindowModality(Qt::WindowModal);
        box->open();
    }

    void copyText(const QString &text) override
    {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }

    Result<Path> moveToTrash(const Path &item) override { return trash::moveToTrash(item); }
};

InstalledInstance<ListWindowServices, DesktopServices> g_installed;

} // namespace

void ListWindowServices::install(std::shared_ptr<ListWindowServices> services)
{
    g_installed.install(std::move(services));
}

// The caller shares ownership, so services it holds outlive a later install().
std::shared_ptr<ListWindowServices> ListWindowServices::installed() { return g_installed.get(); }

} // namespace tarnwell::listwindow
