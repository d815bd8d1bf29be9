#pragma once
// A log file per local day, "<base>_YYYY-MM-DD.log" in its folder, as spdlog's daily files
// name them. Each record goes to the file in one write(2) on a descriptor opened for
// appending, with nothing held back in a buffer: a killed process leaves whole lines, where
// a buffered file ended in half a record that the next start wrote on after. Files are the
// user's alone (0600; an existing one is closed to others when it is opened). Any thread
// (spdlog's sink lock).

#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include <QByteArray>

#include "core/util/fd.h"

namespace tarnwell {

class DailyLogSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Opens today's file; throws spdlog::spdlog_ex when it cannot.
    DailyLogSink(QByteArray folder, QByteArray base);

protected:
    void sink_it_(const spdlog::details::log_msg &message) override;
    void flush_() override { }

private:
    void open(const std::tm &day);

    QByteArray m_folder;
    QByteArray m_base;
    Fd m_file;
    int m_year = -1;
    int m_yearDay = -1;
};

} // namespace tarnwell
