/*
 * Exercises the application delegate from construction to quitting, with fakes for the keyboard,
 * the commands and the analytics. A test prepares the settings and the keyboard, calls
 * makeDelegate(), may open items, then lets finishLaunching() run what was recorded and reads the
 * outcome from the fakes. Work of the store waits in a manual executor until it is drained, so the
 * test decides when state changes. The two quitting tests do their real work in a child process:
 * the same test runs again and takes another branch when an environment variable is set.
 */
#include "app/application/appdelegate.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/application/mainmenu.h"
#include "app/application/mainwindow.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "app/shell/dialogs.h"
#include "app/shell/heldkeys.h"
#include "core/fs/attributeviews.h"
#include "core/fs/filesystem.h"
#include "core/fs/sizewalks.h"
#include "core/platform/userdefaults.h"
#include "core/util/background.h"
#include "core/store/executor.h"
#include "support/waitfor.h"
#include "support/logcapture.h"
#include "support/recordinganalytics.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// The current test run again in a child of this test binary, with `environment` added;
// the child's merged output once it ended (or the time-out passed).
struct ChildRun {
    // Read this before status and code, which mean nothing for a child that has not ended.
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    std::string output;
};

// Picks the running test by suite and name, for example
// --gtest_filter=AppDelegateTest.QuittingWithWorkInFlightEndsCleanly, so the child passes through
// the fixture again. The caller must add a variable that its test body checks first; without one
// the child would start a child of its own, and so on.
ChildRun runThisTestInAChild(const QList<std::pair<QString, QString>> &environment, int timeoutMs)
{
    QProcess child;
    // setProcessEnvironment() replaces the whole environment, so the additions go on top of a copy
    // of this process's own; DISPLAY, for one, has to reach the child. An added name that is
    // already set takes the new value.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        variables.insert(name, value);
    child.setProcessEnvironment(variables);
    // The failures gtest prints and the warnings written to stderr end up in one string, which the
    // callers search and show when a check fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2")
                .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name())) });
    ChildRun run;
    // Blocks this thread without running its event loop. A child still running at the time-out is
    // killed by the destructor of QProcess when this function returns.
    run.finished = child.waitForFinished(timeoutMs);
    run.status = child.exitStatus();
    run.code = child.exitCode();
    run.output = child.readAll().toStdString();
    return run;
}

// Answers with whatever its fields hold at the moment of the question. The delegate shares this
// object with the fixture, so a test can change the held keys between two calls of openFiles().
class FakeKeyboard final : public KeyboardState {
public:
    std::optional<QString> characters;
    ModifierKeys modifiers;
    std::optional<QString> heldCharacters(const Logger &) const override { return characters; }
    ModifierKeys heldModifiers() const override { return modifiers; }
};

// The delegate pointer is null until makeDelegate() has run, so finishLaunching() must come after
// it. Settings that a test needs are written before the delegate is made.
class AppDelegateTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        // The settings live in the test's own temporary folder, which keeps values from passing
        // between tests; the folder has to be set up first.
        defaults = std::make_shared<UserDefaults>(QFile::decodeName(at("settings.ini")));
    }
    void TearDown() override
    {
        // The delegate holds the settings whose file lies in the temporary folder, so it goes
        // before the folder does.
        delegate.reset();
        TempDir::TearDown();
    }
    // Meant for one call per test: on a second call the new delegate would be built while the old
    // one still lives, since the assignment deletes the old one last.
    AppDelegate &makeDelegate()
    {
        delegate = std::make_unique<AppDelegate>(
            AppDelegate::Environment { keyboard, defaults, executor, false, false });
        return *delegate;
    }
    // The event loop's turns after launching, then the store's queue.
    void finishLaunching()
    {
        delegate->applicationDidFinishLaunching();
        executor->drain();
        // Either outcome ends the wait: a launch with items records a command, and a launch whose
        // action has no command shows the main window.
        TW_TRY_VERIFY(delegate->mainWindow() != nullptr || !commands->commands().empty());
        // A recorded command can end the wait while the main window is still to come. These turns
        // let what is already queued run, and the startup tests then check for both.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    test::LogCapture log; // before the delegate, so its logger records everything
    test::ScopedRecordingAnalytics analytics;
    test::ScopedRecordingCommands commands;
    // Holds the store's work until drain() is called, so state read before a drain is the state
    // before that work.
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>();
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppDelegate> delegate;
};

// The first check also needs the tests before this one to have destroyed their delegates, which
// TearDown() sees to.
TEST_F(AppDelegateTest, PublishesItselfAndTheStoreWhileItLives)
{
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    AppDelegate &d = makeDelegate();
    EXPECT_EQ(AppDelegate::shared(), &d);
    EXPECT_EQ(applicationStore(), &d.reactor());
    EXPECT_TRUE(d.reactor().state().activeWindows.isEmpty());
    // Destroyed here and not left to TearDown(), so that both globals can be read afterwards.
    delegate.reset();
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    EXPECT_EQ(applicationStore(), nullptr);
}

TEST_F(AppDelegateTest, TwoFilesWithNoKeysShowInfoOnceAndNoStartupAction)
{
    // A valid startup action is set on purpose: the single command found after launching proves
    // that opened items keep it from running.
    ASSERT_TRUE(defaults->setValue(QStringLiteral("startupAction"), QStringLiteral("find")));
    AppDelegate &d = makeDelegate();
    // Comes before launching has finished, as in main(). The action is chosen and recorded at
    // once, and its command runs in finishLaunching().
    d.openFiles({ "/etc/hosts", "/etc/passwd" });
    const QList<Path> paths { Path("/etc/hosts"), Path("/etc/passwd") };
    ASSERT_TRUE(d.dropLaunch().has_value());
    EXPECT_EQ(d.dropLaunch()->first.rawValue(), QStringLiteral("info"));
    EXPECT_EQ(d.dropLaunch()->second, paths);
    EXPECT_EQ(log.matching("final action [info] with paths [/etc/hosts, /etc/passwd]").size(), 1u);
    EXPECT_TRUE(commands->commands().empty()) << "recording runs nothing";

    finishLaunching();
    ASSERT_EQ(commands->commands().size(), 1u);
    EXPECT_EQ(commands->commands()[0], GlobalCommand::fileInfo(paths));
    EXPECT_EQ(commands->executed()[0].context.selection, std::nullopt)
        << "the application state has no selection";
    EXPECT_EQ(
        log.matching("drop launch detected. action=info paths=[/etc/hosts, /etc/passwd]").size(),
        1u);
    EXPECT_TRUE(d.dropLaunch().has_value()) << "the recorded launch is kept";
    EXPECT_EQ(analytics->startCount(), 1);
    EXPECT_EQ(analytics->services(),
        (std::vector { analytics::Service::crashes, analytics::Service::analytics }));
    EXPECT_EQ(analytics->transmissionInterval(), std::chrono::seconds(30));
    EXPECT_EQ(log.matching("Application startup complete").size(), 1u);
}

// With no key held and no setting, opened items get "info", as the test above shows; here a held
// "l" turns that into the list command.
TEST_F(AppDelegateTest, HeldKeysChooseTheAction)
{
    keyboard->characters = QStringLiteral("l");
    AppDelegate &d = makeDelegate();
    d.openFiles({ "/tmp/a" });
    finishLaunching();
    ASSERT_EQ(commands->commands().size(), 1u);
    EXPECT_EQ(commands->commands()[0], GlobalCommand::list(QList<Path> { Path("/tmp/a") }));
}

// Launching runs the first items' command. The second openFiles() comes after that: it changes the
// record from "info" with /tmp/a to "ask" with /tmp/b, while the number of commands stays at one.
TEST_F(AppDelegateTest, ItemsOpenedAgainReplaceTheRecordedLaunchAndRunNothing)
{
    AppDelegate &d = makeDelegate();
    d.openFiles({ "/tmp/a" });
    finishLaunching();
    ASSERT_EQ(commands->commands().size(), 1u);
    keyboard->modifiers = ModifierKeys::command;
    d.openFiles({ "/tmp/b" });
    executor->drain();
    EXPECT_EQ(commands->commands().size(), 1u) << "nothing more runs";
    EXPECT_EQ(d.dropLaunch()->first.rawValue(), QStringLiteral("ask"));
    EXPECT_EQ(d.dropLaunch()->second, QList<Path> { Path("/tmp/b") });
}

TEST_F(AppDelegateTest, AnActionWithoutACommandOnlyWarns)
{
    ASSERT_TRUE(defaults->setValue(QStringLiteral("dropAction"), QStringLiteral("group")));
    AppDelegate &d = makeDelegate();
    d.openFiles({ "/tmp/a" });
    // No command is recorded for "group", so the wait inside can be met only by the main window
    // appearing.
    finishLaunching();
    EXPECT_TRUE(commands->commands().empty());
    const auto warnings = log.matching("unsupported drop action: group");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, spdlog::level::warn);
}

// One launch without items. An empty setting leaves the key out of the settings file, which
// differs from storing "none"; an empty expected means that no command may run.
struct StartupRow {
    // Becomes the last part of the test's name, so it keeps to the letters and digits gtest
    // accepts there.
    const char *name;
    std::optional<QVariant> setting;
    std::optional<GlobalCommand> expected;
    // gtest finds this by argument lookup when it describes the parameter; otherwise it would
    // print the bytes of the struct.
    friend void PrintTo(const StartupRow &row, std::ostream *os) { *os << row.name; }
};

class StartupActionTest : public AppDelegateTest,
                          public ::testing::WithParamInterface<StartupRow> { };

TEST_P(StartupActionTest, RunsTheStartupActionWhenNothingWasOpened)
{
    const StartupRow row = GetParam();
    if (row.setting) {
        ASSERT_TRUE(defaults->setValue(QStringLiteral("startupAction"), *row.setting));
    }
    AppDelegate &d = makeDelegate();
    finishLaunching();
    if (row.expected) {
        ASSERT_EQ(commands->commands().size(), 1u);
        EXPECT_EQ(commands->commands()[0], *row.expected);
    } else {
        EXPECT_TRUE(commands->commands().empty());
    }
    // The recording executor opens no window, so the main window shows with its menu.
    ASSERT_NE(d.mainWindow(), nullptr);
    EXPECT_TRUE(d.mainWindow()->isVisible());
    EXPECT_NE(d.mainWindow()->findChild<QMenu *>(QStringLiteral("fileMenu")), nullptr);
}

// The "notText" row stores a list that contains two valid names and still expects nothing to run.
// It needs both entries, because QVariant converts a string list with a single entry to that
// entry's text.
INSTANTIATE_TEST_SUITE_P(Settings, StartupActionTest,
    ::testing::Values(
        StartupRow { "newList", QVariant(QStringLiteral("newList")), GlobalCommand::list() },
        StartupRow { "find", QVariant(QStringLiteral("find")), GlobalCommand::showSearch() },
        StartupRow { "none", QVariant(QStringLiteral("none")), std::nullopt },
        StartupRow { "absent", std::nullopt, std::nullopt },
        StartupRow { "notText", QVariant(QStringList { "newList", "find" }), std::nullopt },
        StartupRow { "unknownName", QVariant(QStringLiteral("newWindow")), std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, NoMainWindowWhenAnotherWindowOpened)
{
    AppDelegate &d = makeDelegate();
    QWidget other;
    other.show();
    // Launching is done by hand because finishLaunching() waits for a main window or a command,
    // and neither comes here.
    d.applicationDidFinishLaunching();
    executor->drain();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.mainWindow(), nullptr);
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST_F(AppDelegateTest, TheMenusCloseItemClosesTheActiveWindow)
{
    AppDelegate &d = makeDelegate();
    finishLaunching();
    MainWindow *window = d.mainWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    // activateWindow() merely asks the window system, which may not answer in a test run. This
    // call sets what QApplication::activeWindow() returns, and the wait below confirms it before
    // Close is triggered.
    QApplication::setActiveWindow(window);
    TW_TRY_COMPARE(QApplication::activeWindow(), window);
    QAction *close = window->findChild<QMenu *>(QStringLiteral("fileMenu"))
                         ->findChild<QAction *>(QStringLiteral("closeWindow"));
    ASSERT_EQ(close, nullptr) << "the action belongs to the application, not the window";
    // A menu's actions() lists the actions added to it whoever their parent is, while findChild()
    // follows parentage; so the item is looked up by object name in this list.
    const auto actions = window->findChild<QMenu *>(QStringLiteral("fileMenu"))->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
        [](QAction *a) { return a->objectName() == QLatin1String("closeWindow"); });
    ASSERT_NE(found, actions.end());
    (*found)->trigger();
    TW_TRY_COMPARE(d.mainWindow(), nullptr); // closed and deleted
}

// The Close action sits in the main window's menu, yet its keys have to work while a window
// without that menu is active, and must then close that window and not the one with the menu.
TEST_F(AppDelegateTest, TheCloseKeysCloseAWindowThatCarriesNoMenu)
{
    AppDelegate &d = makeDelegate();
    finishLaunching();
    ASSERT_NE(d.mainWindow(), nullptr); // carries the menu
    QWidget plain; // as the preferences window and the rename dialog, which have no menu bar
    plain.show();
    plain.activateWindow();
    QApplication::setActiveWindow(&plain);
    TW_TRY_COMPARE(QApplication::activeWindow(), &plain);
    // The platform's keys for closing a window (Ctrl+W on most desktops).
    QTest::keySequence(&plain, MainMenu::action(QLatin1String(MainMenu::kCloseItem))->shortcut());
    // The window lives on the stack and does not delete itself on close, so it can still be asked
    // whether it is visible.
    TW_TRY_VERIFY(!plain.isVisible());
    EXPECT_TRUE(d.mainWindow()->isVisible()) << "only the active window closes";
}

// Offscreen there is no X selection, so the check runs in a child of this test binary on the
// X display; the child is the same test with TARNWELL_XCB_CHILD set.
TEST_F(AppDelegateTest, QuittingLetsGoOfTheTextSelectionButNotTheClipboard)
{
    // The child's branch. It must be tested before the checks for a display below, and it returns
    // so that the child does not start another.
    if (qEnvironmentVariableIsSet("TARNWELL_XCB_CHILD")) {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("selected in a field"), QClipboard::Selection);
        clipboard->setText(QStringLiteral("copied"), QClipboard::Clipboard);
        // Both have to be owned before quitting, or the check that the selection is released would
        // pass without anything having been released.
        TW_TRY_VERIFY(clipboard->ownsSelection() && clipboard->ownsClipboard());
        makeDelegate().applicationWillTerminate();
        EXPECT_FALSE(clipboard->ownsSelection());
        EXPECT_TRUE(clipboard->ownsClipboard()) << "a copy is still handed over at exit";
        // Leaves the child nothing to hand over when it exits.
        clipboard->clear(QClipboard::Clipboard);
        return;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    // The platform is set for the child alone and replaces whatever platform this process was
    // started with.
    const ChildRun child
        = runThisTestInAChild({ { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb") },
                                  { QStringLiteral("TARNWELL_XCB_CHILD"), QStringLiteral("1") } },
            60000);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.code, 0) << child.output;
    // Exit code 0 is not enough: gtest also returns it when the filter matches nothing or the test
    // is skipped. This line appears when the one test really passed.
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

// The child starts work, quits in the middle of it and goes through the teardown of its globals;
// the parent judges how it ended. A crash or a hang there would otherwise take the whole test
// binary along.
TEST_F(AppDelegateTest, QuittingWithWorkInFlightEndsCleanly)
{
    if (qEnvironmentVariableIsSet("TARNWELL_QUIT_CHILD")) {
        QList<Path> items;
        for (const char *name : { "a.txt", "b.png", "c.pdf", "d.tar.gz", "e", "f.html" })
            items << createFile(name, "x");
        AppDelegate &running = makeDelegate();
        // As main() has it.
        QObject::connect(
            qApp, &QCoreApplication::aboutToQuit, &running, &AppDelegate::applicationWillTerminate);
        // A folder being measured, and items read on the work pool, each read coming back to
        // the GUI thread, as a list window's rows are, when quitting is asked for at once.
        std::stop_source shown;
        // Measuring starts at the root folder, so it is unlikely to be over when quitting begins.
        // Nothing in this test requests a stop on the token.
        SizeWalks::shared().measure(
            Path(QByteArray("/")), shown.get_token(), [](const FileSize &) {});
        // Twice the ideal thread count keeps tasks queued behind the running ones in a pool of
        // that size. With 8 threads that makes 16 tasks of 100 rounds over 6 items, 9600 reads.
        for (int task = 0; task < 2 * QThread::idealThreadCount(); ++task) {
            runInBackground([items] {
                for (int round = 0; round < 100; ++round) {
                    for (const Path &item : items) {
                        // The kind is copied into the callback because the view ends with this
                        // iteration, while the callback runs later on the GUI thread.
                        if (const auto view = item.fileSystem()->finderAttributes(item))
                            runOnMainThread([kind = view->kind()] { Q_UNUSED(kind) });
                    }
                }
            });
        }
        // quit() has no effect before exec() is running, so it is queued as the loop's first work.
        // Leaving exec() emits aboutToQuit, which calls applicationWillTerminate().
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        // Goes before the process's globals, as the local delegate in main() does.
        delegate.reset();
        // The child leaves through std::exit() and so prints no gtest summary; the parent looks
        // for this line to know that the loop and the delegate both ended.
        std::printf("quit child ended\n");
        std::fflush(stdout);
        // The rest of the process ends as the program's does: its globals go now.
        std::exit(0);
    }
    const ChildRun child = runThisTestInAChild(
        { { QStringLiteral("TARNWELL_QUIT_CHILD"), QStringLiteral("1") } }, 120000);
    ASSERT_TRUE(child.finished);
    // A child killed by a signal shows up here as CrashExit, whatever its code says.
    EXPECT_EQ(child.status, QProcess::NormalExit) << child.output;
    EXPECT_EQ(child.code, 0) << child.output;
    EXPECT_NE(child.output.find("quit child ended"), std::string::npos) << child.output;
    // Qt prints these words when a mutex is destroyed while it is held, and the process can still
    // end with code 0.
    EXPECT_EQ(child.output.find("destroying locked mutex"), std::string::npos) << child.output;
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

// Before the small main window shows (or when another window opened instead of it), no
// window carries the menu bar; the keys still reach the window in front.
enum class Front { plainWindow, dialog, renameDialog, folderPanel };
// One key press on one kind of front window; Ctrl+Q is treated as quitting and the other key as
// closing.
struct WindowKeysRow {
    const char *name;
    Front front;
    Qt::Key key; // held with Ctrl
    friend void PrintTo(const WindowKeysRow &row, std::ostream *os) { *os << row.name; }
};

class WindowKeysTest : public AppDelegateTest, public ::testing::WithParamInterface<WindowKeysRow> {
protected:
    // Returns a shown and active window that deletes itself once closed, so callers should hold it
    // in a QPointer. Returns null when the folder panel cannot be found.
    QWidget *showFront(Front front)
    {
        QWidget *window = nullptr;
        switch (front) {
        case Front::plainWindow:
            window = new QWidget();
            break;
        case Front::dialog:
            window = new QDialog();
            break;
        case Front::renameDialog:
            window = new RenameDialog({ Path(at("a")) }, nullptr, executor);
            break;
        case Front::folderPanel:
            Dialogs::chooseDirectory(QStringLiteral("Move To"), [](const Path &) {});
            // chooseDirectory() hands back no window, so its panel is found by object name. The
            // visibility check passes over panels that are closed but not deleted yet.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String(Dialogs::kDirectoryPanel) && w->isVisible())
                    window = w;
            }
            break;
        }
        if (!window)
            return nullptr;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        return window;
    }
};

TEST_P(WindowKeysTest, TheKeysReachTheFrontWindowWithNoMenuBarShown)
{
    const WindowKeysRow row = GetParam();
    makeDelegate();
    QPointer<QWidget> front = showFront(row.front);
    ASSERT_NE(front, nullptr);
    // Tells closing from quitting: Ctrl+W must leave this window alone, Ctrl+Q must take it too.
    QPointer<QWidget> behind = new QWidget();
    behind->setAttribute(Qt::WA_DeleteOnClose);
    behind->show();
    // Showing the second window may have made it the active one, so the front window is activated
    // again before the key is pressed.
    front->activateWindow();
    QApplication::setActiveWindow(front);
    TW_TRY_COMPARE(QApplication::activeWindow(), front.data());
    ASSERT_EQ(delegate->mainWindow(), nullptr) << "no window carries the menu bar";
    delegate->applicationDidFinishLaunching(); // points Close at the active window
    executor->drain();

    const bool quitting = row.key == Qt::Key_Q;
    QTest::keyClick(front, row.key, Qt::ControlModifier);
    // Deletion follows closing with a delay, so either a hidden window or a null pointer counts as
    // closed.
    TW_TRY_VERIFY(front.isNull() || !front->isVisible());
    if (quitting) {
        TW_TRY_VERIFY(behind.isNull() || !behind->isVisible());
    } else {
        EXPECT_TRUE(behind && behind->isVisible()) << "only the front window closes";
        // This window was not closed, so its delete-on-close does not apply and it would stay open
        // into the next test.
        delete behind.data();
    }
}

// The rows press Ctrl+W and Ctrl+Q themselves instead of asking the actions for their shortcuts.
// Each kind of window is closed once, and the plain window has no row for quitting.
INSTANTIATE_TEST_SUITE_P(Windows, WindowKeysTest,
    ::testing::Values(WindowKeysRow { "closePlainWindow", Front::plainWindow, Qt::Key_W },
        WindowKeysRow { "closeDialog", Front::dialog, Qt::Key_W },
        WindowKeysRow { "closeRenameDialog", Front::renameDialog, Qt::Key_W },
        WindowKeysRow { "quitFromRenameDialog", Front::renameDialog, Qt::Key_Q },
        WindowKeysRow { "closeFolderPanel", Front::folderPanel, Qt::Key_W },
        WindowKeysRow { "quitFromDialog", Front::dialog, Qt::Key_Q },
        WindowKeysRow { "quitFromFolderPanel", Front::folderPanel, Qt::Key_Q }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
