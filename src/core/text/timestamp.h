#pragma once
// Dates of items: whole seconds since the epoch and the nanoseconds into that second, kept
// apart, so that every date a file system can record (64-bit seconds) is held, compared and
// written back exactly. Arithmetic saturates at the ends of that range instead of wrapping
// around to a date on the other side. Values; any thread.

#include <chrono>
#include <compare>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <sys/stat.h>

namespace tarnwell {

class Timestamp {
public:
    static constexpr int64_t kNanosPerSecond = 1'000'000'000;

    // The epoch.
    constexpr Timestamp() = default;
    // A time point of the system clock, exactly.
    template <typename Duration>
    constexpr Timestamp(std::chrono::sys_time<Duration> time)
        : Timestamp(time.time_since_epoch())
    { }
    // `sinceEpoch` after the epoch (before it when negative), exactly.
    template <typename Rep, typename Period>
    constexpr explicit Timestamp(std::chrono::duration<Rep, Period> sinceEpoch)
        : Timestamp(parts(sinceEpoch))
    { }

    // The date `seconds` + `nanoseconds` after the epoch; nanoseconds outside one second
    // carry into the seconds.
    static constexpr Timestamp fromParts(int64_t seconds, int64_t nanoseconds)
    {
        int64_t carry = nanoseconds / kNanosPerSecond;
        int64_t rest = nanoseconds % kNanosPerSecond;
        if (rest < 0) {
            rest += kNanosPerSecond;
            --carry;
        }
        int64_t sum = 0;
        if (__builtin_add_overflow(seconds, carry, &sum))
            return carry > 0 ? max() : min();
        return Timestamp(sum, static_cast<int32_t>(rest));
    }

    static constexpr Timestamp min() { return Timestamp(std::numeric_limits<int64_t>::min(), 0); }
    static constexpr Timestamp max()
    {
        return Timestamp(std::numeric_limits<int64_t>::max(), kNanosPerSecond - 1);
    }

    // Whole seconds since the epoch, rounded down: -1 for half a second before it.
    constexpr int64_t seconds() const { return m_seconds; }
    // The nanoseconds into that second, 0 to 999,999,999.
    constexpr int32_t nanoseconds() const { return m_nanoseconds; }

    template <typename Rep, typename Period>
    constexpr Timestamp &operator+=(std::chrono::duration<Rep, Period> d)
    {
        return *this = plus(*this, parts(d), false);
    }
    template <typename Rep, typename Period>
    constexpr Timestamp &operator-=(std::chrono::duration<Rep, Period> d)
    {
        return *this = plus(*this, parts(d), true);
    }
    template <typename Rep, typename Period>
    friend constexpr Timestamp operator+(Timestamp t, std::chrono::duration<Rep, Period> d)
    {
        return t += d;
    }
    template <typename Rep, typename Period>
    friend constexpr Timestamp operator-(Timestamp t, std::chrono::duration<Rep, Period> d)
    {
        return t -= d;
    }

    friend constexpr bool operator==(const Timestamp &, const Timestamp &) = default;
    friend constexpr std::strong_ordering operator<=>(const Timestamp &, const Timestamp &)
        = default;

private:
    constexpr Timestamp(int64_t seconds, int32_t nanoseconds)
        : m_seconds(seconds)
        , m_nanoseconds(nanoseconds)
    { }

    // A duration split into whole seconds (rounded down) and the nanoseconds left.
    template <typename Rep, typename Period>
    static constexpr Timestamp parts(std::chrono::duration<Rep, Period> d)
    {
        static_assert(std::is_integral_v<Rep> && std::is_signed_v<Rep> && sizeof(Rep) <= 8,
            "a count of whole units");
        const int64_t count = d.count();
        if constexpr (Period::den == 1) {
            int64_t seconds = 0;
            if (__builtin_mul_overflow(count, int64_t(Period::num), &seconds))
                return count > 0 ? max() : min();
            return Timestamp(seconds, 0);
        } else {
            static_assert(Period::num == 1 && kNanosPerSecond % Period::den == 0,
                "a unit that divides a second into nanoseconds");
            int64_t seconds = count / Period::den;
            int64_t rest = count % Period::den;
            if (rest < 0) {
                rest += Period::den;
                --seconds;
            }
            return Timestamp(seconds, static_cast<int32_t>(rest * (kNanosPerSecond / Period::den)));
        }
    }

    // a + b, or a - b; the ends of the range hold.
    static constexpr Timestamp plus(Timestamp a, Timestamp b, bool subtract)
    {
        int64_t seconds = 0;
        int64_t nanos = 0;
        bool over = false;
        if (subtract) {
            over = __builtin_sub_overflow(a.m_seconds, b.m_seconds, &seconds);
            nanos = int64_t(a.m_nanoseconds) - b.m_nanoseconds;
            if (!over && nanos < 0) {
                nanos += kNanosPerSecond;
                over = __builtin_sub_overflow(seconds, int64_t(1), &seconds);
            }
        } else {
            over = __builtin_add_overflow(a.m_seconds, b.m_seconds, &seconds);
            nanos = int64_t(a.m_nanoseconds) + b.m_nanoseconds;
            if (!over && nanos >= kNanosPerSecond) {
                nanos -= kNanosPerSecond;
                over = __builtin_add_overflow(seconds, int64_t(1), &seconds);
            }
        }
        if (over) {
            const bool later = subtract ? b.m_seconds < 0 : b.m_seconds >= 0;
            return later ? max() : min();
        }
        return Timestamp(seconds, static_cast<int32_t>(nanos));
    }

    int64_t m_seconds = 0;
    int32_t m_nanoseconds = 0;
};

inline constexpr Timestamp timestampFrom(int64_t seconds, int64_t nanoseconds)
{
    return Timestamp::fromParts(seconds, nanoseconds);
}

inline Timestamp timestampFrom(const struct timespec &ts)
{
    return timestampFrom(ts.tv_sec, ts.tv_nsec);
}

inline struct timespec toTimespec(Timestamp t)
{
    static_assert(sizeof(time_t) == sizeof(int64_t), "64-bit seconds");
    return { static_cast<time_t>(t.seconds()), static_cast<long>(t.nanoseconds()) };
}

} // namespace tarnwell
