/*
 * Builds one ItemOnDisk from a single attribute view plus a few separate queries by path, and
 * later compares its editable values with pending ones. read() does all the file work and returns
 * either a filled value or the file system's reason. holds() touches no file: it picks the stored
 * value for a field and hands it to a small helper, which also requires the pending value to be of
 * the matching kind.
 */
#include "app/info/itemondisk.h"

#include "core/fs/accounts.h"
#include "core/fs/attributeviews.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/resourcefork.h"
#include "core/text/utf8.h"

namespace tarnwell {

Result<ItemOnDisk> ItemOnDisk::read(const Path &path, const Accounts &accounts)
{
    const auto &fs = path.fileSystem();
    // One read of the item serves the three views: they describe the same moment.
    const auto view = fs->allAttributes(path);
    // Without a view nothing else is tried, so a caller gets the reason and never a half-filled
    // item.
    if (!view)
        return fs->unreadableReason(path);
    ItemOnDisk item;
    item.isExtensionHidden = view->isExtensionHidden();
    item.isInvisible = view->isInvisible();
    item.isNameLocked = view->isNameLocked();
    item.isLocked = view->isLocked();
    item.isStationary = view->isStationary();
    item.created = view->creationDate();
    item.modified = view->lastModifiedDate();
    item.accessed = view->lastAccessedDate();
    item.owner = view->owner();
    item.group = view->group();
    item.typeCode = view->typeCode();
    item.creatorCode = view->creatorCode();

    item.type = Files::type(*view);
    item.isDirectory = view->isDirectory();
    // The view describes the item itself and the query by path covers links: a link to a folder
    // gives isDirectory false but leadsToDirectory true. A real folder skips the second query.
    item.leadsToDirectory = item.isDirectory || fs->isDirectory(path);
    item.isOther = view->isOther();
    item.isAlias = view->isAlias();
    item.isPackage = view->isPackage();
    item.kind = view->kind();
    item.iconName = view->iconName();
    item.volumeName = fs->volumeName(path);
    for (const FinderTag &tag : view->tags())
        item.tags.append(tag);
    // A folder's sizes are walked, never read here.
    if (!item.isDirectory) {
        item.totalSize = view->totalSize();
        item.dataSize = view->dataSize();
    }
    item.resourceSize = view->resourceSize();
    item.comment = Files::comment(path);
    if (std::optional<HfsResourceFork> fork = HfsResourceFork::of(view)) {
        item.hasResourceFork = true;
        item.version = fork->version();
        item.hasVersionResource = fork->firstResource(QStringLiteral("vers")).has_value();
        // item.comment must already be set here, because the old text is looked up only when there
        // is no Finder comment. With one present, oldComment stays empty even if the resource
        // exists.
        if (!item.comment) {
            const std::optional<ResourceData> old = fork->firstResource(QStringLiteral("CEKI"));
            item.oldComment = old ? strictUtf8(old->view()) : std::nullopt;
        }
    }
    item.lastBackupDate = view->lastBackupDate();
    item.permissions = view->permissions();
    // Each source is chosen on its own: an empty function falls back to the system's list, while a
    // supplied one is used even when it returns no list.
    item.users = accounts.users ? accounts.users() : allUsers();
    item.groups = accounts.groups ? accounts.groups() : allGroups();
    return item;
}

namespace {

// A pending value that holds no Boolean never matches, whatever the disk has.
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
    // An absent disk date equals no pending date, which matters for the optional creation date.
    return pending && disk && *pending == *disk;
}

// An empty value stands for no code.
bool sameCode(const std::optional<QString> &disk, const FieldValue &value)
{
    // With no code on disk, an empty value gives true and "TEXT" gives false; with "TEXT" on disk,
    // an empty value gives false.
    if (value.isEmpty())
        return !disk;
    const QString *pending = value.toText();
    return pending && disk && *pending == *disk;
}

} // namespace

bool ItemOnDisk::holds(EditableField field, const FieldValue &value) const
{
    switch (field) {
    // An edit of these fields is reported as different from the disk even if it repeats the
    // current value.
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
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // field added later.
    return false;
}

} // namespace tarnwell
