#include "core/platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "core/fs/filesystem.h"

namespace tarnwell::trash {
namespace {

bool isDanglingLink(const QByteArray &path)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    return ::stat(path.constData(), &st) != 0 && errno == ENOENT;
}

// The path's bytes as the record's "Path" value: unreserved characters and "/" as they are,
// every other byte percent-encoded (QUrl's encoder would take the bytes for UTF-8 text).
QByteArray encodePath(const QByteArray &path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        const bool alnum
            = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (alnum || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

bool roundTrips(const QByteArray &path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

Result<void> makeFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return {};
    return Error::fromErrno();
}

// The home trash's "files" and "info" folders, made when missing.
Result<void> prepareHomeTrash()
{
    const QByteArray trash = homeTrash();
    const QByteArray dataHome = trash.left(trash.lastIndexOf('/'));
    if (!QDir().mkpath(QFile::decodeName(dataHome)))
        return Error { EACCES,
            QStringLiteral("cannot make the folder %1").arg(QFile::decodeName(dataHome)) };
    for (const QByteArray &folder : { trash, trash + "/files", trash + "/info" }) {
        if (auto made = makeFolder(folder); !made)
            return made.error();
    }
    return {};
}

// Puts the item into the home trash under a free name: the info record is made with
// O_EXCL, which reserves the name, and the item follows it without replacing anything.
Result<Path> moveIntoHomeTrash(const Path &item)
{
    if (auto prepared = prepareHomeTrash(); !prepared)
        return prepared.error();
    const QByteArray trash = homeTrash();
    const QByteArray baseName = item.name();
    const QByteArray record = "[Trash Info]\nPath=" + encodePath(item.native())
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray name
            = attempt == 1 ? baseName : baseName + '.' + QByteArray::number(attempt);
        const QByteArray infoPath = trash + "/info/" + name + ".trashinfo";
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Error::fromErrno();
        }
        const bool written
            = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.constData());
            return Error::fromErrno(writeError);
        }
        const Path destination(item.fileSystem(), trash + "/files/" + name);
        if (auto moved = item.fileSystem()->move(item, destination); !moved) {
            ::unlink(infoPath.constData());
            if (moved.error().code == EEXIST)
                continue;
            return moved.error();
        }
        return destination;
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

Result<Path> moveToTrash(const Path &item)
{
    if (!item.isAbsolute() || item.isRoot())
        return Error { EINVAL,
            QStringLiteral("cannot move %1 to the Trash").arg(item.description()) };
    struct stat st { };
    if (::lstat(item.c_str(), &st) != 0)
        return Error::fromErrno();
    if (isDanglingLink(item.native()) || !roundTrips(item.native()))
        return moveIntoHomeTrash(item);
    if (auto prepared = prepareHomeTrash(); !prepared)
        return prepared.error();
    QFile file(QFile::decodeName(item.native()));
    if (!file.moveToTrash())
        return Error { EIO, file.errorString() };
    return Path(item.fileSystem(), QFile::encodeName(file.fileName()));
}

} // namespace tarnwell::trash
