#pragma once
// The working state of the date adjuster sheet, apart from its controls: the date as it was,
// one offset per unit, and the adjusted components, each the starting date's component plus
// its own offset. The calendar composes the adjusted date leniently (month 14 is February of
// the next year), in whole seconds. Also the date picker's composition of a day and a time.
// Plain values in the current calendar (core/text/locale.h); any thread.

#include <array>
#include <cstdint>
#include <optional>

#include "core/text/dates.h"
#include "core/text/timestamp.h"

namespace tarnwell {

class DateAdjustment {
public:
    // The stepper tags: 0 year to 5 second.
    enum class Unit : int { year = 0, month, day, hour, minute, second };
    // Every unit, by tag.
    static constexpr std::array kUnits { Unit::year, Unit::month, Unit::day, Unit::hour,
        Unit::minute, Unit::second };
    static std::optional<Unit> unitFromTag(int tag);

    explicit DateAdjustment(Timestamp value);

    Timestamp value() const { return m_value; }
    int64_t offset(Unit unit) const { return m_offsets[static_cast<size_t>(unit)]; }
    const dates::DateFields &components() const { return m_components; }

    // The unit's component becomes the starting date's plus `offset`.
    void adjust(Unit unit, int64_t offset);
    // Every offset back to 0.
    void reset();
    // The date the calendar composes from the components; none when it composes none, or
    // when the starting date lies beyond the calendar, whose components are not its own.
    std::optional<Timestamp> adjusted() const;

private:
    Timestamp m_value;
    dates::DateFields m_start;
    dates::DateFields m_components;
    std::array<int64_t, kUnits.size()> m_offsets {};
};

// The picker's result: the calendar day (year, month 1-12, day) at hour:minute:second. A
// time that the day skips moves to the next time that exists; one it has twice gives the
// first. None when there is no such date.
std::optional<Timestamp> pickedDate(int year, int month, int day, int hour, int minute, int second);

} // namespace tarnwell
