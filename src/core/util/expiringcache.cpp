/*
 * Provides the default executor for purges and the shared cache of sizes.
 */
#include "core/util/expiringcache.h"

#include <QThreadPool>

namespace tarnwell {

void expiringcache::runOnBackgroundPool(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

AutoExpiringCache<Path, FileSize> &knownSizes()
{
    // Built on the first call, which C++ makes thread-safe.
    static AutoExpiringCache<Path, FileSize> cache(120.0, 100);
    return cache;
}

} // namespace tarnwell
