#pragma once
// The front-end handler of the program: forwards labelled loggers' records to the spdlog
// back end (the default logger unless one is given) with the caller's file, function and
// line. Its threshold follows the lowest level the back end records when it is made.
// Holds no lock of its own; the back end orders and writes records. Any thread.

#include <memory>

#include <spdlog/common.h>

#include "core/platform/logger.h"

namespace spdlog {
class logger;
}

namespace tarnwell {

class VellumLogHandler : public LogHandler {
public:
    VellumLogHandler(
        QString label, LogMetadata metadata, std::shared_ptr<spdlog::logger> backEnd = nullptr);

    static spdlog::level::level_enum backEndLevel(LogLevel level);
    // The front-end threshold matching the lowest level a back end records.
    static LogLevel thresholdFor(spdlog::level::level_enum lowest);
    // The record text: the message, then " :: " and the call's metadata when there is any.
    static QString recordText(const QString &message, const LogMetadata &metadata);

    void log(LogLevel level, const QString &message, const LogMetadata &metadata, const char *file,
        const char *function, int line) override;

    LogLevel logLevel() const override { return m_logLevel; }
    void setLogLevel(LogLevel level) override { m_logLevel = level; }
    LogMetadata metadata() const override { return m_metadata; }
    void setMetadata(LogMetadata metadata) override { m_metadata = std::move(metadata); }

    const QString &label() const { return m_label; }

private:
    std::shared_ptr<spdlog::logger> backEnd() const;

    QString m_label;
    LogMetadata m_metadata;
    LogLevel m_logLevel;
    std::shared_ptr<spdlog::logger> m_backEnd;
};

} // namespace tarnwell
