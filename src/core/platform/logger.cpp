#include "core/platform/logger.h"

#include <mutex>

#include <QStringList>

#include "core/platform/vellumloghandler.h"

namespace tarnwell {

QString describe(const LogMetadata &metadata)
{
    QStringList parts;
    for (const auto &[key, value] : metadata)
        parts << key + QStringLiteral(": ") + value;
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

std::optional<QString> LogHandler::metadataValue(const QString &key) const
{
    const LogMetadata all = metadata();
    const auto it = all.find(key);
    if (it == all.end())
        return std::nullopt;
    return it->second;
}

void LogHandler::setMetadataValue(const QString &key, const std::optional<QString> &value)
{
    LogMetadata all = metadata();
    if (value)
        all[key] = *value;
    else
        all.erase(key);
    setMetadata(std::move(all));
}

namespace LoggingSystem {

namespace {
std::mutex g_factoryLock;
bool g_bootstrapped = false;
LogHandlerFactory g_factory;
} // namespace

bool bootstrap(LogHandlerFactory factory)
{
    std::lock_guard g(g_factoryLock);
    if (g_bootstrapped)
        return false;
    g_bootstrapped = true;
    g_factory = std::move(factory);
    return true;
}

std::unique_ptr<LogHandler> makeHandler(const QString &label)
{
    LogHandlerFactory factory;
    {
        std::lock_guard g(g_factoryLock);
        factory = g_factory;
    }
    if (factory) {
        if (auto handler = factory(label))
            return handler;
    }
    return std::make_unique<VellumLogHandler>(label, LogMetadata{});
}

} // namespace LoggingSystem

Logger::Logger(QString label) : Logger(label, LoggingSystem::makeHandler(label)) {}

Logger::Logger(QString label, std::unique_ptr<LogHandler> handler)
    : m_label(std::move(label)), m_handler(std::move(handler))
{
}

void Logger::log(LogLevel level, const QString &message, const LogMetadata &metadata,
                 std::source_location where) const
{
    if (level < m_handler->logLevel())
        return;
    m_handler->log(level, message, metadata, where.file_name(), where.function_name(),
                   static_cast<int>(where.line()));
}

void Logger::entry() const { log(LogLevel::trace, QStringLiteral("entered")); }

void Logger::exit() const { log(LogLevel::trace, QStringLiteral("exited")); }

} // namespace tarnwell
