#include "core/store/applicationstore.h"

#include <atomic>

namespace tarnwell {

namespace {
std::atomic<ApplicationStore *> g_store { nullptr };
} // namespace

ApplicationStore *applicationStore() { return g_store.load(std::memory_order_acquire); }

void publishApplicationStore(ApplicationStore *store)
{
    g_store.store(store, std::memory_order_release);
}

} // namespace tarnwell
