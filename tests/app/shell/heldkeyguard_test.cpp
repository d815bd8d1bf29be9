#include "app/shell/heldkeyguard.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace tarnwell {
namespace {

constexpr quint32 kHeld = 54; // the key held at launch ("c" on a US keyboard)
constexpr quint32 kOther = 53; // "x"

// Keys typed into a line edit as Qt hands them over: one step per event, with the key's
// scan code, whether Qt took it for a repeat, and whether the key is down at that moment.
struct Step {
    QEvent::Type type;
    quint32 code;
    bool autoRepeat;
    bool downNow;
};

struct GuardRow {
    const char *name;
    std::vector<Step> steps;
    QString typed; // what the field holds afterwards
    bool guarding; // whether the held key is still watched at the end
    friend void PrintTo(const GuardRow &row, std::ostream *os) { *os << row.name; }
};

class HeldKeyGuardTest : public ::testing::TestWithParam<GuardRow> { };

QString textOf(quint32 code) { return code == kHeld ? QStringLiteral("c") : QStringLiteral("x"); }

TEST_P(HeldKeyGuardTest, RepeatsOfTheHeldKeyTypeNothing)
{
    std::set<quint32> down;
    HeldKeyGuard guard({ kHeld }, [&down](quint32 code) { return down.count(code) > 0; });
    QLineEdit field;
    for (const Step &step : GetParam().steps) {
        if (step.downNow)
            down.insert(step.code);
        else
            down.erase(step.code);
        const Qt::Key key = step.code == kHeld ? Qt::Key_C : Qt::Key_X;
        QKeyEvent event(
            step.type, key, Qt::NoModifier, step.code, 0, 0, textOf(step.code), step.autoRepeat);
        QApplication::sendEvent(&field, &event);
    }
    EXPECT_EQ(field.text(), GetParam().typed);
    EXPECT_EQ(guard.isGuarding(), GetParam().guarding);
}

constexpr auto press = QEvent::KeyPress;
constexpr auto release = QEvent::KeyRelease;

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyGuardTest,
    ::testing::Values(GuardRow { "repeatsWhileHeld",
                          { { release, kHeld, true, true }, { press, kHeld, true, true },
                              { release, kHeld, true, true }, { press, kHeld, true, true } },
                          "", true },
        // Qt judges a repeat by the next queued event; the keyboard has the last word.
        GuardRow { "repeatQtTookForAPress",
            { { release, kHeld, false, true }, { press, kHeld, false, true } }, "", true },
        GuardRow { "releaseLetsGoAndTheNextPressTypes",
            { { press, kHeld, true, true }, { release, kHeld, false, false },
                { press, kHeld, false, true }, { release, kHeld, false, false } },
            "c", false },
        GuardRow { "otherKeysTypeMeanwhile",
            { { press, kHeld, true, true }, { press, kOther, false, true },
                { release, kOther, false, false }, { press, kHeld, true, true } },
            "x", true },
        GuardRow {
            "pressAfterAReleaseSeenElsewhere", { { press, kHeld, false, false } }, "c", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HeldKeyGuardShortcutTest, ARepeatIsTakenBeforeAnyShortcut)
{
    HeldKeyGuard guard({ kHeld }, [](quint32) { return true; });
    QLineEdit field;
    // What Qt sends before a key press to ask whether the focus widget takes the key.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::NoModifier, kHeld, 0, 0, "c", true);
    override.ignore();
    QApplication::sendEvent(&field, &override);
    EXPECT_TRUE(override.isAccepted()) << "taken, so no shortcut runs";
}

TEST(HeldKeyGuardActivationTest, KeysReleasedWhileAnotherProgramWasActiveAreLetGo)
{
    bool down = true;
    HeldKeyGuard guard({ kHeld }, [&down](quint32) { return down; });
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QApplication::sendEvent(qApp, &active);
    EXPECT_TRUE(guard.isGuarding()) << "still held";
    down = false;
    QApplication::sendEvent(qApp, &active);
    EXPECT_FALSE(guard.isGuarding());
}

TEST(HeldKeyGuardActivationTest, NoKeysOrNoWayToAskGuardsNothing)
{
    EXPECT_FALSE(HeldKeyGuard({}, [](quint32) { return true; }).isGuarding());
    EXPECT_FALSE(HeldKeyGuard({ kHeld }, nullptr).isGuarding());
}

} // namespace
} // namespace tarnwell
