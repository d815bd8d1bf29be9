// Window controllers kept alive by the application store and let go after their window
// closes: the close handler announces the closing and returns with its controller alive;
// the controller is deleted later from the event loop.

#include <memory>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "support/recordinganalytics.h"

namespace tarnwell {
namespace {

class ListWindow : public QMainWindow {
public:
    explicit ListWindow(ApplicationStore &store)
        : m_store(store)
    {
        m_store.fire(ApplicationEvents::windowOpened(this));
    }
    bool aliveAfterCloseHandler = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_store.fire(ApplicationEvents::windowClosed(this));
        QMainWindow::closeEvent(event);
        aliveAfterCloseHandler = true; // deleting `this` above would make this a use after free
    }

private:
    ApplicationStore &m_store;
};

TEST(ActiveWindows, ControllerLivesWhileOpenAndGoesAfterItsWindowCloses)
{
    test::ScopedRecordingAnalytics analytics;
    ApplicationStore store; // the event loop's executor, as in the application
    QPointer<ListWindow> window = new ListWindow(store);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.state().activeWindows.contains(window); }));
    EXPECT_EQ(analytics->events(),
        (std::vector<test::RecordedEvent> { { QStringLiteral("Window Opened"),
            { { QStringLiteral("controller"), QStringLiteral("ListWindow") } } } }));

    window->close();
    ASSERT_FALSE(window.isNull()) << "not deleted inside its close handler";
    EXPECT_TRUE(window->aliveAfterCloseHandler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(store.state().activeWindows.isEmpty());
}

} // namespace
} // namespace tarnwell
