/*
 * Captures log messages by making a logger with an in-memory sink spdlog's default, and puts the
 * earlier default back on destruction. Messages sent through other logger objects do not arrive
 * here.
 */
#include "support/logcapture.h"

#include <mutex>

#include <spdlog/sinks/base_sink.h>

namespace tarnwell::test {

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LoggedLine> lines;
    // The base class keeps its own mutex protected, so LogCapture takes this one to read while
    // other threads log.
    mutable std::mutex linesLock;

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        std::lock_guard g(linesLock);
        // The payload is a view without a terminating null, so it is copied by length; funcname is
        // null for calls without a source location.
        lines.push_back({ msg.level, std::string(msg.payload.data(), msg.payload.size()),
            msg.source.funcname ? msg.source.funcname : "" });
    }
    void flush_() override { }
};

LogCapture::LogCapture()
    : m_sink(std::make_shared<Sink>())
    , m_previous(spdlog::default_logger())
{
    auto logger = std::make_shared<spdlog::logger>("capture", m_sink);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture() { spdlog::set_default_logger(m_previous); }

std::vector<LoggedLine> LogCapture::lines() const
{
    std::lock_guard g(m_sink->linesLock);
    return m_sink->lines;
}

std::vector<LoggedLine> LogCapture::matching(const std::string &text) const
{
    std::vector<LoggedLine> out;
    for (const auto &l : lines()) {
        if (l.message.find(text) != std::string::npos)
            out.push_back(l);
    }
    return out;
}

} // namespace tarnwell::test
