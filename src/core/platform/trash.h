#pragma once
// Moving items to the user's Trash, as the freedesktop Trash layout has it, by our own hand
// for every item. An item on the home trash's mount goes into the home trash and its record
// holds its absolute path; an item on another mount goes into that mount's top-directory
// trash, "$topdir/.Trash/$uid" when ".Trash" is a real sticky folder, else
// "$topdir/.Trash-$uid" (made 0700 when missing), and its record holds the path relative to
// $topdir. The record's path is percent-encoded from the bytes, its date is local time; it
// is made exclusively before the item is renamed under the same name, and removed when the
// rename fails. Nothing is ever copied: an item that no trash on its own mount can take is
// refused, and so is an item with a mount point at or below it (EBUSY).
// Blocking, any thread; each failure is an Error with the system's text.

#include <QByteArray>

#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell::trash {

// The home trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
QByteArray homeTrash();

// Moves one item to the Trash and answers where it went.
Result<Path> moveToTrash(const Path &item);

// A record's "Path" value: "/" and the unreserved characters as they are, every other byte
// percent-encoded.
QByteArray encodeRecordPath(const QByteArray &path);

} // namespace tarnwell::trash
