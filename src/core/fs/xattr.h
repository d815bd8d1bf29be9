#pragma once
// Extended attributes under the names the Finder uses. "com.apple.X" is stored on Linux as
// "user.com.apple.X", the convention rsync, Samba and netatalk use. Reads follow a symbolic
// link at the end, as the Finder's calls do. A missing attribute is ENODATA; symbolic links
// and special files cannot carry user attributes. Any thread; no state.

#include <vector>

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

inline Result<QByteArray> read(const Path &p, const QString &name)
{
    return read(p.native(), name);
}
inline Result<void> write(const Path &p, const QString &name, const QByteArray &data)
{
    return write(p.native(), name, data);
}
inline Result<void> remove(const Path &p, const QString &name) { return remove(p.native(), name); }

// The raw on-disk names of the item's attributes, without following a final symbolic link.
Result<std::vector<QByteArray>> listRaw(const QByteArray &nativePath);

} // namespace tarnwell::xattr
