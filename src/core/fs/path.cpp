/*
 * Builds paths from native bytes and takes them apart by byte operations, with text encoded or
 * decoded only at the QString edges. The lexical steps never look at the disk, so a symbolic link
 * before ".." is not followed. Adding a child is the exception: it asks the system for the
 * folder's name limit first. Parents and children carry on the file system of the path they came
 * from.
 */
#include "core/fs/path.h"

#include <climits>

#include <unistd.h>

#include <QFile>
#include <QList>

#include "core/fs/filesystems.h"

namespace tarnwell {

namespace {

QByteArray stripTrailingSlash(QByteArray bytes)
{
    // "/a//" becomes "/a"; the size test stops "///" at "/".
    while (bytes.size() > 1 && bytes.endsWith('/'))
        bytes.chop(1);
    return bytes;
}

} // namespace

Path::Path(QByteArray nativePath)
    : Path(FileSystems::defaultFileSystem(), std::move(nativePath))
{ }

Path::Path(std::shared_ptr<FileSystem> fileSystem, QByteArray nativePath)
    : m_fileSystem(std::move(fileSystem))
    , m_bytes(stripTrailingSlash(std::move(nativePath)))
{ }

Path Path::fromString(const QString &path) { return Path(QFile::encodeName(path)); }

QString Path::description() const { return QFile::decodeName(m_bytes); }

QByteArray Path::name() const
{
    if (m_bytes == "/")
        return m_bytes;
    const qsizetype slash = m_bytes.lastIndexOf('/');
    return slash < 0 ? m_bytes : m_bytes.mid(slash + 1);
}

QString Path::displayName() const { return QFile::decodeName(name()); }

bool Path::nameRoundTrips() const { return QFile::encodeName(displayName()) == name(); }

QByteArray Path::normalize(const QByteArray &path)
{
    const bool absolute = path.startsWith('/');
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // ".." cancels the component before it, but not a kept "..": "a/../../b" gives "../b".
            // At the root it is dropped, so "/../b" gives "/b".
            if (!parts.isEmpty() && parts.last() != "..")
                parts.removeLast();
            else if (!absolute)
                parts.append(part); // a relative path may climb above its start
            continue;
        }
        parts.append(part);
    }
    QByteArray joined = parts.join('/');
    if (absolute)
        return "/" + joined;
    return joined.isEmpty() ? QByteArray(".") : joined;
}

std::optional<Path> Path::parent() const
{
    const QByteArray normal = normalize(m_bytes);
    if (normal == "/")
        return std::nullopt;
    const qsizetype slash = normal.lastIndexOf('/');
    QByteArray up;
    // A lone name has the start folder "." as its parent, while "." has to climb: "./.."
    // normalises to "..".
    if (slash < 0)
        up = normal == "." || normal.endsWith("..") ? normal + "/.." : QByteArray(".");
    else
        up = slash == 0 ? QByteArray("/") : normal.left(slash);
    up = normalize(up);
    if (up == m_bytes)
        return std::nullopt;
    return Path(m_fileSystem, up);
}

bool Path::isValidName(const QByteArray &name, long nameMax)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    if (name.contains('/') || name.contains('\0'))
        return false;
    return name.size() <= nameMax;
}

// The limit counts encoded bytes, not characters, so the text is encoded first.
bool Path::isValidName(const QString &name) { return isValidName(QFile::encodeName(name)); }

std::optional<Path> Path::child(const QByteArray &name) const
{
    // pathconf gives -1 on failure or when there is no limit; NAME_MAX is used then.
    long nameMax = ::pathconf(m_bytes.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    if (!isValidName(name, nameMax))
        return std::nullopt;
    // The root already ends in the separator; a plain join would give "//name".
    return Path(m_fileSystem, m_bytes == "/" ? "/" + name : m_bytes + "/" + name);
}

std::optional<Path> Path::child(const QString &name) const
{
    return child(QFile::encodeName(name));
}

} // namespace tarnwell
