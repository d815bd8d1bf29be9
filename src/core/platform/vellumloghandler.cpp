/*
 * Passes front-end log records to an spdlog logger. The constructor turns the back end's level
 * into a front-end threshold, and log() maps each record's level the other way, asks the logger
 * whether it wants it, and only then builds the text.
 */
#include "core/platform/vellumloghandler.h"

#include <spdlog/spdlog.h>

namespace tarnwell {

VellumLogHandler::VellumLogHandler(
    QString label, LogMetadata metadata, std::shared_ptr<spdlog::logger> backEnd)
    : m_label(std::move(label))
    , m_metadata(std::move(metadata))
    , m_backEnd(std::move(backEnd))
{
    // "this->" is needed because the parameter of the same name hides the method and has already
    // been moved from.
    m_logLevel = thresholdFor(this->backEnd()->level());
}

std::shared_ptr<spdlog::logger> VellumLogHandler::backEnd() const
{
    // Looked up on each call, so a default logger replaced later is used from then on.
    return m_backEnd ? m_backEnd : spdlog::default_logger();
}

spdlog::level::level_enum VellumLogHandler::backEndLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return spdlog::level::trace;
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
    // spdlog has no notice level, so notice is recorded as info.
    case LogLevel::notice:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
    case LogLevel::critical:
        break;
    }
    return spdlog::level::err;
}

LogLevel VellumLogHandler::thresholdFor(spdlog::level::level_enum lowest)
{
    switch (lowest) {
    case spdlog::level::trace:
        return LogLevel::trace;
    case spdlog::level::debug:
        return LogLevel::debug;
    case spdlog::level::info:
        return LogLevel::info;
    case spdlog::level::warn:
        return LogLevel::warning;
    default:
        // error, critical, and a back end with no log at all
        return LogLevel::error;
    }
}

QString VellumLogHandler::recordText(const QString &message, const LogMetadata &metadata)
{
    if (metadata.empty())
        return message;
    return message + QStringLiteral(" :: ") + describe(metadata);
}

void VellumLogHandler::log(LogLevel level, const QString &message, const LogMetadata &metadata,
    const char *file, const char *function, int line)
{
    const auto logger = backEnd();
    const auto severity = backEndLevel(level);
    // Tested before the text is built, to spare dropped records the conversion.
    if (!logger->should_log(severity))
        return;
    // Must stay a named local, since the view below points into its bytes. Passed as a view, the
    // text is not a format string, so braces in a message stay as they are.
    const QByteArray text = recordText(message, metadata).toUtf8();
    logger->log(spdlog::source_loc { file, line, function }, severity,
        spdlog::string_view_t(text.constData(), static_cast<size_t>(text.size())));
}

} // namespace tarnwell
