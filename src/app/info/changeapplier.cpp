/*
 * Applies the pending edits of one item in steps that can be undone. plan only reads the item and
 * sorts the edits into two attribute editors, a destination and flags for what must wait; the disk
 * is first written by the steps, which rely on the order unlock, writeAttributes, rename,
 * finishRename. Each step adds what would undo it to m_undo and returns its error without undoing
 * anything itself; rollBack then runs that list from the newest entry to the oldest. m_current is
 * where the item is at the moment, so steps and undo entries use it and not the original path.
 */
#include "app/info/changeapplier.h"

#include <cerrno>
#include <cstring>

#include "core/fs/filesystem.h"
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

// An editor that changes only the lock of the item `view` shows.
MutableAppleAttributes lockOnly(const std::shared_ptr<const AppleAttributeView> &view, bool locked)
{
    MutableAppleAttributes editor(view);
    editor.setLocked(locked);
    return editor;
}

// Runs a write that reports failure by throwing.
template <typename Write> Result<void> attempt(Write write)
{
    // Only FileSystemError becomes a result; any other exception passes through to the caller.
    try {
        write();
    } catch (const FileSystemError &e) {
        return e.error();
    }
    return {};
}

// One pending edit into the editors; the new name into `newName`.
Result<void> take(EditableField field, const FieldValue &value, const Path &item,
    MutableBasicAttributes &basic, MutableAppleAttributes &finder, std::optional<QString> &newName)
{
    // Each pointer is null when the value holds another type, so every case checks the one it uses
    // before dereferencing it.
    const bool *flag = value.toBool();
    const Timestamp *date = value.toDate();
    switch (field) {
    case EditableField::name:
        if (!value.toText())
            return wrongValue(field, value);
        newName = *value.toText();
        return {};
    case EditableField::icon:
        return unsupported(QStringLiteral("an item's icon cannot be set"));
    case EditableField::tags:
        if (!value.toTags())
            return wrongValue(field, value);
        finder.setTags(*value.toTags());
        return {};
    case EditableField::typeCode:
    case EditableField::creatorCode: {
        // An empty value is a valid edit here and is passed on as no code at all; a value that is
        // neither empty nor text is refused.
        if (!value.isEmpty() && !value.toText())
            return wrongValue(field, value);
        const std::optional<QString> code
            = value.isEmpty() ? std::nullopt : std::optional<QString>(*value.toText());
        if (field == EditableField::typeCode)
            finder.setTypeCode(code);
        else
            finder.setCreatorCode(code);
        return {};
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
        return {};
    case EditableField::accessed:
        if (value.isEmpty())
            return unsupported(QStringLiteral("an item's access date cannot be removed"));
        // An access date that is not empty is handled like the other two dates.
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
        return {};
    case EditableField::owner:
    case EditableField::group:
    case EditableField::ownerPermissions:
    case EditableField::groupPermissions:
    case EditableField::globalPermissions:
        TW_LOG_WARNING("unhandled update. item={} field={} value={}", item, fieldName(field),
            value.description());
        // Reported, not dropped: the user sees that the edit was not made.
        return unsupported(field == EditableField::owner || field == EditableField::group
                ? QStringLiteral("the owner and group of an item cannot be changed here")
                : QStringLiteral("permissions cannot be changed here"));
    }
    // Reached only if the field is none of the enumerators above. The switch has no default label,
    // so a compiler that checks switches can point out an enumerator added later.
    return wrongValue(field, value);
}

} // namespace

// Members are initialized in the order they are declared, whatever the order here: m_item must
// come before m_current, which moves from the parameter, and the two views before the editors and
// saved values built from them. The saved values come from the views read in plan, so a roll-back
// writes what the item had before any step ran.
ChangeApplier::ChangeApplier(Path item, std::shared_ptr<const BasicAttributeView> basicView,
    std::shared_ptr<const AppleAttributeView> finderView)
    : m_item(item)
    , m_current(std::move(item))
    , m_basicView(std::move(basicView))
    , m_finderView(std::move(finderView))
    , m_basic(m_basicView)
    , m_finder(m_finderView)
    , m_savedBasic(MutableBasicAttributes::restoring(m_basicView))
    , m_savedFinder(MutableAppleAttributes::restoring(m_finderView))
{ }

Result<ChangeApplier> ChangeApplier::plan(
    const Path &item, const QMap<EditableField, FieldValue> &changes)
{
    FileSystem &fs = *item.fileSystem();
    auto basicView = fs.basicAttributes(item);
    auto finderView = fs.finderAttributes(item);
    if (!basicView || !finderView)
        return fs.unreadableReason(item);
    ChangeApplier applier(item, std::move(basicView), std::move(finderView));

    std::optional<QString> newName;
    // The first edit that cannot be taken ends the plan with its error. As nothing has been
    // written yet, the item then keeps all its old values and there is nothing to roll back.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (auto taken
            = take(it.key(), it.value(), item, applier.m_basic, applier.m_finder, newName);
            !taken)
            return taken.error();
    }
    if (newName) {
        // The new name is resolved in the item's own folder, so an edit of the name never moves
        // the item elsewhere; an item without a parent falls back to the root path.
        const Path folder = item.parent().value_or(fs.rootPath());
        applier.m_destination = folder.child(*newName);
        if (!applier.m_destination) {
            const Error error { EINVAL, QStringLiteral("not a valid name: ") + *newName };
            TW_LOG_ERROR("unable to rename file. path={} destination={} error={}", item, *newName,
                error.message);
            return error;
        }
    }

    const bool lockedOnDisk = applier.m_finderView->isLocked();
    // At most one of the two flags is set. Locked on disk and edited to unlocked gives
    // m_unlocking, the reverse gives m_locking, and a lock that stays as it is gives neither. For
    // m_locking the editor is set back to unlocked, so that the lock is not yet on during the
    // attribute write and the rename; finishRename sets it.
    applier.m_unlocking = lockedOnDisk && !applier.m_finder.isLocked();
    applier.m_locking = !lockedOnDisk && applier.m_finder.isLocked();
    if (applier.m_locking)
        applier.m_finder.setLocked(false);
    // A dot name keeps an item invisible, so it is made visible only once the rename has
    // taken the dot away.
    const std::optional<Path> &destination = applier.m_destination;
    applier.m_unhideAfterRename = destination && !applier.m_basic.isInvisible()
        && applier.m_basic.isChanged(MutableBasicAttributes::Field::isInvisible)
        && item.displayName().startsWith(QLatin1Char('.'))
        && !destination->displayName().startsWith(QLatin1Char('.'));
    // Puts the value from the disk back into the editor, so writeAttributes does not attempt the
    // change too early.
    if (applier.m_unhideAfterRename)
        applier.m_basic.setInvisible(applier.m_basicView->isInvisible());
    return applier;
}

// An undo entry receives the applier as an argument instead of capturing it, so recorded entries
// stay valid when the applier itself is moved.
void ChangeApplier::record(QString name, std::function<void(ChangeApplier &)> run)
{
    m_undo.push_back({ std::move(name), std::move(run) });
}

QStringList ChangeApplier::undoSteps() const
{
    QStringList names;
    for (const Undo &undo : m_undo)
        names << undo.name;
    return names;
}

// Works on a copy, so the saved lock is still there for a later relock. A failure is logged and
// not returned, which lets the roll-back go on with its remaining entries.
void ChangeApplier::restoreFinder(bool keepUnlocked)
{
    MutableAppleAttributes values = m_savedFinder;
    if (keepUnlocked)
        values.setLocked(false);
    try {
        m_current.fileSystem()->updateFinderAttributes(m_current, values);
    } catch (const FileSystemError &e) {
        TW_LOG_ERROR(
            "failed to rollback finder attributes. path={} error={}", m_current, e.error().message);
    }
}

void ChangeApplier::restoreBasic()
{
    try {
        m_current.fileSystem()->updateBasicAttributes(m_current, m_savedBasic);
    } catch (const FileSystemError &e) {
        TW_LOG_ERROR(
            "failed to rollback basic attributes. path={} error={}", m_current, e.error().message);
    }
}

Result<void> ChangeApplier::unlock()
{
    // Last of the roll-back: the lock of a locked item goes back on once everything else is
    // back, however its other values were put back.
    if (m_finderView->isLocked())
        record(QStringLiteral("relock"), [](ChangeApplier &a) { a.restoreFinder(false); });
    // The relock entry above is recorded even when the lock is not being edited, because restoring
    // the Finder attributes writes the item as unlocked.
    if (!m_unlocking)
        return {};
    return attempt([&] {
        m_current.fileSystem()->updateFinderAttributes(m_current, lockOnly(m_finderView, false));
    });
}

Result<void> ChangeApplier::writeAttributes()
{
    FileSystem &fs = *m_current.fileSystem();
    // Recorded before the rename for a later unhide too, so that it is put back under the
    // old name.
    if (m_basic.hasChanges() || m_unhideAfterRename)
        record(QStringLiteral("basic attributes"), [](ChangeApplier &a) { a.restoreBasic(); });
    // Both undo entries are recorded before their writes, so a write that fails partway is put
    // back too.
    if (m_basic.hasChanges()) {
        if (auto done = attempt([&] { fs.updateBasicAttributes(m_current, m_basic); }); !done)
            return done;
    }
    if (m_finder.hasChanges()) {
        // Put back unlocked: a relock, when there is one, comes after the basic attributes.
        record(
            QStringLiteral("finder attributes"), [](ChangeApplier &a) { a.restoreFinder(true); });
        return attempt([&] { fs.updateFinderAttributes(m_current, m_finder); });
    }
    return {};
}

Result<void> ChangeApplier::rename()
{
    if (!m_destination)
        return {};
    if (auto moved = m_current.fileSystem()->move(m_current, *m_destination); !moved) {
        TW_LOG_ERROR("unable to rename file. path={} destination={} error={}", m_current,
            *m_destination, moved.error().message);
        return moved.error();
    }
    // Unlike the attribute writes, the rename is recorded only once it has succeeded: after a
    // failed move the item is still under its old name and there is nothing to move back.
    m_current = *m_destination;
    // Back under the old name first; never onto an item that has taken it since. When that
    // fails, the rest is put back where the item is.
    record(QStringLiteral("rename"), [](ChangeApplier &a) {
        if (auto back = a.m_current.fileSystem()->move(a.m_current, a.m_item); !back) {
            TW_LOG_ERROR("failed to rollback rename. path={} destination={} error={}", a.m_current,
                a.m_item, back.error().message);
            return;
        }
        a.m_current = a.m_item;
    });
    return {};
}

Result<void> ChangeApplier::finishRename()
{
    FileSystem &fs = *m_current.fileSystem();
    if (m_unhideAfterRename) {
        // Taken back with the basic attributes (see writeAttributes).
        auto done = attempt([&] {
            // Read again under the new name, since the view taken in plan describes the item while
            // it still had its dot. The throw is caught by attempt and becomes this step's error.
            const auto renamed = fs.basicAttributes(m_current);
            if (!renamed)
                throw FileSystemError(fs.unreadableReason(m_current));
            MutableBasicAttributes unhide(renamed);
            unhide.setInvisible(false);
            fs.updateBasicAttributes(m_current, unhide);
        });
        if (!done)
            return done;
    }
    if (m_locking) {
        // m_locking means that the item was unlocked on disk, so restoring the saved values takes
        // the lock off. Being the newest entry, this runs before the rename is undone.
        record(QStringLiteral("lock"), [](ChangeApplier &a) { a.restoreFinder(false); });
        return attempt([&] { fs.updateFinderAttributes(m_current, lockOnly(m_finderView, true)); });
    }
    return {};
}

void ChangeApplier::rollBack()
{
    // With all steps done on an item that was locked and is being unlocked, the entries run as
    // rename, finder attributes, basic attributes, relock. Each is removed before it runs, so none
    // runs twice and a second call does nothing.
    while (!m_undo.empty()) {
        Undo undo = std::move(m_undo.back());
        m_undo.pop_back();
        undo.run(*this);
    }
}

} // namespace tarnwell::info
