#include "core/fs/xattr.h"

#include <cerrno>

#include <sys/xattr.h>

namespace tarnwell::xattr {

QByteArray linuxName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    for (const char *ns : { "user.", "trusted.", "security.", "system." }) {
        if (bytes.startsWith(ns))
            return bytes;
    }
    return "user." + bytes;
}

namespace {

using GetFunction = ssize_t (*)(const char *, const char *, void *, size_t);

Result<QByteArray> readWith(GetFunction get, const QByteArray &nativePath, const QString &name)
{
    const QByteArray key = linuxName(name);
    // The attribute may change between the size query and the read: take the length the
    // read returns and ask again when it grew.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = get(nativePath.constData(), key.constData(), nullptr, 0);
        if (size < 0)
            return Error::fromErrno();
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got = get(nativePath.constData(), key.constData(), buffer.data(),
            static_cast<size_t>(buffer.size()));
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return Error::fromErrno();
        }
        buffer.truncate(got);
        return buffer;
    }
    return Error::fromErrno(ERANGE);
}

} // namespace

Result<QByteArray> read(const QByteArray &nativePath, const QString &name)
{
    return readWith(&::getxattr, nativePath, name);
}

Result<QByteArray> readNoFollow(const QByteArray &nativePath, const QString &name)
{
    return readWith(&::lgetxattr, nativePath, name);
}

namespace {

using SetFunction = int (*)(const char *, const char *, const void *, size_t, int);

Result<void> writeWith(
    SetFunction set, const QByteArray &nativePath, const QString &name, const QByteArray &data)
{
    const QByteArray key = linuxName(name);
    if (set(nativePath.constData(), key.constData(), data.constData(),
            static_cast<size_t>(data.size()), 0)
        != 0)
        return Error::fromErrno();
    return {};
}

} // namespace

Result<void> write(const QByteArray &nativePath, const QString &name, const QByteArray &data)
{
    return writeWith(&::setxattr, nativePath, name, data);
}

Result<void> writeNoFollow(
    const QByteArray &nativePath, const QString &name, const QByteArray &data)
{
    return writeWith(&::lsetxattr, nativePath, name, data);
}

Result<void> remove(const QByteArray &nativePath, const QString &name)
{
    const QByteArray key = linuxName(name);
    if (::removexattr(nativePath.constData(), key.constData()) != 0)
        return Error::fromErrno();
    return {};
}

Result<std::vector<QByteArray>> listRaw(const QByteArray &nativePath)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::llistxattr(nativePath.constData(), nullptr, 0);
        if (size < 0)
            return Error::fromErrno();
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got = ::llistxattr(
            nativePath.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return Error::fromErrno();
        }
        buffer.truncate(got);
        std::vector<QByteArray> names;
        for (const QByteArray &n : buffer.split('\0')) {
            if (!n.isEmpty())
                names.push_back(n);
        }
        return names;
    }
    return Error::fromErrno(ERANGE);
}

} // namespace tarnwell::xattr
