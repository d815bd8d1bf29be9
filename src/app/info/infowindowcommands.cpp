/*
 * Takes the info window's file work off the GUI thread and brings the results back as events. A
 * command copies what it needs out of the state with a ticket from its work gate, waits for the
 * pool or a panel, and checks the ticket before it acts. The ticket is asked in two ways: holds()
 * also ends when the pending edits are discarded, gateOpen() lasts until the window closes. Two
 * store middlewares go with the commands: one reads the displayed item again after events and
 * discards queued work, the other logs failures.
 */
#include "app/info/infowindowcommands.h"

#include <QPointer>

#include "app/info/changeapplier.h"
#include "app/info/infoservices.h"
#include "app/info/infowindowevents.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/sizewalks.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/sharedevents.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell::info {

namespace {

// Fires the outcome event, then hands the outcome to `onFinished` on the GUI thread. A rename
// is announced to every window, as renames made in the other windows are, so that another
// window showing the item follows it.
void report(const EventSink &sink, const Path &item, const Result<std::optional<Path>> &outcome,
    const std::function<void(bool)> &onFinished)
{
    // `outcome` has three cases: an error, success with a path (renamed) and success with an empty
    // optional (written in place). The outer test is for success, the inner one for a rename, so
    // an edited date alone fires ChangesApplied without a path and announces nothing.
    if (outcome) {
        sink.fire(ChangesApplied(*outcome));
        if (*outcome) {
            if (ApplicationStore *app = applicationStore())
                app->fire(ApplicationEvents::itemsRenamed({ { item, **outcome } }));
        }
    } else {
        sink.fire(ChangesFailed(outcome.error()));
    }
    if (onFinished)
        runOnMainThread([onFinished, ok = outcome.ok()] { onFinished(ok); });
}

} // namespace

Result<std::optional<Path>> applyChanges(
    const Path &item, const QMap<EditableField, FieldValue> &changes)
{
    // A plan that fails returns without a roll-back, since no step has run yet.
    auto applier = ChangeApplier::plan(item, changes);
    if (!applier)
        return applier.error();
    // The steps run in this order and stop at the first failure. If `rename` fails, `finishRename`
    // does not run, rollBack() deals with what `unlock` and `writeAttributes` did, and the caller
    // gets the error of `rename`.
    for (const auto step : { &ChangeApplier::unlock, &ChangeApplier::writeAttributes,
             &ChangeApplier::rename, &ChangeApplier::finishRename }) {
        if (const Result<void> done = ((*applier).*step)(); !done) {
            applier->rollBack();
            return done.error();
        }
    }
    return applier->destination();
}

// The item and its edits are copied here, so what is written is what was pending at this moment,
// whatever is typed while the work waits. `onFinished` is not called when no item is displayed or
// the ticket no longer holds, so callers must not rely on it to end a wait.
void AcceptChanges::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    const auto item = state.displayedPath();
    if (!item)
        return;
    runInBackground([item = *item, changes = state.changes, sink = store.sink(),
                        onFinished = m_onFinished, ticket = state.work.ticket()] {
        // Closed or thrown away while the apply waited: the user said no to these edits.
        if (!ticket.holds()) {
            TW_LOG_INFO("changes no longer wanted, not applied. path={}", item);
            return;
        }
        // From here on a discard no longer stops the write: the ticket is not looked at again.
        report(sink, item, applyChanges(item, changes), onFinished);
    });
}

void UpdateDate::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    // The code below relies on this check: it takes a field that is neither `created` nor
    // `modified` to be `accessed`, and converts the raw value without testing the result.
    if (m_field != EditableField::created && m_field != EditableField::modified
        && m_field != EditableField::accessed)
        return;
    const auto item = state.displayedPath();
    if (!item)
        return;
    // The dates are read on the pool. The window travels as a QPointer, which turns null if the
    // widget is destroyed meanwhile.
    runInBackground([item = *item, field = m_field, adjust = m_adjust, window = state.window,
                        sink = store.sink(), ticket = state.work.ticket()] {
        const auto dates = Files::dates(item);
        runOnMainThread([=] {
            // A sheet for a window that has closed, or for an item no longer shown, would
            // outlive what it edits.
            if (!ticket.holds())
                return;
            if (!dates) {
                TW_LOG_ERROR("unable to read dates. path={}", item);
                sink.fire(InterfaceInvalidated());
                return;
            }
            // The creation date is itself optional and the other two are wrapped to match, so
            // `start` can be empty for `created` alone.
            const std::optional<Timestamp> start = field == EditableField::created ? dates->creation
                : field == EditableField::modified ? std::optional(dates->modified)
                                                   : std::optional(dates->accessed);
            // A cancelled sheet passes no date. InterfaceInvalidated then moves the state's
            // lastUpdate on, so the state differs although no edit changed.
            DateCallback callback = [sink, field](std::optional<Timestamp> date) {
                if (date)
                    sink.fire(FieldUpdated(field, *date));
                else
                    sink.fire(InterfaceInvalidated());
            };
            const auto services = InfoServices::installed();
            // The picker takes an empty `start`, but the adjuster needs a date to work from, hence
            // the extra case below.
            if (!adjust) {
                services->showDatePicker(window.data(), field, start, std::move(callback));
            } else if (start) {
                // Maps the field to its timestamp type by raw value. The two enums must stay
                // numbered in step: less 9, the raw value of each of the three date fields has to
                // be that of a timestamp type, as the optional is dereferenced unchecked.
                const auto type = *timestampTypeFromRawValue(rawValue(field) - 9);
                services->showDateAdjuster(window.data(), type, *start, std::move(callback));
            } else {
                // Nothing to adjust: the item has no such date.
                TW_LOG_WARNING("no date to adjust. path={} field={}", item, fieldName(field));
                sink.fire(InterfaceInvalidated());
            }
        });
    });
}

namespace {

enum class Codes { creator, type, both };

void clone(Codes codes, const EventSink &sink, const WorkGate::Ticket &ticket)
{
    InfoServices::installed()->chooseFile(localized(QT_TRANSLATE_NOOP("Localizable", "Copy From")),
        true, [codes, sink, ticket](const Path &chosen) {
            runInBackground([codes, sink, chosen, ticket] {
                // The ticket was taken when the command ran, before the panel opened, so edits
                // discarded while the user was still choosing a file also drop the clone.
                if (!ticket.holds())
                    return;
                const auto finder = chosen.fileSystem()->finderAttributes(chosen);
                const FieldValue creator
                    = FieldValue::text(finder ? finder->creatorCode() : std::nullopt);
                const FieldValue type
                    = FieldValue::text(finder ? finder->typeCode() : std::nullopt);
                switch (codes) {
                case Codes::creator:
                    sink.fire(FieldUpdated(EditableField::creatorCode, creator));
                    break;
                case Codes::type:
                    sink.fire(FieldUpdated(EditableField::typeCode, type));
                    break;
                case Codes::both:
                    // One event for both codes, so that they are reduced in one step and no state
                    // holds the new creator beside the old type.
                    sink.fire(FieldsUpdated({ { EditableField::creatorCode, creator },
                        { EditableField::typeCode, type } }));
                    break;
                }
            });
        });
}

} // namespace

void CloneCreator::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    clone(Codes::creator, store.sink(), state.work.ticket());
}

void CloneFileType::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    clone(Codes::type, store.sink(), state.work.ticket());
}

void CloneTypeAndCreator::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    clone(Codes::both, store.sink(), state.work.ticket());
}

namespace {

// Copies the folder's size once its walk has ended, unless the window has closed or
// something else was copied since the user asked (`clipboard`, the count of changes then).
void copySizeWhenWalked(const Path &folder, std::stop_token stop, const EventSink &sink,
    const WorkGate::Ticket &ticket, quint64 clipboard)
{
    // Fired before the walk is asked for, so that SizeCopyEnded cannot come first and leave the
    // folder marked as pending.
    sink.fire(SizeCopyPending(folder));
    SizeWalks::shared().measure(folder, std::move(stop), [=](const FileSize &size) {
        const auto services = InfoServices::installed();
        if (!ticket.gateOpen())
            return;
        // If the count was 7 at the request and something else was copied since, it is now 8 and
        // the size is dropped. SizeCopyEnded follows in both cases, so the pending mark goes
        // either way.
        if (services->clipboardChanges() == clipboard)
            services->setClipboardText(sizeCopyText(size));
        else
            TW_LOG_INFO("size not copied: the clipboard changed meanwhile. path={}", folder);
        sink.fire(SizeCopyEnded(folder));
    });
}

} // namespace

void CopyAttribute::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    const auto item = state.displayedPath();
    if (!item)
        return;
    // Counted before any waiting starts. Taken later, the count would already include a copy made
    // in between, and the size would overwrite it.
    const quint64 clipboard = InfoServices::installed()->clipboardChanges();
    runInBackground([item = *item, attribute = m_attribute, stop = m_stop, sink = store.sink(),
                        ticket = state.work.ticket(), clipboard] {
        // Whether a walk is needed is asked on the pool, then the request returns to the GUI
        // thread. A stop is checked there before SizeCopyPending is fired, so a request stopped by
        // then leaves no pending mark.
        if (attribute == CopyableAttribute::sizeInfo && sizeNeedsWalk(item)) {
            runOnMainThread([=] {
                if (!stop.stop_requested())
                    copySizeWhenWalked(item, stop, sink, ticket, clipboard);
            });
            return;
        }
        const auto text = attributeText(attribute, item);
        if (!text)
            return;
        runOnMainThread([text = *text, ticket] {
            // gateOpen() rather than holds(): copying has nothing to do with the pending edits, so
            // a revert or a switch to another item does not cancel it.
            if (ticket.gateOpen())
                InfoServices::installed()->setClipboardText(text);
        });
    });
}

Result<ItemOnDisk> readDisplayedItem(const Path &item, const ItemOnDisk::Accounts &accounts)
{
    Result<ItemOnDisk> reading = ItemOnDisk::read(item, accounts);
    if (!reading || !reading->oldComment)
        return reading;
    TW_LOG_INFO("copying attached comments to finder metadata since attached comments are no "
                "longer supported. path={}",
        item);
    // The result of the write is not looked at. The comment is read back instead, and `oldComment`
    // is dropped only when that gives one.
    Files::setComment(item, *reading->oldComment);
    // A failed write is found again by the next reading, which tries once more.
    reading->comment = Files::comment(item);
    if (reading->comment)
        reading->oldComment.reset();
    return reading;
}

Remover logFailures(InfoWindowStore &store)
{
    return store.addMiddleware([](const Event &event, const InfoWindowState &state) {
        if (const auto *trashed = event.as<ItemsTrashed>(); trashed && trashed->error) {
            TW_LOG_ERROR("failed to delete some items. error={}", trashed->error->message);
        } else if (const auto *failed = event.as<ChangesFailed>()) {
            // ChangesFailed carries no path, so the log names the item the state displays, or an
            // empty string when there is none.
            const std::optional<Path> item = state.displayedPath();
            TW_LOG_ERROR("failed to apply changes. path={} err={}",
                item ? item->description() : QString(), failed->error.message);
        }
    });
}

Remover followDisplayedItem(InfoWindowStore &store, ItemOnDisk::Accounts accounts)
{
    return store.addMiddleware(
        [sink = store.sink(), accounts](const Event &event, const InfoWindowState &state) {
            // This middleware fires DisplayedItemRead itself; answering it with another reading
            // would go on without end.
            if (event.as<DisplayedItemRead>())
                return;
            // The window's queued work was for edits that are gone now.
            if (event.as<StateReset>() || event.as<SelectedPathUpdated>())
                state.work.discard();
            const auto item = state.displayedPath();
            if (!item)
                return;
            // A reading may arrive after the user has moved to another item. It carries its path,
            // and the reducer drops it when that path is no longer displayed.
            runInBackground([sink, item = *item, accounts] {
                sink.fire(DisplayedItemRead(item, readDisplayedItem(item, accounts)));
            });
        });
}

} // namespace tarnwell::info
