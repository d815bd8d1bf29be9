#pragma once
// Usage events and crash reporting. The process has one client: a local one that turns
// events into debug log lines (there is no transport). It is started once when launching
// finishes, with the app secret (a build setting, empty by default, never logged or shown)
// and its services; nothing is read back. Before a client is installed, events only become
// debug log lines. Tests install a recording client. Any thread.

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <QMap>
#include <QString>

namespace tarnwell::analytics {

using Properties = QMap<QString, QString>;

enum class Service { crashes, analytics };
QString name(Service service);

class Client {
public:
    virtual ~Client() = default;
    virtual void start(const QString &appSecret, const std::vector<Service> &services)
    {
        (void)appSecret;
        (void)services;
    }
    virtual void setTransmissionInterval(std::chrono::seconds interval) { (void)interval; }
    virtual void trackEvent(const QString &name, const Properties &properties) = 0;
};

// The client of the process: events become debug log lines. Thread-safe.
class LocalClient : public Client {
public:
    void start(const QString &appSecret, const std::vector<Service> &services) override;
    void setTransmissionInterval(std::chrono::seconds interval) override;
    void trackEvent(const QString &name, const Properties &properties) override;

    bool isStarted() const;
    bool hasAppSecret() const;
    std::vector<Service> services() const;
    std::chrono::seconds transmissionInterval() const;

private:
    mutable std::mutex m_lock;
    bool m_started = false;
    QString m_appSecret;
    std::vector<Service> m_services;
    std::chrono::seconds m_interval { 60 };
};

// The app secret the build was configured with (may be empty).
QString buildAppSecret();

// Installs the client events go to (nullptr: log lines only).
void setClient(std::shared_ptr<Client> client);
std::shared_ptr<Client> client();

// Starts the installed client, installing a LocalClient first when there is none.
void start(const QString &appSecret, const std::vector<Service> &services);
void setTransmissionInterval(std::chrono::seconds interval);

void trackEvent(const QString &name, const Properties &properties = {});

// "[key: value, ...]" for log lines.
QString describe(const Properties &properties);

} // namespace tarnwell::analytics
