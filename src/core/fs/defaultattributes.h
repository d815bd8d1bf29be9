#pragma once
// The snapshots that DefaultFileSystem hands out as attribute views. Each is made from one
// statx of the item itself (a final symbolic link is not followed) and the item's own
// Finder information, read once when the snapshot is made; members documented as "disk" in
// attributeviews.h read the disk again on every call. A snapshot that cannot be read is
// absent (make() answers null) and nothing is logged. Immutable; any thread.
// The editors build on these types, so they stay plain and reusable.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/fs/attributeviews.h"
#include "core/fs/finderinfo.h"
#include "core/fs/findertags.h"

namespace tarnwell {

// What one read of an item gives: its statx fields, its Finder information and, for a
// regular file, the size of its resource fork. The item's attributes are listed once and
// only those it has are read.
struct ItemRecord {
    uint32_t mode = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t allocated = 0; // blocks * 512
    Timestamp accessed;
    Timestamp modified;
    std::optional<Timestamp> created; // when the file system reports a birth time
    bool immutable = false;
    std::optional<FinderInfo> finderInfo; // the item's own record, when it has one
    int64_t resourceForkSize = 0; // regular files only; 0 without a fork
    bool hasTags = true; // false when the listing of its attributes shows no tags
    QByteArray name; // last path component

    // None when the item cannot be read (it is missing, or its folder cannot be searched).
    static std::optional<ItemRecord> read(const Path &path);

    bool isDirectory() const;
    bool isSymbolicLink() const;
    bool isRegularFile() const;
    uint16_t finderFlags() const { return finderInfo ? finderInfo->flags() : 0; }
    bool isPackage() const;
    bool isInvisible() const;
};

// The kind of an item as the MIME database names it: by the name's extension for files
// (the content is never read, so the access date stays), inode/* types for the others.
struct ItemKind {
    QString description; // "Unrecognized File Type" when nothing matches
    QString iconName;
    static ItemKind of(const ItemRecord &record);
};

class DefaultBasicAttributes final : public BasicAttributeView {
public:
    DefaultBasicAttributes(Path path, ItemRecord record);
    static std::shared_ptr<const DefaultBasicAttributes> make(const Path &path);

    const Path &path() const override { return m_path; }
    const ItemRecord &record() const { return m_record; }
    std::optional<Timestamp> creationDate() const override { return m_record.created; }
    Timestamp lastModifiedDate() const override { return m_record.modified; }
    Timestamp lastAccessedDate() const override { return m_record.accessed; }
    bool isDirectory() const override { return m_record.isDirectory(); }
    bool isSymbolicLink() const override { return m_record.isSymbolicLink(); }
    bool isRegularFile() const override { return m_record.isRegularFile(); }
    bool isOther() const override;
    bool isInvisible() const override { return m_record.isInvisible(); }
    bool isExtensionHidden() const override;
    // A regular file: both forks from the snapshot. A folder or package: the data of the
    // files below, walked on every call, the actual count standing for the allocated one
    // too. Anything else: unknown.
    FileSize totalSize(std::stop_token stop = {}) const override;

private:
    Path m_path;
    ItemRecord m_record;
};

class DefaultPosixAttributes final : public PosixFileAttributeView {
public:
    DefaultPosixAttributes(Path path, ItemRecord record);
    static std::shared_ptr<const DefaultPosixAttributes> make(const Path &path);

    const Path &path() const override { return m_path; }
    const ItemRecord &record() const { return m_record; }
    // The account names at the time of the snapshot; "????" when they have none.
    QString owner() const override { return m_owner; }
    QString group() const override { return m_group; }
    FilePermissions permissions() const override
    {
        return FilePermissions::fromMode(m_record.mode);
    }

private:
    Path m_path;
    ItemRecord m_record;
    QString m_owner;
    QString m_group;
};

class DefaultAppleAttributes final : public AppleAttributeView {
public:
    DefaultAppleAttributes(Path path, ItemRecord record, std::vector<FinderTags::Entry> tags);
    static std::shared_ptr<const DefaultAppleAttributes> make(const Path &path);
    // Reads the item's tag entries beside the record.
    static std::shared_ptr<const DefaultAppleAttributes> make(const Path &path, ItemRecord record);

    const Path &path() const override { return m_path; }
    const ItemRecord &record() const { return m_record; }
    const std::vector<FinderTags::Entry> &tagEntries() const { return m_tagEntries; }

    std::optional<QString> comments() const override;
    bool isStationary() const override;
    QString iconName() const override { return ItemKind::of(m_record).iconName; }
    std::optional<QString> creatorCode() const override;
    std::optional<QString> typeCode() const override;
    // The item's tags as the Finder's label list gives them (see findertags.h); the list is
    // read again on each call.
    QList<FinderTag> tags() const override;
    std::optional<QString> kind() const override { return ItemKind::of(m_record).description; }
    bool isLocked() const override { return m_record.immutable; }
    // The Finder's name-lock flag, which the Finder update writes too.
    bool isNameLocked() const override
    {
        return (m_record.finderFlags() & FinderInfo::kNameLocked) != 0;
    }
    bool isAlias() const override;
    bool isPackage() const override { return m_record.isPackage(); }
    std::optional<Timestamp> lastBackupDate() const override { return std::nullopt; }
    FileSize dataSize() const override;
    std::optional<FileSize> resourceSize() const override;
    bool hasExtendedAttribute(const QString &name) const override;
    std::optional<QByteArray> extendedAttribute(const QString &name) const override;

private:
    Path m_path;
    ItemRecord m_record;
    std::vector<FinderTags::Entry> m_tagEntries;
};

// The three views of one item together; the last backup date is its own (never known).
class AllAttributesView final : public FullAttributeView {
public:
    AllAttributesView(std::shared_ptr<const BasicAttributeView> basic,
        std::shared_ptr<const PosixFileAttributeView> posix,
        std::shared_ptr<const AppleAttributeView> finder);

    const Path &path() const override { return m_basic->path(); }

    std::optional<QString> comments() const override { return m_finder->comments(); }
    bool isStationary() const override { return m_finder->isStationary(); }
    QString iconName() const override { return m_finder->iconName(); }
    std::optional<QString> creatorCode() const override { return m_finder->creatorCode(); }
    std::optional<QString> typeCode() const override { return m_finder->typeCode(); }
    QList<FinderTag> tags() const override { return m_finder->tags(); }
    std::optional<QString> kind() const override { return m_finder->kind(); }
    bool isLocked() const override { return m_finder->isLocked(); }
    bool isNameLocked() const override { return m_finder->isNameLocked(); }
    bool isAlias() const override { return m_finder->isAlias(); }
    bool isPackage() const override { return m_finder->isPackage(); }
    std::optional<Timestamp> lastBackupDate() const override { return m_lastBackupDate; }
    FileSize dataSize() const override { return m_finder->dataSize(); }
    std::optional<FileSize> resourceSize() const override { return m_finder->resourceSize(); }
    bool hasExtendedAttribute(const QString &name) const override
    {
        return m_finder->hasExtendedAttribute(name);
    }
    std::optional<QByteArray> extendedAttribute(const QString &name) const override
    {
        return m_finder->extendedAttribute(name);
    }

    std::optional<Timestamp> creationDate() const override { return m_basic->creationDate(); }
    Timestamp lastModifiedDate() const override { return m_basic->lastModifiedDate(); }
    Timestamp lastAccessedDate() const override { return m_basic->lastAccessedDate(); }
    bool isDirectory() const override { return m_basic->isDirectory(); }
    bool isSymbolicLink() const override { return m_basic->isSymbolicLink(); }
    bool isRegularFile() const override { return m_basic->isRegularFile(); }
    bool isOther() const override { return m_basic->isOther(); }
    bool isInvisible() const override { return m_basic->isInvisible(); }
    bool isExtensionHidden() const override { return m_basic->isExtensionHidden(); }
    FileSize totalSize(std::stop_token stop = {}) const override
    {
        return m_basic->totalSize(std::move(stop));
    }

    QString owner() const override { return m_posix->owner(); }
    QString group() const override { return m_posix->group(); }
    FilePermissions permissions() const override { return m_posix->permissions(); }

private:
    std::shared_ptr<const BasicAttributeView> m_basic;
    std::shared_ptr<const PosixFileAttributeView> m_posix;
    std::shared_ptr<const AppleAttributeView> m_finder;
    std::optional<Timestamp> m_lastBackupDate;
};

} // namespace tarnwell
