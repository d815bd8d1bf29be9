#include "core/platform/analytics.h"

#include <mutex>

#include "core/util/log.h"

namespace tarnwell::analytics {

namespace {
std::mutex g_lock;
std::shared_ptr<Client> g_client;
} // namespace

void setClient(std::shared_ptr<Client> c)
{
    std::lock_guard g(g_lock);
    g_client = std::move(c);
}

std::shared_ptr<Client> client()
{
    std::lock_guard g(g_lock);
    return g_client;
}

void trackEvent(const QString &name, const Properties &properties)
{
    if (auto c = client()) {
        c->trackEvent(name, properties);
        return;
    }
    TW_LOG_DEBUG("analytics event. name=[{}] properties={}", name, properties.size());
}

} // namespace tarnwell::analytics
