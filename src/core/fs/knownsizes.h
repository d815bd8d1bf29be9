#pragma once
// The process-wide cache of the total sizes of the items the info windows show: 120 seconds,
// 100 entries. Finished size walks fill it; the panes read it before they ask for a walk.
// Any thread.

#include "core/fs/filetypes.h"
#include "core/fs/path.h"
#include "core/util/expiringcache.h"

namespace tarnwell {

AutoExpiringCache<Path, FileSize> &knownSizes();

} // namespace tarnwell
