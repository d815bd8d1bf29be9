#pragma once
// Counting and emptying every trash folder of the user: the home trash and, on each mount,
// "$topdir/.Trash/$uid" (only under a real, sticky ".Trash" folder) and "$topdir/.Trash-$uid"
// (only when it is a real folder owned by the user). The walk is descriptor-relative and
// never follows a symbolic link: a link in the trash is removed, its target is left alone.
// Folders the user owns but cannot write are made writable before their entries go.
// Blocking, any thread; failures are Errors with the system's text, the walk goes on past
// them and the first one is answered.

#include <vector>

#include <sys/types.h>

#include <QByteArray>

#include "core/platform/mounttable.h"
#include "core/util/result.h"

namespace tarnwell::trash {

// The trash folders that exist for `uid`: `home` first (when it is a folder), then those of
// the mounts, each once.
std::vector<QByteArray> trashFolders(
    const QByteArray &home, const std::vector<MountEntry> &mounts, uid_t uid);
// The same for this process's user and mount table.
std::vector<QByteArray> userTrashFolders();

// The number of items in the "files" folders of the trash folders.
Result<int> countItems(const std::vector<QByteArray> &folders);

// Removes everything in the "files" and "info" folders of the trash folders, and their
// "directorysizes" caches; the folders themselves stay.
Result<void> emptyFolders(const std::vector<QByteArray> &folders);

} // namespace tarnwell::trash
