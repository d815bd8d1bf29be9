/*
 * Passes records from labelled loggers to a handler that is fixed when the logger is made.
 * LoggingSystem holds one process-wide factory under a lock, and makeHandler asks it for a handler
 * or falls back to VellumLogHandler. Loggers made before bootstrap therefore keep the handler they
 * already have.
 */
#include "core/platform/logger.h"

#include <mutex>
#include <string>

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
    // The map is returned by value, so it needs a local to keep the iterator valid.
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
    // Even an empty factory uses up the one call; makeHandler then takes the default.
    g_bootstrapped = true;
    g_factory = std::move(factory);
    return true;
}

std::unique_ptr<LogHandler> makeHandler(const QString &label)
{
    // The factory is copied and runs outside the lock, so it may itself make loggers without
    // deadlock.
    LogHandlerFactory factory;
    {
        std::lock_guard g(g_factoryLock);
        factory = g_factory;
    }
    if (factory) {
        if (auto handler = factory(label))
            return handler;
    }
    return std::make_unique<VellumLogHandler>(label, LogMetadata {});
}

} // namespace LoggingSystem

// Both arguments read label and their evaluation order is unspecified, so it must not be moved
// here.
Logger::Logger(QString label)
    : Logger(label, LoggingSystem::makeHandler(label))
{ }

Logger::Logger(QString label, std::unique_ptr<LogHandler> handler)
    : m_label(std::move(label))
    , m_handler(std::move(handler))
{ }

namespace {
// "void ns::Class::method(int) const" becomes "ns::Class::method", as records of the rest
// of the code name their function without its signature.
std::string functionName(const char *signature)
{
    std::string name(signature);
    if (const auto paren = name.find('('); paren != std::string::npos)
        name.erase(paren);
    // The parameter list must be gone by now, or the last space could be one inside it or before a
    // trailing const.
    if (const auto space = name.rfind(' '); space != std::string::npos)
        name.erase(0, space + 1);
    return name;
}
} // namespace

void Logger::log(LogLevel level, const QString &message, const LogMetadata &metadata,
    std::source_location where) const
{
    // The comparison relies on LogLevel being declared from least to most severe.
    if (level < m_handler->logLevel())
        return;
    const std::string function = functionName(where.function_name());
    m_handler->log(level, message, metadata, where.file_name(), function.c_str(),
        static_cast<int>(where.line()));
}

void Logger::entry() const { log(LogLevel::trace, QStringLiteral("entered")); }

void Logger::exit() const { log(LogLevel::trace, QStringLiteral("exited")); }

} // namespace tarnwell
