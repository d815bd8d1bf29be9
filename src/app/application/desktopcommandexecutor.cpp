/*
 * Carries out global commands: execute() resolves the items and hands them to one method for each
 * kind of command. Choosers, windows and alerts run on the GUI thread, while copying, moving and
 * trashing run on the work pool, so a command is a chain of closures that hop between the two. The
 * closures own copies of what they need, since they outlive the call that made them. Those with
 * file work or alerts also carry a hold on the application until the last step. Failures are
 * gathered along the way into one alert, and moves, renames and trashing are reported to the
 * firing store as events.
 */
#include "app/application/desktopcommandexecutor.h"

#include <cerrno>

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "app/application/loggingcommandwindows.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "app/shell/dbusfilemanagerview.h"
#include "app/shell/dialogs.h"
#include "app/shell/failurelist.h"
#include "app/shell/preferencescontroller.h"
#include "core/fs/filesystem.h"
#include "core/fs/pathnesting.h"
#include "core/fs/trash.h"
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

// The URIs are percent-encoded, as other programs expect them: a file "a b" ends in "a%20b". The
// order of the items is kept.
QStringList fileUris(const QList<Path> &items)
{
    QStringList uris;
    for (const Path &item : items)
        uris << fileUrlOf(item).toString(QUrl::FullyEncoded);
    return uris;
}

// Alerts sit on the active window as a sheet when there is one.
void openAlert(QMessageBox *alert, std::function<void(QAbstractButton *)> onEnd)
{
    // The alert deletes itself once closed, so callers give up ownership here and must not use the
    // pointer after onEnd has run.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget *window = QApplication::activeWindow()) {
        // setParent() without flags would clear the window flags and turn the alert into a plain
        // child widget inside the window, so its own flags are passed along.
        alert->setParent(window, alert->windowFlags());
        alert->setWindowModality(Qt::WindowModal);
    }
    // The handler is stored in the connection, so whatever onEnd has captured, such as a hold,
    // lives until the alert is destroyed.
    QObject::connect(alert, &QMessageBox::finished, alert,
        [alert, onEnd = std::move(onEnd)](int) { onEnd(alert->clickedButton()); });
    // open() returns at once; what depends on the answer has to happen in onEnd.
    alert->open();
}

QMessageBox *makeAlert(QMessageBox::Icon style, const char *objectName, const QString &message)
{
    // The static's initialiser runs the registration once, before the first icon is looked up
    // below. The function it calls sits outside the namespace because Q_INIT_RESOURCE cannot be
    // used inside one.
    static const bool resources = (initAppResources(), true);
    static_cast<void>(resources);
    auto *alert = new QMessageBox;
    alert->setObjectName(QLatin1String(objectName));
    alert->setIcon(style);
    alert->setIconPixmap(QIcon(QStringLiteral(":/icons/TarnwellAppIcon.svg")).pixmap(64, 64));
    // Messages can contain file names, and a folder called "<b>x</b>" must be shown by its
    // characters, not as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(message);
    return alert;
}

// Held by a command until its panel, file work and alerts are done.
using Hold = std::shared_ptr<void>;

// An item a command could not carry out, and why.
struct Failure {
    Path item;
    QString reason;
};
using Failures = QList<Failure>;

// One alert for all the failures of a command; the hold lasts until it is answered. Any thread.
void reportFailures(const QString &text, const Failures &failures, Hold hold)
{
    // With nothing to report the hold is dropped on return, so callers need not check for failures
    // themselves.
    if (failures.isEmpty())
        return;
    QList<FailedItem> lines;
    for (const Failure &failure : failures)
        lines << FailedItem { failure.item.displayName(), failure.reason };
    // The hold moves into this closure and from there into the alert's callback. That callback is
    // empty on purpose: its capture is what keeps the application running until the alert is
    // answered.
    runOnMainThread([text, lines, hold = std::move(hold)] {
        QMessageBox *alert
            = makeAlert(QMessageBox::Warning, DesktopCommandExecutor::kFailuresAlert, text);
        setFailureList(alert, lines);
        alert->addButton(QMessageBox::Ok);
        openAlert(alert, [hold](QAbstractButton *) {});
    });
}

// Source to target in `folder` under the same name, in the order of the items; an item
// named twice goes once, and an item inside another of the items goes with it. Items whose
// name cannot be put in the folder are logged and added to `failures`.
QList<QPair<Path, Path>> targetsIn(const QList<Path> &items, const Path &folder, Failures &failures)
{
    QList<QPair<Path, Path>> pairs;
    // For example, /a, /a/b and /a again, sent to /t, give the single pair /a to /t/a. Copying
    // /a/b as well would put a second copy of it beside the folder.
    for (const Path &item : outermostItems(items)) {
        if (auto target = folder.child(item.name())) {
            pairs.append({ item, *target });
        } else {
            TW_LOG_ERROR("cannot name the item in the folder. source={} folder={}", item, folder);
            failures << Failure { item,
                localized(
                    QT_TRANSLATE_NOOP("Localizable", "The name cannot be used in the folder")) };
        }
    }
    return pairs;
}

// How the user knows an extended attribute.
QString attributeTitle(const QByteArray &name)
{
    if (name == "user.com.apple.FinderInfo")
        return localized(QT_TRANSLATE_NOOP("Localizable", "Finder information"));
    if (name == "user.com.apple.ResourceFork")
        return localized(QT_TRANSLATE_NOOP("Localizable", "resource fork"));
    if (name == "user.com.apple.metadata:_kMDItemUserTags")
        return localized(QT_TRANSLATE_NOOP("Localizable", "tags"));
    if (name == "user.com.apple.metadata:kMDItemFinderComment")
        return localized(QT_TRANSLATE_NOOP("Localizable", "Finder comment"));
    // "user.mime_type" becomes "mime_type"; a name outside the user namespace, such as
    // "security.selinux", is shown whole.
    return QString::fromUtf8(name.startsWith("user.") ? name.mid(5) : name);
}

// What a copy or move that went through could not carry over, as lines of the alert.
void addNotes(const TransferNotes &notes, Failures &failures)
{
    for (const TransferNote &note : notes) {
        // It stays empty unless a case below fills it, so a new kind of note needs its own case to
        // be explained in the alert.
        QString reason;
        switch (note.kind) {
        case TransferNote::Kind::ChangedDuringMove:
            // The text names the folder that holds the item: for /a/x that is /a. An item with no
            // parent is named itself.
            reason = localized(QT_TRANSLATE_NOOP("Localizable",
                                   "changed while it was being moved and stays in %1"))
                         .arg(note.item.parent().value_or(note.item).description());
            break;
        case TransferNote::Kind::AttributesNotKept: {
            QStringList titles;
            for (const QByteArray &name : note.attributes)
                titles << attributeTitle(name);
            // The titles are joined in the manner of the user's language: in English two of them
            // read "tags and resource fork".
            reason = localized(QT_TRANSLATE_NOOP("Localizable",
                                   "copied without its %1, which the destination cannot hold"))
                         .arg(QLocale().createSeparatedList(titles));
            break;
        }
        case TransferNote::Kind::NotRemoved:
            reason = localized(
                QT_TRANSLATE_NOOP("Localizable", "was moved, but could not be removed from %1"))
                         .arg(note.item.parent().value_or(note.item).description());
            break;
        }
        TW_LOG_WARNING("item not carried over whole. item={} note={}", note.item, reason);
        failures << Failure { note.item, reason };
    }
}

// One alert for what failed and what went through with a note; the failures lead.
void reportOutcome(const char *failedText, const char *notedText, const Failures &failures,
    const Failures &notes, Hold hold)
{
    // A single failure decides the headline: one failure and two notes give the failure text over
    // three lines, while two notes alone give the milder text. With both lists empty no alert
    // appears.
    reportFailures(
        localized(failures.isEmpty() ? notedText : failedText), failures + notes, std::move(hold));
}

// Copies the pairs one after another; a failure is recorded and the next pair still gets its turn.
// `failures` may arrive with entries from targetsIn(), which then share the alert with those added
// here.
void copyPairs(const QList<QPair<Path, Path>> &pairs, Failures failures, const Hold &hold)
{
    Failures notes;
    for (const auto &[source, target] : pairs) {
        const Result<TransferNotes> copied = source.fileSystem()->copy(source, target);
        if (!copied) {
            TW_LOG_ERROR("failed to copy file. source={} destination={} error={}", source, target,
                copied.error().message);
            failures << Failure { source, copied.error().message };
        } else {
            addNotes(*copied, notes);
        }
    }
    reportOutcome(QT_TRANSLATE_NOOP("Localizable", "Some items could not be copied"),
        QT_TRANSLATE_NOOP("Localizable", "Some items were copied without all they carry"), failures,
        notes, hold);
}

// Work pool.
void copyInto(const QList<Path> &items, const Path &folder, const Hold &hold)
{
    Failures failures;
    QList<QPair<Path, Path>> rest;
    bool overItself = false;
    for (const auto &pair : targetsIn(items, folder, failures)) {
        // Source and target are the same when the item already lives in the chosen folder: /a/x
        // copied to /a gives /a/x again. Such pairs stay out of `rest`, and the user is asked
        // before the others are copied.
        if (pair.first == pair.second)
            overItself = true;
        else
            rest << pair;
    }
    if (!overItself) {
        copyPairs(rest, failures, hold);
        return;
    }
    // This runs on the work pool and widgets belong to the GUI thread, so the question is asked
    // there and the pending work travels in the closure.
    runOnMainThread([rest, failures, hold] {
        QMessageBox *alert = DesktopCommandExecutor::makeCopyOverItselfAlert();
        // The button is found by its role, not by its translated text; the first button only
        // stands in if none has the accept role.
        QAbstractButton *proceed = alert->buttons().value(0);
        for (QAbstractButton *button : alert->buttons())
            if (alert->buttonRole(button) == QMessageBox::AcceptRole)
                proceed = button;
        openAlert(alert, [rest, failures, hold, proceed](QAbstractButton *clicked) {
            // The answer arrives on the GUI thread, so the copying goes back to the pool. On any
            // other answer nothing is copied, and the hold ends with the alert.
            if (clicked == proceed)
                runInBackground([rest, failures, hold] { copyPairs(rest, failures, hold); });
        });
    });
}

// The moves, and where each given item inside a moved folder went with it.
PathMap withEntriesGiven(const PathMap &moved, const QList<Path> &items)
{
    // With /a moved to /t/a and the items /a, /a/b and /c, the entries /a/b to /a/b and /c to /c
    // are added first. finalLocations() then takes /a/b to /t/a/b, and /c, which went nowhere, is
    // filtered out below.
    PathMap all = moved;
    for (const Path &item : items)
        if (!all.contains(item))
            all.insert(item, item);
    PathMap went;
    const PathMap locations = finalLocations(all);
    for (auto it = locations.begin(); it != locations.end(); ++it)
        if (it.key() != it.value())
            went.insert(it.key(), it.value());
    return went;
}

// Work pool.
void moveInto(
    const QList<Path> &items, const Path &folder, const EventSink &firingStore, const Hold &hold)
{
    Failures failures;
    QList<QPair<Path, Path>> pairs;
    // An item already in the folder gives a pair of equal paths and is passed over without a
    // message, unless that leaves nothing at all to do.
    for (const auto &pair : targetsIn(items, folder, failures))
        if (pair.first != pair.second)
            pairs << pair;
    // When names were refused but no pair is left, this is skipped: the loop below does nothing
    // and the refusals are reported at the end.
    if (pairs.isEmpty() && failures.isEmpty()) {
        runOnMainThread([folder, hold] {
            openAlert(DesktopCommandExecutor::makeNothingToMoveAlert(folder),
                [hold](QAbstractButton *) {});
        });
        return;
    }
    PathMap moved;
    Failures notes;
    for (const auto &[source, target] : pairs) {
        const Result<TransferNotes> done = source.fileSystem()->move(source, target);
        if (done) {
            // Only moves that succeeded are recorded, so the event below never names an item whose
            // move failed.
            moved.insert(source, target);
            addNotes(*done, notes);
        } else {
            TW_LOG_ERROR("failed to move file. source={} destination={} error={}", source, target,
                done.error().message);
            failures << Failure { source, done.error().message };
        }
    }
    // Fired before the alert, so listeners learn of the moves without waiting for the user's
    // answer, and also when only some of the items moved.
    if (!moved.isEmpty())
        firingStore.fire(ItemsMoved(withEntriesGiven(moved, items)));
    reportOutcome(QT_TRANSLATE_NOOP("Localizable", "Some items could not be moved"),
        QT_TRANSLATE_NOOP("Localizable", "Some items stayed where they were"), failures, notes,
        hold);
}

void openRenameDialogs(const QList<Path> &items, QObject *parent, const EventSink &firingStore)
{
    // The cast also gives null for a null parent, as when the command's window closed before this
    // ran; the dialog then stands alone.
    auto *window = qobject_cast<QWidget *>(parent);
    if (!window) {
        auto *dialog = new RenameDialog(items);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return;
    }
    auto *dialog = new RenameDialog(items, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The window is the context object of the connection: if it is destroyed first, the handler is
    // disconnected and cannot run with a dangling `window`.
    QObject::connect(
        dialog, &QDialog::finished, window, [dialog, window, firingStore](int response) {
            if (response != RenameDialog::kContinue)
                return;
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
            QObject::connect(
                confirmation, &QDialog::finished, window, [confirmation, firingStore](int) {
                    // An empty map means that nothing was renamed, and no event is sent.
                    const PathMap results = confirmation->results();
                    if (results.isEmpty())
                        return;
                    firingStore.fire(ApplicationEvents::itemsRenamed(results));
                    // Fired on the application store, once: it may be the firing store.
                    ApplicationStore *store = applicationStore();
                    if (store && !(store->sink() == firingStore))
                        store->fire(ApplicationEvents::itemsRenamed(results));
                });
            confirmation->open();
        });
    dialog->open();
}

} // namespace

DesktopCommandExecutor::DesktopCommandExecutor()
    : DesktopCommandExecutor(Environment {})
{ }

DesktopCommandExecutor::DesktopCommandExecutor(Environment environment)
    : m_environment(std::move(environment))
{
    // Each member left empty gets its default here, so the methods below use them without a check
    // and a caller can replace just one.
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
        localized(QT_TRANSLATE_NOOP(
            "Localizable", "At least one of the items copied would be copying over itself.")));
    alert->setInformativeText(localized(QT_TRANSLATE_NOOP("Localizable",
        "You can skip those items and continue copying the rest, or cancel copying all items.")));
    showPlainText(alert);
    // copyInto() recognises the go-ahead by this accept role and takes the last button that has
    // it, so a second one with the role would be mistaken for this button.
    QPushButton *proceed = alert->addButton(
        localized(QT_TRANSLATE_NOOP("Localizable", "Continue Copying")), QMessageBox::AcceptRole);
    alert->addButton(
        localized(QT_TRANSLATE_NOOP("Localizable", "Cancel")), QMessageBox::RejectRole);
    alert->setDefaultButton(proceed);
    return alert;
}

QMessageBox *DesktopCommandExecutor::makeNothingToMoveAlert(const Path &folder)
{
    // The alert is made with an empty text first, because the line width and the shortened folder
    // name are worked out from the alert itself.
    QMessageBox *alert = makeAlert(QMessageBox::Information, kNothingToMoveAlert, QString());
    alert->setText(localized(QT_TRANSLATE_NOOP("Localizable", "No items needed to be moved to"))
        + QStringLiteral(" \"") + fitted(alert, folder.displayName(), alertLineWidth(alert))
        + QStringLiteral("\""));
    return alert;
}

void DesktopCommandExecutor::execute(
    const GlobalCommand &command, const GlobalCommandContext &context)
{
    // An empty optional means that no items are known, which is not the same as an empty list;
    // each method decides whether to ask, go on or do nothing. rename() and addToFrontList() read
    // the command's own items instead.
    const Items items = context.itemsOf(command);
    using Case = GlobalCommand::Case;
    switch (command.kind()) {
    case Case::fileInfo:
        TW_LOG_DEBUG("executing global command: file info. state={}", context.stateDescription);
        return showFileInfo(items);
    case Case::finderInfo:
        return showFinderInfo(items);
    case Case::open:
        return open(command, items);
    case Case::list:
        return showList(items);
    case Case::copy:
        return copy(items);
    case Case::move:
        return move(items, context.firingStore);
    case Case::rename:
        return rename(command, context.firingStore);
    case Case::reveal:
        return reveal(items);
    case Case::trash:
        return trash(items, context.firingStore);
    case Case::showSearch:
        return showSearch();
    case Case::addToFrontList:
        return addToFrontList(command);
    case Case::showPreferences:
        return showPreferences();
    }
}

void DesktopCommandExecutor::showFileInfo(const Items &items) const
{
    auto windows = m_environment.windows;
    // Serves both as the direct path and as the chooser's callback, so it hops to the GUI thread
    // itself. It captures the shared pointer, not `this`, and so still works if the executor has
    // gone.
    auto show = [windows](const QList<Path> &paths) {
        runOnMainThread([windows, paths] { windows->showFileInfo(paths); });
    };
    // A list that is present but empty goes straight to the window; the chooser opens only when
    // there is no list.
    if (items) {
        show(*items);
        return;
    }
    TW_LOG_DEBUG("no files provided. showing file chooser");
    runOnMainThread([choose = m_environment.chooseItems, show] {
        choose(localized(QT_TRANSLATE_NOOP("Localizable", "Get Info")), show);
    });
}

void DesktopCommandExecutor::showFinderInfo(const Items &items) const
{
    auto show = [fileManager = m_environment.fileManager](const QList<Path> &paths) {
        runOnMainThread([fileManager, paths, hold = holdApplication()] {
            // The callback brings one reason for the whole request, so each item is listed with
            // that same reason.
            fileManager->showItemProperties(fileUris(paths), [paths, hold](const QString &reason) {
                Failures failures;
                for (const Path &item : paths)
                    failures << Failure { item, reason };
                reportFailures(localized(QT_TRANSLATE_NOOP("Localizable",
                                   "The information of some items could not be shown")),
                    failures, hold);
            });
        });
    };
    if (items)
        show(*items);
    else
        runOnMainThread([choose = m_environment.chooseItems, show] {
            choose(localized(QT_TRANSLATE_NOOP("Localizable", "File Manager Properties")), show);
        });
}

void DesktopCommandExecutor::open(const GlobalCommand &command, const Items &items) const
{
    if (!items) {
        TW_LOG_ERROR("there is no scenario where we ask which files to open");
        return;
    }
    // The name is only logged; the items still go to the default application.
    if (command.application())
        TW_LOG_WARNING("opening with a named application is not supported; using the "
                       "default application. application={}",
            *command.application());
    Failures failures;
    for (const Path &item : *items) {
        // The opener tells nothing of an item that is not there.
        if (item.fileSystem() && !item.fileSystem()->exists(item)) {
            // The system's own text for a missing file, though no system call failed here. An item
            // without a file system skips this test and goes to the opener.
            const QString reason = Error::fromErrno(ENOENT).message;
            TW_LOG_ERROR("failed to open item. item={} error={}", item, reason);
            failures << Failure { item, reason };
        } else if (!m_environment.openUrl(fileUrlOf(item))) {
            TW_LOG_ERROR("failed to open item. item={} error=no application opens it", item);
            failures << Failure { item,
                localized(QT_TRANSLATE_NOOP("Localizable", "No application is set to open it")) };
        }
    }
    reportFailures(localized(QT_TRANSLATE_NOOP("Localizable", "Some items could not be opened")),
        failures, holdApplication());
}

void DesktopCommandExecutor::showList(const Items &items) const
{
    // Without items the list window opens empty; no chooser is shown.
    const QList<Path> paths = items.value_or(QList<Path> {});
    TW_LOG_VERBOSE("creating list window. top-level-paths={}", describePaths(paths));
    runOnMainThread([windows = m_environment.windows, paths] { windows->showList(paths); });
}

void DesktopCommandExecutor::copy(const Items &items) const
{
    if (!items)
        return;
    TW_LOG_DEBUG("getting destination for copy operation. files={}", describePaths(*items));
    // The hold is taken now, before the chooser opens, so the application does not quit between
    // the choice of a folder and the end of the copying.
    runOnMainThread(
        [choose = m_environment.chooseDirectory, paths = *items, hold = holdApplication()] {
            choose(localized(QT_TRANSLATE_NOOP("Localizable", "Copy To")),
                [paths, hold](const Path &folder) { copyInto(paths, folder, hold); });
        });
}

void DesktopCommandExecutor::move(const Items &items, const EventSink &firingStore) const
{
    if (!items)
        return;
    // `firingStore` is a reference that may be gone by the time a folder is chosen, so the closure
    // keeps its own copy of the sink.
    runOnMainThread([choose = m_environment.chooseDirectory, paths = *items, sink = firingStore,
                        hold = holdApplication()] {
        choose(localized(QT_TRANSLATE_NOOP("Localizable", "Move To")),
            [paths, sink, hold](const Path &folder) { moveInto(paths, folder, sink, hold); });
    });
}

void DesktopCommandExecutor::rename(
    const GlobalCommand &command, const EventSink &firingStore) const
{
    // The parent can be destroyed before the closure reaches the GUI thread. The QPointer then
    // reads null and openRenameDialogs() opens the dialog without a parent.
    QPointer<QObject> parent = command.parent();
    runOnMainThread([paths = command.items().value_or(QList<Path> {}), parent, firingStore] {
        openRenameDialogs(paths, parent.data(), firingStore);
    });
}

void DesktopCommandExecutor::reveal(const Items &items) const
{
    if (!items)
        return;
    runOnMainThread([fileManager = m_environment.fileManager, openUrl = m_environment.openUrl,
                        paths = *items, hold = holdApplication()] {
        fileManager->showItems(fileUris(paths), [paths, openUrl, hold](const QString &reason) {
            // Without a file manager the enclosing folders are the next best thing to show.
            Failures failures;
            // The folders opened so far. For /a/x and /a/y the folder /a is opened once: the
            // second item finds it here, and the || skips another call of openUrl.
            QList<Path> opened;
            for (const Path &item : paths) {
                const std::optional<Path> folder = item.parent();
                if (folder && (opened.contains(*folder) || openUrl(fileUrlOf(*folder)))) {
                    opened << *folder;
                    // Listed even though its folder opened, because the item itself was not shown;
                    // the line joins the file manager's reason with what was done instead. An item
                    // with no parent, or whose folder does not open, gets the bare reason.
                    failures << Failure { item,
                        localized(
                            QT_TRANSLATE_NOOP("Localizable", "%1; its folder was opened instead"))
                            .arg(reason) };
                } else {
                    TW_LOG_ERROR("failed to open the enclosing folder. item={}", item);
                    failures << Failure { item, reason };
                }
            }
            reportFailures(localized(QT_TRANSLATE_NOOP(
                               "Localizable", "Some items could not be shown in the file manager")),
                failures, hold);
        });
    });
}

void DesktopCommandExecutor::trash(const Items &items, const EventSink &firingStore) const
{
    if (!items)
        return;
    TW_LOG_INFO("recycling item. items={}", describePaths(*items));
    runInBackground([items = *items, firingStore, hold = holdApplication()] {
        QList<Path> trashed;
        Failures failures;
        // The event has room for one error, so the first is kept while the alert lists them all.
        // If b and c fail out of a, b and c, the event carries a and the error of b.
        std::optional<Error> firstError;
        for (const Path &item : items) {
            const Result<Path> done = trash::moveToTrash(item);
            if (done) {
                trashed << item;
            } else {
                TW_LOG_ERROR("failed to move item to the Trash. item={} error={}", item,
                    done.error().message);
                failures << Failure { item, done.error().message };
                if (!firstError)
                    firstError = done.error();
            }
        }
        // Unlike the event for moves, this one is fired even when nothing was trashed, so that
        // listeners also hear of a complete failure.
        firingStore.fire(ItemsTrashed(trashed, firstError));
        reportFailures(localized(QT_TRANSLATE_NOOP(
                           "Localizable", "Some items could not be moved to the Trash")),
            failures, hold);
    });
}

void DesktopCommandExecutor::showSearch() const
{
    runOnMainThread([windows = m_environment.windows] { windows->showSearch(); });
}

void DesktopCommandExecutor::addToFrontList(const GlobalCommand &command) const
{
    // Without items an empty list is passed on, and the windows object decides between the front
    // list and a new one.
    runOnMainThread(
        [windows = m_environment.windows, paths = command.items().value_or(QList<Path> {})] {
            windows->addToFrontList(paths);
        });
}

void DesktopCommandExecutor::showPreferences() const
{
    // Windows may only be made and shown on the GUI thread, whichever thread the command runs on.
    runOnMainThread([] {
        TW_LOG_INFO("showing preferences window");
        PreferencesController::showPreferences();
    });
}

} // namespace tarnwell
