#pragma once
// Extended attributes under the names the Finder uses. "com.apple.X" is stored on Linux as
// "user.com.apple.X", the convention rsync, Samba and netatalk use. Reads follow a symbolic
// link at the end, as the Finder's calls do. A missing attribute is ENODATA; symbolic links
// and special files cannot carry user attributes; a path holding a NUL is refused (EINVAL).
// Any thread; no state.

#include <cerrno>
#include <vector>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell::xattr {

inline constexpr char kFinderInfo[] = "com.apple.FinderInfo";
inline constexpr char kResourceFork[] = "com.apple.ResourceFork";
inline constexpr char kFinderComment[] = "com.apple.metadata:kMDItemFinderComment";
inline constexpr char kUserTags[] = "com.apple.metadata:_kMDItemUserTags";

// The name on disk of an attribute named as the Finder names it; a name that already
// carries a Linux namespace ("user.", "trusted.", "security.", "system.") is kept.
QByteArray linuxName(const QString &name);

Result<QByteArray> read(const QByteArray &nativePath, const QString &name);
// The attribute of the item itself: a symbolic link at the end is not followed.
Result<QByteArray> readNoFollow(const QByteArray &nativePath, const QString &name);
Result<void> write(const QByteArray &nativePath, const QString &name, const QByteArray &data);
// Writes the attribute of the item itself; a symbolic link cannot carry one (EPERM).
Result<void> writeNoFollow(
    const QByteArray &nativePath, const QString &name, const QByteArray &data);
Result<void> remove(const QByteArray &nativePath, const QString &name);
// Removes the attribute of the item itself, not following a symbolic link at the end.
Result<void> removeNoFollow(const QByteArray &nativePath, const QString &name);

inline Result<QByteArray> read(const Path &p, const QString &name)
{
    return read(p.native(), name);
}
inline Result<void> write(const Path &p, const QString &name, const QByteArray &data)
{
    return write(p.native(), name, data);
}
inline Result<void> remove(const Path &p, const QString &name) { return remove(p.native(), name); }

// The raw attribute `key` (a name on disk) of the entry `name` inside the open folder
// `dirFd`, not following a final link, answered as lgetxattr answers (a `size` of 0 asks the
// length). Relative to the folder: no walk of a whole path for every item in a folder walk.
// Kernels before getxattrat(2) (Linux 6.13) are asked through the folder's /proc/self/fd
// entry.
ssize_t getAt(int dirFd, const char *name, const char *key, void *value, size_t size);

// The raw on-disk names of the item's attributes, without following a final symbolic link.
Result<std::vector<QByteArray>> listRaw(const QByteArray &nativePath);

// Reads a value whose size is asked first and may grow before it is read (an attribute, a
// list of names): `call(nullptr, 0)` answers the size, `call(buffer, size)` the length read,
// or -1 with errno ERANGE when the value grew meanwhile, which asks again, up to eight times.
// Any other failure is errno's.
template <typename Call> Result<QByteArray> readGrowing(Call call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return Error::fromErrno(errno);
        if (size == 0)
            return QByteArray(); // nothing to read, and no second call for it
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got = call(buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0) {
            if (errno == ERANGE)
                continue;
            return Error::fromErrno(errno);
        }
        buffer.truncate(got);
        return buffer;
    }
    return Error::fromErrno(ERANGE);
}

} // namespace tarnwell::xattr
