#pragma once
// An analytics client that records what it is sent; installed for its lifetime (the
// previous client comes back afterwards). Thread-safe.

#include <memory>
#include <mutex>
#include <vector>

#include "core/platform/analytics.h"

namespace tarnwell::test {

struct RecordedEvent {
    QString name;
    analytics::Properties properties;
    friend bool operator==(const RecordedEvent &, const RecordedEvent &) = default;
};

class RecordingAnalytics : public analytics::Client {
public:
    void start(const QString &appSecret, const std::vector<analytics::Service> &services) override;
    void setTransmissionInterval(std::chrono::seconds interval) override;
    void trackEvent(const QString &name, const analytics::Properties &properties) override;

    std::vector<RecordedEvent> events() const;
    int startCount() const;
    std::vector<analytics::Service> services() const;
    std::chrono::seconds transmissionInterval() const;
    // Whether start was given a non-empty secret (the secret itself is not kept).
    bool startedWithSecret() const;

private:
    mutable std::mutex m_lock;
    std::vector<RecordedEvent> m_events;
    int m_starts = 0;
    bool m_secret = false;
    std::vector<analytics::Service> m_services;
    std::chrono::seconds m_interval { 0 };
};

// Installs a fresh recorder for the scope.
class ScopedRecordingAnalytics {
public:
    ScopedRecordingAnalytics();
    ~ScopedRecordingAnalytics();
    RecordingAnalytics &operator*() const { return *m_recorder; }
    RecordingAnalytics *operator->() const { return m_recorder.get(); }

private:
    std::shared_ptr<RecordingAnalytics> m_recorder;
    std::shared_ptr<analytics::Client> m_previous;
};

} // namespace tarnwell::test
