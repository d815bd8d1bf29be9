/*
 * Builds the one shared size cache on its first use.
 */
#include "core/fs/knownsizes.h"

namespace tarnwell {

AutoExpiringCache<Path, FileSize> &knownSizes()
{
    static AutoExpiringCache<Path, FileSize> cache(120.0, 100);
    return cache;
}

} // namespace tarnwell
