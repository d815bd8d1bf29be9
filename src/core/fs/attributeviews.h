#pragma once
// The views through which callers read what the file system records about an item: basic
// (dates, kind of item, visibility, total size), POSIX (owner, group, permissions), Finder
// (comment, flags, codes, tags, kind text, fork sizes, extended attributes) and all three.
// A view is a snapshot taken when it is made; the members documented as "disk" read the disk
// again on every call. Views are immutable and may be read from any thread. Icons are not
// part of the core: the UI resolves iconName() on the GUI thread.

#include <optional>
#include <stop_token>

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/fs/filetypes.h"
#include "core/fs/findertag.h"
#include "core/fs/path.h"
#include "core/text/timestamp.h"

namespace tarnwell {

class FileAttributeView {
public:
    virtual ~FileAttributeView() = default;
    // The item the view describes.
    virtual const Path &path() const = 0;
};

class BasicAttributeView : public virtual FileAttributeView {
public:
    virtual std::optional<Timestamp> creationDate() const = 0;
    virtual Timestamp lastModifiedDate() const = 0;
    virtual Timestamp lastAccessedDate() const = 0;
    virtual bool isDirectory() const = 0;
    virtual bool isSymbolicLink() const = 0;
    virtual bool isRegularFile() const = 0;
    virtual bool isOther() const = 0;
    virtual bool isInvisible() const = 0;
    virtual bool isExtensionHidden() const = 0;
    // Snapshot for a regular file; a folder or package is walked on every call. A walk that
    // ends on `stop` gives FileSize::unknown().
    virtual FileSize totalSize(std::stop_token stop = {}) const = 0;
};

class PosixFileAttributeView : public virtual FileAttributeView {
public:
    virtual QString owner() const = 0;
    virtual QString group() const = 0;
    virtual FilePermissions permissions() const = 0;
};

class AppleAttributeView : public virtual FileAttributeView {
public:
    virtual std::optional<QString> comments() const = 0; // disk
    virtual bool isStationary() const = 0; // disk
    // The freedesktop icon name of the item's kind, for the UI to resolve.
    virtual QString iconName() const = 0;
    virtual std::optional<QString> creatorCode() const = 0;
    virtual std::optional<QString> typeCode() const = 0;
    // In the order the item stores them, each once; disk (label list).
    virtual QList<FinderTag> tags() const = 0;
    virtual std::optional<QString> kind() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isNameLocked() const = 0;
    virtual bool isAlias() const = 0;
    virtual bool isPackage() const = 0;
    virtual std::optional<Timestamp> lastBackupDate() const = 0;
    virtual FileSize dataSize() const = 0;
    virtual std::optional<FileSize> resourceSize() const = 0;
    // Names as the Finder writes them ("com.apple.FinderInfo"); disk.
    virtual bool hasExtendedAttribute(const QString &name) const = 0;
    virtual std::optional<QByteArray> extendedAttribute(const QString &name) const = 0;
};

class FullAttributeView : public AppleAttributeView,
                          public BasicAttributeView,
                          public PosixFileAttributeView { };

} // namespace tarnwell
