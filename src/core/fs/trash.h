#pragma once
// Moving items to the user's Trash, as the freedesktop Trash layout has it, by our own hand
// for every item. An item on the home trash's mount goes into the home trash and its record
// holds its absolute path; an item on another mount goes into that mount's top-directory
// trash, "$topdir/.Trash/$uid" when ".Trash" is a real sticky folder, else
// "$topdir/.Trash-$uid" (made 0700 when missing), and its record holds the path relative to
// $topdir. A top-directory trash folder must be the user's own and writable by nobody else,
// and "files" and "info" are opened relative to the trash folder without following a link,
// so nobody can point them into another folder. The record's path is percent-encoded from
// the bytes, its date is local time; it is written whole under a temporary name, then linked
// into place under the item's trash name (never over another record) before the item is
// renamed to it, and removed when that rename fails: a record is complete or missing.
// Nothing is ever copied: an item that no trash on its own mount can take is refused, and so
// is an item with a mount point at or below it (EBUSY) and an item at or below a trash
// folder, the home trash or one at the top of a mount (EINVAL), which would lose the record
// of where its items came from.
// Blocking, any thread; each failure is an Error with the system's text.

#include <functional>

#include <QByteArray>

#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell::trash {

// The home trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
QByteArray homeTrash();

// Moves one item to the Trash and answers where it went.
Result<Path> moveToTrash(const Path &item);

// The points of a move to the Trash at which a test can stop the program.
enum class Step {
    RecordWritten, // the record stands whole under its temporary name
    RecordPlaced, // the record has its own name; the item has not moved yet
};

// Test seam: while set, the hook runs at each step of a move to the Trash. Set it only while
// no move runs.
void setStepHookForTesting(std::function<void(Step)> hook);

// A record's "Path" value: "/" and the unreserved characters as they are, every other byte
// percent-encoded.
QByteArray encodeRecordPath(const QByteArray &path);

} // namespace tarnwell::trash
