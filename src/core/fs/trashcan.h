#pragma once
// Counting and emptying every trash folder of the user: the home trash and, on each mount,
// "$topdir/.Trash/$uid" (only under a real, sticky ".Trash" folder) and "$topdir/.Trash-$uid"
// (only when it is a real folder owned by the user), each folder once however many mounts
// show it. A folder that cannot be read is reported and the others are still counted and
// emptied. The walk is descriptor-relative and
// never follows a symbolic link: a link in the trash is removed, its target is left alone.
// Folders the user owns but cannot write are made writable before their entries go.
// Emptying never leaves the trash folder's own mount, and can be stopped between any two
// entries. Blocking, any thread; failures are Errors with the system's text, and the walk
// goes on past them.

#include <atomic>
#include <vector>

#include <sys/types.h>

#include <QByteArray>

#include "core/platform/mounttable.h"
#include "core/util/result.h"

namespace tarnwell::trash {

// The trash folders that exist for `uid`: `home` first (when it is a folder), then those of
// the mounts, each folder once (a file system mounted twice shows the same folder twice).
std::vector<QByteArray> trashFolders(
    const QByteArray &home, const std::vector<MountEntry> &mounts, uid_t uid);
// The same for this process's user and mount table.
std::vector<QByteArray> userTrashFolders();

// Follows and steers an emptying from another thread.
struct EmptyingControl {
    std::atomic<bool> stop { false }; // set to stop before the next entry
    std::atomic<int> itemsDone { 0 }; // items of the "files" folders dealt with so far
};

// An entry that emptying left in place, with the reason.
struct LeftItem {
    QByteArray path;
    Error reason;
};

// The items in the "files" folders of the trash folders that could be read, and the folders
// that could not, with the reason.
struct ItemCount {
    int items = 0;
    std::vector<LeftItem> unreadable;
    bool ok() const { return unreadable.empty(); }
};
ItemCount countItems(const std::vector<QByteArray> &folders);

struct EmptyingOutcome {
    std::vector<LeftItem> left;
    bool stopped = false; // the control asked to stop; what was not reached stays
    bool ok() const { return left.empty(); }
};

// Removes every item of the "files" folders of the trash folders with its record in "info",
// then records whose item is gone, then the "directorysizes" caches; the folders themselves
// stay. Nothing on another mount than its trash folder's is touched: a mount point met
// anywhere is left with everything below it (EBUSY), and so is its item's record.
EmptyingOutcome emptyFolders(
    const std::vector<QByteArray> &folders, EmptyingControl *control = nullptr);

} // namespace tarnwell::trash
