#pragma once
// Calendar operations on Timestamps in the current locale and time zone (core/text/locale.h,
// read again on every call): text in the locale's date and time styles, single calendar
// components, and the same day at another time of day. Timestamps keep their nanoseconds:
// ICU's millisecond dates are used only inside these functions. Stateless; any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QString>

#include "core/text/timestamp.h"

namespace tarnwell {

enum class DateStyle { noStyle, shortStyle, mediumStyle, longStyle, fullStyle };

enum class CalendarComponent {
    era,
    year,
    month,
    day,
    hour,
    minute,
    second,
    nanosecond,
    weekday,
    weekdayOrdinal,
    quarter,
    weekOfMonth,
    weekOfYear,
    yearForWeekOfYear,
};

namespace dates {

// Every component a date has a value for (no era), in a fixed order.
const std::vector<CalendarComponent> &allComponents();
const std::set<CalendarComponent> &allComponentsSet();

// The locale's text for the date in the two styles; empty when both are noStyle. A date
// before year 1 carries its era. A date beyond the calendar (millions of years away) is
// written exactly, in UTC: "+100000000-01-01 00:00:00 UTC".
QString string(Timestamp date, DateStyle dateStyle = DateStyle::mediumStyle,
    DateStyle timeStyle = DateStyle::mediumStyle);

// Whether the calendar has a day for the date. Its components and compositions hold only
// for such dates.
bool inCalendar(Timestamp date);

// The locale's medium time pattern (hours, minutes, seconds, day period) in the letters of
// QDateTimeEdit's display format, so that time fields show the time as the date texts do:
// "h:mm:ss AP" for en_US, "HH:mm:ss" for de_DE. Time zone fields are left out.
QString timeFieldFormat();

// The value of one component: month 1 to 12 in the Gregorian calendar, weekday 1 for Sunday,
// quarter from the month, nanosecond the exact fraction of the second.
int64_t value(Timestamp date, CalendarComponent component);
std::map<CalendarComponent, int64_t> components(Timestamp date);

inline int64_t era(Timestamp d) { return value(d, CalendarComponent::era); }
inline int64_t year(Timestamp d) { return value(d, CalendarComponent::year); }
inline int64_t month(Timestamp d) { return value(d, CalendarComponent::month); }
inline int64_t day(Timestamp d) { return value(d, CalendarComponent::day); }
inline int64_t hour(Timestamp d) { return value(d, CalendarComponent::hour); }
inline int64_t minute(Timestamp d) { return value(d, CalendarComponent::minute); }
inline int64_t second(Timestamp d) { return value(d, CalendarComponent::second); }
inline int64_t nanosecond(Timestamp d) { return value(d, CalendarComponent::nanosecond); }
inline int64_t weekday(Timestamp d) { return value(d, CalendarComponent::weekday); }
inline int64_t weekdayOrdinal(Timestamp d) { return value(d, CalendarComponent::weekdayOrdinal); }
inline int64_t weekOfMonth(Timestamp d) { return value(d, CalendarComponent::weekOfMonth); }
inline int64_t weekOfYear(Timestamp d) { return value(d, CalendarComponent::weekOfYear); }
inline int64_t yearForWeekOfYear(Timestamp d)
{
    return value(d, CalendarComponent::yearForWeekOfYear);
}
inline std::optional<int64_t> quarter(Timestamp d) { return value(d, CalendarComponent::quarter); }

// Year to second of a date as the calendar counts them (month 1 to 12). Composing lets each
// field leave its range: month 14 is February of the next year, day 0 the last day of the
// month before.
struct DateFields {
    int64_t year = 1970;
    int64_t month = 1;
    int64_t day = 1;
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
    friend bool operator==(const DateFields &, const DateFields &) = default;
};

DateFields fields(Timestamp date);

// The date the calendar composes from the fields, in whole seconds. A wall time that the day
// skips (clocks going forward) is read with the offset before the change, so it lands as far
// past the gap as it was into it; one that the day has twice gives the first. Nothing when a
// field does not fit the calendar.
std::optional<Timestamp> compose(const DateFields &fields);

// The same calendar day at hour:minute:second, keeping the date's fraction of a second. A
// time that the day skips (clocks going forward) moves to the next time that exists; a time
// that it has twice (clocks going back) gives the first. Nothing for an hour outside 0-23,
// a minute or second outside 0-59, or when the calendar finds no such date.
std::optional<Timestamp> atTime(Timestamp date, int hour, int minute, int second);

} // namespace dates
} // namespace tarnwell
