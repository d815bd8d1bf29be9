// Copy and move without replacing anything: a copy walks the source with descriptor-relative
// calls into a temporary name and renames that into place; a move renames, or copies, flushes,
// renames into place and then takes from the source what it copied, unchanged. Blocking;
// errno errors.

#include "core/fs/filecopy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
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
    if (name.isEmpty())
        return folder;
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

int openFolderAt(int dirFd, const char *name)
{
    return ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

Fd openFolder(int dirFd, const char *name) { return Fd(openFolderAt(dirFd, name)); }

struct FileId {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileId &, const FileId &) = default;
};

struct FileIdHash {
    size_t operator()(const FileId &id) const
    {
        return std::hash<uint64_t>()(id.inode) ^ (std::hash<uint64_t>()(id.device) << 1);
    }
};

FileId idOf(const struct stat &st) { return { st.st_dev, st.st_ino }; }

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// ---- Temporaries ----------------------------------------------------------------------

constexpr char kTemporaryPrefix[] = ".tarnwell-";
constexpr char kTemporarySuffix[] = ".part";

// The start time of a process in clock ticks since boot (field 22 of its stat line), which
// tells a process from a later one that was given the same id. None when it is gone.
std::optional<qulonglong> processStart(const QByteArray &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces and parentheses itself.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const qulonglong start = fields.at(19).toULongLong(&ok);
    return ok ? std::optional(start) : std::nullopt;
}

// Asked each time: a process that forks hands on no stale answer.
QByteArray ownStamp()
{
    const QByteArray pid = QByteArray::number(::getpid());
    return pid + '-' + QByteArray::number(processStart(pid).value_or(0));
}

// A hidden name for work in progress: ".tarnwell-<pid>-<start>-<random>.part".
QByteArray temporaryName()
{
    static thread_local std::mt19937_64 random { std::random_device {}() };
    return kTemporaryPrefix + ownStamp() + '-'
        + QByteArray::number(static_cast<qulonglong>(random()), 16) + kTemporarySuffix;
}

// Whether `name` is a temporary of a process that has ended.
bool isStaleTemporary(const QByteArray &name)
{
    if (!name.startsWith(kTemporaryPrefix) || !name.endsWith(kTemporarySuffix))
        return false;
    const QList<QByteArray> parts = name.mid(qsizetype(sizeof kTemporaryPrefix) - 1)
                                        .chopped(sizeof kTemporarySuffix - 1)
                                        .split('-');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const qulonglong start = parts.at(1).toULongLong(&ok);
    const qlonglong pid = parts.at(0).toLongLong();
    // This process's own are work in progress on another thread.
    if (!ok || pid <= 0 || pid == ::getpid())
        return false;
    const auto running = processStart(parts.at(0));
    return !running || *running != start;
}

// ---- Reading folders and removing trees ---------------------------------------------

// The names in a folder, read to the end before anything in it changes.
Result<std::vector<QByteArray>> namesIn(int folderFd)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

std::optional<uint64_t> mountAt(int dirFd, const char *name, int flags)
{
    struct statx sx;
    if (::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    if ((sx.stx_mask & STATX_MNT_ID) != 0)
        return sx.stx_mnt_id;
    return makedev(sx.stx_dev_major, sx.stx_dev_minor);
}

// Removes an item and everything in it, following no links and never entering another
// mount. It holds two descriptors at a time and climbs back through "..", checked against
// the folder it came from, so a tree of any depth goes.
Result<void> removeTree(int dirFd, const QByteArray &name, uint64_t mount)
{
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(dirFd, name.constData(), 0) != 0)
            return lastError();
        return {};
    }
    struct Level {
        FileId id;
        QByteArray name; // in the level above
        std::vector<QByteArray> pending; // entries still to look at
    };
    std::vector<Level> levels;
    auto current = std::make_unique<Fd>(openFolderAt(dirFd, name.constData()));
    auto enter = [&](const QByteArray &entryName) -> Result<void> {
        struct stat in;
        if (!current->valid() || ::fstat(current->get(), &in) != 0)
            return lastError();
        if (mountOf(current->get()) != mount)
            return Error::fromErrno(EBUSY);
        auto names = namesIn(current->get());
        if (!names)
            return names.error();
        // A folder a copy made read-only would keep its children.
        if ((in.st_mode & 0700) != 0700)
            ::fchmod(current->get(), (in.st_mode & 07777) | 0700);
        levels.push_back({ idOf(in), entryName, std::move(*names) });
        return {};
    };
    if (auto r = enter(name); !r)
        return r;
    for (;;) {
        Level &level = levels.back();
        if (!level.pending.empty()) {
            const QByteArray entry = std::move(level.pending.back());
            level.pending.pop_back();
            if (::fstatat(current->get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue;
                return lastError();
            }
            if (!S_ISDIR(st.st_mode)) {
                if (::unlinkat(current->get(), entry.constData(), 0) != 0 && errno != ENOENT)
                    return lastError();
                continue;
            }
            current = std::make_unique<Fd>(openFolderAt(current->get(), entry.constData()));
            if (auto r = enter(entry); !r)
                return r;
            continue;
        }
        const QByteArray done = level.name;
        levels.pop_back();
        if (levels.empty())
            break;
        auto up = std::make_unique<Fd>(openFolderAt(current->get(), ".."));
        struct stat above;
        if (!up->valid() || ::fstat(up->get(), &above) != 0)
            return lastError();
        if (!(idOf(above) == levels.back().id))
            return Error::fromErrno(ESTALE); // the tree was moved while we were in it
        current = std::move(up);
        if (::unlinkat(current->get(), done.constData(), AT_REMOVEDIR) != 0)
            return lastError();
    }
    if (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) != 0)
        return lastError();
    return {};
}

// Removes the temporaries that copies and moves of ended processes left in the folder.
void removeStaleTemporaries(int folderFd)
{
    const auto names = namesIn(folderFd);
    if (!names)
        return;
    for (const QByteArray &name : *names) {
        if (isStaleTemporary(name))
            static_cast<void>(removeTree(folderFd, name, mountOf(folderFd)));
    }
}

// ---- Copying one entry's data and metadata --------------------------------------------

// Every "user." attribute of `from` onto `to`. A source that cannot carry attributes has
// none to lose. A destination that cannot take any (ENOTSUP) fails the copy when `strict`,
// else the names that stayed behind are added to `notKept`.
Result<void> copyUserAttributes(int from, int to, bool strict, QList<QByteArray> &notKept)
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
            == 0)
            continue;
        if (errno != ENOTSUP || strict)
            return lastError();
        notKept.append(name);
    }
    return {};
}

// Which of the source's owner and group the copy was given.
struct Ownership {
    bool owner = false;
    bool group = false;
};

// Owner and group as the source's, where the process may set them; a user who may not give
// the item away still keeps its group when they belong to it. Links are not followed.
Ownership copyOwner(int dirFd, const char *name, int flags, const struct stat &source)
{
    if (::fchownat(dirFd, name, source.st_uid, source.st_gid, flags) == 0)
        return { true, true };
    const bool group = ::fchownat(dirFd, name, uid_t(-1), source.st_gid, flags) == 0;
    return { source.st_uid == ::geteuid(), group };
}

Ownership copyOwner(int to, const struct stat &source)
{
    return copyOwner(to, "", AT_EMPTY_PATH, source);
}

// The source's permission bits; set-id bits only where owner and group are the source's,
// since they would now give someone else's rights.
mode_t modeFor(const struct stat &source, Ownership kept)
{
    mode_t mode = source.st_mode & 07777;
    if (!kept.owner || !kept.group)
        mode &= ~(S_ISUID | S_ISGID);
    return mode;
}

Result<void> copyMode(int to, const struct stat &source, Ownership kept)
{
    if (::fchmod(to, modeFor(source, kept)) != 0)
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

Result<void> copyTimesAt(int toDir, const QByteArray &toName, const struct stat &st)
{
    const struct timespec times[2] = { st.st_atim, st.st_mtim };
    if (::utimensat(toDir, toName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    return {};
}

// `length` bytes at `offset`, by the kernel where it offers that between the two files.
Result<void> copyRange(int from, int to, off_t offset, off_t length, bool &kernelCopy)
{
    std::vector<char> buffer;
    while (length > 0) {
        if (kernelCopy) {
            loff_t in = offset;
            loff_t out = offset;
            const ssize_t n = ::copy_file_range(
                from, &in, to, &out, static_cast<size_t>(std::min<off_t>(length, 1 << 30)), 0);
            if (n > 0) {
                offset += n;
                length -= n;
                continue;
            }
            if (n == 0)
                return {}; // the file ended sooner: it shrank meanwhile
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP
                && errno != EPERM)
                return lastError();
            kernelCopy = false;
        }
        // At most 128 KiB, as cp uses: from tmpfs to ext4 a 256 KiB buffer took twice the
        // time. A small file gets a buffer of its own size, not one to clear for nothing.
        if (buffer.empty())
            buffer.resize(static_cast<size_t>(std::min<off_t>(length, 128 * 1024)));
        const ssize_t n = ::pread(from, buffer.data(),
            static_cast<size_t>(std::min<off_t>(length, off_t(buffer.size()))), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            return {};
        for (ssize_t done = 0; done < n;) {
            const ssize_t w
                = ::pwrite(to, buffer.data() + done, static_cast<size_t>(n - done), offset + done);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return lastError();
            }
            done += w;
        }
        offset += n;
        length -= n;
    }
    return {};
}

// The file's data: a clone where the file system shares extents, else its data extents one
// by one, so holes stay holes.
Result<void> copyData(int from, int to, const struct stat &st)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return {};
    bool kernelCopy = true;
    // A file with blocks for all its bytes has no hole to look for: one range, as long as
    // the file was when it was opened.
    if (st.st_blocks * 512 >= st.st_size)
        return copyRange(from, to, 0, st.st_size, kernelCopy);
    off_t position = 0;
    for (;;) {
        off_t data = ::lseek(from, position, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // only a hole, or nothing, from here to the end
            return lastError();
        }
        off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0)
            return lastError();
        if (auto r = copyRange(from, to, data, hole - data, kernelCopy); !r)
            return r;
        position = hole;
    }
    // A hole at the end has no extent to copy: the length alone makes it.
    const off_t end = ::lseek(from, 0, SEEK_END);
    if (end < 0)
        return lastError();
    struct stat made;
    if (::fstat(to, &made) != 0)
        return lastError();
    if (made.st_size < end && ::ftruncate(to, end) != 0)
        return lastError();
    return {};
}

// ---- The tree copy ------------------------------------------------------------------

// One source entry as the copy read it, so a move can tell later whether it is still so.
struct Child;
struct Record {
    FileId id {};
    mode_t type = 0;
    off_t size = 0;
    struct timespec modified { };
    struct timespec changed { };
    std::vector<Child> children; // a folder's entries that were copied
};
struct Child {
    QByteArray name;
    Record record;
};

Record recordOf(const struct stat &st)
{
    return Record { idOf(st), st.st_mode & S_IFMT, st.st_size, st.st_mtim, st.st_ctim, {} };
}

class TreeCopy {
public:
    // `forMove`: refuse folders of another mount below the source (a move would otherwise go
    // on to empty the mounted file system) and attributes the destination cannot hold, and
    // record what was read.
    explicit TreeCopy(bool forMove)
        : m_forMove(forMove)
    { }

    // Copies `source` to `name` in the open folder `toDir`.
    Result<void> run(const QByteArray &source, int toDir, const QByteArray &name)
    {
        m_source = source;
        m_topDir = toDir;
        m_topName = name;
        return copyEntry(AT_FDCWD, source.constData(), toDir, name, {}, m_record);
    }

    const Record &record() const { return m_record; }
    Report &report() { return m_report; }

private:
    Result<void> copyEntry(int fromDir, const char *fromName, int toDir, const QByteArray &toName,
        const QByteArray &relative, Record &record)
    {
        struct stat st;
        if (::fstatat(fromDir, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return lastError();
        if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
            const auto linked = m_links.find(idOf(st));
            if (linked != m_links.end())
                return linkTo(linked->second, st, toDir, toName, record);
        }
        if (S_ISREG(st.st_mode))
            return copyFile(fromDir, fromName, toDir, toName, relative, record);
        if (S_ISDIR(st.st_mode))
            return copyFolder(fromDir, fromName, toDir, toName, relative, record);
        if (S_ISLNK(st.st_mode))
            return copyLink(fromDir, fromName, st, toDir, toName, relative, record);
        return copySpecial(st, toDir, toName, relative, record);
    }

    // Another name of an inode copied already: a link to its copy.
    Result<void> linkTo(const QByteArray &copied, const struct stat &st, int toDir,
        const QByteArray &toName, Record &record)
    {
        const Fd top = openFolder(m_topDir, m_topName.constData());
        if (!top.valid())
            return lastError();
        if (::linkat(top.get(), copied.constData(), toDir, toName.constData(), 0) != 0)
            return lastError();
        record = recordOf(st);
        return {};
    }

    void remember(const struct stat &st, const QByteArray &relative)
    {
        if (st.st_nlink > 1 && !relative.isEmpty())
            m_links.emplace(idOf(st), relative);
    }

    void noteAttributes(const QByteArray &relative, QList<QByteArray> notKept)
    {
        if (!notKept.isEmpty())
            m_report.push_back({ LeftBehind::Reason::AttributesNotKept, join(m_source, relative),
                std::move(notKept) });
    }

    Result<void> copyAttributes(int from, int to, const QByteArray &relative)
    {
        QList<QByteArray> notKept;
        auto copied = copyUserAttributes(from, to, m_forMove, notKept);
        if (!copied && copied.error().code == ENOTSUP && m_forMove)
            return Error { ENOTSUP,
                QStringLiteral("The destination cannot hold extended attributes, and moving "
                               "\u201c%1\u201d would lose those it carries")
                    .arg(QFile::decodeName(join(lastComponent(m_source), relative))) };
        noteAttributes(relative, std::move(notKept));
        return copied;
    }

    Result<void> copyFile(int fromDir, const char *fromName, int toDir, const QByteArray &toName,
        const QByteArray &relative, Record &record)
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
        if (auto r = copyData(from.get(), out.get(), st); !r)
            return r;
        if (auto r = copyAttributes(from.get(), out.get(), relative); !r)
            return r;
        if (auto r = copyMode(out.get(), st, copyOwner(out.get(), st)); !r)
            return r;
        if (auto r = copyTimes(out.get(), st); !r)
            return r;
        remember(st, relative);
        if (m_forMove)
            record = recordOf(st);
        return {};
    }

    Result<void> copyFolder(int fromDir, const char *fromName, int toDir, const QByteArray &toName,
        const QByteArray &relative, Record &record)
    {
        const Fd from = openFolder(fromDir, fromName);
        struct stat st;
        if (!from.valid() || ::fstat(from.get(), &st) != 0)
            return lastError();
        if (m_forMove) {
            const uint64_t mount = mountOf(from.get());
            if (relative.isEmpty())
                m_mount = mount;
            else if (mount != m_mount)
                return Error::fromErrno(EBUSY);
        }
        // A folder this copy made, met in the source (through a bind mount, say), would be
        // copied into itself without end.
        if (m_made.contains(idOf(st)))
            return Error::fromErrno(EINVAL);
        if (::mkdirat(toDir, toName.constData(), 0700) != 0)
            return lastError();
        const Fd out = openFolder(toDir, toName.constData());
        struct stat made;
        if (!out.valid() || ::fstat(out.get(), &made) != 0)
            return lastError();
        m_made.insert(idOf(made));

        const auto names = namesIn(from.get());
        if (!names)
            return names.error();
        if (m_forMove) {
            record = recordOf(st);
            record.children.reserve(names->size());
        }
        for (const QByteArray &name : *names) {
            Record child;
            if (auto r = copyEntry(
                    from.get(), name.constData(), out.get(), name, join(relative, name), child);
                !r)
                return r;
            if (m_forMove)
                record.children.push_back({ name, std::move(child) });
        }

        if (auto r = copyAttributes(from.get(), out.get(), relative); !r)
            return r;
        if (auto r = copyMode(out.get(), st, copyOwner(out.get(), st)); !r)
            return r;
        return copyTimes(out.get(), st);
    }

    Result<void> copyLink(int fromDir, const char *fromName, const struct stat &st, int toDir,
        const QByteArray &toName, const QByteArray &relative, Record &record)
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
        static_cast<void>(copyOwner(toDir, toName.constData(), AT_SYMLINK_NOFOLLOW, st));
        remember(st, relative);
        if (m_forMove)
            record = recordOf(st);
        return copyTimesAt(toDir, toName, st);
    }

    // FIFOs, sockets and device nodes: a new node of the same kind (devices need privilege).
    Result<void> copySpecial(const struct stat &st, int toDir, const QByteArray &toName,
        const QByteArray &relative, Record &record)
    {
        if (::mknodat(toDir, toName.constData(), (st.st_mode & S_IFMT) | 0600, st.st_rdev) != 0)
            return lastError();
        const Ownership kept = copyOwner(toDir, toName.constData(), AT_SYMLINK_NOFOLLOW, st);
        if (::fchmodat(toDir, toName.constData(), modeFor(st, kept), 0) != 0)
            return lastError();
        remember(st, relative);
        if (m_forMove)
            record = recordOf(st);
        return copyTimesAt(toDir, toName, st);
    }

    bool m_forMove;
    uint64_t m_mount = 0;
    int m_topDir = AT_FDCWD;
    QByteArray m_topName;
    QByteArray m_source;
    std::unordered_set<FileId, FileIdHash> m_made;
    std::unordered_map<FileId, QByteArray, FileIdHash> m_links; // source inode -> its copy
    Record m_record;
    Report m_report;
};

// The destination's folder, resolved, must be neither the source nor inside it.
Result<void> refuseCopyIntoItself(const struct stat &source, const QByteArray &destination)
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

// A copy of `source` under a temporary name in `toDir`, complete; what a failure made is
// removed. The temporary's name is handed back.
Result<QByteArray> copyToTemporary(TreeCopy &copy, const QByteArray &source, int toDir)
{
    QByteArray temporary = temporaryName();
    struct stat taken;
    while (::fstatat(toDir, temporary.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        temporary = temporaryName();
    if (auto copied = copy.run(source, toDir, temporary); !copied) {
        static_cast<void>(removeTree(toDir, temporary, mountOf(toDir)));
        return copied.error();
    }
    return temporary;
}

// rename(2) that never replaces, by path.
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
        // Not a name that the clean-up of temporaries would take: this is the item itself.
        static thread_local std::mt19937_64 random { std::random_device {}() };
        const QByteArray temporary = join(folderOf(source),
            ".tarnwell-rename-" + QByteArray::number(static_cast<qulonglong>(random()), 16));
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
                    + QFile::decodeName(temporary) + QStringLiteral(")") };
        return into;
    }
    return Error::fromErrno(EEXIST);
}

// ---- Taking from the source what a move copied ------------------------------------------

class SourceRemoval {
public:
    // What stays, by relative path below the moved item.
    std::vector<std::pair<QByteArray, LeftBehind::Reason>> stays;

    // Removes `name` in `dirFd` when it is still as `record` says, a folder once it is empty
    // after its copied entries went. False when something of it stays.
    bool remove(int dirFd, const QByteArray &name, const Record &record, const QByteArray &relative)
    {
        struct stat st;
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT; // gone already: nothing of it is left to keep
        if (!(idOf(st) == record.id) || (st.st_mode & S_IFMT) != record.type) {
            stays.push_back({ relative, LeftBehind::Reason::ChangedDuringMove });
            return false;
        }
        if (record.type != S_IFDIR)
            return removeEntry(dirFd, name, st, record, relative);
        const Fd folder = openFolder(dirFd, name.constData());
        if (!folder.valid()) {
            stays.push_back({ relative, LeftBehind::Reason::NotRemoved });
            return false;
        }
        const size_t named = stays.size();
        std::unordered_set<QByteArray> kept;
        for (const Child &child : record.children) {
            if (!remove(folder.get(), child.name, child.record, join(relative, child.name)))
                kept.insert(child.name);
        }
        if (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0)
            return true;
        // What appeared meanwhile stays, and is named; what stayed inside was named there.
        if (const auto names = namesIn(folder.get())) {
            for (const QByteArray &entry : *names) {
                if (!kept.contains(entry))
                    stays.push_back(
                        { join(relative, entry), LeftBehind::Reason::ChangedDuringMove });
            }
        }
        if (stays.size() == named)
            stays.push_back({ relative, LeftBehind::Reason::NotRemoved });
        return false;
    }

private:
    bool removeEntry(int dirFd, const QByteArray &name, const struct stat &st, const Record &record,
        const QByteArray &relative)
    {
        // Removing another name of the inode changes its change time: what this removal did
        // itself is not a change by someone else.
        auto expected = m_changedByUs.find(record.id);
        const struct timespec changed
            = expected != m_changedByUs.end() ? expected->second : record.changed;
        const bool same = st.st_size == record.size && sameTime(st.st_mtim, record.modified)
            && (sameTime(st.st_ctim, changed) || sameTime(st.st_ctim, record.changed));
        if (!same) {
            stays.push_back({ relative, LeftBehind::Reason::ChangedDuringMove });
            return false;
        }
        std::optional<Fd> held;
        if (st.st_nlink > 1)
            held.emplace(::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (::unlinkat(dirFd, name.constData(), 0) != 0) {
            stays.push_back({ relative, LeftBehind::Reason::NotRemoved });
            return false;
        }
        struct stat after;
        if (held && held->valid() && ::fstat(held->get(), &after) == 0)
            m_changedByUs[record.id] = after.st_ctim;
        return true;
    }

    std::unordered_map<FileId, struct timespec, FileIdHash> m_changedByUs;
};

// Takes the copied entries out of the moved source `source`; what stays is added to `report`.
// A folder is first renamed aside, so that one left by a move that was stopped says what it
// is; what stays goes back under its own name.
void removeMovedSource(const QByteArray &source, const Record &record, Report &report)
{
    const Fd parent(::open(folderOf(source).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) {
        report.push_back({ LeftBehind::Reason::NotRemoved, source, {} });
        return;
    }
    const QByteArray name = lastComponent(source);
    QByteArray current = name;
    if (record.type == S_IFDIR) {
        const QByteArray aside = partlyMovedName(name);
        for (int n = 1; n < 100; ++n) {
            const QByteArray candidate = n == 1 ? aside : aside + ' ' + QByteArray::number(n);
            auto renamed = renameEntry(parent.get(), name, parent.get(), candidate, true);
            if (renamed) {
                current = candidate;
                break;
            }
            if (renamed.error().code != EEXIST && renamed.error().code != ENAMETOOLONG)
                break; // removed in place then
        }
    }
    SourceRemoval removal;
    if (removal.remove(parent.get(), current, record, {}))
        return;
    if (current != name && renameEntry(parent.get(), current, parent.get(), name, true))
        current = name;
    const QByteArray top = join(folderOf(source), current);
    for (const auto &[relative, reason] : removal.stays)
        report.push_back({ reason, join(top, relative), {} });
}

Result<Report> moveAcrossFileSystems(
    const QByteArray &source, const QByteArray &destination, const struct stat &sourceStat)
{
    // The source must be removable at the end; find out before copying anything. A mount
    // point cannot be removed, and emptying it would empty the mounted file system.
    const QByteArray sourceFolder = folderOf(source);
    if (::faccessat(AT_FDCWD, sourceFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return lastError();
    const Fd sourceParent(::open(sourceFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!sourceParent.valid())
        return lastError();
    const bool folder = S_ISDIR(sourceStat.st_mode);
    if (folder && mountOf(sourceParent.get(), lastComponent(source)) != mountOf(sourceParent.get()))
        return Error::fromErrno(EBUSY);
    const Fd into(::open(folderOf(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!into.valid())
        return lastError();
    removeStaleTemporaries(into.get());
    const QByteArray name = lastComponent(destination);

    TreeCopy copy(true);
    const auto temporary = copyToTemporary(copy, source, into.get());
    if (!temporary)
        return temporary.error();
    auto fail = [&](const QByteArray &made, const Error &error) -> Result<Report> {
        static_cast<void>(removeTree(into.get(), made, mountOf(into.get())));
        return error;
    };
    if (auto step = runMoveStep(MoveStep::Copied); !step)
        return fail(*temporary, step.error());
    // The copy is on disk before it takes its name, and the name before the source goes.
    if (::syncfs(into.get()) != 0)
        return fail(*temporary, lastError());
    if (auto placed = renameEntry(into.get(), *temporary, into.get(), name, folder); !placed)
        return fail(*temporary, placed.error());
    if (::fsync(into.get()) != 0)
        return fail(name, lastError());
    if (auto step = runMoveStep(MoveStep::RenamedIntoPlace); !step)
        return fail(name, step.error());
    Report report = std::move(copy.report());
    removeMovedSource(source, copy.record(), report);
    return report;
}

// Folder fallback of renameEntry: the name is looked up, then taken.
Result<void> renameOntoAbsentName(
    int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName)
{
    struct stat st;
    if (::fstatat(toDir, toName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return Error::fromErrno(EEXIST);
    if (errno != ENOENT)
        return lastError();
    // Another program could make the name between the look and the rename. rename(2) then
    // replaces it only if it is an empty folder; onto anything else it fails (ENOTDIR,
    // ENOTEMPTY, EISDIR), so what could be lost in that window is an empty folder.
    if (::renameat(fromDir, fromName.constData(), toDir, toName.constData()) != 0)
        return lastError();
    return {};
}

} // namespace

Result<void> renameEntry(
    int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName, bool folder)
{
    if (::renameat2(fromDir, fromName.constData(), toDir, toName.constData(), RENAME_NOREPLACE)
        == 0)
        return {};
    const int err = errno;
    if (err != EINVAL && err != ENOSYS)
        return Error::fromErrno(err);
    // EINVAL also answers a folder moved into itself; the plain rename answers it again.
    if (folder)
        return renameOntoAbsentName(fromDir, fromName, toDir, toName);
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

QByteArray partlyMovedName(const QByteArray &name)
{
    static const QByteArray suffix = " (partly moved)";
    QByteArray kept = name.left(NAME_MAX - suffix.size() - 4);
    // Not in the middle of a character.
    while (kept.size() < name.size() && !kept.isEmpty()
        && (static_cast<unsigned char>(name.at(kept.size())) & 0xC0) == 0x80)
        kept.chop(1);
    return kept + suffix;
}

Result<Report> copyItem(const QByteArray &source, const QByteArray &destination)
{
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return lastError();
    if (S_ISDIR(st.st_mode)) {
        if (auto inside = refuseCopyIntoItself(st, destination); !inside)
            return inside.error();
    }
    const Fd into(::open(folderOf(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!into.valid())
        return lastError();
    const QByteArray name = lastComponent(destination);
    struct stat there;
    if (::fstatat(into.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return Error::fromErrno(EEXIST);
    removeStaleTemporaries(into.get());
    TreeCopy copy(false);
    const auto temporary = copyToTemporary(copy, source, into.get());
    if (!temporary)
        return temporary.error();
    if (auto placed = renameEntry(into.get(), *temporary, into.get(), name, S_ISDIR(st.st_mode));
        !placed) {
        static_cast<void>(removeTree(into.get(), *temporary, mountOf(into.get())));
        return placed.error();
    }
    return std::move(copy.report());
}

Result<Report> moveItem(const QByteArray &source, const QByteArray &destination)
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
        if (idOf(to) == idOf(from) && !hasEntryNamed(destination)) {
            if (auto renamed = renameThroughTemporary(source, destination, folder); !renamed)
                return renamed.error();
            return Report {};
        }
        return Error::fromErrno(EEXIST);
    }
    auto renamed = renameNoReplace(source, destination, folder);
    if (renamed)
        return Report {};
    if (renamed.error().code != EXDEV)
        return renamed.error();
    if (folder) {
        if (auto inside = refuseCopyIntoItself(from, destination); !inside)
            return inside.error();
    }
    return moveAcrossFileSystems(source, destination, from);
}

void setMoveStepHookForTesting(std::function<Result<void>(MoveStep)> hook)
{
    moveStepHook() = std::move(hook);
}

} // namespace tarnwell::filecopy
