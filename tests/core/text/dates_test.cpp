#include "core/text/dates.h"

#include <memory>

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include "core/text/icustring.h"
#include "core/text/locale.h"
#include "core/text/timestamptype.h"

namespace tarnwell {
namespace {

using namespace std::chrono;

// An instant given as UTC wall time.
Timestamp utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int64_t ns = 0)
{
    return Timestamp(sys_days { year { y } / month { mo } / day { d } } + hours { h }
               + minutes { mi } + seconds { s })
        + nanoseconds { ns };
}

// Five hours behind UTC in winter and four in summer; its two clock changes give the gap and the
// overlap tested below.
constexpr const char *kNewYork = "America/New_York";

struct ComponentRow {
    friend void PrintTo(const ComponentRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    Timestamp date;
    CalendarComponent component;
    int64_t value;
};

class DateComponentTest : public ::testing::TestWithParam<ComponentRow> { };

TEST_P(DateComponentTest, ValueInTheCurrentTimeZone)
{
    // Lasts until the end of the scope, so it must be in place before any dates:: call.
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kNewYork));
    EXPECT_EQ(dates::value(GetParam().date, GetParam().component), GetParam().value);
}

// The local rows rest on the offset: 1 January 2024, 01:00 UTC, less five hours is 31 December
// 2023, 20:00, hence year 2023, month 12, quarter 4 and hour 20. Weekdays count from Sunday as 1,
// so Monday is 2. One nanosecond before the epoch lies in the second that starts at -1 s, which
// makes it second 59 with 999999999 ns, not second 0 with a negative fraction.
INSTANTIATE_TEST_SUITE_P(Rows, DateComponentTest,
    ::testing::Values(
        // 1 January, 05:00 UTC, is 1 January, midnight, in New York.
        ComponentRow { "MonthOfFirstJanuary", utc(2024, 1, 1, 5), CalendarComponent::month, 1 },
        ComponentRow { "QuarterOfFirstJanuary", utc(2024, 1, 1, 5), CalendarComponent::quarter, 1 },
        ComponentRow { "DayOfFirstJanuary", utc(2024, 1, 1, 5), CalendarComponent::day, 1 },
        ComponentRow { "WeekdayIsMonday", utc(2024, 1, 1, 5), CalendarComponent::weekday, 2 },
        // Four hours earlier it is still the old year there.
        ComponentRow { "LocalYear", utc(2024, 1, 1, 1), CalendarComponent::year, 2023 },
        ComponentRow { "LocalMonth", utc(2024, 1, 1, 1), CalendarComponent::month, 12 },
        ComponentRow { "LocalQuarter", utc(2024, 1, 1, 1), CalendarComponent::quarter, 4 },
        ComponentRow { "LocalHour", utc(2024, 1, 1, 1), CalendarComponent::hour, 20 },
        ComponentRow {
            "EndOfMarchIsFirstQuarter", utc(2024, 3, 31, 12), CalendarComponent::quarter, 1 },
        ComponentRow { "AprilIsSecondQuarter", utc(2024, 4, 1, 12), CalendarComponent::quarter, 2 },
        ComponentRow {
            "SeptemberIsThirdQuarter", utc(2024, 9, 30, 12), CalendarComponent::quarter, 3 },
        ComponentRow {
            "OctoberIsFourthQuarter", utc(2024, 10, 1, 12), CalendarComponent::quarter, 4 },
        ComponentRow { "Nanoseconds", utc(2024, 3, 5, 12, 34, 56, 123456789),
            CalendarComponent::nanosecond, 123456789 },
        ComponentRow { "SecondBesideNanoseconds", utc(2024, 3, 5, 12, 34, 56, 999999999),
            CalendarComponent::second, 56 },
        // Just before the epoch: the fraction counts up from the start of the second.
        ComponentRow { "NanosecondsBeforeTheEpoch", Timestamp(nanoseconds(-1)),
            CalendarComponent::nanosecond, 999999999 },
        ComponentRow {
            "SecondBeforeTheEpoch", Timestamp(nanoseconds(-1)), CalendarComponent::second, 59 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DateComponentsTest, AllComponentsInOrderAndEachHasItsValue)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kNewYork));
    const std::vector<CalendarComponent> expected { CalendarComponent::nanosecond,
        CalendarComponent::second, CalendarComponent::minute, CalendarComponent::hour,
        CalendarComponent::day, CalendarComponent::month, CalendarComponent::year,
        CalendarComponent::yearForWeekOfYear, CalendarComponent::weekOfYear,
        CalendarComponent::weekday, CalendarComponent::quarter, CalendarComponent::weekdayOrdinal,
        CalendarComponent::weekOfMonth };
    // The order matters too, not just the members.
    EXPECT_EQ(dates::allComponents(), expected);
    // As many in the set as in the list means that no component is listed twice.
    EXPECT_EQ(dates::allComponentsSet().size(), expected.size());

    // Friday 5 July 2024, 14:03:09.5 in New York.
    const auto c = dates::components(utc(2024, 7, 5, 18, 3, 9, 500000000));
    // at() throws for a component that is absent, so these lines also check that it is there.
    EXPECT_EQ(c.at(CalendarComponent::year), 2024);
    EXPECT_EQ(c.at(CalendarComponent::month), 7);
    EXPECT_EQ(c.at(CalendarComponent::day), 5);
    EXPECT_EQ(c.at(CalendarComponent::hour), 14);
    EXPECT_EQ(c.at(CalendarComponent::minute), 3);
    EXPECT_EQ(c.at(CalendarComponent::second), 9);
    EXPECT_EQ(c.at(CalendarComponent::nanosecond), 500000000);
    // Friday is 6 when Sunday is 1.
    EXPECT_EQ(c.at(CalendarComponent::weekday), 6);
    // The 5th falls within the first seven days, so this is the month's first Friday.
    EXPECT_EQ(c.at(CalendarComponent::weekdayOrdinal), 1);
    EXPECT_EQ(c.at(CalendarComponent::quarter), 3);
    EXPECT_EQ(dates::quarter(utc(2024, 7, 5, 18)), std::optional<int64_t>(3));
}

struct AtTimeRow {
    friend void PrintTo(const AtTimeRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    Timestamp date;
    int hour, minute, second;
    std::optional<Timestamp> result;
};

class DateAtTimeTest : public ::testing::TestWithParam<AtTimeRow> { };

TEST_P(DateAtTimeTest, SameDayAtAnotherTime)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kNewYork));
    const auto &row = GetParam();
    EXPECT_EQ(dates::atTime(row.date, row.hour, row.minute, row.second), row.result);
}

// In the gap, 2:30 becomes 3:00 EDT, which is 07:00 UTC; the half hour isn't carried along. In the
// overlap the first 1:30 is still EDT, so 1:30 + 4 h = 05:30 UTC. For the local day, 2 June
// 02:15:42 UTC is 1 June 22:15:42 in New York, and 23:59:59 there is 2 June 03:59:59 UTC. Just
// before the epoch it is 31 December 1969 there; noon is 17:00 UTC, seven hours before the epoch,
// plus the kept fraction.
INSTANTIATE_TEST_SUITE_P(Rows, DateAtTimeTest,
    ::testing::Values(
        // 10 March 2024: New York's clocks go from 2:00 EST to 3:00 EDT; 2:30 does not exist.
        AtTimeRow {
            "SkippedTimeMovesToTheNextValid", utc(2024, 3, 10, 16), 2, 30, 0, utc(2024, 3, 10, 7) },
        AtTimeRow { "BeforeTheGap", utc(2024, 3, 10, 16), 1, 59, 59, utc(2024, 3, 10, 6, 59, 59) },
        AtTimeRow { "AfterTheGap", utc(2024, 3, 10, 16), 3, 0, 0, utc(2024, 3, 10, 7) },
        // 3 November 2024: clocks go back from 2:00 EDT to 1:00 EST; 1:30 happens twice.
        AtTimeRow {
            "RepeatedTimeTakesTheFirst", utc(2024, 11, 3, 16), 1, 30, 0, utc(2024, 11, 3, 5, 30) },
        // Asked from the second 1:30 itself, still the first.
        AtTimeRow { "RepeatedTimeFromTheSecondOccurrence", utc(2024, 11, 3, 6, 30), 1, 30, 0,
            utc(2024, 11, 3, 5, 30) },
        AtTimeRow { "AfterTheOverlap", utc(2024, 11, 3, 16), 2, 0, 0, utc(2024, 11, 3, 7) },
        // The local day, not the UTC one; the fraction of the second is kept.
        AtTimeRow { "LocalDayAndFractionKept", utc(2024, 6, 2, 2, 15, 42, 987654321), 23, 59, 59,
            utc(2024, 6, 2, 3, 59, 59, 987654321) },
        AtTimeRow { "Midnight", utc(2024, 6, 1, 12), 0, 0, 0, utc(2024, 6, 1, 4) },
        AtTimeRow { "BeforeTheEpoch", Timestamp(nanoseconds(-1)), 12, 0, 0,
            Timestamp(-hours(7) + nanoseconds(999999999)) },
        AtTimeRow { "HourTooLarge", utc(2024, 6, 1, 12), 24, 0, 0, std::nullopt },
        AtTimeRow { "HourNegative", utc(2024, 6, 1, 12), -1, 0, 0, std::nullopt },
        AtTimeRow { "MinuteTooLarge", utc(2024, 6, 1, 12), 12, 60, 0, std::nullopt },
        AtTimeRow { "SecondTooLarge", utc(2024, 6, 1, 12), 12, 0, 60, std::nullopt },
        AtTimeRow { "SecondNegative", utc(2024, 6, 1, 12), 12, 0, -1, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

// The expected text comes from ICU's own formatter for the same locale, zone and styles, so
// the test holds whatever spaces and punctuation the ICU data uses.
QString icuText(Timestamp date, const char *locale, const char *zone,
    icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, icu::Locale(locale)));
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(date.seconds()) * 1000.0
            + static_cast<UDate>(date.nanoseconds() / 1'000'000),
        text);
    return icu_text::toQString(text);
}

struct StringRow {
    friend void PrintTo(const StringRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *locale;
    const char *zone;
    DateStyle dateStyle;
    DateStyle timeStyle;
    icu::DateFormat::EStyle icuDate;
    icu::DateFormat::EStyle icuTime;
};

class DateStringTest : public ::testing::TestWithParam<StringRow> { };

TEST_P(DateStringTest, SameAsTheLocaleFormatter)
{
    const auto &row = GetParam();
    const ScopedLocaleOverride pinned(
        QString::fromLatin1(row.locale), QString::fromLatin1(row.zone));
    // Almost a full second past :09, so rounding the fraction up would show :10 and fail.
    const Timestamp date = utc(2024, 7, 5, 18, 3, 9, 999999999);
    EXPECT_EQ(dates::string(date, row.dateStyle, row.timeStyle),
        icuText(date, row.locale, row.zone, row.icuDate, row.icuTime));
}

// The rows vary language, zone and style together; the last one leaves out the time, which must
// give the date alone.
INSTANTIATE_TEST_SUITE_P(Rows, DateStringTest,
    ::testing::Values(
        StringRow { "EnglishMedium", "en_US", kNewYork, DateStyle::mediumStyle,
            DateStyle::mediumStyle, icu::DateFormat::kMedium, icu::DateFormat::kMedium },
        StringRow { "GermanMedium", "de_DE", "Europe/Berlin", DateStyle::mediumStyle,
            DateStyle::mediumStyle, icu::DateFormat::kMedium, icu::DateFormat::kMedium },
        StringRow { "JapaneseLongShort", "ja_JP", "Asia/Tokyo", DateStyle::longStyle,
            DateStyle::shortStyle, icu::DateFormat::kLong, icu::DateFormat::kShort },
        StringRow { "DateOnly", "en_GB", "Europe/London", DateStyle::fullStyle, DateStyle::noStyle,
            icu::DateFormat::kFull, icu::DateFormat::kNone }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DateStringDefaultsTest, MediumDateAndTimeInTheCurrentZone)
{
    const Timestamp date = utc(2024, 7, 5, 18, 3, 9);
    // Declared outside the block so the New York text is still there to compare once its override
    // has ended.
    QString newYork;
    {
        const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kNewYork));
        newYork = dates::string(date);
        EXPECT_EQ(newYork,
            icuText(date, "en_US", kNewYork, icu::DateFormat::kMedium, icu::DateFormat::kMedium));
        // 18:03:09 UTC less four hours is 14:03:09, so 2:03:09 PM. The two parts are looked for
        // separately because the space between them depends on the ICU data.
        EXPECT_TRUE(newYork.contains(QStringLiteral("2:03:09")));
        EXPECT_TRUE(newYork.contains(QStringLiteral("PM")));
    }
    // Same locale and instant, other zone: in Tokyo it is already 03:03:09 on 6 July, so the text
    // must differ.
    const ScopedLocaleOverride tokyo(QStringLiteral("en_US"), QStringLiteral("Asia/Tokyo"));
    EXPECT_NE(dates::string(date), newYork);
    // With neither date nor time asked for, nothing is left to write.
    EXPECT_TRUE(dates::string(date, DateStyle::noStyle, DateStyle::noStyle).isEmpty());
}

struct FarDateRow {
    friend void PrintTo(const FarDateRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    Timestamp date;
    const char *locale;
    const char *text; // the start of the text
};

class FarDateStringTest : public ::testing::TestWithParam<FarDateRow> { };

TEST_P(FarDateStringTest, ShowsTheDayTheFileSystemRecorded)
{
    const auto &row = GetParam();
    const ScopedLocaleOverride pinned(QString::fromLatin1(row.locale), QStringLiteral("UTC"));
    const QString text = dates::string(row.date);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(row.text))) << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(Rows, FarDateStringTest,
    ::testing::Values(FarDateRow { "Year2300", utc(2300, 6, 13, 12), "en_US", "Jun 13, 2300," },
        FarDateRow { "Year2446", utc(2446, 5, 10, 22, 38, 55), "en_US", "May 10, 2446," },
        FarDateRow { "Year1800", utc(1800, 1, 1), "en_US", "Jan 1, 1800," },
        // Before 1582 the calendar counts Julian days: 1 January of year 1 as the Gregorian
        // rule extended backwards counts it (touch -d 0001-01-01) is the Julian 3 January.
        FarDateRow { "YearOne", utc(1, 1, 1, 12), "en_US", "Jan 3, 1," },
        // Year 0 is 1 BC: the year alone would read as one of our era.
        FarDateRow { "BeforeYearOne", utc(-1968, 3, 7), "en_US", "Mar 24, 1969 BC," },
        FarDateRow { "BeforeYearOneInGerman", utc(-1968, 3, 7), "de_DE", "24.03.1969 v. Chr.," },
        FarDateRow { "BeyondTheCalendar", timestampFrom(10'000'000'000'000'000, 5), "en_US",
            "+316889355-01-25 17:46:40 UTC" },
        FarDateRow { "LongBeforeTheCalendar", timestampFrom(-10'000'000'000'000'000, 0), "de_DE",
            "-316885416-12-06 06:13:20 UTC" },
        FarDateRow { "LastDateARecordHolds", Timestamp::max(), "en_US",
            "+292277026596-12-04 15:30:07 UTC" }),
    [](const auto &info) { return std::string(info.param.name); });

struct TimestampTypeRow {
    friend void PrintTo(const TimestampTypeRow &row, std::ostream *os) { *os << row.title; }
    int raw;
    std::optional<TimestampType> type;
    const char *title;
};

class TimestampTypeTest : public ::testing::TestWithParam<TimestampTypeRow> { };

TEST_P(TimestampTypeTest, FromRawValue)
{
    const auto &row = GetParam();
    const auto type = timestampTypeFromRawValue(row.raw);
    EXPECT_EQ(type, row.type);
    // Only a known value can be turned back, so the way from type to number and the title are
    // checked for those rows alone.
    if (type) {
        EXPECT_EQ(rawValue(*type), row.raw);
        EXPECT_EQ(titleWord(*type), QString::fromLatin1(row.title));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TimestampTypeTest,
    ::testing::Values(TimestampTypeRow { 0, TimestampType::Creation, "Creation" },
        TimestampTypeRow { 1, TimestampType::Modified, "Last Modified" },
        TimestampTypeRow { 2, TimestampType::Accessed, "Last Accessed" },
        TimestampTypeRow { 3, TimestampType::LastBackup, "Last Backup" },
        TimestampTypeRow { 4, std::nullopt, "" }, TimestampTypeRow { -1, std::nullopt, "" }),
    [](const auto &info) {
        // A minus sign isn't allowed in a test name, so -1 gets a word.
        return info.param.raw < 0 ? std::string("Minus1") : std::to_string(info.param.raw);
    });

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

struct ComposeRow {
    friend void PrintTo(const ComposeRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    dates::DateFields fields;
    std::optional<Timestamp> expected;
};

class DateComposeTest : public ::testing::TestWithParam<ComposeRow> { };

TEST_P(DateComposeTest, LenientComposition)
{
    // In UTC the composed fields and the expected instant read the same, with no offset or clock
    // change to account for.
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QStringLiteral("UTC"));
    EXPECT_EQ(dates::compose(GetParam().fields), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DateComposeTest,
    ::testing::Values(
        ComposeRow { "Plain", { 2024, 2, 29, 13, 14, 15 }, utc(2024, 2, 29, 13, 14, 15) },
        ComposeRow { "MonthThirteen", { 2024, 13, 1, 0, 0, 0 }, utc(2025, 1, 1) },
        ComposeRow { "MonthZero", { 2024, 0, 10, 0, 0, 0 }, utc(2023, 12, 10) },
        ComposeRow { "DayZero", { 2024, 3, 0, 0, 0, 0 }, utc(2024, 2, 29) },
        ComposeRow { "NegativeSeconds", { 2024, 1, 1, 0, 0, -1 }, utc(2023, 12, 31, 23, 59, 59) },
        ComposeRow { "HourTwentyFour", { 2024, 1, 1, 24, 0, 0 }, utc(2024, 1, 2) },
        ComposeRow { "BeyondTheCalendar", { 2024, 1, int64_t(1) << 40, 0, 0, 0 }, std::nullopt },
        // Far from the epoch, as file systems keep dates: ext4 to 2446, tmpfs further.
        ComposeRow { "Year2300", { 2300, 6, 13, 12, 0, 0 }, utc(2300, 6, 13, 12) },
        ComposeRow { "Year1600", { 1600, 1, 1, 0, 0, 0 }, utc(1600, 1, 1) },
        ComposeRow { "Year30000", { 30000, 1, 1, 0, 0, 0 }, utc(30000, 1, 1) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DateFields, RoundTripInTheZone)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kNewYork));
    const Timestamp t = utc(2024, 7, 4, 16, 30, 5);
    // 16:30:05 UTC less four hours gives 12:30:05.
    EXPECT_EQ(dates::fields(t), (dates::DateFields { 2024, 7, 4, 12, 30, 5 }));
    // The instant is a whole second and its local time occurs once, so the fields lead back to
    // exactly the same value.
    EXPECT_EQ(dates::compose(dates::fields(t)), t);
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST(TimeFieldFormatTest, TheLocalesMediumTimeInEditLetters)
{
    const struct {
        const char *locale;
        // Written in Qt's letters, where AP stands for the AM/PM mark. HH pads the hour to two
        // digits and H does not, which is what sets the German format apart from the Japanese. The
        // English one keeps ICU's narrow no-break space, U+202F, before the mark.
        const char *expected;
    } cases[] = {
        { "en_US", "h:mm:ss\u202FAP" },
        { "de_DE", "HH:mm:ss" },
        { "ja_JP", "H:mm:ss" },
    };
    for (const auto &c : cases) {
        // Adds the locale to a failure message, which would otherwise not tell the cases apart.
        SCOPED_TRACE(c.locale);
        // Pins the locale alone, since the format describes a layout and no particular instant.
        const ScopedLocaleOverride pinned(QString::fromLatin1(c.locale));
        EXPECT_EQ(
            dates::timeFieldFormat().toStdString(), QString::fromUtf8(c.expected).toStdString());
    }
}

} // namespace
} // namespace tarnwell
