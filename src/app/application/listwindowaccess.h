#pragma once
// What the application may do with the list windows without their internals: hand items to
// the front-most list window. GUI thread.

#include <QList>

#include "core/fs/path.h"

namespace tarnwell {

// Appends the items to the front-most list window's rows; false when no list window is open.
bool addToFrontListWindow(const QList<Path> &items);

} // namespace tarnwell
