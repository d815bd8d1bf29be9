/*
 * Converts between timestamps and calendar dates, and formats dates as text, through ICU in the
 * current locale and time zone. Most functions turn the Timestamp into ICU milliseconds, set a
 * fresh calendar to that moment and read or change its fields; compose() and atTime() go back the
 * other way. ICU works in milliseconds, so anything finer is taken from the Timestamp itself. No
 * calendar is kept between calls, so each call asks for the locale and zone again.
 */
#include "core/text/dates.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include "core/text/icustring.h"
#include "core/text/locale.h"

namespace tarnwell::dates {
namespace {

constexpr int32_t kNanosPerMilli = 1'000'000;

// ICU's milliseconds, rounded down. Exact wherever the calendar has dates: a double holds
// whole milliseconds exactly for some 285,000 years either side of the epoch.
UDate toUDate(Timestamp t)
{
    // The division drops what is finer than a millisecond: seconds -1 with 999,999,999 nanoseconds
    // gives -1000 + 999 = -1.
    return static_cast<UDate>(t.seconds()) * 1000.0
        + static_cast<UDate>(t.nanoseconds() / kNanosPerMilli);
}

// A composed ICU date, in whole milliseconds; none beyond what 64-bit milliseconds count.
std::optional<Timestamp> fromUDate(UDate date)
{
    // Just under 2^63 (about 9.223e18), so the cast to int64_t below cannot overflow. The test is
    // written as a negated range because NaN fails both comparisons and is refused too.
    constexpr double limit = 9.2e18;
    if (!(date > -limit && date < limit))
        return std::nullopt;
    return Timestamp(std::chrono::milliseconds(static_cast<int64_t>(std::floor(date))));
}

// A new calendar for the current locale and zone, set to `when`; null when ICU fails, which
// callers must check. createInstance takes ownership of the released time zone.
std::unique_ptr<icu::Calendar> calendarAt(UDate when)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(currentTimeZone().release(), currentLocale(), status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    calendar->setTime(when, status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

// The calendar holds its dates within some millions of years of the epoch and gives the
// nearest one it has for any other.
bool inCalendar(const icu::Calendar &calendar, UDate when)
{
    UErrorCode status = U_ZERO_ERROR;
    return calendar.getTime(status) == when && U_SUCCESS(status);
}

// A date the calendar has no day for, as exact UTC text in the ISO 8601 order (days to
// years as the proleptic Gregorian calendar counts them).
QString beyondCalendarText(Timestamp date)
{
    constexpr int64_t kSecondsPerDay = 86'400;
    // Division rounds towards zero, so a moment before 1970 needs a correction: second -1 gives
    // day 0 and second -1, which becomes day -1 and second 86,399.
    int64_t days = date.seconds() / kSecondsPerDay;
    int64_t secondOfDay = date.seconds() % kSecondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    // Days to a civil date, counted in eras of 400 years from 1 March of year 0.
    const int64_t z = days + 719'468;
    // 719,468 is the number of days from 1 March of year 0 to 1 January 1970, and 146,097 the days
    // in 400 years. Subtracting 146,096 first makes a negative z round down: z = -1 falls in era
    // -1, not 0, so dayOfEra stays between 0 and 146,096.
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days before dividing by 365. For 1 January 1970, dayOfEra is 135,080, and
    // (135,080 - 92 + 3 - 0) / 365 gives year 369 of era 4.
    const int64_t yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years start in March here, so the leap day comes last and the month lengths follow one
    // formula. Continuing with 1 January 1970: dayOfYear 306 gives shiftedMonth 10, day 1 and
    // month 1. January and February belong to the next civil year, hence 369 + 1600 + 1 = 1970.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return QString::asprintf("%+lld-%02lld-%02lld %02lld:%02lld:%02lld UTC",
        static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
        static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
        static_cast<long long>(secondOfDay % 60));
}

// Before year 1 the year alone would read as a year of the common era.
bool isBeforeTheCommonEra(const icu::Calendar &calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    // Era numbers mean something else in other calendars, so the type is checked before the era.
    return std::strcmp(calendar.getType(), "gregorian") == 0
        && calendar.get(UCAL_ERA, status) == icu::GregorianCalendar::BC && U_SUCCESS(status);
}

// The formatter's pattern with the era added where the locale writes one.
void withEra(icu::DateFormat &formatter)
{
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(&formatter);
    if (!simple)
        return;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    if (pattern.indexOf(u'G') >= 0)
        return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(currentLocale(), status));
    if (U_FAILURE(status) || !generator)
        return;
    // The skeleton holds the fields and their widths without order or punctuation. With G added,
    // the generator can place the era where the locale wants it, and the match option keeps the
    // widths asked for. If any step fails, the formatter keeps its pattern.
    const icu::UnicodeString skeleton
        = icu::DateTimePatternGenerator::staticGetSkeleton(pattern, status);
    const icu::UnicodeString withEra = generator->getBestPattern(
        skeleton + icu::UnicodeString(u"G"), UDATPG_MATCH_ALL_FIELDS_LENGTH, status);
    if (U_SUCCESS(status) && !withEra.isEmpty())
        simple->applyPattern(withEra);
}

icu::DateFormat::EStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::noStyle:
        return icu::DateFormat::kNone;
    case DateStyle::shortStyle:
        return icu::DateFormat::kShort;
    case DateStyle::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateStyle::longStyle:
        return icu::DateFormat::kLong;
    case DateStyle::fullStyle:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

UCalendarDateFields icuField(CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::era:
        return UCAL_ERA;
    case CalendarComponent::year:
        return UCAL_YEAR;
    case CalendarComponent::month:
    // ICU has no quarter field here; value() works the quarter out from the month.
    case CalendarComponent::quarter:
        return UCAL_MONTH;
    case CalendarComponent::day:
        return UCAL_DATE;
    case CalendarComponent::hour:
        return UCAL_HOUR_OF_DAY;
    case CalendarComponent::minute:
        return UCAL_MINUTE;
    case CalendarComponent::second:
    // value() answers nanosecond before it gets here, as the calendar holds nothing finer than
    // milliseconds.
    case CalendarComponent::nanosecond:
        return UCAL_SECOND;
    case CalendarComponent::weekday:
        return UCAL_DAY_OF_WEEK;
    case CalendarComponent::weekdayOrdinal:
        return UCAL_DAY_OF_WEEK_IN_MONTH;
    case CalendarComponent::weekOfMonth:
        return UCAL_WEEK_OF_MONTH;
    case CalendarComponent::weekOfYear:
        return UCAL_WEEK_OF_YEAR;
    case CalendarComponent::yearForWeekOfYear:
        return UCAL_YEAR_WOY;
    }
    return UCAL_YEAR;
}

} // namespace

const std::vector<CalendarComponent> &allComponents()
{
    // Era is not in the list, so components() has no entry for it, though value() accepts it.
    static const std::vector<CalendarComponent> list {
        CalendarComponent::nanosecond,
        CalendarComponent::second,
        CalendarComponent::minute,
        CalendarComponent::hour,
        CalendarComponent::day,
        CalendarComponent::month,
        CalendarComponent::year,
        CalendarComponent::yearForWeekOfYear,
        CalendarComponent::weekOfYear,
        CalendarComponent::weekday,
        CalendarComponent::quarter,
        CalendarComponent::weekdayOrdinal,
        CalendarComponent::weekOfMonth,
    };
    return list;
}

const std::set<CalendarComponent> &allComponentsSet()
{
    static const std::set<CalendarComponent> set(allComponents().begin(), allComponents().end());
    return set;
}

QString string(Timestamp date, DateStyle dateStyle, DateStyle timeStyle)
{
    if (dateStyle == DateStyle::noStyle && timeStyle == DateStyle::noStyle)
        return {};
    const UDate when = toUDate(date);
    const auto calendar = calendarAt(when);
    // A date outside the calendar would be shown as the nearest one it has, so it is written in
    // UTC instead, whatever the styles. The same happens when no calendar can be made.
    if (!calendar || !inCalendar(*calendar, when))
        return beyondCalendarText(date);
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), currentLocale()));
    if (!formatter)
        return {};
    // The era matters only when a date is shown; a time alone keeps its pattern.
    if (dateStyle != DateStyle::noStyle && isBeforeTheCommonEra(*calendar))
        withEra(*formatter);
    formatter->adoptTimeZone(currentTimeZone().release());
    icu::UnicodeString text;
    formatter->format(when, text);
    return icu_text::toQString(text);
}

bool inCalendar(Timestamp date)
{
    const UDate when = toUDate(date);
    const auto calendar = calendarAt(when);
    return calendar && inCalendar(*calendar, when);
}

// Rewrites the locale's medium time pattern in Qt's format letters: "h:mm:ss a" becomes "h:mm:ss
// AP". Falls back to "HH:mm:ss" when there is no pattern to read or nothing is left of it.
QString timeFieldFormat()
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, currentLocale()));
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(formatter.get());
    if (!simple)
        return QStringLiteral("HH:mm:ss");
    icu::UnicodeString icuPattern;
    const QString pattern = icu_text::toQString(simple->toPattern(icuPattern));
    // Both quote literal text with apostrophes; hour, minute and second letters agree.
    QString format;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            format += c;
        } else if (quoted || !c.isLetter()) {
            format += c;
        } else if (c == u'a' || c == u'b' || c == u'B') {
            // A run of day-period letters is one field whatever its length, so "aaaa" must give a
            // single AP.
            while (i + 1 < pattern.size() && pattern[i + 1] == c)
                ++i;
            format += QStringLiteral("AP");
        } else if (c == u'h' || c == u'H' || c == u'm' || c == u's') {
            format += c;
        } else if (c == u'K' || c == u'k') {
            // Qt has no letters for hours counted 0-11 (K) or 1-24 (k), so the nearest 12-hour or
            // 24-hour letter stands in.
            format += c == u'K' ? u'h' : u'H';
        }
        // Anything else (time zones) is left out.
    }
    // Leaving out a time zone can strand the space beside it: "HH:mm:ss z" has become "HH:mm:ss ".
    format = format.trimmed();
    return format.isEmpty() ? QStringLiteral("HH:mm:ss") : format;
}

// One component of the date in the current zone, or 0 when ICU fails. Weekdays count from 1 for
// Sunday, as ICU numbers them.
int64_t value(Timestamp date, CalendarComponent component)
{
    if (component == CalendarComponent::nanosecond)
        return date.nanoseconds();
    const auto calendar = calendarAt(toUDate(date));
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t raw = calendar->get(icuField(component), status);
    if (U_FAILURE(status))
        return 0;
    // ICU counts months from 0.
    if (component == CalendarComponent::month)
        return raw + 1;
    // Needs the month still counted from 0: May is 4, and 4 / 3 + 1 gives quarter 2.
    if (component == CalendarComponent::quarter)
        return raw / 3 + 1;
    return raw;
}

std::map<CalendarComponent, int64_t> components(Timestamp date)
{
    std::map<CalendarComponent, int64_t> out;
    // Each value() call except the one for nanoseconds makes its own calendar; fields() reads its
    // six values from a single one.
    for (const auto component : allComponents())
        out.emplace(component, value(date, component));
    return out;
}

DateFields fields(Timestamp date)
{
    DateFields out;
    const auto calendar = calendarAt(toUDate(date));
    if (!calendar)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    const auto get = [&](UCalendarDateFields field) { return calendar->get(field, status); };
    // The extended year is one signed count with no era: in the Gregorian calendar 1 BC is 0 here,
    // while value() gives 1 for its year. compose() sets the same field, so years survive the
    // round trip.
    out.year = get(UCAL_EXTENDED_YEAR);
    out.month = get(UCAL_MONTH) + 1;
    out.day = get(UCAL_DATE);
    out.hour = get(UCAL_HOUR_OF_DAY);
    out.minute = get(UCAL_MINUTE);
    out.second = get(UCAL_SECOND);
    return out;
}

std::optional<Timestamp> compose(const DateFields &fields)
{
    // Half the 32-bit range keeps the casts below exact and leaves month - 1 and ICU's own sums
    // some room.
    const auto fits = [](int64_t v) { return v >= INT32_MIN / 2 && v <= INT32_MAX / 2; };
    if (!fits(fields.year) || !fits(fields.month) || !fits(fields.day) || !fits(fields.hour)
        || !fits(fields.minute) || !fits(fields.second))
        return std::nullopt;
    const auto calendar = calendarAt(0);
    if (!calendar)
        return std::nullopt;
    // Lenient means fields out of range carry over: month 13 of 2023 becomes January 2024, and 30
    // February 2023 becomes 2 March.
    calendar->setLenient(true);
    // Where clocks jump from 2:00 to 3:00, 2:30 becomes 3:30. Where an hour comes twice, the first
    // one is taken.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Drops the fields of the starting moment, so the result depends on the values set below
    // alone.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(fields.year));
    calendar->set(UCAL_MONTH, static_cast<int32_t>(fields.month - 1));
    calendar->set(UCAL_DATE, static_cast<int32_t>(fields.day));
    calendar->set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(fields.hour));
    calendar->set(UCAL_MINUTE, static_cast<int32_t>(fields.minute));
    calendar->set(UCAL_SECOND, static_cast<int32_t>(fields.second));
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(result);
}

// The same local day at another time of day. Unlike compose(), it refuses values out of range,
// such as hour 24 or second 60, instead of carrying them over.
std::optional<Timestamp> atTime(Timestamp date, int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const auto calendar = calendarAt(static_cast<UDate>(date.seconds()) * 1000.0);
    if (!calendar)
        return std::nullopt;
    // Differs from compose(): a skipped 2:30 becomes 3:00, the first moment after the jump.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar->getTime(status);
    const auto composed = U_SUCCESS(status) ? fromUDate(result) : std::nullopt;
    if (!composed)
        return std::nullopt;
    // The calendar was given whole seconds, so the original fraction goes back on exactly, down to
    // the nanosecond.
    return *composed + std::chrono::nanoseconds(date.nanoseconds());
}

} // namespace tarnwell::dates
