// The front-to-back order of windows and the front controller of a class: most recently
// shown or activated first, exact classes only, windows without a matching controller and
// hidden windows skipped.

#include "app/shell/windowtracker.h"

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>

namespace tarnwell {
namespace {

// These classes have no Q_OBJECT, so their meta-object is QMainWindow's. Telling them apart needs
// the C++ type; the Qt class name would be the same for all.
class ListWindow : public QMainWindow { };
class FindWindow : public QMainWindow { };
class SpecialListWindow : public ListWindow { };
// A controller that is not itself the window.
class InfoController : public QObject { };

class WindowTrackerTest : public ::testing::Test {
protected:
    // The tracker is shared by the whole process, so the windows of one test must be gone before
    // the next; the list below destroys them with the fixture.
    void SetUp() override { tracker = &WindowTracker::instance(); }

    // Shows the window at once, which puts it at the front. The fixture keeps ownership, and the
    // returned pointer is valid until the test ends.
    template <class T> T *open()
    {
        auto window = std::make_unique<T>();
        T *raw = window.get();
        raw->show();
        windows.push_back(std::move(window));
        return raw;
    }

    WindowTracker *tracker = nullptr;
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(WindowTrackerTest, ListWindowBehindAFindWindowIsTheFrontList)
{
    EXPECT_EQ(tracker->frontController<ListWindow>(), nullptr) << "no list window yet";
    ListWindow *older = open<ListWindow>();
    ListWindow *list = open<ListWindow>();
    FindWindow *find = open<FindWindow>();
    EXPECT_EQ(tracker->frontController<ListWindow>(), list);
    EXPECT_EQ(tracker->frontController<FindWindow>(), find);

    older->activateWindow();
    // Activation is reported through events, so the event loop has to run before the new order can
    // be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->frontController<ListWindow>() == older; }))
        << "activating a window brings it to the front";
    EXPECT_EQ(tracker->windowsFrontToBack().front(), older);

    older->hide();
    EXPECT_EQ(tracker->frontController<ListWindow>(), list) << "hidden windows are skipped";
}

TEST_F(WindowTrackerTest, OnlyTheExactClassMatchesAndOtherWindowsAreSkipped)
{
    ListWindow *list = open<ListWindow>();
    // Opened later and derived from ListWindow, this window is in front of the expected one and
    // must still not match.
    open<SpecialListWindow>();
    open<QDialog>();
    EXPECT_EQ(tracker->frontController<ListWindow>(), list);
    EXPECT_EQ(tracker->frontController<QMainWindow>(), nullptr);
}

TEST_F(WindowTrackerTest, ControllerSetForAWindowStandsForIt)
{
    InfoController controller;
    auto *info = open<QMainWindow>();
    WindowTracker::setController(info, &controller);
    // Opened last, so the lookup has to pass over a window in front that has another controller.
    open<ListWindow>();
    EXPECT_EQ(tracker->frontController<InfoController>(), &controller);
    EXPECT_EQ(tracker->frontController<QMainWindow>(), nullptr) << "the window is not its own";
}

} // namespace
} // namespace tarnwell
