#include "app/shell/heldkeys.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "core/platform/logger.h"
#include "support/logcapture.h"

// Last: X11's macros clash with Qt and gtest names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tarnwell {
namespace {

// Talks to the X server of $DISPLAY directly (the suite itself runs offscreen) and holds
// keys through XTest, as a user would.
class HeldKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *name = std::getenv("DISPLAY");
        if (!name || !*name)
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        m_display = XOpenDisplay(name);
        if (!m_display)
            GTEST_SKIP() << "cannot open the X display " << name;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest extension";
    }
    void TearDown() override
    {
        if (!m_display)
            return;
        for (KeyCode code : m_held)
            XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
        XCloseDisplay(m_display);
    }
    void hold(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        ASSERT_NE(code, 0) << "no key for the symbol";
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XSync(m_display, False);
        m_held.push_back(code);
    }

    Display *m_display = nullptr;
    std::vector<KeyCode> m_held;
};

// One test: ctest runs tests in parallel, and keys held on the one X server are seen by all.
TEST_F(HeldKeysTest, ReadsTheHeldLettersUnshiftedInKeyCodeOrder)
{
    const Logger log(QStringLiteral("Test"));
    EXPECT_EQ(readHeldCharacters(m_display, log), std::nullopt) << "nothing held";

    hold(XK_i);
    hold(XK_Shift_L);
    {
        test::LogCapture capture;
        const Logger captured(QStringLiteral("Test"));
        EXPECT_EQ(readHeldCharacters(m_display, captured), QStringLiteral("i"));
        EXPECT_EQ(capture.matching("current keyboard state: i").size(), 1u);
        EXPECT_EQ(capture.matching("detected character pressed: ").size(), 1u)
            << "the shift key adds nothing";
    }

    const KeyCode i = XKeysymToKeycode(m_display, XK_i);
    const KeyCode l = XKeysymToKeycode(m_display, XK_l);
    EXPECT_EQ(readHeldKeyCodes(m_display), QList<quint32> { i }) << "the shift key left out";
    EXPECT_TRUE(readKeyIsDown(m_display, i));
    EXPECT_FALSE(readKeyIsDown(m_display, l));

    hold(XK_l);
    EXPECT_EQ(
        readHeldCharacters(m_display, log), i < l ? QStringLiteral("il") : QStringLiteral("li"));
}

TEST(SystemKeyboardStateTest, OffscreenReportsNothing)
{
    const Logger log(QStringLiteral("Test"));
    SystemKeyboardState keyboard;
    EXPECT_EQ(keyboard.heldCharacters(log), std::nullopt);
    EXPECT_TRUE(keyboard.heldModifiers().isEmpty());
}

} // namespace
} // namespace tarnwell
