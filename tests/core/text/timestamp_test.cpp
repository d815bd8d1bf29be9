// Dates far from the epoch, as file systems record them (ext4 to 2446, tmpfs and btrfs to
// 64-bit seconds): held exactly, ordered, and at the ends of the range saturated.
#include "core/text/timestamp.h"

#include <limits>

#include <gtest/gtest.h>

#include "support/printers.h"

namespace tarnwell {
namespace {

using namespace std::chrono;

// The range under test is that of 64-bit seconds, so the rows at its ends also need a 64-bit
// tv_sec to pass through timespec unchanged.
constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinSeconds = std::numeric_limits<int64_t>::min();
// date -u -d '2300-06-13' +%s; date -u -d '0001-01-01' +%s
constexpr int64_t k2300 = 10'427'875'200;
constexpr int64_t kYearOne = -62'135'596'800;

// The expected nanoseconds lie in 0 to 999,999,999 and count forward from `seconds`, before the
// epoch as well.
struct PartsRow {
    friend void PrintTo(const PartsRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    Timestamp date;
    int64_t seconds;
    int32_t nanoseconds;
};

class TimestampPartsTest : public ::testing::TestWithParam<PartsRow> { };

TEST_P(TimestampPartsTest, WholeSecondsAndTheNanosecondsIntoThem)
{
    const PartsRow &row = GetParam();
    EXPECT_EQ(row.date.seconds(), row.seconds);
    EXPECT_EQ(row.date.nanoseconds(), row.nanoseconds);
    // The trip to timespec and back must lose nothing. POSIX wants tv_nsec within 0 to
    // 999,999,999, so a negative remainder would be wrong even if the total came out right.
    const struct timespec ts = toTimespec(row.date);
    EXPECT_EQ(ts.tv_sec, row.seconds);
    EXPECT_EQ(ts.tv_nsec, row.nanoseconds);
    EXPECT_EQ(timestampFrom(ts), row.date);
}

// Seconds are rounded down, not towards zero: -0.5 s is -1 s plus 500,000,000 ns, and -1,001 ms is
// -2 s plus 999,000,000 ns. Nanoseconds outside one second are carried the same way, so 5 s with
// 2,500,000,001 ns becomes 7 s and 500,000,001 ns, while 5 s with -1 ns becomes 4 s and
// 999,999,999 ns.
INSTANTIATE_TEST_SUITE_P(Rows, TimestampPartsTest,
    ::testing::Values(PartsRow { "Year2300", Timestamp(sys_days { 2300y / June / 13 }), k2300, 0 },
        PartsRow { "YearOne", Timestamp(sys_days { year { 1 } / January / 1 }), kYearOne, 0 },
        PartsRow { "NanosecondsOfAFarDate", timestampFrom(k2300, 999'999'999), k2300, 999'999'999 },
        PartsRow { "NanosecondsCarryIntoSeconds", timestampFrom(5, 2'500'000'001), 7, 500'000'001 },
        PartsRow { "NegativeNanosecondsBorrow", timestampFrom(5, -1), 4, 999'999'999 },
        PartsRow {
            "HalfASecondBeforeTheEpoch", Timestamp(nanoseconds(-500'000'000)), -1, 500'000'000 },
        PartsRow { "MillisecondsBeforeTheEpoch", Timestamp(milliseconds(-1'001)), -2, 999'000'000 },
        PartsRow { "LastSecondOfTheRange", timestampFrom(kMaxSeconds, 999'999'999), kMaxSeconds,
            999'999'999 },
        PartsRow { "FirstSecondOfTheRange", timestampFrom(kMinSeconds, 0), kMinSeconds, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TimestampTest, OrderFollowsTheSecondsThenTheNanoseconds)
{
    // The large nanosecond part on the later date shows that it cannot outweigh the seconds.
    EXPECT_LT(timestampFrom(kYearOne, 0), timestampFrom(-1, 999'999'999));
    EXPECT_LT(timestampFrom(-1, 999'999'999), Timestamp());
    EXPECT_LT(Timestamp(), timestampFrom(k2300, 0));
    EXPECT_LT(timestampFrom(k2300, 0), timestampFrom(k2300, 1));
    // Adding 12h to a date in whole days moves it by 12 * 3600 = 43,200 seconds.
    EXPECT_EQ(Timestamp(sys_days { 2300y / June / 13 } + 12h), timestampFrom(k2300 + 43'200, 0));
}

// The arithmetic is done while the row is built, so the test body has just two finished values to
// compare.
struct ArithmeticRow {
    friend void PrintTo(const ArithmeticRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    Timestamp result;
    Timestamp expected;
};

class TimestampArithmeticTest : public ::testing::TestWithParam<ArithmeticRow> { };

TEST_P(TimestampArithmeticTest, SaturatesAtTheEnds)
{
    EXPECT_EQ(GetParam().result, GetParam().expected);
}

// Results past either end stick to max() or min() instead of wrapping round, whether the overflow
// comes from adding, from subtracting a negative duration, from a nanosecond carry or from
// converting hours, where the largest count times 3600 does not fit 64 bits. The last row pins
// min() itself to kMinSeconds with no nanoseconds, since one second later must be exactly
// kMinSeconds + 1.
INSTANTIATE_TEST_SUITE_P(Rows, TimestampArithmeticTest,
    ::testing::Values(
        ArithmeticRow { "NanosecondCarriesAcrossASecond",
            timestampFrom(k2300, 999'999'999) + nanoseconds(1), timestampFrom(k2300 + 1, 0) },
        ArithmeticRow { "NanosecondBorrowsAcrossASecond",
            timestampFrom(kYearOne, 0) - nanoseconds(1), timestampFrom(kYearOne - 1, 999'999'999) },
        ArithmeticRow {
            "PastTheLastNanosecond", Timestamp::max() + nanoseconds(1), Timestamp::max() },
        ArithmeticRow {
            "BeforeTheFirstNanosecond", Timestamp::min() - nanoseconds(1), Timestamp::min() },
        ArithmeticRow {
            "HoursPastTheEnd", timestampFrom(kMaxSeconds - 10, 0) + hours(1), Timestamp::max() },
        ArithmeticRow {
            "NegativeDurationPastTheStart", Timestamp::min() + seconds(-1), Timestamp::min() },
        ArithmeticRow {
            "SubtractingANegativeDuration", Timestamp::max() - seconds(-1), Timestamp::max() },
        ArithmeticRow { "CarryBeyondTheLastSecond", timestampFrom(kMaxSeconds, 1'000'000'000),
            Timestamp::max() },
        ArithmeticRow { "DurationTooLongForSeconds",
            Timestamp(hours(std::numeric_limits<int64_t>::max())), Timestamp::max() },
        ArithmeticRow { "WithinTheRangeNothingSaturates", Timestamp::min() + seconds(1),
            timestampFrom(kMinSeconds + 1, 0) }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
