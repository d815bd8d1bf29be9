#include "app/info/infoservices.h"

#include <QApplication>
#include <QClipboard>

#include "app/info/dateadjustersheet.h"
#include "app/info/datepickersheet.h"
#include "app/shell/dialogs.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/util/installedinstance.h"

namespace tarnwell {

namespace {

InstalledInstance<InfoServices, DesktopInfoServices> g_installed;

// Shows the sheet; when it ends, it leaves the application's open windows, which releases
// it, or, without an application store, deletes itself.
void begin(QDialog *sheet)
{
    // finished is emitted for accepting and cancelling alike, so one handler covers both. The
    // store is looked up when the sheet ends, not when it opens. deleteLater waits for the event
    // loop, since the sheet is still emitting its own signal here.
    QObject::connect(sheet, &QDialog::finished, sheet, [sheet] {
        if (auto *store = applicationStore())
            store->fire(ApplicationEvents::windowClosed(sheet));
        else
            sheet->deleteLater();
    });
    sheet->open();
}

} // namespace

void InfoServices::install(std::shared_ptr<InfoServices> services)
{
    g_installed.install(std::move(services));
}

std::shared_ptr<InfoServices> InfoServices::installed() { return g_installed.get(); }

void DesktopInfoServices::showDatePicker(
    QWidget *parent, EditableField field, std::optional<Timestamp> start, DateCallback callback)
{
    begin(new DatePickerSheet(field, start, std::move(callback), parent));
}

void DesktopInfoServices::showDateAdjuster(
    QWidget *parent, TimestampType type, Timestamp start, DateCallback callback)
{
    begin(new DateAdjusterSheet(type, start, std::move(callback), parent));
}

void DesktopInfoServices::chooseFile(
    const QString &title, bool allowDirectories, std::function<void(const Path &)> callback)
{
    Dialogs::chooseFile(title, allowDirectories, std::move(callback));
}

void DesktopInfoServices::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

quint64 DesktopInfoServices::clipboardChanges() const
{
    // Counted from the first question on: only changes since then are ever compared.
    static quint64 changes = 0;
    static const QMetaObject::Connection counting
        = QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [] { ++changes; });
    Q_UNUSED(counting)
    return changes;
}

} // namespace tarnwell
