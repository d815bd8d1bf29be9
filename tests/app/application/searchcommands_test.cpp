// The desktop executor's find-window commands: the search command opens a new find window
// each time, and results for the front list window join its rows, or open a new list when
// no list window is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "app/application/desktopcommandexecutor.h"
#include "app/find/findwindow.h"
#include "app/list/listwindow.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/util/background.h"

namespace tarnwell {
namespace {

// Given to a data source as its way of running work, so each task has finished when the call
// returns.
void runAtOnce(std::function<void()> task) { task(); }

// Records new lists; the front-list hand-over is the real one.
struct ListRecordingWindows final : CommandWindows {
    void showFileInfo(const QList<Path> &) override { }
    void showList(const QList<Path> &items) override { lists << items; }
    void showSearch() override { }
    QList<QList<Path>> lists;
};

// Publishes a store of its own for the length of one test. The find windows a test opens are left
// to the destructor, so a test need not close them.
class SearchCommandsTest : public ::testing::Test {
protected:
    SearchCommandsTest() { publishApplicationStore(&appStore); }
    ~SearchCommandsTest() override
    {
        // Queued work runs while the windows still exist, in case it refers to one of them.
        appExecutor->drain();
        // Collected first and deleted afterwards, because deleting a window changes the list of
        // top-level widgets. A QPointer turns null if its window goes along with another, and
        // deleting null does nothing.
        QList<QPointer<findwindow::FindWindow>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<findwindow::FindWindow *>(widget))
                windows << window;
        }
        for (const auto &window : windows)
            delete window.data();
        publishApplicationStore(nullptr);
    }
    void run(DesktopCommandExecutor &executor, const GlobalCommand &command)
    {
        GlobalCommandContext context;
        executor.execute(command, context);
        // Events the command has queued are delivered first, so that store work they cause is
        // still caught by the drain after them.
        QCoreApplication::processEvents();
        appExecutor->drain();
    }
    static QList<findwindow::FindWindow *> findWindows()
    {
        QList<findwindow::FindWindow *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Visible windows alone count here, whereas the destructor takes hidden ones too.
            if (auto *window = qobject_cast<findwindow::FindWindow *>(widget);
                window && window->isVisible())
                found << window;
        }
        return found;
    }

    // Must stay declared before appStore, whose initializer uses it.
    std::shared_ptr<ManualExecutor> appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), appExecutor };
};

TEST_F(SearchCommandsTest, EverySearchCommandOpensANewFindWindow)
{
    DesktopCommandExecutor executor;
    run(executor, GlobalCommand::showSearch());
    run(executor, GlobalCommand::showSearch());
    const QList<findwindow::FindWindow *> windows = findWindows();
    ASSERT_EQ(windows.size(), 2);
    // Two windows sharing one core would show the same search twice.
    EXPECT_NE(windows[0]->core(), windows[1]->core());
    for (findwindow::FindWindow *window : windows)
        EXPECT_TRUE(appStore.state().activeWindows.contains(window));
}

TEST_F(SearchCommandsTest, FrontListResultsJoinTheFrontListOrOpenANewOne)
{
    auto windows = std::make_shared<ListRecordingWindows>();
    DesktopCommandExecutor::Environment environment;
    environment.windows = windows;
    DesktopCommandExecutor executor(environment);
    const QList<Path> found { Path("/found/a"), Path("/found/b") };

    // No list window is open yet, so both paths arrive as one new list.
    run(executor, GlobalCommand::addToFrontList(found));
    EXPECT_EQ(windows->lists, QList<QList<Path>> { found });

    auto listExecutor = std::make_shared<ManualExecutor>();
    auto *list = new listwindow::ListWindow(
        std::make_shared<listwindow::ListWindowDataSource2>(runAtOnce), listExecutor);
    // Closing may already delete the window, so the test holds it through a pointer that turns
    // null by itself.
    QPointer<listwindow::ListWindow> guard(list);
    list->showWindow();
    listExecutor->drain();
    run(executor, GlobalCommand::addToFrontList(found));
    // run() drains the store's executor but not the window's own, where the added rows may still
    // be waiting.
    listExecutor->drain();
    EXPECT_EQ(windows->lists.size(), 1); // no new list this time
    const QAbstractItemModel *rows = list->core().state().dataSource.get();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, listwindow::ListWindowDataSource2::nameColumn).data().toString(),
        QStringLiteral("a"));
    list->close();
    appExecutor->drain();
    QCoreApplication::processEvents();
    // Frees the window if closing did not; otherwise the pointer is null and nothing happens.
    delete guard.data();
}

} // namespace
} // namespace tarnwell
