#pragma once
// Usage events. The process has one client, installed at start-up; before that, and in
// tests that install none, events only become debug log lines. Any thread.

#include <memory>

#include <QMap>
#include <QString>

namespace tarnwell::analytics {

using Properties = QMap<QString, QString>;

class Client {
public:
    virtual ~Client() = default;
    virtual void trackEvent(const QString &name, const Properties &properties) = 0;
};

// Installs the client events go to (nullptr: log lines only).
void setClient(std::shared_ptr<Client> client);
std::shared_ptr<Client> client();

void trackEvent(const QString &name, const Properties &properties = {});

} // namespace tarnwell::analytics
