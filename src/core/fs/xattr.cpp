/*
 * Reads, writes, removes and lists extended attributes through the Linux calls. The following and
 * non-following variants of read and write share one helper each and differ only in the system
 * call passed to it; linuxName maps the attribute name, and readGrowing sizes the buffer. getAt
 * stands apart: it takes the on-disk name as it is, and answers with a raw length and errno.
 */
#include "core/fs/xattr.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/xattr.h>

namespace tarnwell::xattr {

QByteArray linuxName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // The dot is part of the match: "username" becomes "user.username", while "user.name" is kept.
    // Applying the function twice therefore changes nothing.
    for (const char *ns : { "user.", "trusted.", "security.", "system." }) {
        if (bytes.startsWith(ns))
            return bytes;
    }
    return "user." + bytes;
}

namespace {

// The calls take C strings: a path holding a NUL would reach the item named by the bytes
// before it.
bool passable(const QByteArray &nativePath) { return !nativePath.contains('\0'); }

using GetFunction = ssize_t (*)(const char *, const char *, void *, size_t);

Result<QByteArray> readWith(GetFunction get, const QByteArray &nativePath, const QString &name)
{
    if (!passable(nativePath))
        return Error::fromErrno(EINVAL);
    const QByteArray key = linuxName(name);
    // Called first with a null buffer for the size, then with a real one. If 32 bytes were
    // announced and the value has grown to 40, the call fails with ERANGE and both steps run
    // again.
    return readGrowing([&](char *buffer, size_t size) {
        return get(nativePath.constData(), key.constData(), buffer, size);
    });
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
    if (!passable(nativePath))
        return Error::fromErrno(EINVAL);
    const QByteArray key = linuxName(name);
    // Flags of 0 create the attribute or replace an existing one.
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
    if (!passable(nativePath))
        return Error::fromErrno(EINVAL);
    const QByteArray key = linuxName(name);
    if (::removexattr(nativePath.constData(), key.constData()) != 0)
        return Error::fromErrno();
    return {};
}

Result<void> removeNoFollow(const QByteArray &nativePath, const QString &name)
{
    const QByteArray key = linuxName(name);
    if (::lremovexattr(nativePath.constData(), key.constData()) != 0)
        return Error::fromErrno();
    return {};
}

Result<std::vector<QByteArray>> listRaw(const QByteArray &nativePath)
{
    if (!passable(nativePath))
        return Error::fromErrno(EINVAL);
    const auto list = readGrowing([&](char *buffer, size_t size) {
        return ::llistxattr(nativePath.constData(), buffer, size);
    });
    if (!list)
        return list.error();
    std::vector<QByteArray> names;
    // The kernel ends each name with a NUL: "user.a\0user.b\0" splits into "user.a", "user.b" and
    // an empty piece, which is dropped.
    for (const QByteArray &n : list->split('\0')) {
        if (!n.isEmpty())
            names.push_back(n);
    }
    return names;
}

namespace {
// The number is the same on every architecture.
#ifdef SYS_getxattrat
constexpr long kGetXattrAt = SYS_getxattrat;
#else
constexpr long kGetXattrAt = 464;
#endif
// Read by the kernel in this exact layout: 8 + 4 + 4 bytes without padding, with the buffer's
// address as a 64-bit number.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
// Goes from true to false at most once per process. Threads that race here at worst make the
// failing call once more each.
std::atomic<bool> haveGetXattrAt { true };
} // namespace

ssize_t getAt(int dirFd, const char *name, const char *key, void *value, size_t size)
{
    if (haveGetXattrAt.load(std::memory_order_relaxed)) {
        XattrArgs args { reinterpret_cast<uint64_t>(value), static_cast<uint32_t>(size), 0 };
        const long got
            = ::syscall(kGetXattrAt, dirFd, name, AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
        // Only ENOSYS means the kernel lacks the call. Other errors, such as ENODATA or ERANGE,
        // are the answer itself and must reach the caller with errno untouched.
        if (got >= 0 || errno != ENOSYS)
            return got;
        haveGetXattrAt.store(false, std::memory_order_relaxed);
    }
    // Room for the prefix with the descriptor's digits, and for a name of up to 255 bytes with its
    // NUL. This way needs /proc to be mounted.
    char path[64 + 256];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s", dirFd, name);
    return ::lgetxattr(path, key, value, size);
}

} // namespace tarnwell::xattr
