#pragma once
// Items of one command that lie inside each other: a folder together with its own entries.
// Paths are compared by their bytes, component by component ("/a/b" is inside "/a", not
// inside "/a/" or "/ab"). Any thread.

#include <QList>

#include "core/fs/path.h"
#include "core/fs/pathmap.h"

namespace tarnwell {

// Whether `item` lies below `folder` (never the folder itself).
bool isInside(const Path &item, const Path &folder);

// The items that lie inside no other of the items, each once, in the order given: a folder's
// entries travel with the folder.
QList<Path> outermostItems(const QList<Path> &items);

// The items, each before any folder of the list that holds it, so that renaming them in
// this order leaves every later item where it was. Without nested items the order given is
// kept; otherwise deepest first, the order given among items of one depth.
QList<Path> deepestFirst(const QList<Path> &items);

// Where each item is once all renames or moves are done, given each as it was made (old path
// to new path, inner items before their folders; an item mapped to itself stayed where it
// was but may have travelled with its folder).
PathMap finalLocations(const PathMap &renames);

} // namespace tarnwell
