#include "app/list/listwindowservices.h"

#include <mutex>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/shell/dialogs.h"
#include "core/platform/trash.h"
#include "core/text/localized.h"

namespace tarnwell::listwindow {
namespace {

class DesktopServices final : public ListWindowServices {
public:
    void chooseItems(bool allowDirectories, bool allowFiles,
                     std::function<void(const QList<Path> &)> callback) override
    {
        Dialogs::chooseFiles(allowDirectories, allowFiles, std::move(callback));
    }

    void showWarning(QWidget *window, const QString &message) override
    {
        auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton,
                                    window);
        box->addButton(localized("OK"), QMessageBox::AcceptRole);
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

std::mutex g_lock;
std::shared_ptr<ListWindowServices> g_installed;

} // namespace

void ListWindowServices::install(std::shared_ptr<ListWindowServices> services)
{
    std::lock_guard guard(g_lock);
    g_installed = std::move(services);
}

std::shared_ptr<ListWindowServices> ListWindowServices::installed()
{
    std::lock_guard guard(g_lock);
    if (!g_installed)
        g_installed = std::make_shared<DesktopServices>();
    return g_installed;
}

} // namespace tarnwell::listwindow
