/*
 * Queues a cache's purge and returns without waiting for it to run.
 */
#include "core/util/expiringcache.h"

#include <QThreadPool>

namespace tarnwell {

void expiringcache::runOnBackgroundPool(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

} // namespace tarnwell
