/*
 * Keeps the process-wide store pointer in an atomic and bridges rename events from that store to a
 * window's sink.
 */
#include "core/store/applicationstore.h"

#include <atomic>

#include "core/store/applicationevents.h"
#include "core/store/sharedevents.h"

namespace tarnwell {

namespace {
std::atomic<ApplicationStore *> g_store { nullptr };
} // namespace

ApplicationStore *applicationStore() { return g_store.load(std::memory_order_acquire); }

void publishApplicationStore(ApplicationStore *store)
{
    // Pairs with the acquire load in applicationStore(): a thread that reads this pointer also
    // sees the store's construction that came before it.
    g_store.store(store, std::memory_order_release);
}

Remover relayRenames(ApplicationStore &app, EventSink window)
{
    return app.addMiddleware([window = std::move(window)](const Event &event, const GlobalState &) {
        const auto *e = event.as<ApplicationEvents>();
        if (e && e->kind() == ApplicationEvents::Case::itemsRenamed)
            window.fire(ItemsMoved(e->items()));
    });
}

} // namespace tarnwell
