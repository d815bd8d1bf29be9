#pragma once
// Copy and move of items that never replace an existing one. A copy is made entry by entry
// with descriptor-relative calls: symbolic links stay links, and every entry keeps its mode,
// its access and modification times to the nanosecond and each of its "user." extended
// attributes (a destination that cannot hold them fails the copy rather than drop them);
// a folder's own mode and times are set once its children are in. A failed copy removes
// what it made. A move renames without replacing; across file systems it copies under a
// temporary name in the destination folder, renames that into place and only then removes
// the source, so a failure before the end leaves the source whole.
// Blocking, on the caller's thread; errors are errno values. Any thread.

#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>

#include "core/util/result.h"

namespace tarnwell::filecopy {

// Copies `source` to `destination`, which names the copy itself and must not exist.
// EINVAL, with nothing made, when a folder would be copied into itself or a folder inside it.
Result<void> copyItem(const QByteArray &source, const QByteArray &destination);

// Moves or renames `source` to `destination`, which must not exist; EEXIST when it does,
// even when it is another hard link of the same file. A change of case only, on a file
// system that ignores case, goes through a temporary name.
Result<void> moveItem(const QByteArray &source, const QByteArray &destination);

// Renames the entry `fromName` of the folder `fromDir` to `toName` in `toDir` without
// replacing anything and without ever copying: EXDEV across file systems. Where the file
// system cannot promise not to replace, an item that is not a folder is linked under the
// new name and unlinked under the old one.
Result<void> renameEntry(
    int fromDir, const QByteArray &fromName, int toDir, const QByteArray &toName, bool folder);

// The mount an open item belongs to: the kernel's mount id, which also tells bind mounts of
// one file system apart, or the device where the kernel gives no id. Two values compare
// only with each other.
uint64_t mountOf(int fd);
// The same for an entry of an open folder, not following a link; none when it is not there.
std::optional<uint64_t> mountOf(int dirFd, const QByteArray &name);

// The first mount point at or below `path` (absolute, with no link in its folders): the
// item itself when something is mounted on it, else a mount below it in the mount table.
// None when there is none.
std::optional<QByteArray> mountPointWithin(const QByteArray &path);

// The points of a move across file systems at which a test can make it fail.
enum class MoveStep {
    Copied, // the copy stands complete under its temporary name
    RenamedIntoPlace, // the copy has its final name; the source is still there
};

// Test seam: while set, the hook runs at each step of a move across file systems and an
// error it returns fails the move there. Set it only while no move runs.
void setMoveStepHookForTesting(std::function<Result<void>(MoveStep)> hook);

} // namespace tarnwell::filecopy
