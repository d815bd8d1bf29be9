/*
 * Carries out the list window's commands: it turns a selection, a panel's choice or a single given
 * item into disk or clipboard work and reports changes as events into the same store. Each
 * execute() reads the state before it hands anything over; trashing, renaming and clearing codes
 * then run in the background on copied paths, with a sink instead of the store. Failures are
 * collected or logged per item, so that one refusal does not stop the rest. Alerts go back to the
 * main thread through showFailure, which tolerates a window closed in the meantime.
 */
#include "app/list/listwindowcommands.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include "app/list/listwindowevents.h"
#include "app/list/listwindowservices.h"
#include "app/list/outlineselection.h"
#include "app/shell/failurelist.h"
#include "core/fs/filesystem.h"
#include "core/fs/mutableappleattributes.h"
#include "core/fs/pathnesting.h"
#include "core/store/globalcommand.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell::listwindow {
namespace {

// Keeps the first occurrence of each path and the order of the list: [a, b, a] becomes [a, b]. The
// set only answers whether a path was seen.
QList<Path> distinct(const QList<Path> &paths)
{
    QList<Path> answer;
    QSet<Path> seen;
    for (const Path &path : paths) {
        if (!seen.contains(path)) {
            seen.insert(path);
            answer.append(path);
        }
    }
    return answer;
}

QString describeMoves(const PathMap &moves)
{
    QStringList parts;
    for (auto it = moves.constBegin(); it != moves.constEnd(); ++it)
        parts.append(it.key().description() + QStringLiteral(" -> ") + it.value().description());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void logChosen(const QList<Path> &paths)
{
    TW_LOG_DEBUG("passing msg to event loop. message=[{}]", describePaths(paths));
}

// The new location of `item` under `name`, in the same folder.
Result<Path> renamed(const Path &item, const QString &name)
{
    // An item without a parent falls back to the root of its file system as the folder.
    const Path folder = item.parent().value_or(item.fileSystem()->rootPath());
    // A name that child() refuses becomes an EINVAL error here, before any move is tried, so
    // callers can report a bad name and a failed move in the same way.
    if (auto destination = folder.child(name))
        return *destination;
    return Error { EINVAL, QStringLiteral("\"%1\" cannot be a name").arg(name) };
}

// One line of a failure list: the rename that was refused, and why. Each name is an isolate
// of its own, so neither can reorder the other.
FailedItem renameFailure(const QString &name, const QString &newName, const QString &reason)
{
    return FailedItem { plaintext::isolated(name) + QStringLiteral(" \u2192 ")
            + plaintext::isolated(newName),
        reason };
}

// A warning on the list window, from any thread: what failed and, one a line, why.
void showFailure(
    QPointer<QWidget> window, const QString &message, const QList<FailedItem> &failures)
{
    // The window may be destroyed before this runs. The QPointer is therefore read only inside the
    // main thread's call, where it gives null for a window that has gone.
    runOnMainThread([window, message, failures] {
        ListWindowServices::installed()->showWarning(window.data(), message, failures);
    });
}

// Clears one of the two codes: the attributes are read, one code is set to nullopt, and the whole
// is written back, so the other code keeps the value just read. Failures end up only in the log;
// the caller gets no result.
void clearCode(const QList<Path> &paths, bool creator)
{
    const char *what = creator ? "creator" : "type";
    for (const Path &path : paths) {
        const auto &fileSystem = path.fileSystem();
        auto view = fileSystem->finderAttributes(path);
        if (!view) {
            TW_LOG_WARNING(
                "failed to clear {} code for {}. error=the item cannot be read", what, path);
            continue;
        }
        MutableAppleAttributes values(std::move(view));
        if (creator)
            values.setCreatorCode(std::nullopt);
        else
            values.setTypeCode(std::nullopt);
        // Writing reports failure by throwing, unlike the moves, which return a Result. Catching
        // inside the loop lets the remaining paths go on and the caller still reach its event.
        try {
            fileSystem->updateFinderAttributes(path, values);
        } catch (const FileSystemError &e) {
            TW_LOG_WARNING(
                "failed to clear {} code for {}. error={}", what, path, e.error().message);
        }
    }
}

} // namespace

QString changedCaseName(const QString &name, CaseFormat caseFormat)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // -1 means no dot and 0 a leading one; either way the whole name changes. In upper case
    // "archive.tar.gz" has its last dot at 11 and becomes "ARCHIVE.TAR.gz", while ".profile"
    // becomes ".PROFILE".
    if (dot <= 0)
        return changeCase(name, caseFormat);
    return changeCase(name.left(dot), caseFormat) + name.mid(dot);
}

void SelectItemsToAdd::execute(const ListWindowState &, ListWindowStore &store) const
{
    // The callback owns a sink and refers to neither the command nor `store`, so it does not
    // depend on how long they live.
    ListWindowServices::installed()->chooseItems(
        localized(QT_TRANSLATE_NOOP("Localizable", "Add Items")), true, true,
        [sink = store.sink()](const QList<Path> &paths) {
            logChosen(paths);
            sink.fire(ItemsAddedEvent(paths));
        });
}

void SelectContainersToAdd::execute(const ListWindowState &, ListWindowStore &store) const
{
    ListWindowServices::installed()->chooseItems(
        localized(QT_TRANSLATE_NOOP("Localizable", "Add Contents")), true, false,
        [sink = store.sink()](const QList<Path> &folders) {
            logChosen(folders);
            QList<Path> entries;
            for (const Path &folder : folders) {
                if (!folder.fileSystem()->isDirectory(folder))
                    continue;
                // Goes one level deep. A folder that cannot be listed adds nothing, and the event
                // is fired even when no entries were found.
                if (const auto contents = folder.fileSystem()->contentsOf(folder))
                    entries.append(QList<Path>(contents->begin(), contents->end()));
            }
            sink.fire(ItemsAddedEvent(entries));
        });
}

void RemoveSelectedItems::execute(const ListWindowState &state, ListWindowStore &store) const
{
    if (!trash) {
        // Top-level rows go by number, without gathering their paths (long for a million
        // rows); entries of folders, which numbers of top-level rows cannot name, by path.
        if (state.view) {
            if (auto spans = topLevelSpans(*state.view)) {
                store.fire(
                    ItemsRemovedEvent({}, false, state.dataSource->pinRows(std::move(*spans))));
                return;
            }
        }
        // Reached without a view, or when topLevelSpans gives no answer for the selection.
        store.fire(ItemsRemovedEvent(state.selectedItems(), false));
        return;
    }
    const QList<Path> selection = state.selectedItems();
    // The rows removed are those of the items that went, whatever is selected by then.
    QPointer<QWidget> window = state.view ? state.view->window() : nullptr;
    // Duplicates are dropped first: a second attempt on a path that has already gone to the Trash
    // would show up as a failure.
    runInBackground([sink = store.sink(), items = distinct(selection), window] {
        const auto services = ListWindowServices::installed();
        PathMap went;
        QList<Path> trashed;
        QStringList errors;
        QList<FailedItem> failures;
        for (const Path &item : items) {
            if (auto where = services->moveToTrash(item)) {
                went.insert(item, *where);
                trashed.append(item);
            } else {
                errors.append(item.description() + QStringLiteral(": ") + where.error().message);
                failures.append(FailedItem { item.displayName(), where.error().message });
            }
        }
        // Partial success gives both outcomes: with three items and one refused, the alert names
        // one and the event below carries the other two.
        if (!errors.isEmpty()) {
            TW_LOG_ERROR("failed to recycle items. item={} error={}", describeMoves(went),
                errors.join(QStringLiteral("; ")));
            showFailure(window,
                localized(
                    QT_TRANSLATE_NOOP("Localizable", "Some items could not be moved to the Trash")),
                failures);
        }
        // Nothing went, so no event is fired and the rows stay.
        if (trashed.isEmpty())
            return;
        TW_LOG_DEBUG("recycled items successfully. items={}", describePaths(trashed));
        sink.fire(ItemsRemovedEvent(trashed, true));
    });
}

void ChangeCaseFormat::execute(const ListWindowState &state, ListWindowStore &store) const
{
    QList<Path> items;
    // An item without a parent has no folder to be renamed in and is left out without an alert.
    for (const Path &item : state.selectedItems()) {
        if (item.parent())
            items.append(item);
    }
    // Entries before their folders, so that each is still where it was when renamed.
    items = deepestFirst(items);
    QPointer<QWidget> window = state.view ? state.view->window() : nullptr;
    runInBackground([sink = store.sink(), items, format = caseFormat, window] {
        PathMap changes;
        QList<FailedItem> failures;
        for (const Path &item : items) {
            const QString name = item.displayName();
            const QString newName = changedCaseName(name, format);
            // Tested before the comparison of names, so such an item counts as a failure even if
            // the change of case would leave its shown name alone.
            if (!item.nameRoundTrips()) {
                TW_LOG_WARNING("failed to change item name: {} -> {}. error=the name is not valid "
                               "text and is left as it is",
                    item, newName);
                failures.append(FailedItem { name,
                    localized(QT_TRANSLATE_NOOP(
                        "Localizable", "the name is not valid text and is left as it is")) });
                continue;
            }
            // A name the change leaves as it is needs no move.
            if (newName == name) {
                // Recorded as moved to itself, so that it counts as done when `complete` is worked
                // out.
                changes.insert(item, item);
                continue;
            }
            const Result<Path> destination = renamed(item, newName);
            // A refused name skips the move and passes its error on, leaving one failure branch
            // for both cases.
            const Result<TransferNotes> moved = destination
                ? item.fileSystem()->move(item, *destination)
                : Result<TransferNotes>(destination.error());
            if (!moved) {
                TW_LOG_WARNING("failed to change item name: {} -> {}. error={}", item, newName,
                    moved.error().message);
                failures.append(renameFailure(name, newName, moved.error().message));
                continue;
            }
            changes.insert(item, *destination);
        }
        // The map holds a path once, so the items are counted once too. Three distinct items with
        // one refused give 2 against 3, hence false.
        const bool complete = changes.size() == distinct(items).size();
        // The moves were recorded step by step: for /a/b and /a in upper case, /a/b -> /a/B and
        // then /a -> /A. finalLocations turns the first into /A/B, where the entry is once its
        // folder has been renamed.
        sink.fire(ItemsRenamed(finalLocations(changes), complete));
        if (!failures.isEmpty())
            showFailure(window,
                localized(QT_TRANSLATE_NOOP("Localizable", "Some names could not be changed")),
                failures);
    });
}

void CopyNames::execute(const ListWindowState &state, ListWindowStore &) const
{
    QStringList names;
    for (const Path &item : state.selectedItems())
        names.append(item.displayName());
    // Line breaks stand only between names, with none after the last.
    ListWindowServices::installed()->copyText(names.join(QLatin1Char('\n')));
}

// Works on the item given at construction, not on the selection; the state serves only to find the
// window for an alert.
void SimpleRename::execute(const ListWindowState &state, ListWindowStore &store) const
{
    QPointer<QWidget> window = state.view ? state.view->window() : nullptr;
    // The members are copied into the task, which may run after the command itself has gone.
    runInBackground([sink = store.sink(), item = item, newName = newName, window] {
        // Ending an edit without a change is not a rename; for a name that is not valid text
        // that would write the shown replacement characters in place of its bytes.
        if (item.displayName() == newName)
            return;
        const Result<Path> destination = renamed(item, newName);
        const Result<TransferNotes> moved = destination
            ? item.fileSystem()->move(item, *destination)
            : Result<TransferNotes>(destination.error());
        if (moved) {
            // Fired only after a successful move; a failure leaves the list as it is and shows the
            // alert instead.
            sink.fire(ItemsRenamed(PathMap { { item, *destination } }, true));
            return;
        }
        TW_LOG_ERROR("failed to rename file. error={}", moved.error().message);
        showFailure(window, localized(QT_TRANSLATE_NOOP("Localizable", "Name change failed")),
            { renameFailure(item.displayName(), newName, moved.error().message) });
    });
}

void ClearCreatorCommand::execute(const ListWindowState &state, ListWindowStore &store) const
{
    runInBackground([sink = store.sink(), items = state.selectedItems()] {
        clearCode(items, true);
        // Fired after the last write, so that data loaded in answer to it includes the cleared
        // codes. It is fired even if some items failed.
        sink.fire(LoadedDataInvalidated());
    });
}

void ClearTypeCommand::execute(const ListWindowState &state, ListWindowStore &store) const
{
    runInBackground([sink = store.sink(), items = state.selectedItems()] {
        // False selects the type code; the creator code is written back as read.
        clearCode(items, false);
        sink.fire(LoadedDataInvalidated());
    });
}

} // namespace tarnwell::listwindow
