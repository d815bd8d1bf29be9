#pragma once
// Labelled loggers for the application shell, with a pluggable handler and a one-time
// bootstrap of the handler factory. A Logger is a value owned by one object; its handler
// is called from whichever thread logs and must be thread-safe. Records below the
// handler's threshold never reach it. The rest of the code base logs through
// core/util/log.h directly.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>

#include <QString>

namespace tarnwell {

enum class LogLevel { trace, debug, info, notice, warning, error, critical };

using LogMetadata = std::map<QString, QString>;

// "[key: value, other: value]", keys in order.
QString describe(const LogMetadata &metadata);

class LogHandler {
public:
    virtual ~LogHandler() = default;

    virtual void log(LogLevel level, const QString &message, const LogMetadata &metadata,
        const char *file, const char *function, int line)
        = 0;

    virtual LogLevel logLevel() const = 0;
    virtual void setLogLevel(LogLevel level) = 0;

    virtual LogMetadata metadata() const = 0;
    virtual void setMetadata(LogMetadata metadata) = 0;
    std::optional<QString> metadataValue(const QString &key) const;
    // Absent removes the key.
    void setMetadataValue(const QString &key, const std::optional<QString> &value);
};

using LogHandlerFactory = std::function<std::unique_ptr<LogHandler>(const QString &label)>;

namespace LoggingSystem {
// Installs the factory for every logger made afterwards. Only the first call counts; later
// calls change nothing and return false. Before it, loggers write to the default back end.
bool bootstrap(LogHandlerFactory factory);
std::unique_ptr<LogHandler> makeHandler(const QString &label);
} // namespace LoggingSystem

class Logger {
public:
    // A logger whose handler comes from the bootstrapped factory.
    explicit Logger(QString label);
    Logger(QString label, std::unique_ptr<LogHandler> handler);

    const QString &label() const { return m_label; }
    LogHandler &handler() const { return *m_handler; }
    LogLevel logLevel() const { return m_handler->logLevel(); }
    // Whether a record at `level` reaches the handler: for messages costly to build.
    bool logs(LogLevel level) const { return level >= m_handler->logLevel(); }

    void log(LogLevel level, const QString &message, const LogMetadata &metadata = {},
        std::source_location where = std::source_location::current()) const;

#define TW_LOGGER_LEVEL(name)                                                                      \
    void name(const QString &message, const LogMetadata &metadata = {},                            \
        std::source_location where = std::source_location::current()) const                        \
    {                                                                                              \
        log(LogLevel::name, message, metadata, where);                                             \
    }
    TW_LOGGER_LEVEL(trace)
    TW_LOGGER_LEVEL(debug)
    TW_LOGGER_LEVEL(info)
    TW_LOGGER_LEVEL(notice)
    TW_LOGGER_LEVEL(warning)
    TW_LOGGER_LEVEL(error)
    TW_LOGGER_LEVEL(critical)
#undef TW_LOGGER_LEVEL

    // Trace records "entered" and "exited", carrying the location of these two functions.
    void entry() const;
    void exit() const;

private:
    QString m_label;
    std::unique_ptr<LogHandler> m_handler;
};

} // namespace tarnwell
