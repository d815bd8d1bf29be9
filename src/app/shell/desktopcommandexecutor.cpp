/*
 * Carries out global commands on the desktop. execute finds the command's items, asks for missing
 * ones where a chooser makes sense, and posts window and dialog work to the main thread. Copy and
 * move pair each item with a target through targetsIn before touching the disk. Move, trash and
 * rename report what was done as events to the sink that came with the command, whereas copy only
 * logs its failures. The Environment supplies windows, choosers and the file manager, and the
 * constructor fills in whatever it leaves empty.
 */
#include "app/shell/desktopcommandexecutor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "app/find/findwindow.h"
#include "app/info/infowindow.h"
#include "app/info/infowindowevents.h"
#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "app/shell/dialogs.h"
#include "app/shell/listwindowaccess.h"
#include "app/shell/preferencescontroller.h"
#include "core/fs/filesystem.h"
#include "core/platform/trash.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/sharedevents.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "core/util/log.h"

// The app library is static: its resources are linked in only when something names them.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace tarnwell {

namespace {

QStringList fileUris(const QList<Path> &items)
{
    QStringList uris;
    for (const Path &item : items)
        uris << fileUrlOf(item).toString(QUrl::FullyEncoded);
    return uris;
}

// Returns without waiting for the reply; an error is only logged, with the method and the items.
void callFileManager(const QString &method, const QStringList &uris)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), method);
    message << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [method, uris](QDBusPendingCallWatcher *call) {
            if (call->isError())
                TW_LOG_ERROR("file manager call failed. method={} items=[{}] error={}", method,
                    uris.join(QStringLiteral(", ")), call->error().message());
            // The watcher has no parent, so it has to delete itself once the reply is handled.
            call->deleteLater();
        });
}

// Alerts sit on the active window as a sheet when there is one.
void openAlert(QMessageBox *alert, std::function<void(QAbstractButton *)> onEnd)
{
    // The caller gives up the alert here: it deletes itself on closing.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget *window = QApplication::activeWindow()) {
        // The flags are passed along because setParent with a parent alone would clear the window
        // flags and turn the alert into a child widget inside the window.
        alert->setParent(window, alert->windowFlags());
        alert->setWindowModality(Qt::WindowModal);
    }
    // Connected before open, so the answer cannot be missed. The clicked button is read while the
    // alert still exists, as deletion on close is deferred.
    QObject::connect(alert, &QMessageBox::finished, alert,
        [alert, onEnd = std::move(onEnd)](int) { onEnd(alert->clickedButton()); });
    alert->open();
}

QMessageBox *makeAlert(QMessageBox::Icon style, const char *objectName, const QString &message)
{
    // A local static is initialised once, on the first alert; this registers the resources before
    // the icon below is looked up.
    static const bool resources = (initAppResources(), true);
    static_cast<void>(resources);
    auto *alert = new QMessageBox;
    alert->setObjectName(QLatin1String(objectName));
    alert->setIcon(style);
    // Has to follow setIcon, since the pixmap replaces the picture chosen there.
    alert->setIconPixmap(QIcon(QStringLiteral(":/icons/TarnwellAppIcon.svg")).pixmap(64, 64));
    alert->setText(message);
    return alert;
}

} // namespace

QUrl fileUrlOf(const Path &item)
{
    // From the bytes themselves: a name that is not UTF-8 would otherwise be decoded with
    // replacement characters and name another item, or none.
    return QUrl::fromEncoded("file://" + item.native().toPercentEncoding("/"), QUrl::StrictMode);
}

void DBusFileManagerView::showItems(const QStringList &uris)
{
    callFileManager(QStringLiteral("ShowItems"), uris);
}

void DBusFileManagerView::showItemProperties(const QStringList &uris)
{
    callFileManager(QStringLiteral("ShowItemProperties"), uris);
}

void LoggingCommandWindows::showFileInfo(const QList<Path> &items)
{
    // The window keeps itself alive among the application's open windows once shown.
    auto *window = new InfoWindow;
    // Fired before showWindow, so the core has been told of the items by the time the window
    // loads.
    window->core().fire(info::Initialized(items));
    TW_LOG_VERBOSE("showing info window. files={}", describePaths(items));
    window->showWindow();
}

void LoggingCommandWindows::showList(const QList<Path> &items)
{
    // The window keeps itself alive through the application state once it has announced
    // itself on showing, and lets itself go when it closes.
    auto *window = new listwindow::ListWindow();
    // With no items the window opens empty and no event is fired.
    if (!items.isEmpty())
        window->core().fire(listwindow::ItemsAddedEvent(items));
    TW_LOG_DEBUG("showing list window...");
    window->showWindow();
}

void LoggingCommandWindows::showSearch()
{
    auto *window = new findwindow::FindWindow();
    TW_LOG_VERBOSE("showing search window");
    window->showWindow();
}

// Tries the existing list window first; only when addToFrontListWindow reports false do the items
// go to a new one.
void CommandWindows::addToFrontList(const QList<Path> &items)
{
    if (addToFrontListWindow(items))
        return;
    TW_LOG_INFO(
        "no list window to add to; showing the items in a new one. items={}", describePaths(items));
    showList(items);
}

DesktopCommandExecutor::DesktopCommandExecutor()
    : DesktopCommandExecutor(Environment {})
{ }

// Members already set are kept, so a caller can replace a single service and leave the others at
// their defaults.
DesktopCommandExecutor::DesktopCommandExecutor(Environment environment)
    : m_environment(std::move(environment))
{
    if (!m_environment.fileManager)
        m_environment.fileManager = std::make_shared<DBusFileManagerView>();
    if (!m_environment.windows)
        m_environment.windows = std::make_shared<LoggingCommandWindows>();
    if (!m_environment.openUrl)
        m_environment.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_environment.chooseDirectory)
        m_environment.chooseDirectory
            = [](const QString &title, std::function<void(const Path &)> callback) {
                  Dialogs::chooseDirectory(title, std::move(callback));
              };
    if (!m_environment.chooseItems)
        m_environment.chooseItems
            = [](const QString &title, std::function<void(const QList<Path> &)> callback) {
                  Dialogs::chooseFiles(title, true, true, std::move(callback));
              };
}

QMessageBox *DesktopCommandExecutor::makeCopyOverItselfAlert()
{
    QMessageBox *alert = makeAlert(QMessageBox::Warning, kCopyOverItselfAlert,
        localized("At least one of the items copied would be copying over itself."));
    alert->setInformativeText(localized(
        "You can skip those items and continue copying the rest, or cancel copying all items."));
    QPushButton *proceed = alert->addButton(localized("Continue Copying"), QMessageBox::AcceptRole);
    alert->addButton(localized("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(proceed);
    return alert;
}

QMessageBox *DesktopCommandExecutor::makeNothingToMoveAlert(const Path &folder)
{
    return makeAlert(QMessageBox::Information, kNothingToMoveAlert,
        localized("No items needed to be moved to") + QStringLiteral(" \"") + folder.displayName()
            + QStringLiteral("\""));
}

// Items that are absent are not the same as an empty list: absence opens a chooser for the two
// info commands, gives list an empty window, and ends open, copy, move, reveal and trash without
// action.
void DesktopCommandExecutor::execute(
    const GlobalCommand &command, const GlobalCommandContext &context)
{
    const auto items = context.itemsOf(command);
    using Case = GlobalCommand::Case;
    switch (command.kind()) {
    case Case::fileInfo: {
        TW_LOG_DEBUG("executing global command: file info. state={}", context.stateDescription);
        // The closures hold the shared pointer rather than this executor, so one that runs later
        // does not depend on the executor still existing.
        auto windows = m_environment.windows;
        auto show = [windows](const QList<Path> &paths) {
            runOnMainThread([windows, paths] { windows->showFileInfo(paths); });
        };
        // Known items and chosen ones go through the same closure, so both reach the window on the
        // main thread.
        if (items) {
            show(*items);
        } else {
            TW_LOG_DEBUG("no files provided. showing file chooser");
            runOnMainThread([choose = m_environment.chooseItems, show] {
                choose(localized("Get Info"), show);
            });
        }
        return;
    }
    case Case::finderInfo: {
        auto fileManager = m_environment.fileManager;
        auto show = [fileManager](const QList<Path> &paths) {
            // The URIs are built before the hop, leaving only the call itself for the main thread.
            const QStringList uris = fileUris(paths);
            runOnMainThread([fileManager, uris] { fileManager->showItemProperties(uris); });
        };
        if (items)
            show(*items);
        else
            runOnMainThread([choose = m_environment.chooseItems, show] {
                choose(localized("File Manager Properties"), show);
            });
        return;
    }
    case Case::open:
        if (!items) {
            TW_LOG_ERROR("there is no scenario where we ask which files to open");
            return;
        }
        // The named application is only logged; the items are still opened, with the default one.
        if (command.application())
            TW_LOG_WARNING("opening with a named application is not supported; using the "
                           "default application. application={}",
                *command.application());
        for (const Path &item : *items)
            m_environment.openUrl(fileUrlOf(item));
        return;
    case Case::list: {
        const QList<Path> paths = items.value_or(QList<Path> {});
        TW_LOG_VERBOSE("creating list window. top-level-paths={}", describePaths(paths));
        auto windows = m_environment.windows;
        runOnMainThread([windows, paths] { windows->showList(paths); });
        return;
    }
    case Case::copy:
        if (!items)
            return;
        TW_LOG_DEBUG("getting destination for copy operation. files={}", describePaths(*items));
        runOnMainThread([choose = m_environment.chooseDirectory, paths = *items] {
            choose(localized("Copy To"), [paths](const Path &folder) { copyInto(paths, folder); });
        });
        return;
    case Case::move:
        if (!items)
            return;
        // The sink is copied into both closures, because context is a reference that may be gone
        // by the time a folder is chosen.
        runOnMainThread(
            [choose = m_environment.chooseDirectory, paths = *items, sink = context.firingStore] {
                choose(localized("Move To"),
                    [paths, sink](const Path &folder) { moveInto(paths, folder, sink); });
            });
        return;
    case Case::rename: {
        // The parent may be destroyed before the main thread gets to the closure. The QPointer is
        // then null, and rename opens its dialog without a window.
        QPointer<QObject> parent = command.parent();
        // Reads the command's own items, not those found through the context; with none the dialog
        // gets an empty list.
        runOnMainThread([paths = command.items().value_or(QList<Path> {}), parent,
                            sink = context.firingStore] { rename(paths, parent.data(), sink); });
        return;
    }
    case Case::reveal: {
        if (!items)
            return;
        auto fileManager = m_environment.fileManager;
        runOnMainThread([fileManager, uris = fileUris(*items)] { fileManager->showItems(uris); });
        return;
    }
    // No hop here: trash starts its own background task.
    case Case::trash:
        if (items)
            trash(*items, context.firingStore);
        return;
    case Case::showSearch: {
        auto windows = m_environment.windows;
        runOnMainThread([windows] { windows->showSearch(); });
        return;
    }
    case Case::addToFrontList: {
        auto windows = m_environment.windows;
        runOnMainThread([windows, paths = command.items().value_or(QList<Path> {})] {
            windows->addToFrontList(paths);
        });
        return;
    }
    case Case::showPreferences:
        runOnMainThread([] {
            TW_LOG_INFO("showing preferences window");
            PreferencesController::showPreferences();
        });
        return;
    }
}

// Copies one pair after another on the calling thread. A failure is logged and the remaining pairs
// still go ahead.
void DesktopCommandExecutor::copyPairs(const QList<QPair<Path, Path>> &pairs)
{
    for (const auto &[source, target] : pairs) {
        const Result<void> copied = source.fileSystem()->copy(source, target);
        if (!copied)
            TW_LOG_ERROR("failed to copy file. source={} destination={} error={}", source, target,
                copied.error().message);
    }
}

namespace {

// Source to target in `folder` under the same name, in the order of the items; an item
// named twice goes once. Items whose name cannot be put in the folder are logged and left.
QList<QPair<Path, Path>> targetsIn(const QList<Path> &items, const Path &folder)
{
    QList<QPair<Path, Path>> pairs;
    QList<Path> seen;
    for (const Path &item : items) {
        if (seen.contains(item))
            continue;
        // Recorded before the target is worked out, so a repeated item whose name does not fit is
        // logged only once.
        seen << item;
        if (auto target = folder.child(item.name()))
            pairs.append({ item, *target });
        else
            TW_LOG_ERROR("cannot name the item in the folder. source={} folder={}", item, folder);
    }
    return pairs;
}

} // namespace

// Splits off the items already in the folder. Copying /a/x and /b/y into /a pairs /a/x with
// itself, so the alert comes up and only /b/y is left in rest.
void DesktopCommandExecutor::copyInto(const QList<Path> &items, const Path &folder)
{
    QList<QPair<Path, Path>> rest;
    bool overItself = false;
    for (const auto &pair : targetsIn(items, folder)) {
        if (pair.first == pair.second)
            overItself = true;
        else
            rest << pair;
    }
    // With no clash there is nothing to ask, and the copy runs right here on the calling thread.
    if (!overItself) {
        copyPairs(rest);
        return;
    }
    // The alert is a widget and has to be made on the main thread. Nothing has been copied at this
    // point.
    runOnMainThread([rest] {
        QMessageBox *alert = makeCopyOverItselfAlert();
        QAbstractButton *proceed = alert->buttons().value(0);
        // The button is found by its role, so the order in which buttons returns them does not
        // matter.
        for (QAbstractButton *button : alert->buttons())
            if (alert->buttonRole(button) == QMessageBox::AcceptRole)
                proceed = button;
        // Cancel or Escape copies nothing, not even the items in rest. Consent arrives on the GUI
        // thread, so the copying moves to the background.
        openAlert(alert, [rest, proceed](QAbstractButton *clicked) {
            if (clicked == proceed)
                runInBackground([rest] { copyPairs(rest); });
        });
    });
}

void DesktopCommandExecutor::moveInto(
    const QList<Path> &items, const Path &folder, const EventSink &firingStore)
{
    // An item already in the folder has itself as target and is left out: moving /a/x into /a
    // leaves no pair.
    QList<QPair<Path, Path>> pairs;
    for (const auto &pair : targetsIn(items, folder))
        if (pair.first != pair.second)
            pairs << pair;
    if (pairs.isEmpty()) {
        runOnMainThread([folder] { openAlert(makeNothingToMoveAlert(folder), [](auto *) {}); });
        return;
    }
    // Takes only the moves that succeeded, so the event does not name a new place for an item that
    // stayed where it was.
    PathMap moved;
    for (const auto &[source, target] : pairs) {
        const Result<void> done = source.fileSystem()->move(source, target);
        if (done)
            moved.insert(source, target);
        else
            TW_LOG_ERROR("failed to move file. source={} destination={} error={}", source, target,
                done.error().message);
    }
    // When every move failed there is no event, just the log lines.
    if (!moved.isEmpty())
        firingStore.fire(ItemsMoved(moved));
}

void DesktopCommandExecutor::trash(const QList<Path> &items, const EventSink &firingStore)
{
    TW_LOG_INFO("recycling item. items={}", describePaths(items));
    // Items and sink are captured by value, since the caller's references may end before the task
    // does.
    runInBackground([items, firingStore] {
        QList<Path> trashed;
        // Only the first error goes into the event; later ones are found in the log alone. If
        // items 2 and 4 of 5 fail, the event carries three paths and the error of item 2.
        std::optional<Error> firstError;
        for (const Path &item : items) {
            const Result<Path> done = trash::moveToTrash(item);
            if (done) {
                trashed << item;
            } else {
                TW_LOG_ERROR("failed to move item to the Trash. item={} error={}", item,
                    done.error().message);
                if (!firstError)
                    firstError = done.error();
            }
        }
        // Fired from the background task and in every case, even with no item trashed, so that a
        // listener learns of the error.
        firingStore.fire(ItemsTrashed(trashed, firstError));
    });
}

void DesktopCommandExecutor::rename(
    const QList<Path> &items, QObject *parent, const EventSink &firingStore)
{
    // Gives null both for a null parent and for an object that is not a widget.
    auto *window = qobject_cast<QWidget *>(parent);
    if (!window) {
        auto *dialog = new RenameDialog(items);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return;
    }
    auto *dialog = new RenameDialog(items, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The window is the connection's context: if it is destroyed, the handler goes with it and
    // cannot use a dead window as parent. The sink is copied to last until then.
    QObject::connect(
        dialog, &QDialog::finished, window, [dialog, window, firingStore](int response) {
            if (response != RenameDialog::kContinue)
                return;
            // The closed dialog can still be asked here, because its deletion waits for the event
            // loop.
            const auto rule = dialog->strategy();
            if (!rule) {
                TW_LOG_WARNING("rename dialog continued without a rule");
                return;
            }
            // The items the dialog's include settings selected, as it previewed them.
            const QList<Path> changed
                = RenameConfirmationDialog::itemsChangedBy(*rule, dialog->itemsToRename());
            auto *confirmation = new RenameConfirmationDialog(changed, rule, window);
            confirmation->setAttribute(Qt::WA_DeleteOnClose);
            // The response code is ignored: the results alone decide, and an empty map means there
            // is nothing to report.
            QObject::connect(
                confirmation, &QDialog::finished, window, [confirmation, firingStore](int) {
                    const PathMap results = confirmation->results();
                    if (results.isEmpty())
                        return;
                    firingStore.fire(ApplicationEvents::itemsRenamed(results));
                    // Fired on the application store, once: it may be the firing store.
                    ApplicationStore *store = applicationStore();
                    // Comparing the sinks keeps listeners from hearing of the same rename twice
                    // when the command came from the application store itself. The store may also
                    // be null.
                    if (store && !(store->sink() == firingStore))
                        store->fire(ApplicationEvents::itemsRenamed(results));
                });
            // Returns at once; the outcome arrives through the handler connected above, which is
            // why that comes first.
            confirmation->open();
        });
    dialog->open();
}

} // namespace tarnwell
