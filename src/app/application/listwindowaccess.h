#pragma once
// What other windows may know of the list windows without their internals: whether a window
// controller is a list window's, and handing items to the front-most list window. GUI
// thread.

#include <QList>

#include "core/fs/path.h"

class QObject;

namespace tarnwell {

bool isListWindow(const QObject *controller);

// Appends the items to the front-most list window's rows; false when no list window is open.
bool addToFrontListWindow(const QList<Path> &items);

} // namespace tarnwell
