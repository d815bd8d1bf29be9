/*
 * Keeps the process-wide client and forwards start, interval and event calls to it. The first two
 * create a LocalClient when none is installed; trackEvent only logs then. g_lock guards just the
 * pointer: callers copy it under the lock and use the client after releasing it, so a client
 * replaced meanwhile lives until the call ends.
 */
#include "core/platform/analytics.h"

#include <QStringList>

#include "core/util/log.h"

namespace tarnwell::analytics {

namespace {
std::mutex g_lock;
std::shared_ptr<Client> g_client;

void logEvent(const QString &name, const Properties &properties)
{
    TW_LOG_DEBUG("analytics event. name=[{}] properties={}", name, describe(properties));
}
} // namespace

QString name(Service service)
{
    switch (service) {
    case Service::crashes:
        return QStringLiteral("crashes");
    case Service::analytics:
        break;
    }
    return QStringLiteral("analytics");
}

QString describe(const Properties &properties)
{
    QStringList parts;
    // QMap iterates in key order, so the text does not depend on insertion order: b=2 then a=1
    // gives "[a: 1, b: 2]", and an empty map "[]".
    for (auto it = properties.begin(); it != properties.end(); ++it)
        parts << it.key() + QStringLiteral(": ") + it.value();
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

void LocalClient::start(const QString &appSecret, const std::vector<Service> &services)
{
    QStringList names;
    for (Service s : services)
        names << name(s);
    {
        std::lock_guard g(m_lock);
        // Only the first start counts; a later one leaves the secret and services as they were and
        // logs nothing.
        if (m_started)
            return;
        m_started = true;
        m_appSecret = appSecret;
        m_services = services;
    }
    // The secret itself stays out of every log line.
    TW_LOG_DEBUG("analytics started. services=[{}] secret={}", names.join(QStringLiteral(", ")),
        appSecret.isEmpty() ? "none" : "configured");
}

void LocalClient::setTransmissionInterval(std::chrono::seconds interval)
{
    std::lock_guard g(m_lock);
    m_interval = interval;
}

void LocalClient::trackEvent(const QString &name, const Properties &properties)
{
    logEvent(name, properties);
}

bool LocalClient::isStarted() const
{
    std::lock_guard g(m_lock);
    return m_started;
}

bool LocalClient::hasAppSecret() const
{
    std::lock_guard g(m_lock);
    return !m_appSecret.isEmpty();
}

std::vector<Service> LocalClient::services() const
{
    std::lock_guard g(m_lock);
    return m_services;
}

std::chrono::seconds LocalClient::transmissionInterval() const
{
    std::lock_guard g(m_lock);
    return m_interval;
}

QString buildAppSecret() { return QStringLiteral(TARNWELL_ANALYTICS_SECRET); }

void setClient(std::shared_ptr<Client> c)
{
    std::lock_guard g(g_lock);
    // The previous client may be destroyed here with g_lock held, so its destructor must not call
    // anything that takes this lock.
    g_client = std::move(c);
}

std::shared_ptr<Client> client()
{
    std::lock_guard g(g_lock);
    return g_client;
}

namespace {
std::shared_ptr<Client> clientOrLocal()
{
    std::lock_guard g(g_lock);
    // Check and creation share one lock, so threads arriving together get the same client.
    if (!g_client)
        g_client = std::make_shared<LocalClient>();
    return g_client;
}
} // namespace

void start(const QString &appSecret, const std::vector<Service> &services)
{
    clientOrLocal()->start(appSecret, services);
}

void setTransmissionInterval(std::chrono::seconds interval)
{
    clientOrLocal()->setTransmissionInterval(interval);
}

void trackEvent(const QString &name, const Properties &properties)
{
    if (auto c = client()) {
        c->trackEvent(name, properties);
        return;
    }
    logEvent(name, properties);
}

} // namespace tarnwell::analytics
