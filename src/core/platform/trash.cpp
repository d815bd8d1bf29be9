#include "core/platform/trash.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "core/fs/filecopy.h"
#include "core/platform/mounttable.h"
#include "core/util/fd.h"

namespace tarnwell::trash {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr qsizetype kNameMax = 255;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");

// A trash folder picked for an item, and how the item's path goes into its records.
struct Destination {
    QByteArray folder;
    QByteArray topDir; // empty for the home trash, whose records hold absolute paths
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

// A folder that is really there (not a link) and belongs to the user.
bool isOwnFolder(const QByteArray &path)
{
    struct stat st { };
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

Result<void> makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return {};
    return withContext(Error::fromErrno(), QStringLiteral("cannot make %1").arg(text(path)));
}

// The "files" and "info" folders of a trash folder, made when missing.
Result<void> prepareTrashFolder(const QByteArray &folder)
{
    for (const QByteArray &part : { folder, folder + "/files", folder + "/info" }) {
        if (auto made = makeFolder(part); !made)
            return made.error();
    }
    return {};
}

Result<void> prepareHomeTrash()
{
    const QByteArray trash = homeTrash();
    const QByteArray dataHome = folderOf(trash);
    if (!QDir().mkpath(text(dataHome)))
        return Error { EACCES, QStringLiteral("cannot make the folder %1").arg(text(dataHome)) };
    return prepareTrashFolder(trash);
}

// The trash folder of the mount at `topDir` for this user: the shared ".Trash" only when it
// is a real sticky folder (nobody else can then plant a link in it), else our own.
Result<QByteArray> topDirTrash(const QByteArray &topDir)
{
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::geteuid()));
    const QByteArray shared = join(topDir, ".Trash");
    struct stat st { };
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray mine = shared + '/' + uid;
        if ((::mkdir(mine.constData(), 0700) == 0 || errno == EEXIST) && isOwnFolder(mine)
            && prepareTrashFolder(mine))
            return mine;
    }
    const QByteArray own = join(topDir, ".Trash-" + uid);
    if (auto made = makeFolder(own); !made)
        return made.error();
    if (!isOwnFolder(own))
        return Error { EPERM,
            QStringLiteral("%1 is not a folder of the user's own").arg(text(own)) };
    if (auto prepared = prepareTrashFolder(own); !prepared)
        return prepared.error();
    return own;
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

// The home trash when it is on the item's mount, else the trash of the item's own mount.
Result<Destination> destinationFor(const QByteArray &realPath, uint64_t itemMount)
{
    if (auto prepared = prepareHomeTrash(); !prepared)
        return prepared.error();
    const QByteArray home = homeTrash();
    if (mountOfFolder(home + "/files") == itemMount && mountOfFolder(home + "/info") == itemMount)
        return Destination { home, {} };
    const auto topDir = mountPointOf(realPath);
    if (!topDir || mountOfFolder(*topDir) != itemMount)
        return Error { ENODEV,
            QStringLiteral("cannot find the mount point of %1").arg(text(realPath)) };
    auto folder = topDirTrash(*topDir);
    if (!folder)
        return folder.error();
    if (mountOfFolder(*folder + "/files") != itemMount)
        return Error { EXDEV,
            QStringLiteral("the trash folder %1 is on another file system").arg(text(*folder)) };
    return Destination { *folder, *topDir };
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

// Reserves a free name with the record (made exclusively), then renames the item to it
// without replacing anything; the record goes again when the rename fails.
Result<Path> moveInto(const Destination &destination, const Path &item, int parentFd,
    const QByteArray &recordPath, bool folder)
{
    const Fd files(::open((destination.folder + "/files").constData(), kFolderFlags));
    const Fd info(::open((destination.folder + "/info").constData(), kFolderFlags));
    if (!files.valid() || !info.valid())
        return withContext(
            Error::fromErrno(), QStringLiteral("cannot open %1").arg(text(destination.folder)));
    const QByteArray record = "[Trash Info]\nPath=" + encodeRecordPath(recordPath)
        + "\nDeletionDate=" + localDeletionDate() + "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray name = trashName(item.name(), attempt);
        const QByteArray infoName = name + kInfoSuffix;
        const Fd out(::openat(info.get(), infoName.constData(),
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
            ::unlinkat(info.get(), infoName.constData(), 0);
            return written.error();
        }
        auto moved = filecopy::renameEntry(parentFd, item.name(), files.get(), name, folder);
        if (!moved) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            if (moved.error().code == EEXIST || moved.error().code == ENOTEMPTY)
                continue;
            return moved.error();
        }
        return Path(item.fileSystem(), destination.folder + "/files/" + name);
    }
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
