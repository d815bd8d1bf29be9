/*
 * Takes a snapshot of an item's editable values and tests single pending values against it. read()
 * gathers three attribute views and gives all or nothing. holds() picks the stored value for a
 * field and passes it to a comparison by kind (flag, text, date or code), where a value of another
 * kind counts as different. The window's state drops an edit when the answer is true, so a case
 * that cannot be decided must answer false, which keeps the edit.
 */
#include "app/info/itemondisk.h"

#include "core/fs/filesystem.h"

namespace tarnwell {

std::optional<ItemOnDisk> ItemOnDisk::read(const Path &path)
{
    const auto &fs = path.fileSystem();
    const auto basic = fs->basicAttributes(path);
    const auto finder = fs->finderAttributes(path);
    const auto posix = fs->posixAttributes(path);
    // A partly filled result would let defaults, such as a false flag, pass for what the disk has.
    if (!basic || !finder || !posix)
        return std::nullopt;
    ItemOnDisk item;
    item.isExtensionHidden = basic->isExtensionHidden();
    item.isInvisible = basic->isInvisible();
    item.isNameLocked = finder->isNameLocked();
    item.isLocked = finder->isLocked();
    item.isStationary = finder->isStationary();
    item.created = basic->creationDate();
    item.modified = basic->lastModifiedDate();
    item.accessed = basic->lastAccessedDate();
    item.owner = posix->owner();
    item.group = posix->group();
    item.typeCode = finder->typeCode();
    item.creatorCode = finder->creatorCode();
    return item;
}

namespace {

bool sameFlag(bool disk, const FieldValue &value)
{
    const bool *pending = value.toBool();
    return pending && *pending == disk;
}

bool sameText(const QString &disk, const FieldValue &value)
{
    const QString *pending = value.toText();
    return pending && *pending == disk;
}

bool sameDate(const std::optional<Timestamp> &disk, const FieldValue &value)
{
    const Timestamp *pending = value.toDate();
    // The times must be exactly equal, and an item without a creation date matches no pending
    // date.
    return pending && disk && *pending == *disk;
}

// An empty value stands for no code.
bool sameCode(const std::optional<QString> &disk, const FieldValue &value)
{
    // With no code on disk an empty value is equal and its edit is dropped; with a code on disk it
    // differs and stays pending.
    if (value.isEmpty())
        return !disk;
    const QString *pending = value.toText();
    return pending && disk && *pending == *disk;
}

} // namespace

bool ItemOnDisk::holds(EditableField field, const FieldValue &value) const
{
    switch (field) {
    // An edit of the icon, the tags or the permissions therefore stays pending until it is
    // applied, reset, or another item is selected.
    case EditableField::name:
    case EditableField::icon:
    case EditableField::tags:
    case EditableField::ownerPermissions:
    case EditableField::groupPermissions:
    case EditableField::globalPermissions:
        return false;
    case EditableField::hiddenExtension:
        return sameFlag(isExtensionHidden, value);
    case EditableField::nameLocked:
        return sameFlag(isNameLocked, value);
    case EditableField::fileLocked:
        return sameFlag(isLocked, value);
    case EditableField::invisible:
        return sameFlag(isInvisible, value);
    case EditableField::stationary:
        return sameFlag(isStationary, value);
    case EditableField::created:
        return sameDate(created, value);
    case EditableField::modified:
        return sameDate(modified, value);
    case EditableField::accessed:
        return sameDate(accessed, value);
    case EditableField::owner:
        return sameText(owner, value);
    case EditableField::group:
        return sameText(group, value);
    case EditableField::typeCode:
        return sameCode(typeCode, value);
    case EditableField::creatorCode:
        return sameCode(creatorCode, value);
    }
    // Reached when the number matches none of the cases above.
    return false;
}

} // namespace tarnwell
