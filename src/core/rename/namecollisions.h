#pragma once
// Which renames of a batch would fail because their new name is taken: two items given the
// same new name in one folder, or a new name that an item already in the folder has when its
// turn comes. Worked out before anything is renamed, from the folders' entries as they were
// read and in the order the renames are made (entries before their folders), so a name freed
// by an earlier rename of the batch counts as free. A folder whose file system ignores case
// (vfat, exFAT, a case-folding ext4 or tmpfs folder) compares names by their NFC case folding;
// any other compares their bytes. readFolderEntries reads the disk (any thread, not the GUI
// thread); findNameCollisions is a pure function; both any thread.

#include <atomic>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "core/fs/path.h"

namespace tarnwell {

struct FolderEntries {
    // Each entry's name as a comparison key (see nameKey).
    QSet<QByteArray> keys;
    bool caseInsensitive = false;

    // The key under which this folder tells `name` apart from other names.
    QByteArray nameKey(const QString &name) const;
    QByteArray nameKey(const Path &item) const;
};

// Keyed by folder.
using FolderEntriesMap = QHash<Path, FolderEntries>;

// The entries of every folder that holds one of `items`, each folder listed once; a folder
// that cannot be listed is left out. Gives up, with what it has, once `stopped` is set.
FolderEntriesMap readFolderEntries(const QList<Path> &items, const std::atomic<bool> &stopped);

enum class NameCollision {
    none,
    // Another item of the batch gets the same new name in the same folder.
    sameNewName,
    // An item of the folder already has the new name when this item's turn comes.
    existingItem,
};

// For each of `items`, what its rename would run into. `newNames[i]` is the name the rule
// gives item i, none where it gives none (that item stays as it is). Folders missing from
// `entries` are checked within the batch only.
std::vector<NameCollision> findNameCollisions(const QList<Path> &items,
    const std::vector<std::optional<QString>> &newNames, const FolderEntriesMap &entries);

} // namespace tarnwell
