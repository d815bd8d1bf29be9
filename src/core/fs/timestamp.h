/*
 * Converts between a pair of seconds and nanoseconds, a timespec and one signed nanosecond count,
 * without rounding.
 */
#pragma once
// Dates of items: nanoseconds since the epoch, compared and round-tripped exactly.

#include <chrono>
#include <cstdint>

#include <sys/stat.h>

namespace tarnwell {

using Timestamp = std::chrono::sys_time<std::chrono::nanoseconds>;

inline Timestamp timestampFrom(int64_t seconds, int64_t nanoseconds)
{
    return Timestamp(std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds));
}

inline Timestamp timestampFrom(const struct timespec &ts)
{
    return timestampFrom(ts.tv_sec, ts.tv_nsec);
}

inline struct timespec toTimespec(Timestamp t)
{
    const auto ns = t.time_since_epoch().count();
    auto sec = ns / 1'000'000'000;
    auto rem = ns % 1'000'000'000;
    // Division truncates towards zero, so a time before the epoch can leave a negative remainder,
    // which tv_nsec may not hold: -1 ns gives 0 and -1, corrected to -1 s and 999,999,999 ns.
    if (rem < 0) {
        rem += 1'000'000'000;
        --sec;
    }
    return { static_cast<time_t>(sec), static_cast<long>(rem) };
}

inline int64_t nanosecondsSinceEpoch(Timestamp t) { return t.time_since_epoch().count(); }

} // namespace tarnwell
