#pragma once
// Captures the log lines written while it lives, at every level, for assertions.
// Not for use from several tests at once (the default logger is process-wide).

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace tarnwell::test {

struct LoggedLine {
    spdlog::level::level_enum level;
    std::string message;
    std::string function;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    std::vector<LoggedLine> lines() const;
    // Lines whose message contains `text`.
    std::vector<LoggedLine> matching(const std::string &text) const;

private:
    class Sink;
    std::shared_ptr<Sink> m_sink;
    std::shared_ptr<spdlog::logger> m_previous;
};

} // namespace tarnwell::test
