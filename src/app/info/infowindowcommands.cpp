#include "app/info/infowindowcommands.h"

#include <cerrno>
#include <cstring>

#include <QPointer>

#include "app/info/infoservices.h"
#include "app/info/infowindowevents.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/mutableappleattributes.h"
#include "core/fs/mutablebasicattributes.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "core/util/log.h"

namespace tarnwell::info {

namespace {

Error unsupported(const QString &what)
{
    return Error { ENOTSUP,
        QString::fromLocal8Bit(std::strerror(ENOTSUP)) + QStringLiteral(": ") + what };
}

Error wrongValue(EditableField field, const FieldValue &value)
{
    return Error { EINVAL,
        QStringLiteral("not a value for %1: %2").arg(fieldName(field), value.description()) };
}

// Puts the saved values back wherever the disk now differs; failures are only logged.
// A locked item refuses every other write, so it stays unlocked until the rest is back.
void rollBack(
    const Path &item, const MutableAppleAttributes &finder, const MutableBasicAttributes &basic)
{
    FileSystem &fs = *item.fileSystem();
    const auto restoreFinder = [&](const MutableAppleAttributes &values) {
        try {
            fs.updateFinderAttributes(item, values);
        } catch (const FileSystemError &e) {
            TW_LOG_ERROR(
                "failed to rollback finder attributes. path={} error={}", item, e.error().message);
        }
    };
    MutableAppleAttributes unlocked = finder;
    unlocked.setLocked(false);
    restoreFinder(unlocked);
    try {
        fs.updateBasicAttributes(item, basic);
    } catch (const FileSystemError &e) {
        TW_LOG_ERROR(
            "failed to rollback basic attributes. path={} error={}", item, e.error().message);
    }
    if (finder.isLocked())
        restoreFinder(finder);
}

// An editor that changes only the lock of the item `view` shows.
MutableAppleAttributes lockOnly(const std::shared_ptr<const AppleAttributeView> &view, bool locked)
{
    MutableAppleAttributes editor(view);
    editor.setLocked(locked);
    return editor;
}

// Fires the outcome event, then hands the outcome to `onFinished` on the GUI thread.
void report(const EventSink &sink, const Result<std::optional<Path>> &outcome,
    const std::function<void(bool)> &onFinished)
{
    if (outcome)
        sink.fire(ChangesApplied(*outcome));
    else
        sink.fire(ChangesFailed(outcome.error()));
    if (onFinished)
        runOnMainThread([onFinished, ok = outcome.ok()] { onFinished(ok); });
}

} // namespace

Result<std::optional<Path>> applyChanges(
    const Path &item, const QMap<EditableField, FieldValue> &changes)
{
    FileSystem &fs = *item.fileSystem();
    const auto basicView = fs.basicAttributes(item);
    const auto finderView = fs.finderAttributes(item);
    if (!basicView || !finderView)
        return Error::fromErrno(ENOENT);

    MutableBasicAttributes basic(basicView);
    MutableAppleAttributes finder(finderView);
    std::optional<QString> newName;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const EditableField field = it.key();
        const FieldValue &value = it.value();
        const bool *flag = value.toBool();
        const Timestamp *date = value.toDate();
        switch (field) {
        case EditableField::name:
            if (!value.toText())
                return wrongValue(field, value);
            newName = *value.toText();
            break;
        case EditableField::icon:
            return unsupported(QStringLiteral("an item's icon cannot be set"));
        case EditableField::tags:
            if (!value.toTags())
                return wrongValue(field, value);
            finder.setTags(*value.toTags());
            break;
        case EditableField::typeCode:
        case EditableField::creatorCode: {
            if (!value.isEmpty() && !value.toText())
                return wrongValue(field, value);
            const std::optional<QString> code
                = value.isEmpty() ? std::nullopt : std::optional<QString>(*value.toText());
            if (field == EditableField::typeCode)
                finder.setTypeCode(code);
            else
                finder.setCreatorCode(code);
            break;
        }
        case EditableField::nameLocked:
        case EditableField::fileLocked:
        case EditableField::stationary:
        case EditableField::hiddenExtension:
        case EditableField::invisible:
            if (!flag)
                return wrongValue(field, value);
            if (field == EditableField::nameLocked)
                finder.setNameLocked(*flag);
            else if (field == EditableField::fileLocked)
                finder.setLocked(*flag);
            else if (field == EditableField::stationary)
                finder.setStationary(*flag);
            else if (field == EditableField::hiddenExtension)
                basic.setExtensionHidden(*flag);
            else
                basic.setInvisible(*flag);
            break;
        case EditableField::accessed:
            if (value.isEmpty())
                return unsupported(QStringLiteral("an item's access date cannot be removed"));
            [[fallthrough]];
        case EditableField::created:
        case EditableField::modified:
            if (!date)
                return wrongValue(field, value);
            if (field == EditableField::created)
                basic.setCreationDate(*date);
            else if (field == EditableField::modified)
                basic.setLastModifiedDate(*date);
            else
                basic.setLastAccessedDate(*date);
            break;
        case EditableField::owner:
        case EditableField::group:
        case EditableField::ownerPermissions:
        case EditableField::groupPermissions:
        case EditableField::globalPermissions:
            TW_LOG_WARNING("unhandled update. item={} field={} value={}", item, fieldName(field),
                value.description());
            // Reported, not dropped: the user sees that the edit was not made.
            return unsupported(field == EditableField::owner || field == EditableField::group
                    ? QStringLiteral("the owner and group of an item cannot be "
                                     "changed here")
                    : QStringLiteral("permissions cannot be changed here"));
        }
    }

    std::optional<Path> destination;
    if (newName) {
        const Path folder = item.parent().value_or(fs.rootPath());
        destination = folder.child(*newName);
        if (!destination) {
            const Error error { EINVAL, QStringLiteral("not a valid name: ") + *newName };
            TW_LOG_ERROR("unable to rename file. path={} destination={} error={}", item, *newName,
                error.message);
            return error;
        }
    }

    // Made before anything is written: they read the comment and tags as they are now.
    const auto restoreBasic = MutableBasicAttributes::restoring(basicView);
    const auto restoreFinder = MutableAppleAttributes::restoring(finderView);
    // A locked item refuses every other write and its rename: it is unlocked before them
    // and locked after them, wherever the rename took it.
    const bool lockedOnDisk = finderView->isLocked();
    const bool unlocking = lockedOnDisk && !finder.isLocked();
    const bool locking = !lockedOnDisk && finder.isLocked();
    MutableAppleAttributes rest = finder;
    if (locking)
        rest.setLocked(false);
    const bool unhideAfterRename = destination && !basic.isInvisible()
        && basic.isChanged(MutableBasicAttributes::Field::isInvisible)
        && item.displayName().startsWith(QLatin1Char('.'))
        && !destination->displayName().startsWith(QLatin1Char('.'));
    if (unhideAfterRename)
        basic.setInvisible(basicView->isInvisible());
    try {
        if (unlocking)
            fs.updateFinderAttributes(item, lockOnly(finderView, false));
        if (basic.hasChanges())
            fs.updateBasicAttributes(item, basic);
        if (rest.hasChanges())
            fs.updateFinderAttributes(item, rest);
    } catch (const FileSystemError &e) {
        rollBack(item, restoreFinder, restoreBasic);
        return e.error();
    }
    if (destination) {
        if (auto moved = fs.move(item, *destination); !moved) {
            TW_LOG_ERROR("unable to rename file. path={} destination={} error={}", item,
                *destination, moved.error().message);
            rollBack(item, restoreFinder, restoreBasic);
            return moved.error();
        }
    }
    // A dot name keeps an item invisible, so it is made visible only once the rename has
    // taken the dot away; a lock comes last of all.
    const auto afterRename = [&](const Path &current) {
        if (unhideAfterRename) {
            const auto renamed = fs.basicAttributes(current);
            if (!renamed)
                throw FileSystemError(Error::fromErrno(ENOENT));
            MutableBasicAttributes unhide(renamed);
            unhide.setInvisible(false);
            fs.updateBasicAttributes(current, unhide);
        }
        if (locking)
            fs.updateFinderAttributes(current, lockOnly(finderView, true));
    };
    try {
        afterRename(destination ? *destination : item);
    } catch (const FileSystemError &e) {
        // Back under the old name first; never onto an item that has taken it since.
        if (destination) {
            if (auto back = fs.move(*destination, item); !back) {
                TW_LOG_ERROR("failed to rollback rename. path={} destination={} error={}",
                    *destination, item, back.error().message);
                rollBack(*destination, restoreFinder, restoreBasic);
                return e.error();
            }
        }
        rollBack(item, restoreFinder, restoreBasic);
        return e.error();
    }
    return destination;
}

void AcceptChanges::execute(const InfoWindowState &state, InfoWindowStore &store) const
{
    const auto item = state.displayedPath();
    if (!item)
        return;
    runInBackground(
        [item = *item, changes = state.changes, sink = store.sink(), onFinished = m_onFinished] {
            report(sink, applyChanges(item, changes), onFinished);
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
        const auto dates = Files::dates(item);
        runOnMainThread([=] {
            if (!dates) {
                TW_LOG_ERROR("unable to read dates. path={}", item);
                sink.fire(InterfaceInvalidated());
                return;
            }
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
    InfoServices::installed()->chooseFile(
        localized("Copy From"), true, [codes, sink](const Path &chosen) {
            runInBackground([codes, sink, chosen] {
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
    runInBackground([item = *item, attribute = m_attribute] {
        const auto text = attributeText(attribute, item);
        if (!text)
            return;
        runOnMainThread([text = *text] { InfoServices::installed()->setClipboardText(text); });
    });
}

Remover followDisplayedItem(InfoWindowStore &store)
{
    return store.addMiddleware([sink = store.sink()](
                                   const Event &event, const InfoWindowState &state) {
        if (event.as<DisplayedItemRead>())
            return;
        const auto item = state.displayedPath();
        if (!item)
            return;
        runInBackground(
            [sink, item = *item] { sink.fire(DisplayedItemRead(item, ItemOnDisk::read(item))); });
    });
}

} // namespace tarnwell::info
