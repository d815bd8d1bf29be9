/*
 * Checks date arithmetic in a fixed Berlin time zone, first on the plain functions and then
 * through the two sheets that use them. Table rows give a start and the expected result, mostly
 * around month ends, leap days and clock changes. The sheet tests drive the real widgets without a
 * user and collect the outcome in a Received, which counts the callbacks and keeps the last date.
 * The locale and zone have to be pinned before a wall time is composed or a sheet is built, since
 * both depend on them. The last test follows a sheet through the application store, from opening
 * to deletion.
 */
#include "app/info/dateadjustersheet.h"
#include "app/info/datepickersheet.h"

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QPushButton>
#include <QTimeEdit>
#include <QSpinBox>
#include <QTest>

#include "app/info/dateadjustment.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/text/dates.h"
#include "core/text/locale.h"
#include "core/text/localized.h"
#include "support/logcapture.h"
#include "support/printers.h"

namespace tarnwell {
namespace {

using namespace std::chrono;
using Unit = DateAdjustment::Unit;

constexpr const char *kBerlin = "Europe/Berlin";

// A Berlin wall time as an instant.
Timestamp berlin(int y, int mo, int d, int h, int mi, int s)
{
    // The result is dereferenced unchecked, so the fields must name a time that can be composed,
    // and the caller must have pinned the zone to Berlin before.
    return *dates::compose({ y, mo, d, h, mi, s });
}

dates::DateFields fieldsOf(Timestamp t) { return dates::fields(t); }

// Start and expected result are calendar fields, not instants, because the rows are built before
// the test body pins the zone. The fields get their meaning as Berlin time when the test composes
// them.
struct AdjustRow {
    friend void PrintTo(const AdjustRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    dates::DateFields start;
    // Applied in this order; a unit may occur twice, and then its later offset replaces the
    // earlier one.
    std::vector<std::pair<Unit, int>> offsets;
    dates::DateFields expected;
};

class DateAdjustmentTest : public ::testing::TestWithParam<AdjustRow> { };

TEST_P(DateAdjustmentTest, ComponentsCarryIntoTheNextUnit)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kBerlin));
    // Composed after the zone is pinned; in another zone the rows about clock changes would have
    // nothing to test.
    DateAdjustment adjustment(*dates::compose(GetParam().start));
    for (const auto &[unit, offset] : GetParam().offsets)
        adjustment.adjust(unit, offset);
    const auto adjusted = adjustment.adjusted();
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(fieldsOf(*adjusted), GetParam().expected);
}

// Offsets are added to the start's own fields, and what doesn't fit is carried afterwards. 31
// January 2020 plus a month is 31 February; that month has 29 days, so the date becomes 2 March,
// and with a day less, 30 February becomes 1 March. Month 1 + 13 = 14 is February of the next
// year. Day 1 - 1 = 0 is the last day of the month before. Seconds 30 + 45 = 75 carry a minute,
// which turns 12:59 into 13:00. Hour offsets 5 and then 2 on 12:00 give 14:00, not 19:00.
INSTANTIATE_TEST_SUITE_P(Rows, DateAdjustmentTest,
    ::testing::Values(AdjustRow { "EndOfJanuaryPlusMonth", { 2020, 1, 31, 10, 0, 0 },
                          { { Unit::month, 1 } }, { 2020, 3, 2, 10, 0, 0 } },
        AdjustRow { "PlusMonthMinusDay", { 2020, 1, 31, 10, 0, 0 },
            { { Unit::month, 1 }, { Unit::day, -1 } }, { 2020, 3, 1, 10, 0, 0 } },
        AdjustRow { "MonthFourteenIsNextFebruary", { 2020, 1, 15, 0, 0, 0 },
            { { Unit::month, 13 } }, { 2021, 2, 15, 0, 0, 0 } },
        AdjustRow { "DayZeroIsLastOfPreviousMonth", { 2021, 3, 1, 8, 0, 0 }, { { Unit::day, -1 } },
            { 2021, 2, 28, 8, 0, 0 } },
        AdjustRow { "EachOffsetFromTheStartNotCumulative", { 2020, 6, 10, 12, 0, 0 },
            { { Unit::hour, 5 }, { Unit::hour, 2 } }, { 2020, 6, 10, 14, 0, 0 } },
        AdjustRow { "SecondsCarryIntoMinutes", { 2020, 6, 10, 12, 59, 30 },
            { { Unit::second, 45 } }, { 2020, 6, 10, 13, 0, 15 } },
        AdjustRow { "LeapDayPlusYear", { 2020, 2, 29, 9, 0, 0 }, { { Unit::year, 1 } },
            { 2021, 3, 1, 9, 0, 0 } },
        // Clocks go forward at 02:00 on 28 March 2021: 02:30 does not exist and lands as far
        // past the gap as it was into it.
        AdjustRow { "SkippedWallTimeMovesPastTheGap", { 2021, 3, 28, 1, 30, 0 },
            { { Unit::hour, 1 } }, { 2021, 3, 28, 3, 30, 0 } },
        // Clocks go back at 03:00 on 31 October 2021: 02:30 happens twice; the first is meant.
        AdjustRow { "RepeatedWallTimeGivesTheFirst", { 2021, 10, 31, 1, 30, 0 },
            { { Unit::hour, 1 } }, { 2021, 10, 31, 2, 30, 0 } },
        AdjustRow { "FarFutureDayPlusOne", { 2300, 6, 13, 12, 0, 0 }, { { Unit::day, 1 } },
            { 2300, 6, 14, 12, 0, 0 } },
        // Julian leap years: every fourth, 100 included.
        AdjustRow { "YearOneHundredHasLeapDay", { 100, 3, 1, 12, 0, 0 }, { { Unit::day, -1 } },
            { 100, 2, 29, 12, 0, 0 } },
        AdjustRow { "HundredThousandYearsOn", { 2020, 1, 31, 10, 0, 0 },
            { { Unit::year, 100'000 } }, { 102'020, 1, 31, 10, 0, 0 } }),
    [](const auto &info) { return std::string(info.param.name); });

// The table above compares fields, which are the same for both 02:30s of that night, so the
// instant is checked here. The second one, in winter time at UTC+1, would be 01:30 UTC.
TEST(DateAdjustment, RepeatedWallTimeIsTheEarlierInstant)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kBerlin));
    // 00:30 UTC is 02:30 summer time, the first of the two.
    EXPECT_EQ(berlin(2021, 10, 31, 2, 30, 0), Timestamp(sys_days { 2021y / October / 31 } + 30min));
}

TEST(DateAdjustment, NoOffsetsGiveTheStartInWholeSeconds)
{
    // The fraction of 750 milliseconds and 3 nanoseconds must be gone from the result, even though
    // no offset is set.
    const Timestamp start { seconds(1'600'000'000) + milliseconds(750) + nanoseconds(3) };
    DateAdjustment adjustment(start);
    // Gives reset() something to clear; without it the zero below would prove nothing.
    adjustment.adjust(Unit::year, 3);
    adjustment.reset();
    EXPECT_EQ(adjustment.offset(Unit::year), 0);
    EXPECT_EQ(adjustment.adjusted(), Timestamp(seconds(1'600'000'000)));
    // Tags -1 and 6 lie just outside the accepted ones, and 5 is the last that names a unit.
    EXPECT_FALSE(DateAdjustment::unitFromTag(6));
    EXPECT_FALSE(DateAdjustment::unitFromTag(-1));
    EXPECT_EQ(DateAdjustment::unitFromTag(5), Unit::second);
}

TEST(DateAdjustment, OffsetsPastAnyCalendarComposeNothing)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kBerlin));
    DateAdjustment adjustment(Timestamp(seconds(1'600'000'000)));
    // The largest and the smallest unit, pushed to both ends of the integer range. The year 2020
    // plus the largest int64_t does not even fit that type, so an absent result is expected
    // instead of a wrapped date.
    for (const Unit unit : { Unit::year, Unit::second }) {
        for (const int64_t offset :
            { std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() }) {
            adjustment.adjust(unit, offset);
            EXPECT_EQ(adjustment.adjusted(), std::nullopt);
            // Clears the offset so that the next one is tested by itself and not together with
            // this one.
            adjustment.reset();
        }
    }
    // A failed composition leaves no trace: with the offsets cleared, the same object gives its
    // start again.
    EXPECT_EQ(adjustment.adjusted(), Timestamp(seconds(1'600'000'000)));
}

struct PickRow {
    friend void PrintTo(const PickRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    int year, month, day, hour, minute, second;
    Timestamp expected;
};

class PickedDateTest : public ::testing::TestWithParam<PickRow> { };

TEST_P(PickedDateTest, DayAtTimeInTheUsersZone)
{
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QString::fromLatin1(kBerlin));
    const PickRow &r = GetParam();
    // Compares instants, so the two 02:30s of 31 October are told apart, which a comparison of
    // fields could not do.
    EXPECT_EQ(pickedDate(r.year, r.month, r.day, r.hour, r.minute, r.second), r.expected);
}

// The expected instants are spelled out in UTC because these rows are built before the zone is
// pinned, when berlin() could not be relied on. The gap is treated differently from
// DateAdjustment: a picked 02:30 becomes 03:00, the first time that exists, while an adjusted
// 02:30 becomes 03:30.
INSTANTIATE_TEST_SUITE_P(Rows, PickedDateTest,
    ::testing::Values(
        // Summer time: UTC+2.
        PickRow { "FifthOfMay", 2021, 5, 5, 14, 30, 15,
            Timestamp(sys_days { 2021y / May / 5 } + 12h + 30min + 15s) },
        // In the gap of 28 March 2021 the next existing time is 03:00 (01:00 UTC).
        PickRow { "GapMovesToNextTime", 2021, 3, 28, 2, 30, 0,
            Timestamp(sys_days { 2021y / March / 28 } + 1h) },
        PickRow { "RepeatedGivesFirst", 2021, 10, 31, 2, 30, 0,
            Timestamp(sys_days { 2021y / October / 31 } + 30min) }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The sheets

struct Received {
    // Tells a sheet that was cancelled from one that never called back, since the date is empty in
    // both cases.
    int calls = 0;
    std::optional<Timestamp> date;
    // The returned function keeps a pointer to this object, which therefore has to outlive the
    // sheet that holds it.
    DateCallback callback()
    {
        return [this](std::optional<Timestamp> d) {
            ++calls;
            date = d;
        };
    }
};

// Finds the box by its object name, so a sheet has to call its button box "buttons" and contain
// the button asked for.
QPushButton *button(QDialog &sheet, QDialogButtonBox::StandardButton which)
{
    return sheet.findChild<QDialogButtonBox *>(QStringLiteral("buttons"))->button(which);
}

QString label(QDialog &sheet, const char *name)
{
    return sheet.findChild<QLabel *>(QLatin1String(name))->text();
}

// With TARNWELL_SCREENSHOT_DIR set, saves a picture of the sheet there, for looking at.
void screenshot(QWidget &sheet, const QString &name)
{
    const QString folder = qEnvironmentVariable("TARNWELL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // The sheets photographed here have not been shown, so they take the size their layout wants
    // before the picture is made.
    sheet.adjustSize();
    const QString file = QDir(folder).filePath(name + ".png");
    // Once a folder is named, a picture that can't be written fails the test.
    EXPECT_TRUE(sheet.grab().save(file)) << file.toStdString();
}

class DateSheetTest : public ::testing::Test {
protected:
    // Declared first, so the zone is pinned before the window and the sheets are built and is
    // released after they are gone.
    ScopedLocaleOverride pinned { QStringLiteral("en_US"), QString::fromLatin1(kBerlin) };
    QWidget window;
    Received received;
};

TEST_F(DateSheetTest, AdjusterShowsCarriedDateAndApplies)
{
    // The 400 milliseconds show where fractions are dropped: the adjusted date and the date handed
    // over are expected in whole seconds.
    const Timestamp start = berlin(2020, 1, 31, 10, 0, 0) + milliseconds(400);
    DateAdjusterSheet sheet(TimestampType::Modified, start, received.callback(), &window);
    EXPECT_EQ(label(sheet, "modalTitle"), localized("Last Modified Date"));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(label(sheet, "currentDate"), dates::string(start));
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(berlin(2020, 1, 31, 10, 0, 0)));

    sheet.stepper(Unit::month)->stepUp();
    // The month goes to 31 February, which 2020 doesn't have, and carries on to 2 March.
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(berlin(2020, 3, 2, 10, 0, 0)));
    // The day offset of -1 joins the month offset already set: 30 February, and so 1 March.
    sheet.stepper(Unit::day)->stepDown();
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(berlin(2020, 3, 1, 10, 0, 0)));
    screenshot(sheet, QStringLiteral("DateAdjusterSheet"));

    button(sheet, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.date, berlin(2020, 3, 1, 10, 0, 0));
}

TEST_F(DateSheetTest, AdjusterReachesFarYearsAndAppliesThem)
{
    DateAdjusterSheet sheet(
        TimestampType::Modified, berlin(2300, 6, 13, 12, 0, 0), received.callback(), &window);
    EXPECT_EQ(label(sheet, "currentDate"), dates::string(berlin(2300, 6, 13, 12, 0, 0)));
    // 2300 - 2299 gives the year 1. A spin box clamps what it is given, so its range has to reach
    // this far down, and up to 100,000 for the next value.
    sheet.stepper(Unit::year)->setValue(-2299);
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(berlin(1, 6, 13, 12, 0, 0)));
    // Replaces the offset before it, so the year is 2300 + 100,000 and does not count on from the
    // year 1.
    sheet.stepper(Unit::year)->setValue(100'000);
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(berlin(102'300, 6, 13, 12, 0, 0)));
    button(sheet, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.date, berlin(102'300, 6, 13, 12, 0, 0));
}

TEST_F(DateSheetTest, AdjusterOfADateBeyondTheCalendarShowsNoDateAndCannotApply)
{
    // Ten thousand million million seconds are more than 300 million years, too far for calendar
    // fields. The current date still gets a text, but the adjusted one stays empty.
    const Timestamp far = timestampFrom(10'000'000'000'000'000, 0);
    DateAdjusterSheet sheet(TimestampType::Modified, far, received.callback(), &window);
    EXPECT_EQ(label(sheet, "currentDate"), dates::string(far));
    EXPECT_EQ(sheet.adjustedDateText(), QString());
    // A small step towards the present doesn't make the date composable, so the text stays empty.
    sheet.stepper(Unit::day)->setValue(-1);
    EXPECT_EQ(sheet.adjustedDateText(), QString());
    // With no adjusted date to hand over, the click must not reach the callback, not even with an
    // empty date, which would mean a cancel.
    button(sheet, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(received.calls, 0);
}

TEST_F(DateSheetTest, AdjusterResetBringsBackTheStart)
{
    const Timestamp start = berlin(2020, 5, 5, 8, 0, 0);
    DateAdjusterSheet sheet(TimestampType::Accessed, start, received.callback(), &window);
    sheet.stepper(Unit::year)->stepUp();
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(berlin(2021, 5, 5, 8, 0, 0)));
    // Sets the steppers back as well as the text, and neither closes the sheet's business nor
    // calls back.
    button(sheet, QDialogButtonBox::Reset)->click();
    EXPECT_EQ(sheet.stepper(Unit::year)->value(), 0);
    EXPECT_EQ(sheet.adjustedDateText(), dates::string(start));
    EXPECT_EQ(received.calls, 0);
    sheet.reject();
    // The second reject() must not call back again: a sheet reports its outcome once.
    sheet.reject();
    EXPECT_EQ(received.calls, 1);
    // A cancel is reported as a call without a date.
    EXPECT_FALSE(received.date);
}

TEST_F(DateSheetTest, CreationDateCannotBeApplied)
{
    DateAdjusterSheet adjuster(
        TimestampType::Creation, berlin(2020, 5, 5, 8, 0, 0), received.callback(), &window);
    EXPECT_EQ(label(adjuster, "modalTitle"), localized("Creation Date"));
    EXPECT_FALSE(button(adjuster, QDialogButtonBox::Ok)->isEnabled());
    // Goes past the disabled button, because accept() can be called without it; the sheet has to
    // refuse by itself.
    adjuster.accept();
    EXPECT_EQ(received.calls, 0);
    // Asks whether the note would be seen if the sheet were shown. The sheet is not, so
    // isVisible() would be false either way.
    EXPECT_TRUE(
        adjuster.findChild<QLabel *>(QStringLiteral("unsupportedNote"))->isVisibleTo(&adjuster));

    DatePickerSheet picker(
        EditableField::created, berlin(2020, 5, 5, 8, 0, 0), received.callback(), &window);
    EXPECT_EQ(label(picker, "sheetTitle"), QStringLiteral("Creation Date"));
    EXPECT_FALSE(picker.canSave());
    // The same direct call for the picker, which has its own check.
    picker.accept();
    EXPECT_EQ(received.calls, 0);
}

TEST_F(DateSheetTest, PickerSavesDayAtTime)
{
    // Seconds other than zero, so that a picker which kept just hours and minutes would fail to
    // give the same instant back.
    const Timestamp original = berlin(2019, 12, 24, 18, 5, 9);
    DatePickerSheet sheet(EditableField::accessed, original, received.callback(), &window);
    EXPECT_EQ(label(sheet, "sheetTitle"), QStringLiteral("Last Accessed Date"));
    EXPECT_EQ(label(sheet, "currentValue"), dates::string(original));
    EXPECT_EQ(sheet.pickedValue(), original);
    screenshot(sheet, QStringLiteral("DatePickerSheet"));

    sheet.setPicked(2021, 5, 5, 14, 30, 15);
    button(sheet, QDialogButtonBox::Save)->click();
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.date, berlin(2021, 5, 5, 14, 30, 15));
}

TEST_F(DateSheetTest, PickerShowsAndSavesAFarDate)
{
    const Timestamp original = berlin(2300, 6, 13, 12, 0, 0);
    DatePickerSheet sheet(EditableField::modified, original, received.callback(), &window);
    // The calendar widget has to accept the year 2300, or it would show another day than the one
    // the sheet was opened with.
    EXPECT_EQ(sheet.findChild<QCalendarWidget *>()->selectedDate(), QDate(2300, 6, 13));
    EXPECT_EQ(sheet.pickedValue(), original);
    sheet.setPicked(2446, 5, 10, 0, 0, 0);
    button(sheet, QDialogButtonBox::Save)->click();
    EXPECT_EQ(received.date, berlin(2446, 5, 10, 0, 0, 0));
}

TEST(DatePickerTimeFieldTest, ShowsTheTimeAsTheLocaleWritesIt)
{
    // The expected text is just the beginning of the field's text, as the twelve-hour clock puts
    // its half of the day after it.
    const struct {
        const char *locale;
        const char *expectedTime; // 14:30:15 in the field
    } cases[] = { { "en_US", "2:30:15" }, { "de_DE", "14:30:15" }, { "en_GB", "14:30:15" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedLocaleOverride pinned(
            QString::fromLatin1(c.locale), QString::fromLatin1(kBerlin));
        QWidget window;
        // No callback is given because nothing is saved in this test.
        DatePickerSheet sheet(EditableField::modified, std::nullopt, {}, &window);
        sheet.setPicked(2021, 5, 5, 14, 30, 15);
        auto *field = sheet.findChild<QTimeEdit *>(QStringLiteral("timePicker"));
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->text().startsWith(QLatin1String(c.expectedTime)))
            << field->text().toStdString() << " " << field->displayFormat().toStdString();
        // The marker for the half of the day belongs in the format of the twelve-hour locale and
        // in neither of the others.
        EXPECT_EQ(field->displayFormat().contains(QLatin1String("AP")),
            QLatin1String(c.locale) == QLatin1String("en_US"));
        // The field may read 2:30:15, but the picked value still has to be half past two in the
        // afternoon.
        EXPECT_EQ(sheet.pickedValue(), berlin(2021, 5, 5, 14, 30, 15));
    }
}

// Keys typed into the picker's time field from its first section, as the user writes a
// time: "\t" stands for Tab, "^" for the shift key pressed and released alone.
struct TypedTimeRow {
    const char *name;
    const char *locale;
    const char *typed;
    QTime expected; // the picked time afterwards (14:30:15 before)
    bool leaves; // whether focus has left the field at the end
    friend void PrintTo(const TypedTimeRow &row, std::ostream *os) { *os << row.name; }
};

class DatePickerTypingTest : public ::testing::TestWithParam<TypedTimeRow> { };

TEST_P(DatePickerTypingTest, TypedDigitsFillHoursMinutesAndSeconds)
{
    const TypedTimeRow &row = GetParam();
    const ScopedLocaleOverride pinned(
        QString::fromLatin1(row.locale), QString::fromLatin1(kBerlin));
    QWidget window;
    Received received;
    DatePickerSheet sheet(EditableField::modified, std::nullopt, received.callback(), &window);
    sheet.setPicked(2021, 5, 5, 14, 30, 15);
    sheet.show();
    sheet.activateWindow();
    // Keyboard focus needs an active window; without this wait the focus checks below could fail
    // for reasons that have nothing to do with typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto *field = sheet.findChild<QTimeEdit *>(QStringLiteral("timePicker"));
    ASSERT_TRUE(field);
    field->setFocus(Qt::TabFocusReason); // as when tabbed into, the hours selected
    for (const char c : std::string_view(row.typed)) {
        // Checked before every key, so a field that is left too soon fails here and the remaining
        // keys don't go to another widget.
        ASSERT_EQ(QApplication::focusWidget(), field) << "left the field early";
        if (c == '\t') {
            // Tab goes to the next section while there is one, and out of the field after the
            // last.
            QTest::keyClick(field, Qt::Key_Tab);
        } else if (c == '^') {
            // Shift alone, as before a ":" on many keyboards.
            QTest::keyPress(field, Qt::Key_Shift);
            QTest::keyRelease(field, Qt::Key_Shift, Qt::ShiftModifier);
        } else
            QTest::keyClicks(field, QString(QLatin1Char(c)));
    }
    EXPECT_EQ(QApplication::focusWidget() != field, row.leaves);
    // Once focus has left, Return would no longer be typed into the field, so the time is read
    // from the widget and nothing is saved.
    if (row.leaves) {
        EXPECT_EQ(field->time(), row.expected) << field->text().toStdString();
        return;
    }
    // Return in the field saves what it shows, a number still being typed included.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(received.calls, 1);
    ASSERT_TRUE(received.date);
    // Turns the saved instant back into Berlin wall time, which covers the way from the keys to
    // the callback in full.
    const dates::DateFields picked = fieldsOf(*received.date);
    EXPECT_EQ(QTime(int(picked.hour), int(picked.minute), int(picked.second)), row.expected)
        << field->text().toStdString();
}

// Starting from 14:30:15, "094507" fills two digits per section and moves on by itself, while "1",
// Tab, "2", Tab, "3" needs the tabs because one digit could still get a second. Typing 9 on the
// twelve-hour clock gives 21 hours, as the afternoon stays set. Three tabs without digits pass
// hours, minutes and seconds and leave the time as it was. The rows that leave the field use
// German, where no section for the half of the day follows the seconds.
INSTANTIATE_TEST_SUITE_P(Keys, DatePickerTypingTest,
    ::testing::Values(
        TypedTimeRow { "writtenWithSeparators", "de_DE", "9:45:07", QTime(9, 45, 7), false },
        TypedTimeRow { "twoDigitsEach", "de_DE", "09:45:07", QTime(9, 45, 7), false },
        TypedTimeRow { "separatorsTypedWithShift", "en_US", "9^:45^:07", QTime(21, 45, 7), false },
        TypedTimeRow { "tabAfterEachNumber", "de_DE", "09\t45\t07", QTime(9, 45, 7), false },
        TypedTimeRow { "tabAfterShortNumbers", "de_DE", "1\t2\t3", QTime(1, 2, 3), false },
        TypedTimeRow { "digitsAlone", "de_DE", "094507", QTime(9, 45, 7), false },
        TypedTimeRow { "tabFromTheLastSectionLeaves", "de_DE", "1\t2\t3\t", QTime(1, 2, 3), true },
        TypedTimeRow { "tabWithoutTypingMovesOn", "de_DE", "\t\t\t", QTime(14, 30, 15), true },
        TypedTimeRow {
            "twelveHourClockKeepsTheHalfOfTheDay", "en_US", "9:45:07", QTime(21, 45, 7), false },
        TypedTimeRow { "otherSeparator", "fi_FI", "9.45.07", QTime(9, 45, 7), false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DateSheetTest, PickerWithoutDateShowsNoneAndCancels)
{
    DatePickerSheet sheet(EditableField::modified, std::nullopt, received.callback(), &window);
    EXPECT_EQ(label(sheet, "sheetTitle"), QStringLiteral("Last Modified Date"));
    EXPECT_EQ(label(sheet, "currentValue"), QStringLiteral("None"));
    // Cancelling calls back once without a date, unlike the sheet for an unsupported field below,
    // which doesn't call back.
    button(sheet, QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(received.calls, 1);
    EXPECT_FALSE(received.date);
}

TEST_F(DateSheetTest, PickerForAnotherFieldClosesWithoutCallingBack)
{
    test::LogCapture log;
    auto *sheet
        = new DatePickerSheet(EditableField::name, std::nullopt, received.callback(), &window);
    // Logged by the constructor already, before the sheet is opened.
    EXPECT_EQ(log.matching("tried to set unsupported timetamp").size(), 1u);
    QSignalSpy finished(sheet, &QDialog::finished);
    sheet->open();
    // wait() counts signals that arrive after it has begun, so the sheet has to close from the
    // event loop and not inside open().
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(received.calls, 0);
    delete sheet;
}

TEST_F(DateSheetTest, ShownSheetsJoinAndLeaveTheOpenWindows)
{
    // Work given to the store waits until drain() is called, which lets the test choose when the
    // open windows are updated.
    auto executor = std::make_shared<ManualExecutor>();
    ApplicationStore store(GlobalState(), executor);
    // Hands out the address of a local object, so it is withdrawn at the end of the test, before
    // the store goes out of scope.
    publishApplicationStore(&store);
    DesktopInfoServices services;
    services.showDateAdjuster(
        &window, TimestampType::Modified, berlin(2020, 5, 5, 8, 0, 0), received.callback());
    executor->drain();
    ASSERT_EQ(store.state().activeWindows.size(), 1);
    // showDateAdjuster() is used here without a result, so the sheet is fetched from the store's
    // list. The QPointer becomes null when the sheet is deleted, which makes the check after the
    // deletion possible.
    QPointer<DateAdjusterSheet> sheet
        = qobject_cast<DateAdjusterSheet *>(store.state().activeWindows.controllers().first());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);

    sheet->reject();
    executor->drain();
    EXPECT_TRUE(store.state().activeWindows.isEmpty());
    // Deferred deletions wait for an event loop, and none is running here, so they are sent by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(received.calls, 1);
    publishApplicationStore(nullptr);
}

} // namespace
} // namespace tarnwell
