#pragma once
// The interface through which everything reaches the disk. Every operation is synchronous,
// runs on the caller's thread and may be called from several threads at once; nothing is
// kept between calls. Reads that fail answer nothing (null view, false, no list); copy and
// move hand back an error value; createDirectory and the updates throw FileSystemError.
// Nothing that moves or copies ever replaces an existing item. A copy or move that succeeds
// hands back what it could not carry over whole, for the command to tell the user.

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/fs/attributeviews.h"
#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell {

// Something a copy or move that succeeded could not carry over whole.
struct TransferNote {
    enum class Kind {
        ChangedDuringMove, // changed or appeared while it was moved, and stays at `item`
        AttributesNotKept, // copied from `item` without its extended `attributes`
        NotRemoved, // moved, but the system refused to remove it from `item`
    };
    Kind kind;
    Path item;
    QList<QByteArray> attributes; // names on disk
};
using TransferNotes = QList<TransferNote>;

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual QString separator() const = 0;
    // "/" on the default file system, whichever file system is asked.
    virtual Path rootPath() const = 0;
    // True for anything lstat finds, dangling symbolic links included.
    virtual bool exists(const Path &path) const = 0;
    // Creates an empty file; never truncates an existing one.
    virtual Result<void> createFile(const Path &path) = 0;
    // Creates the folder and any missing parents; throws FileSystemError.
    virtual void createDirectory(const Path &path) = 0;
    // Follows symbolic links; false for a missing item.
    virtual bool isDirectory(const Path &path) const = 0;

    virtual std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &path) const = 0;
    virtual std::shared_ptr<const PosixFileAttributeView> posixAttributes(
        const Path &path) const = 0;
    virtual std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &path) const = 0;
    virtual std::shared_ptr<const FullAttributeView> allAttributes(const Path &path) const = 0;

    virtual std::optional<QString> volumeName(const Path &path) const = 0;

    // Why the views of `path` could not be made just now, asked after one came back null:
    // the system's error for the item, ENOENT for one that has gone, EACCES for one in a
    // folder that may not be searched.
    virtual Error unreadableReason(const Path &path) const
    {
        return Error::fromErrno(exists(path) ? EIO : ENOENT);
    }

    // `destination` names the copy or the moved item itself, never a folder to put it in.
    virtual Result<TransferNotes> copy(const Path &source, const Path &destination) = 0;
    virtual Result<TransferNotes> move(const Path &source, const Path &destination) = 0;

    // Write only what differs from the disk; throw FileSystemError on failure.
    virtual void updateBasicAttributes(const Path &path, const BasicAttributeView &values) = 0;
    virtual void updatePosixAttributes(const Path &path, const PosixFileAttributeView &values) = 0;
    virtual void updateFinderAttributes(const Path &path, const AppleAttributeView &values) = 0;

    // The folder's entries in listing order, without "." and "..". None for a non-folder
    // (silently) or a failed listing (one error log line).
    virtual std::optional<std::vector<Path>> contentsOf(const Path &directory) const = 0;
    // The same entries, or why the folder cannot be listed (ENOTDIR for a non-folder,
    // ENOENT for a missing one, EACCES for one the user may not read); logs nothing. A file
    // system that knows only contentsOf() can say no more than EIO.
    virtual Result<std::vector<Path>> readContents(const Path &directory) const
    {
        if (auto entries = contentsOf(directory))
            return std::move(*entries);
        return Error::fromErrno(EIO);
    }
};

} // namespace tarnwell
