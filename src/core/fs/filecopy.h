#pragma once
// Copy and move of items that never replace an existing one. A copy is made entry by entry
// with descriptor-relative calls under a temporary name in the destination folder and renamed
// into place when whole: symbolic links stay links, names sharing an inode stay hard links,
// files keep their data extents and holes (cloned where the file system can), and every
// entry keeps its mode, its owner and group where the process may set them (set-id bits only
// then), its access and modification times to the nanosecond and its "user." extended
// attributes. A destination without user attributes takes the copy without them, and the
// report names what stayed behind. A failed copy removes what it made.
// A move renames without replacing; across file systems it copies, flushes the copy, renames
// it into place, and then removes from the source only the entries it copied that are still
// as the copy read them: what changed or appeared meanwhile stays, and the report names it.
// Such a move refuses an item whose attributes the destination cannot hold.
// Temporaries carry the process's id and start time, so that a later copy or move into the
// same folder removes those of a process that is gone.
// Blocking, on the caller's thread; errors are errno values. Any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>

#include "core/util/result.h"

namespace tarnwell::filecopy {

// Something a copy or move that succeeded could not carry over whole.
struct LeftBehind {
    enum class Reason {
        ChangedDuringMove, // `path` changed or appeared while it was moved and stays there
        AttributesNotKept, // the copy of `path` lacks the `attributes` it carries
        NotRemoved, // `path` was moved, but the system refused to remove it from the source
    };
    Reason reason;
    QByteArray path;
    QList<QByteArray> attributes; // names on disk
    friend bool operator==(const LeftBehind &, const LeftBehind &) = default;
};
using Report = std::vector<LeftBehind>;

// Copies `source` to `destination`, which names the copy itself and must not exist.
// EINVAL, with nothing made, when a folder would be copied into itself or a folder inside it.
Result<Report> copyItem(const QByteArray &source, const QByteArray &destination);

// Moves or renames `source` to `destination`, which must not exist; EEXIST when it does,
// even when it is another hard link of the same file. A change of case only, on a file
// system that ignores case, goes through a temporary name.
Result<Report> moveItem(const QByteArray &source, const QByteArray &destination);

// Renames the entry `fromName` of the folder `fromDir` to `toName` in `toDir` without
// replacing anything and without ever copying: EXDEV across file systems. Where the file
// system cannot promise not to replace, an item that is not a folder is linked under the
// new name and unlinked under the old one, and a folder is renamed once the name is free.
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

// The name a move gives its source folder while it removes what it copied, so that a source
// left by a move that was stopped says what it is.
QByteArray partlyMovedName(const QByteArray &name);

// The points of a move across file systems at which a test can make it fail or act.
enum class MoveStep {
    Copied, // the copy stands complete under its temporary name
    RenamedIntoPlace, // the copy has its final name; the source is still there
};

// Test seam: while set, the hook runs at each step of a move across file systems and an
// error it returns fails the move there. Set it only while no move runs.
void setMoveStepHookForTesting(std::function<Result<void>(MoveStep)> hook);

} // namespace tarnwell::filecopy
