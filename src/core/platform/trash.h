#pragma once
// Moving items to the user's Trash, as the freedesktop Trash layout has it. QFile does
// the ordinary cases (home trash, or the top-directory trash of another mount); we make
// sure the home trash's data folder exists first, because without it QFile falls back to
// folders relative to the working directory. A dangling symbolic link, which QFile refuses
// because it follows the link, goes into the home trash by our own hand: the ".trashinfo"
// record is made exclusively first and the link moved under the same name without
// replacing anything. Blocking, any thread; each failure is an Error with the system's text.

#include <QByteArray>

#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell::trash {

// The home trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
QByteArray homeTrash();

// Moves one item to the Trash and answers where it went.
Result<Path> moveToTrash(const Path &item);

} // namespace tarnwell::trash
