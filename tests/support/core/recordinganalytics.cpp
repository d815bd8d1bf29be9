/*
 * Takes the place of the analytics client and keeps what it is given in memory, sending nothing.
 * One mutex guards all the state and the getters return copies, so tracking and the test's reads
 * may happen on different threads. Events and the start count add up, while the services, interval
 * and secret flag reflect only the latest call.
 */
#include "support/recordinganalytics.h"

namespace tarnwell::test {

void RecordingAnalytics::start(
    const QString &appSecret, const std::vector<analytics::Service> &services)
{
    std::lock_guard g(m_lock);
    ++m_starts;
    // Keeps only whether a secret was given, not its text.
    m_secret = !appSecret.isEmpty();
    m_services = services;
}

void RecordingAnalytics::setTransmissionInterval(std::chrono::seconds interval)
{
    std::lock_guard g(m_lock);
    m_interval = interval;
}

void RecordingAnalytics::trackEvent(const QString &name, const analytics::Properties &properties)
{
    std::lock_guard g(m_lock);
    m_events.push_back({ name, properties });
}

std::vector<RecordedEvent> RecordingAnalytics::events() const
{
    std::lock_guard g(m_lock);
    return m_events;
}

int RecordingAnalytics::startCount() const
{
    std::lock_guard g(m_lock);
    return m_starts;
}

std::vector<analytics::Service> RecordingAnalytics::services() const
{
    std::lock_guard g(m_lock);
    return m_services;
}

std::chrono::seconds RecordingAnalytics::transmissionInterval() const
{
    std::lock_guard g(m_lock);
    return m_interval;
}

bool RecordingAnalytics::startedWithSecret() const
{
    std::lock_guard g(m_lock);
    return m_secret;
}

ScopedRecordingAnalytics::ScopedRecordingAnalytics()
    : m_recorder(std::make_shared<RecordingAnalytics>())
    , m_previous(analytics::client())
{
    analytics::setClient(m_recorder);
}

ScopedRecordingAnalytics::~ScopedRecordingAnalytics() { analytics::setClient(m_previous); }

} // namespace tarnwell::test
