/*
 * Writes each log record to the file of the local day it is stamped with. The constructor opens
 * the current day's file; after that sink_it_ compares each record's day with the remembered one
 * and calls open when they differ. Descriptor and day are then touched only under the base sink's
 * lock.
 */
#include "core/platform/dailylogsink.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/details/os.h>

#include "core/platform/privatefiles.h"

namespace tarnwell {

DailyLogSink::DailyLogSink(QByteArray folder, QByteArray base)
    : m_folder(std::move(folder))
    , m_base(std::move(base))
{
    open(spdlog::details::os::localtime());
}

// Descriptor and day are replaced only after both steps succeed: a throw leaves the old ones, so
// the next record of the new day tries again.
void DailyLogSink::open(const std::tm &day)
{
    char date[48]; // room for any int the fields may hold
    std::snprintf(
        date, sizeof date, "_%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    const QByteArray name = m_folder + '/' + m_base + date + ".log";
    if (auto made = privatefiles::makeFile(name); !made)
        throw spdlog::spdlog_ex("cannot open the log file " + name.toStdString() + ": "
            + made.error().message.toStdString());
    Fd file(::open(name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid())
        throw spdlog::spdlog_ex("cannot open the log file " + name.toStdString(), errno);
    m_file = std::move(file);
    m_year = day.tm_year;
    m_yearDay = day.tm_yday;
}

void DailyLogSink::sink_it_(const spdlog::details::log_msg &message)
{
    // The record's own time decides, not the clock: one stamped 23:59:59 but written after
    // midnight still belongs to the earlier day's file.
    const std::tm day = spdlog::details::os::localtime(spdlog::log_clock::to_time_t(message.time));
    if (day.tm_year != m_year || day.tm_yday != m_yearDay)
        open(day);
    spdlog::memory_buf_t record;
    formatter_->format(message, record);
    // One call for the whole record; only a short write (a full disk) needs another.
    const char *at = record.data();
    size_t left = record.size();
    while (left > 0) {
        const ssize_t written = ::write(m_file.get(), at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw spdlog::spdlog_ex("cannot write the log file", errno);
        // After 50 of 120 bytes, the next call writes the remaining 70 from byte 50.
        at += written;
        left -= size_t(written);
    }
}

} // namespace tarnwell
