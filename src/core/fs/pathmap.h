#pragma once
// Old location to new location of items that were moved or renamed, ordered by the old
// path's bytes so walks over it are repeatable. Any thread (a value).

#include <QMap>

#include "core/fs/path.h"

namespace tarnwell {

using PathMap = QMap<Path, Path>;

} // namespace tarnwell
