/*
 * Runs the info window's commands by moving between two threads: execute copies what it needs from
 * the state, file work goes to the pool, and sheets and the clipboard are reached back on the GUI
 * thread. Results return as events through a copied sink, not through the state reference.
 * Applying edits goes through applyChanges and then report, while followDisplayedItem answers
 * events by reading the item again.
 */
#include "app/info/infowindowcommands.h"

#include <QPointer>

#include "app/info/changeapplier.h"
#include "app/info/infoservices.h"
#include "app/info/infowindowevents.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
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
    // There are three outcomes: an error, success with no path (no rename), and success with the
    // new path. Only the last is announced to the application store, as a pair of old and new
    // path.
    if (outcome) {
        sink.fire(ChangesApplied(*outcome));
        if (*outcome) {
            if (ApplicationStore *app = applicationStore())
                app->fire(ApplicationEvents::itemsRenamed({ { item, **outcome } }));
        }
    } else {
        sink.fire(ChangesFailed(outcome.error()));
    }
    // Queued after the event has been fired. The callback is copied because the references passed
    // to report end with the pool job.
    if (onFinished)
        runOnMainThread([onFinished, ok = outcome.ok()] { onFinished(ok); });
}

} // namespace

Result<std::optional<Path>> applyChanges(
    const Path &item, const QMap<EditableField, FieldValue> &changes)
{
    // A plan that fails returns before any step has run, so there is nothing to roll back.
    auto applier = ChangeApplier::plan(item, changes);
    if (!applier)
        return applier.error();
    // The order matters: each step runs only if those before it succeeded. If rename fails, for
    // example, finishRename is skipped, rollBack runs and the caller gets rename's error.
    for (const auto step : { &ChangeApplier::unlock, &ChangeApplier::writeAttributes,
             &ChangeApplier::rename, &ChangeApplier::finishRename }) {
        if (const Result<void> done = ((*applier).*step)(); !done) {
            applier->rollBack();
            return done.error();
        }
    }
    return applier->destination();
}

void AcceptChanges::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    const auto item = state.displayedPath();
    if (!item)
        return;
    // The changes are copied here, so edits made while the job runs are not part of this apply.
    runInBackground(
        [item = *item, changes = state.changes, sink = store.sink(), onFinished = m_onFinished] {
            report(sink, item, applyChanges(item, changes), onFinished);
        });
}

void UpdateDate::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    if (m_field != EditableField::created && m_field != EditableField::modified
        && m_field != EditableField::accessed)
        return;
    const auto item = state.displayedPath();
    if (!item)
        return;
    runInBackground([item = *item, field = m_field, adjust = m_adjust, window = state.window,
                        sink = store.sink()] {
        // The dates are read on the pool, then everything is copied to the GUI thread, where the
        // sheet has to be made.
        const auto dates = Files::dates(item);
        runOnMainThread([=] {
            if (!dates) {
                TW_LOG_ERROR("unable to read dates. path={}", item);
                sink.fire(InterfaceInvalidated());
                return;
            }
            // Only the creation date can be missing; the other two are wrapped in an optional to
            // give the expression one type.
            const std::optional<Timestamp> start = field == EditableField::created ? dates->creation
                : field == EditableField::modified ? std::optional(dates->modified)
                                                   : std::optional(dates->accessed);
            DateCallback callback = [sink, field](std::optional<Timestamp> date) {
                if (date)
                    sink.fire(FieldUpdated(field, *date));
                else
                    sink.fire(InterfaceInvalidated());
            };
            const auto services = InfoServices::installed();
            if (!adjust) {
                services->showDatePicker(window.data(), field, start, std::move(callback));
            } else if (start) {
                // For the three date fields, the raw value less 9 must be the raw value of the
                // matching timestamp type. The result is dereferenced unchecked, so renumbering
                // either enum must keep that offset; the test at the top of execute keeps other
                // fields out.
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

void clone(Codes codes, const EventSink &sink)
{
    // Folders may be chosen too. A cancelled panel calls nothing, so no event is fired and pending
    // codes stay as they are.
    InfoServices::installed()->chooseFile(localized(QT_TRANSLATE_NOOP("Localizable", "Copy From")),
        true, [codes, sink](const Path &chosen) {
            runInBackground([codes, sink, chosen] {
                const auto finder = chosen.fileSystem()->finderAttributes(chosen);
                // An unreadable item and an item without the code both end as an empty value,
                // which is still fired as an edit.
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
                    // One event carries both codes, so no state shows the new creator beside the
                    // old type.
                    sink.fire(FieldsUpdated({ { EditableField::creatorCode, creator },
                        { EditableField::typeCode, type } }));
                    break;
                }
            });
        });
}

} // namespace

void CloneCreator::execute(const InfoWindowState &, InfoWindowStore &store) const
{
    clone(Codes::creator, store.sink());
}

void CloneFileType::execute(const InfoWindowState &, InfoWindowStore &store) const
{
    clone(Codes::type, store.sink());
}

void CloneTypeAndCreator::execute(const InfoWindowState &, InfoWindowStore &store) const
{
    clone(Codes::both, store.sink());
}

void CopyAttribute::execute(const InfoWindowState &state, InfoWindowStore &) const
{
    const auto item = state.displayedPath();
    if (!item)
        return;
    runInBackground([item = *item, attribute = m_attribute, stop = m_stop] {
        // Runs on the pool, as measuring a folder can take long; no text means the clipboard is
        // not touched.
        const auto text = attributeText(attribute, item, stop);
        if (!text)
            return;
        runOnMainThread([text = *text] { InfoServices::installed()->setClipboardText(text); });
    });
}

Remover followDisplayedItem(InfoWindowStore &store)
{
    return store.addMiddleware([sink = store.sink()](
                                   const Event &event, const InfoWindowState &state) {
        // Without this test each reading would set off another reading, without end.
        if (event.as<DisplayedItemRead>())
            return;
        const auto item = state.displayedPath();
        if (!item)
            return;
        // The reading carries the path it was made from, since the displayed item may have changed
        // by the time it arrives.
        runInBackground(
            [sink, item = *item] { sink.fire(DisplayedItemRead(item, ItemOnDisk::read(item))); });
    });
}

} // namespace tarnwell::info
