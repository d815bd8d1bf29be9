// Copy and move without replacing anything: a copy walks the source with descriptor-relative
// calls and records what it makes so a failure can take exactly that back; a move renames,
// or copies, renames into place and then removes the source. Blocking; errno errors.

#include "core/fs/filecopy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>

#include "core/fs/xattr.h"
#include "core/platform/mounttable.h"
#include "core/util/fd.h"

namespace tarnwell::filecopy {

namespace {

std::function<Result<void>(MoveStep)> &moveStepHook()
{
    static std::function<Result<void>(MoveStep)> hook;
    return hook;
}

Result<void> runMoveStep(MoveStep step)
{
    const auto &hook = moveStepHook();
    return hook ? hook(step) : Result<void>();
}

Error lastError() { return Error::fromErrno(errno); }

struct DirCloser {
    void operator()(DIR *d) const { ::closedir(d); }
};

// The folder part of a path, as the kernel will resolve it (no lexical "..").
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray lastComponent(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray join(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A hidden name for work in progress, unlikely to meet anything already there.
QByteArray temporaryName()
{
    static thread_local std::mt19937_64 random { std::random_device {}() };
    return ".tarnwell-" + QByteArray::number(static_cast<qulonglong>(random()), 16) + ".tmp";
}

// Every "user." attribute of `from` onto `to`. A source that cannot carry attributes has
// none to lose; a destination that cannot take them fails the copy.
Result<void> copyUserAttributes(int from, int to)
{
    const auto list
        = xattr::readGrowing([from](char *b, size_t n) { return ::flistxattr(from, b, n); });
    if (!list)
        return list.error().code == ENOTSUP ? Result<void>() : Result<void>(list.error());
    for (const QByteArray &name : list->split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const auto value = xattr::readGrowing(
            [from, &name](char *b, size_t n) { return ::fgetxattr(from, name.constData(), b, n); });
        if (!value) {
            if (value.error().code == ENODATA)
                continue; // removed meanwhile
            return value.error();
        }
        if (::fsetxattr(
                to, name.constData(), value->constData(), static_cast<size_t>(value->size()), 0)
            != 0)
            return lastError();
    }
    return {};
}

// The source's permission bits, without set-id bits that would now belong to someone else.
Result<void> copyMode(int to, const struct stat &source)
{
    struct stat made;
    if (::fstat(to, &made) != 0)
        return lastError();
    mode_t mode = source.st_mode & 07777;
    if (made.st_uid != source.st_uid)
        mode &= ~S_ISUID;
    if (made.st_gid != source.st_gid)
        mode &= ~S_ISGID;
    if (::fchmod(to, mode) != 0)
        return lastError();
    return {};
}

Result<void> copyTimes(int to, const struct stat &source)
{
    const struct timespec times[2] = { source.st_atim, source.st_mtim };
    if (::futimens(to, times) != 0)
        return lastError();
    return {};
}

Result<void> copyData(int from, int to)
{
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return {};
            // Not offered between these two files: copy through a buffer from where we are.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP
                && errno != EPERM)
                return lastError();
            kernelCopy = false;
        }
        if (buffer.empty())
            buffer.resize(128 * 1024);
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            return {};
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return lastError();
            }
            done += w;
        }
    }
}

// The entries a copy has made, in order, so that a failure takes back exactly those.
class MadeEntries {
public:
    void add(const QByteArray &path, bool folder) { m_entries.push_back({ path, folder }); }

    // The whole copy now stands under another name.
    void rebase(const QByteArray &from, const QByteArray &to)
    {
        for (Entry &e : m_entries)
            e.path = to + e.path.mid(from.size());
    }

    void removeAll()
    {
        // A folder already given a read-only mode would keep its children.
        for (const Entry &e : m_entries) {
            if (!e.folder)
                continue;
            const Fd fd(
                ::open(e.path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (fd.valid())
                ::fchmod(fd.get(), 0700);
        }
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            (it->folder ? ::rmdir : ::unlink)(it->path.constData());
        m_entries.clear();
    }

private:
    struct Entry {
        QByteArray path;
        bool folder;
    };
    std::vector<Entry> m_entries;
};

struct FileId {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileId &, const FileId &) = default;
};

FileId idOf(const struct stat &st) { return { st.st_dev, st.st_ino }; }

std::optional<uint64_t> mountAt(int dirFd, const char *name, int flags)
{
    struct statx sx;
    if (::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    if ((sx.stx_mask & STATX_MNT_ID) != 0)
        return sx.stx_mnt_id;
    return makedev(sx.stx_dev_major, sx.stx_dev_minor);
}

uint64_t mountOf(int fd, const struct stat &st)
{
    return mountAt(fd, "", AT_EMPTY_PATH).value_or(st.st_dev);
}

std::optional<uint64_t> mountOf(const QByteArray &path)
{
    const Fd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return std::nullopt;
    return mountOf(fd.get(), st);
}

// The names in a folder, read to the end before anything in it changes.
Result<std::vector<QByteArray>> namesIn(int folderFd)
{
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return lastError();
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listFd));
    if (!dir) {
        const Error e = lastError();
        ::close(listFd);
        return e;
    }
    std::vector<QByteArray> names;
    for (;;) {
        errno = 0;
        const struct dirent *entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                return lastError();
            return names;
        }
        QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
}

class TreeCopy {
public:
    // `stayOnMount`: refuse folders of another mount below the source (a move would
    // otherwise go on to empty the mounted file system).
    explicit TreeCopy(bool stayOnMount)
        : m_stayOnMount(stayOnMount)
    { }

    Result<void> run(const QByteArray &source, const QByteArray &destination)
    {
        struct stat st;
        if (::lstat(source.constData(), &st) != 0)
            return lastError();
        if (S_ISDIR(st.st_mode)) {
            if (auto inside = refuseCopyIntoItself(st, destination); !inside)
                return inside;
        }
        auto result = copyEntry(AT_FDCWD, source.constData(), AT_FDCWD, destination);
        if (!result)
            m_made.removeAll();
        return result;
    }

    MadeEntries &made() { return m_made; }

private:
    // The destination's folder, resolved, must be neither the source nor inside it.
    static Result<void> refuseCopyIntoItself(
        const struct stat &source, const QByteArray &destination)
    {
        char *resolved = ::realpath(folderOf(destination).constData(), nullptr);
        if (resolved == nullptr)
            return lastError();
        QByteArray folder(resolved);
        ::free(resolved);
        for (;;) {
            struct stat st;
            if (::stat(folder.constData(), &st) != 0)
                return lastError();
            if (idOf(st) == idOf(source))
                return Error::fromErrno(EINVAL);
            if (folder == "/")
                return {};
            folder = folderOf(folder);
        }
    }

    Result<void> copyEntry(int fromDir, const char *fromName, int toDir, const QByteArray &to)
    {
        // At the top `to` is the whole destination path and toDir AT_FDCWD; below, the name
        // is taken relative to the folder being filled.
        const QByteArray toName = toDir == AT_FDCWD ? to : lastComponent(to);
        struct stat st;
        if (::fstatat(fromDir, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return lastError();
        if (S_ISREG(st.st_mode))
            return copyFile(fromDir, fromName, toDir, toName, to);
        if (S_ISDIR(st.st_mode))
            return copyFolder(fromDir, fromName, toDir, toName, to);
        if (S_ISLNK(st.st_mode))
            return copyLink(fromDir, fromName, st, toDir, toName, to);
        return copySpecial(st, toDir, toName, to);
    }

    Result<void> copyFile(int fromDir, const char *fromName, int toDir, const QByteArray &toName,
        const QByteArray &to)
    {
        // Non-blocking, in case a FIFO has taken the file's place since it was looked at.
        const Fd from(::openat(fromDir, fromName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (!from.valid() || ::fstat(from.get(), &st) != 0)
            return lastError();
        if (!S_ISREG(st.st_mode))
            return Error::fromErrno(EAGAIN);
        const Fd out(::openat(
            toDir, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return lastError();
        m_made.add(to, false);
        if (auto r = copyData(from.get(), out.get()); !r)
            return r;
        if (auto r = copyUserAttributes(from.get(), out.get()); !r)
            return r;
        if (auto r = copyMode(out.get(), st); !r)
            return r;
        return copyTimes(out.get(), st);
    }

    Result<void> copyFolder(int fromDir, const char *fromName, int toDir, const QByteArray &toName,
        const QByteArray &to)
    {
        const Fd from(::openat(fromDir, fromName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!from.valid() || ::fstat(from.get(), &st) != 0)
            return lastError();
        if (m_stayOnMount) {
            const uint64_t mount = mountOf(from.get(), st);
            if (m_ancestors.empty())
                m_mount = mount;
            else if (mount != m_mount)
                return Error::fromErrno(EBUSY);
        }
        // A folder met again inside itself (a bind mount) would never end.
        if (std::find(m_ancestors.begin(), m_ancestors.end(), idOf(st)) != m_ancestors.end())
            return Error::fromErrno(ELOOP);
        if (::mkdirat(toDir, toName.constData(), 0700) != 0)
            return lastError();
        m_made.add(to, true);
        const Fd out(
            ::openat(toDir, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!out.valid())
            return lastError();

        const auto names = namesIn(from.get());
        if (!names)
            return names.error();
        m_ancestors.push_back(idOf(st));
        for (const QByteArray &name : *names) {
            if (auto r = copyEntry(from.get(), name.constData(), out.get(), join(to, name)); !r)
                return r;
        }
        m_ancestors.pop_back();

        if (auto r = copyUserAttributes(from.get(), out.get()); !r)
            return r;
        if (auto r = copyMode(out.get(), st); !r)
            return r;
        return copyTimes(out.get(), st);
    }

    Result<void> copyLink(int fromDir, const char *fromName, const struct stat &st, int toDir,
        const QByteArray &toName, const QByteArray &to)
    {
        // The size lstat gave may be stale: grow until the target fits with room to spare.
        QByteArray target(std::max<qsizetype>(st.st_size, 64) + 1, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::readlinkat(
                fromDir, fromName, target.data(), static_cast<size_t>(target.size()));
            if (n < 0)
                return lastError();
            if (n < target.size()) {
                target.truncate(n);
                break;
            }
            if (target.size() > PATH_MAX * 4)
                return Error::fromErrno(ENAMETOOLONG);
            target.resize(target.size() * 2);
        }
        if (::symlinkat(target.constData(), toDir, toName.constData()) != 0)
            return lastError();
        m_made.add(to, false);
        return copyTimesAt(toDir, toName, st);
    }

    // FIFOs, sockets and device nodes: a new node of the same kind (devices need privilege).
    Result<void> copySpecial(
        const struct stat &st, int toDir, const QByteArray &toName, const QByteArray &to)
    {
        if (::mknodat(toDir, toName.constData(), (st.st_mode & S_IFMT) | 0600, st.st_rdev) != 0)
            return lastError();
        m_made.add(to, false);
        if (::fchmodat(toDir, toName.constData(), st.st_mode & 0777, 0) != 0)
            return lastError();
        return copyTimesAt(toDir, toName, st);
    }

    static Result<void> copyTimesAt(int toDir, const QByteArray &toName, const struct stat &st)
    {
        const struct timespec times[2] = { st.st_atim, st.st_mtim };
        if (::utimensat(toDir, toName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return lastError();
        return {};
    }

    bool m_stayOnMount;
    uint64_t m_mount = 0;
    std::vector<FileId> m_ancestors;
    MadeEntries m_made;
};

// Removes an item and everything in it, following no links and never entering another
// mount.
Result<void> removeTree(int dirFd, const char *name, uint64_t mount)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(dirFd, name, 0) != 0)
            return lastError();
        return {};
    }
    const Fd fd(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return lastError();
    if (mountOf(fd.get(), st) != mount)
        return Error::fromErrno(EBUSY);
    const auto names = namesIn(fd.get());
    if (!names)
        return names.error();
    for (const QByteArray &child : *names) {
        if (auto r = removeTree(fd.get(), child.constData(), mount); !r)
            return r;
    }
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) != 0)
        return lastError();
    return {};
}

// rename(2) that never replaces. Where the file system cannot promise that (EINVAL), an
// item that is not a folder is linked under the new name, which fails on anything there,
// and then unlinked under the old one.
Result<void> renameNoReplace(const QByteArray &from, const QByteArray &to, bool folder)
{
    return renameEntry(AT_FDCWD, from, AT_FDCWD, to, folder);
}

// Whether the folder holding `path` has an entry of exactly that name. A file system that
// ignores case finds "Name" for "name" by lookup, but lists only the name that is stored.
bool hasEntryNamed(const QByteArray &path)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folderOf(path).constData()));
    if (!dir)
        return true; // cannot tell: treat it as there
    const QByteArray name = lastComponent(path);
    while (const struct dirent *entry = ::readdir(dir.get())) {
        if (name == entry->d_name)
            return true;
    }
    return false;
}

// A change of case on a file system that ignores case: out of the way, then to the new name.
Result<void> renameThroughTemporary(
    const QByteArray &source, const QByteArray &destination, bool folder)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary = join(folderOf(source), temporaryName());
        auto away = renameNoReplace(source, temporary, folder);
        if (!away) {
            if (away.error().code == EEXIST)
                continue;
            return away;
        }
        auto into = renameNoReplace(temporary, destination, folder);
        if (!into && !renameNoReplace(temporary, source, folder))
            return Error { into.error().code,
                into.error().message + QStringLiteral(" (the item is left at ")
                    + QString::fromLocal8Bit(temporary) + QStringLiteral(")") };
        return into;
    }
    return Error::fromErrno(EEXIST);
}

Result<void> moveAcrossFileSystems(
    const QByteArray &source, const QByteArray &destination, const struct stat &sourceStat)
{
    // The source must be removable at the end; find out before copying anything. A mount
    // point cannot be removed, and emptying it would empty the mounted file system.
    const QByteArray sourceFolder = folderOf(source);
    if (::faccessat(AT_FDCWD, sourceFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return lastError();
    const auto parentMount = mountOf(sourceFolder);
    if (!parentMount)
        return lastError();
    const bool folder = S_ISDIR(sourceStat.st_mode);
    if (folder && mountOf(source) != parentMount)
        return Error::fromErrno(EBUSY);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary = join(folderOf(destination), temporaryName());
        TreeCopy copy(true);
        if (auto copied = copy.run(source, temporary); !copied) {
            struct stat taken;
            if (copied.error().code == EEXIST && ::lstat(temporary.constData(), &taken) == 0)
                continue; // the temporary name was in use
            return copied;
        }
        if (auto step = runMoveStep(MoveStep::Copied); !step) {
            copy.made().removeAll();
            return step;
        }
        if (auto placed = renameNoReplace(temporary, destination, folder); !placed) {
            copy.made().removeAll();
            return placed;
        }
        copy.made().rebase(temporary, destination);
        if (auto step = runMoveStep(MoveStep::RenamedIntoPlace); !step) {
            copy.made().removeAll();
            return step;
        }
        if (auto removed = removeTree(AT_FDCWD, source.constData(), *parentMount); !removed)
            return Error { removed.error().code,
                removed.error().message
                    + QStringLiteral(" (the item was moved, but the original could not be removed "
                                     "completely)") };
        return {};
    }
    return Error::fromErrno(EEXIST);
}

} // namespace

Result<void> renameEntry(
    int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName, bool folder)
{
    if (::renameat2(fromDir, fromName.constData(), toDir, toName.constData(), RENAME_NOREPLACE)
        == 0)
        return {};
    const int err = errno;
    if ((err != EINVAL && err != ENOSYS) || folder)
        return Error::fromErrno(err);
    if (::linkat(fromDir, fromName.constData(), toDir, toName.constData(), 0) != 0)
        return lastError();
    if (::unlinkat(fromDir, fromName.constData(), 0) != 0) {
        const Error e = lastError();
        ::unlinkat(toDir, toName.constData(), 0);
        return e;
    }
    return {};
}

uint64_t mountOf(int fd)
{
    if (const auto mount = mountAt(fd, "", AT_EMPTY_PATH))
        return *mount;
    struct stat st { };
    ::fstat(fd, &st);
    return st.st_dev;
}

std::optional<uint64_t> mountOf(int dirFd, const QByteArray &name)
{
    return mountAt(dirFd, name.constData(), 0);
}

std::optional<QByteArray> mountPointWithin(const QByteArray &path)
{
    const QByteArray folder = folderOf(path);
    const Fd parent(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.valid()) {
        const auto own = mountOf(parent.get(), lastComponent(path));
        if (own && *own != mountOf(parent.get()))
            return path;
    }
    for (const MountEntry &mount : currentMounts()) {
        if (mount.mountPoint != path && mountPointHolds(path, mount.mountPoint))
            return mount.mountPoint;
    }
    return std::nullopt;
}

Result<void> copyItem(const QByteArray &source, const QByteArray &destination)
{
    return TreeCopy(false).run(source, destination);
}

Result<void> moveItem(const QByteArray &source, const QByteArray &destination)
{
    struct stat from;
    if (::lstat(source.constData(), &from) != 0)
        return lastError();
    const bool folder = S_ISDIR(from.st_mode);
    struct stat to;
    if (::lstat(destination.constData(), &to) == 0) {
        // The same item under the destination name: either a name that differs only in
        // case on a file system that ignores case, or another hard link, which is an item
        // of its own that must not be replaced.
        if (idOf(to) == idOf(from) && !hasEntryNamed(destination))
            return renameThroughTemporary(source, destination, folder);
        return Error::fromErrno(EEXIST);
    }
    auto renamed = renameNoReplace(source, destination, folder);
    if (renamed || renamed.error().code != EXDEV)
        return renamed;
    return moveAcrossFileSystems(source, destination, from);
}

void setMoveStepHookForTesting(std::function<Result<void>(MoveStep)> hook)
{
    moveStepHook() = std::move(hook);
}

} // namespace tarnwell::filecopy
