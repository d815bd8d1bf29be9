// DefaultFileSystem's item operations: root, existence, creating files and folders, the
// folder test, volume names, copy, move and listing. Plain blocking system calls on the
// caller's thread; reads fail soft (false, none), writes hand back or throw the errno.

#include "core/fs/defaultfilesystem.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fs/filecopy.h"
#include "core/fs/filesystems.h"
#include "core/platform/mounttable.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// Deleter for the unique_ptr in readContents, so each way out of the listing closes the stream.
// unique_ptr skips the deleter for a null pointer, so a failed opendir never reaches closedir.
struct DirCloser {
    void operator()(DIR *d) const { ::closedir(d); }
};

Error notPassable() { return Error::fromErrno(EINVAL); }

// The report must hold a value, since it is dereferenced unchecked; copy and move hand back the
// error before calling this.
TransferNotes notesOf(
    const std::shared_ptr<FileSystem> &fileSystem, const Result<filecopy::Report> &report)
{
    TransferNotes notes;
    for (const filecopy::LeftBehind &left : *report) {
        const auto kind = [&] {
            switch (left.reason) {
            case filecopy::LeftBehind::Reason::ChangedDuringMove:
                return TransferNote::Kind::ChangedDuringMove;
            case filecopy::LeftBehind::Reason::AttributesNotKept:
                return TransferNote::Kind::AttributesNotKept;
            case filecopy::LeftBehind::Reason::NotRemoved:
                break;
            }
            return TransferNote::Kind::NotRemoved;
        }();
        notes.append({ kind, Path(fileSystem, left.path), left.attributes });
    }
    return notes;
}

} // namespace

// For operations that answer void and so can only throw; those with a Result return notPassable()
// instead.
void DefaultFileSystem::requirePassable(const Path &path)
{
    if (!isPassable(path))
        throw FileSystemError(notPassable());
}

Path DefaultFileSystem::rootPath() const { return Path(FileSystems::defaultFileSystem(), "/"); }

bool DefaultFileSystem::exists(const Path &path) const
{
    // lstat looks at the link itself, so a dangling link exists here although isDirectory, which
    // follows links, answers false for it.
    struct stat st;
    return isPassable(path) && ::lstat(path.c_str(), &st) == 0;
}

Result<void> DefaultFileSystem::createFile(const Path &path)
{
    if (!isPassable(path))
        return notPassable();
    // O_EXCL makes an existing name, even a dangling link, fail with EEXIST, so no file is ever
    // truncated or reused. The umask narrows 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Error::fromErrno();
    ::close(fd);
    return {};
}

void DefaultFileSystem::createDirectory(const Path &path)
{
    // Each missing component in turn, as `mkdir -p`; an existing folder (or a link to one)
    // along the way is fine, anything else is the error.
    requirePassable(path);
    const QByteArray &bytes = path.native();
    // A prefix ends before a slash or at the end of the path, and empty components are skipped:
    // "/a//b/" makes "/a" at 2 and "/a//b" at 5, while 3 and 6 follow a slash. "/" makes nothing.
    for (qsizetype end = 1; end <= bytes.size(); ++end) {
        if (end < bytes.size() && bytes.at(end) != '/')
            continue;
        if (bytes.at(end - 1) == '/')
            continue;
        const QByteArray prefix = bytes.left(end);
        if (::mkdir(prefix.constData(), 0777) == 0)
            continue;
        // Kept before stat, which may overwrite errno.
        const int err = errno;
        struct stat st;
        // With a file at "/a/f", asking for "/a/f/b" throws ENOTDIR and asking for "/a/f" throws
        // EEXIST. Folders made before the throw stay.
        if (err == EEXIST && ::stat(prefix.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        // A file in the middle of the path is not a folder to go through.
        throw FileSystemError(
            Error::fromErrno(err == EEXIST && end < bytes.size() ? ENOTDIR : err));
    }
}

bool DefaultFileSystem::isDirectory(const Path &path) const
{
    struct stat st;
    return isPassable(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QString> DefaultFileSystem::volumeName(const Path &path) const
{
    struct stat st;
    if (!isPassable(path) || ::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    // The device comes from lstat, so a link is placed on the volume holding the link, not its
    // target.
    return MountTable::system().volumeName(st.st_dev, path.native());
}

Error DefaultFileSystem::unreadableReason(const Path &path) const
{
    if (!isPassable(path))
        return notPassable();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return Error::fromErrno();
    // Readable again by now: whatever stood in the way has gone.
    return Error::fromErrno(EIO);
}

Result<TransferNotes> DefaultFileSystem::copy(const Path &source, const Path &destination)
{
    if (!isPassable(source) || !isPassable(destination))
        return notPassable();
    const auto report = filecopy::copyItem(source.native(), destination.native());
    // A report with entries is still a success; what was left behind reaches the caller only
    // through the notes.
    if (!report)
        return report.error();
    return notesOf(source.fileSystem(), report);
}

Result<TransferNotes> DefaultFileSystem::move(const Path &source, const Path &destination)
{
    if (!isPassable(source) || !isPassable(destination))
        return notPassable();
    const auto report = filecopy::moveItem(source.native(), destination.native());
    if (!report)
        return report.error();
    return notesOf(source.fileSystem(), report);
}

std::optional<std::vector<Path>> DefaultFileSystem::contentsOf(const Path &directory) const
{
    // Answers none without logging; only a folder that then fails to list logs an error. A link to
    // a folder is listed too.
    if (!isPassable(directory) || !directory.fileSystem()->isDirectory(directory))
        return std::nullopt;
    auto children = readContents(directory);
    if (!children) {
        TW_LOG_ERROR("failed to get directory contents. error={}", children.error().message);
        return std::nullopt;
    }
    return std::move(*children);
}

Result<std::vector<Path>> DefaultFileSystem::readContents(const Path &directory) const
{
    if (!isPassable(directory))
        return Error::fromErrno(EINVAL);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
    if (!dir)
        return Error::fromErrno();
    std::vector<Path> children;
    // Root already ends in a slash, so its child is "/etc", not "//etc"; "/home" becomes "/home/".
    const QByteArray prefix = directory.isRoot() ? directory.native() : directory.native() + '/';
    for (;;) {
        // readdir answers null both at the end and on failure, and only a changed errno tells them
        // apart, so it is cleared before each call.
        errno = 0;
        const struct dirent *entry = ::readdir(dir.get());
        if (entry == nullptr) {
            // A failure midway drops the children gathered so far, so a partial listing never
            // passes for a full one.
            if (errno != 0)
                return Error::fromErrno();
            return children;
        }
        // Copies the name, as the next readdir may overwrite the entry. Children stay in readdir's
        // order, unsorted.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            children.emplace_back(directory.fileSystem(), prefix + name);
    }
}

} // namespace tarnwell
