#include "core/fs/trash.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "core/fs/filecopy.h"
#include "core/platform/mounttable.h"
#include "core/util/fd.h"

namespace tarnwell::trash {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr qsizetype kNameMax = 255;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");

std::function<void(Step)> &stepHook()
{
    static std::function<void(Step)> hook;
    return hook;
}

void reached(Step step)
{
    if (const auto &hook = stepHook())
        hook(step);
}

// A trash folder picked for an item, its "files" and "info" open, and how the item's path
// goes into its records.
struct Destination {
    QByteArray folder;
    QByteArray topDir; // empty for the home trash, whose records hold absolute paths
    Fd files;
    Fd info;
};

QString text(const QByteArray &path) { return QFile::decodeName(path); }

Error withContext(const Error &error, const QString &what)
{
    return Error { error.code, what + QStringLiteral(": ") + error.message };
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray join(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

std::optional<QByteArray> realFolder(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray out(resolved);
    std::free(resolved);
    return out;
}

QByteArray uidText() { return QByteArray::number(static_cast<qulonglong>(::geteuid())); }

// The first component of `path` below `folder`, when `folder` holds it.
std::optional<QByteArray> componentBelow(const QByteArray &folder, const QByteArray &path)
{
    if (!mountPointHolds(folder, path) || path.size() <= folder.size())
        return std::nullopt;
    const QByteArray rest = path.mid(folder.endsWith('/') ? folder.size() : folder.size() + 1);
    const qsizetype slash = rest.indexOf('/');
    return slash < 0 ? rest : rest.left(slash);
}

// The trash folder holding `path` or being it: the home trash, or the shared or a user's
// trash folder at the top of any mount the path lies on.
std::optional<QByteArray> trashFolderHolding(const QByteArray &path)
{
    if (const auto home = realFolder(homeTrash()); home && mountPointHolds(*home, path))
        return home;
    for (const MountEntry &mount : currentMounts()) {
        const auto top = componentBelow(mount.mountPoint, path);
        if (!top)
            continue;
        const bool perUser = top->startsWith(".Trash-") && top->size() > 7
            && std::all_of(
                top->begin() + 7, top->end(), [](char c) { return c >= '0' && c <= '9'; });
        if (*top == ".Trash" || perUser)
            return join(mount.mountPoint, *top);
    }
    return std::nullopt;
}

// The folder `name` of the open folder `parent`, made 0700 when missing and opened without
// following a link, so nobody can point it elsewhere. It must be the user's own, and with
// `guarded` writable by nobody else.
Result<Fd> openOwnFolder(int parent, const QByteArray &name, const QByteArray &path, bool guarded)
{
    if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
        return withContext(Error::fromErrno(), QStringLiteral("cannot make %1").arg(text(path)));
    Fd folder(::openat(parent, name.constData(), kFolderFlags | O_NOFOLLOW));
    if (!folder.valid()) {
        const int err = errno;
        if (err == ELOOP || err == ENOTDIR)
            return Error { err, QStringLiteral("%1 is not a folder").arg(text(path)) };
        return withContext(Error::fromErrno(err), QStringLiteral("cannot open %1").arg(text(path)));
    }
    struct stat st { };
    if (::fstat(folder.get(), &st) != 0)
        return withContext(Error::fromErrno(), QStringLiteral("cannot open %1").arg(text(path)));
    if (st.st_uid != ::geteuid())
        return Error { EPERM,
            QStringLiteral("%1 is not a folder of the user's own").arg(text(path)) };
    if (guarded && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return Error { EPERM,
            QStringLiteral("others may write to the trash folder %1").arg(text(path)) };
    return folder;
}

// The "files" and "info" folders of the open trash folder, made when missing.
Result<Destination> openParts(int trash, const QByteArray &folder, const QByteArray &topDir)
{
    auto files = openOwnFolder(trash, "files", folder + "/files", false);
    if (!files)
        return files.error();
    auto info = openOwnFolder(trash, "info", folder + "/info", false);
    if (!info)
        return info.error();
    return Destination { folder, topDir, std::move(*files), std::move(*info) };
}

Result<Destination> openHomeTrash()
{
    const QByteArray trash = homeTrash();
    const QByteArray dataHome = folderOf(trash);
    if (!QDir().mkpath(text(dataHome)))
        return Error { EACCES, QStringLiteral("cannot make the folder %1").arg(text(dataHome)) };
    if (::mkdir(trash.constData(), 0700) != 0 && errno != EEXIST)
        return withContext(Error::fromErrno(), QStringLiteral("cannot make %1").arg(text(trash)));
    // In the user's own home a link to the trash is the user's own choice.
    const Fd folder(::open(trash.constData(), kFolderFlags));
    if (!folder.valid())
        return withContext(Error::fromErrno(), QStringLiteral("cannot open %1").arg(text(trash)));
    return openParts(folder.get(), trash, {});
}

// The trash folder of the mount at `topDir` for this user: "$topdir/.Trash/$uid" when
// ".Trash" is a real sticky folder (nobody else can then replace the user's folder in it),
// else "$topdir/.Trash-$uid"; either must be the user's own and writable by nobody else.
Result<Destination> openTopDirTrash(const QByteArray &topDir)
{
    const Fd top(::open(topDir.constData(), kFolderFlags));
    if (!top.valid())
        return withContext(Error::fromErrno(), QStringLiteral("cannot open %1").arg(text(topDir)));
    const QByteArray shared = join(topDir, ".Trash");
    const Fd sharedFolder(::openat(top.get(), ".Trash", kFolderFlags | O_NOFOLLOW));
    struct stat st { };
    if (sharedFolder.valid() && ::fstat(sharedFolder.get(), &st) == 0 && (st.st_mode & S_ISVTX)) {
        const QByteArray mine = shared + '/' + uidText();
        if (auto folder = openOwnFolder(sharedFolder.get(), uidText(), mine, true)) {
            if (auto parts = openParts(folder->get(), mine, topDir))
                return parts;
        }
    }
    const QByteArray own = join(topDir, ".Trash-" + uidText());
    auto folder = openOwnFolder(top.get(), ".Trash-" + uidText(), own, true);
    if (!folder)
        return folder.error();
    return openParts(folder->get(), own, topDir);
}

std::optional<QByteArray> mountPointOf(const QByteArray &path)
{
    const std::vector<MountEntry> mounts = currentMounts();
    if (const MountEntry *mount = innermostMountHolding(mounts, path))
        return mount->mountPoint;
    return std::nullopt;
}

std::optional<uint64_t> mountOfFolder(const QByteArray &path)
{
    const Fd fd(::open(path.constData(), kFolderFlags));
    if (!fd.valid())
        return std::nullopt;
    return filecopy::mountOf(fd.get());
}

bool onMount(const Destination &destination, uint64_t mount)
{
    return filecopy::mountOf(destination.files.get()) == mount
        && filecopy::mountOf(destination.info.get()) == mount;
}

// The home trash when it is on the item's mount, else the trash of the item's own mount.
Result<Destination> destinationFor(const QByteArray &realPath, uint64_t itemMount)
{
    auto home = openHomeTrash();
    if (!home)
        return home.error();
    if (onMount(*home, itemMount))
        return home;
    const auto topDir = mountPointOf(realPath);
    if (!topDir || mountOfFolder(*topDir) != itemMount)
        return Error { ENODEV,
            QStringLiteral("cannot find the mount point of %1").arg(text(realPath)) };
    auto destination = openTopDirTrash(*topDir);
    if (!destination)
        return destination.error();
    if (!onMount(*destination, itemMount))
        return Error { EXDEV,
            QStringLiteral("the trash folder %1 is on another file system")
                .arg(text(destination->folder)) };
    return destination;
}

// The name under which the item goes into the trash on the given attempt: its own name, then
// "name.2", "name.3"..., shortened where needed so the record's name fits, without cutting a
// character of UTF-8 text in two.
QByteArray trashName(const QByteArray &name, int attempt)
{
    const QByteArray suffix = attempt == 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    qsizetype room = kNameMax - kInfoSuffix.size() - suffix.size();
    if (name.size() <= room)
        return name + suffix;
    while (room > 0 && (static_cast<unsigned char>(name.at(room)) & 0xC0) == 0x80)
        --room;
    return name.left(room) + suffix;
}

QByteArray localDeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char buffer[32];
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(buffer, static_cast<qsizetype>(n));
}

Result<void> writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Error::fromErrno(n < 0 ? errno : EIO);
        done += n;
    }
    return {};
}

// The record, whole and flushed, under a temporary name of its own in "info"; it does not end
// in ".trashinfo", so no reader takes it for a record, and emptying the Trash removes it
// when it is left behind.
Result<QByteArray> writeTemporaryRecord(const Destination &destination, const QByteArray &record)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = ".record-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        const Fd out(::openat(destination.info.get(), name.constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) {
            if (errno == EEXIST)
                continue;
            return withContext(Error::fromErrno(),
                QStringLiteral("cannot write the record in %1").arg(text(destination.folder)));
        }
        auto written = writeAll(out.get(), record);
        if (written && ::fsync(out.get()) != 0)
            written = Error::fromErrno();
        if (!written) {
            ::unlinkat(destination.info.get(), name.constData(), 0);
            return withContext(written.error(),
                QStringLiteral("cannot write the record in %1").arg(text(destination.folder)));
        }
        return name;
    }
    return Error { EEXIST, QStringLiteral("no free name for a record in the Trash") };
}

// Reserves a free name by linking the whole record into place, never over another one, then
// renames the item to that name without replacing anything; the record goes again when the
// rename fails. A record is thus complete or missing, whenever the program stops.
Result<Path> moveInto(const Destination &destination, const Path &item, int parentFd,
    const QByteArray &recordPath, bool folder)
{
    const QByteArray record = "[Trash Info]\nPath=" + encodeRecordPath(recordPath)
        + "\nDeletionDate=" + localDeletionDate() + "\n";
    const int info = destination.info.get();
    std::optional<QByteArray> temporary;
    for (int attempt = 1; attempt < 10000; ++attempt) {
        if (!temporary) {
            auto written = writeTemporaryRecord(destination, record);
            if (!written)
                return written.error();
            temporary = *written;
            reached(Step::RecordWritten);
        }
        const QByteArray name = trashName(item.name(), attempt);
        const QByteArray infoName = name + kInfoSuffix;
        if (auto placed = filecopy::renameEntry(info, *temporary, info, infoName, false); !placed) {
            if (placed.error().code == EEXIST)
                continue;
            ::unlinkat(info, temporary->constData(), 0);
            return withContext(placed.error(),
                QStringLiteral("cannot write the record in %1").arg(text(destination.folder)));
        }
        temporary.reset();
        reached(Step::RecordPlaced);
        auto moved
            = filecopy::renameEntry(parentFd, item.name(), destination.files.get(), name, folder);
        if (!moved) {
            ::unlinkat(info, infoName.constData(), 0);
            if (moved.error().code == EEXIST || moved.error().code == ENOTEMPTY)
                continue;
            return moved.error();
        }
        return Path(item.fileSystem(), destination.folder + "/files/" + name);
    }
    if (temporary)
        ::unlinkat(info, temporary->constData(), 0);
    return Error { EEXIST, QStringLiteral("no free name in the Trash") };
}

} // namespace

QByteArray homeTrash()
{
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !dataHome.startsWith('/'))
        dataHome = QFile::encodeName(QDir::homePath()) + "/.local/share";
    return dataHome + "/Trash";
}

void setStepHookForTesting(std::function<void(Step)> hook) { stepHook() = std::move(hook); }

QByteArray encodeRecordPath(const QByteArray &path)
{
    // Byte by byte, so a name that is not UTF-8 keeps its bytes.
    return path.toPercentEncoding("/");
}

Result<Path> moveToTrash(const Path &item)
{
    const QByteArray name = item.name();
    if (!item.isAbsolute() || item.isRoot() || item.native().contains('\0')
        || !Path::isValidName(name))
        return Error { EINVAL,
            QStringLiteral("cannot move %1 to the Trash").arg(item.description()) };
    struct stat st { };
    if (::lstat(item.c_str(), &st) != 0)
        return Error::fromErrno();
    // The folder resolved, so the record names where the item really is and the mount
    // table can be matched against it.
    const auto folder = realFolder(folderOf(item.native()));
    if (!folder)
        return Error::fromErrno();
    const Fd parent(::open(folder->constData(), kFolderFlags));
    if (!parent.valid())
        return Error::fromErrno();
    const QByteArray realPath = join(*folder, name);
    // Said without the item's path: the caller names the item.
    if (const auto trash = trashFolderHolding(realPath))
        return Error { EINVAL,
            realPath == *trash
                ? QStringLiteral("it is a trash folder")
                : QStringLiteral("it is already in the trash folder %1").arg(text(*trash)) };
    if (const auto mounted = filecopy::mountPointWithin(realPath))
        return Error { EBUSY,
            QStringLiteral("cannot move %1 to the Trash: a file system is mounted at %2")
                .arg(item.description(), text(*mounted)) };
    const uint64_t itemMount = filecopy::mountOf(parent.get());
    const auto destination = destinationFor(realPath, itemMount);
    if (!destination)
        return withContext(destination.error(),
            QStringLiteral("cannot move %1 to the Trash").arg(item.description()));
    const QByteArray recordPath = destination->topDir.isEmpty()
        ? realPath
        : realPath.mid(destination->topDir.endsWith('/') ? destination->topDir.size()
                                                         : destination->topDir.size() + 1);
    return moveInto(*destination, item, parent.get(), recordPath, S_ISDIR(st.st_mode));
}

} // namespace tarnwell::trash
