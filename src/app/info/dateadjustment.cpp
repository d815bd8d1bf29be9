/*
 * Shifts a date by keeping its starting fields untouched and working out each changed component
 * from them. Repeated changes to a unit therefore do not build up, and the order in which units
 * change does not matter. The calendar is asked only in adjusted().
 */
#include "app/info/dateadjustment.h"

#include <limits>

namespace tarnwell {

std::optional<DateAdjustment::Unit> DateAdjustment::unitFromTag(int tag)
{
    if (tag < 0 || tag >= static_cast<int>(kUnits.size()))
        return std::nullopt;
    return kUnits[static_cast<size_t>(tag)];
}

// Members initialise in the order of their declaration, and m_components copies m_start, so
// m_start must stay declared before it.
DateAdjustment::DateAdjustment(Timestamp value)
    : m_value(value)
    , m_start(dates::fields(value))
    , m_components(m_start)
{ }

namespace {

// Far past the calendar either way, so the composition refuses it rather than wrap.
int64_t saturatedSum(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // A sum overflows only when both numbers have the same sign, so the sign of b tells which end
    // was passed: the maximum plus 1 stays at the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

} // namespace

void DateAdjustment::adjust(Unit unit, int64_t offset)
{
    // The offset replaces the earlier one: from day 30, an offset of 5 and then of 2 gives day 32,
    // not 37.
    m_offsets[static_cast<size_t>(unit)] = offset;
    switch (unit) {
    case Unit::year:
        m_components.year = saturatedSum(m_start.year, offset);
        break;
    case Unit::month:
        m_components.month = saturatedSum(m_start.month, offset);
        break;
    case Unit::day:
        m_components.day = saturatedSum(m_start.day, offset);
        break;
    case Unit::hour:
        m_components.hour = saturatedSum(m_start.hour, offset);
        break;
    case Unit::minute:
        m_components.minute = saturatedSum(m_start.minute, offset);
        break;
    case Unit::second:
        m_components.second = saturatedSum(m_start.second, offset);
        break;
    }
}

std::optional<Timestamp> DateAdjustment::adjusted() const
{
    if (!dates::inCalendar(m_value))
        return std::nullopt;
    return dates::compose(m_components);
}

void DateAdjustment::reset()
{
    m_offsets = {};
    m_components = m_start;
}

std::optional<Timestamp> pickedDate(int year, int month, int day, int hour, int minute, int second)
{
    // Noon exists on every day, whatever the clocks do that night.
    const auto noon = dates::compose({ year, month, day, 12, 0, 0 });
    if (!noon)
        return std::nullopt;
    return dates::atTime(*noon, hour, minute, second);
}

} // namespace tarnwell
