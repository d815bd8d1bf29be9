#pragma once
// Files that hold what the program knows about its user (settings with the name history,
// logs with every path processed) are the user's alone: readable and writable by the user
// only (0600), in folders only the user can enter (0700). Blocking, any thread; nothing is
// kept between calls.

#include <QByteArray>

#include "core/util/result.h"

namespace tarnwell::privatefiles {

// Makes the folder and any missing folder above it, each new one 0700. With `own` (a
// folder of the program's own) an existing folder open to group or others is closed to
// them as well; folders above it are never changed.
Result<void> makeFolder(const QByteArray &folder, bool own);

// Creates the file 0600 when it is missing, without following a link, and takes the group's
// and others' permissions off an existing one.
Result<void> makeFile(const QByteArray &file);

} // namespace tarnwell::privatefiles
