/*
 * Triggers the main menu's actions by name and checks what reaches the application store, the
 * trash folders and the file manager. The fixture builds an AppDelegate, which the menus live and
 * die with, and then gives its CleaningActions an environment of lambdas over fixture members, so
 * the answer to the question, the alert counts and the items left behind can be set or read there.
 * Work for the store waits in a ManualExecutor until it is drained, while the trash is counted and
 * emptied on the work pool, so those tests also wait for a signal. The alert texts and the rule
 * for which process may be signalled are tested at the end without the fixture.
 */
#include "app/application/mainmenu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QThreadPool>

#include "app/application/appdelegate.h"
#include "app/application/cleaningactions.h"
#include "app/find/findwindow.h"
#include "app/info/infowindow.h"
#include "app/list/listwindow.h"
#include "app/shell/filemanagerbridge.h"
#include "app/shell/heldkeys.h"
#include "app/shell/menucommand.h"
#include "core/platform/userdefaults.h"
#include "core/store/executor.h"
#include "core/util/background.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/recordingcommands.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// Reports no held keys, so a key pressed on the machine while the tests run cannot change what an
// action does.
class NoKeys final : public KeyboardState {
public:
    std::optional<QString> heldCharacters(const Logger &) const override { return std::nullopt; }
    ModifierKeys heldModifiers() const override { return {}; }
};

// Notes each request instead of touching a real file manager. It calls done before quit returns,
// so the caller's handling of the result has already run when a test looks at the log.
class FakeFileManager final : public FileManagerBridge {
public:
    std::vector<bool> quits; // the relaunch flag of each call
    // Empty means that quitting succeeds; a value is passed on as the error of each later call.
    std::optional<Error> failure;
    void quit(bool relaunch, Done done) override
    {
        quits.push_back(relaunch);
        if (failure)
            done(*failure);
        else
            done({});
    }
};

class MainMenuTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        // Settings live in the temporary folder, which keeps the user's own out of the test.
        defaults = std::make_shared<UserDefaults>(QFile::decodeName(at("settings.ini")));
        delegate = std::make_unique<AppDelegate>(AppDelegate::Environment {
            std::make_shared<NoKeys>(), defaults, executor, false, false });
        // The cleaning actions are asked for after the delegate has been built, since they come
        // with it.
        ASSERT_NE(MainMenu::cleaningActions(), nullptr);
        // The entries go by position: the trash folders, the question before emptying, the alert
        // for an empty trash, the file manager, and the report of items left. The question's
        // lambda reads confirm when it is called, so a test can change the answer between two
        // attempts.
        MainMenu::cleaningActions()->setEnvironment(
            { [this] { return std::vector<QByteArray> { at("Trash") }; },
                [this] {
                    ++confirmations;
                    return confirm;
                },
                [this] { ++emptyAlerts; }, fileManager,
                [this](const QList<FailedItem> &left) { noteLeft(left); } });
    }
    void TearDown() override
    {
        // The delegate goes before the temporary folder, because the lambdas set above use both
        // this fixture and that folder.
        delegate.reset();
        TempDir::TearDown();
    }
    void trigger(const char *name)
    {
        QAction *item = MainMenu::action(QLatin1String(name));
        // A fatal assertion in a helper leaves the helper alone, not the calling test, which
        // carries on with the failure recorded.
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
        // Commands wait in the executor, so without draining nothing would have reached the
        // recorder yet.
        executor->drain();
    }
    bool exists(const QByteArray &relative) const
    {
        struct stat st { };
        // lstat looks at a link itself, so a link counts as existing even when its target is gone,
        // and one that was removed does not count because its target remains.
        return ::lstat(at(relative).constData(), &st) == 0;
    }
    // What emptying left, one "path: reason" line each.
    void noteLeft(const QList<FailedItem> &left)
    {
        for (const FailedItem &item : left)
            leftLines << item.name + QStringLiteral(": ") + item.reason;
    }
    // Empty Trash from the menu, to its end: counting and emptying run on the work pool.
    void emptyTrash()
    {
        // The spy must exist before the trigger, or a signal sent during the trigger would be
        // missed.
        QSignalSpy ended(MainMenu::cleaningActions(), &CleaningActions::emptyTrashEnded);
        trigger(MainMenu::kEmptyTrashItem);
        // wait() notices only signals that come after it is called, so one that has already
        // arrived is checked first. Otherwise wait() runs the event loop for up to ten seconds,
        // which also lets results from the work pool be delivered.
        ASSERT_TRUE(ended.count() == 1 || ended.wait(10000)) << "Empty Trash did not end";
    }

    test::LogCapture log;
    test::ScopedRecordingCommands commands;
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<FakeFileManager> fileManager = std::make_shared<FakeFileManager>();
    std::unique_ptr<AppDelegate> delegate;
    bool confirm = true;
    int confirmations = 0;
    int emptyAlerts = 0;
    QStringList leftLines;
};

struct CommandItem {
    const char *name;
    GlobalCommand expected;
};

TEST_F(MainMenuTest, CommandItemsFireTheirGlobalCommandOnTheApplicationStore)
{
    const CommandItem items[] = {
        { MainMenu::kFileInfoItem, GlobalCommand::fileInfo() },
        { MainMenu::kFinderInfoItem, GlobalCommand::finderInfo() },
        { MainMenu::kPreferencesItem, GlobalCommand::showPreferences() },
        { MainMenu::kFindItem, GlobalCommand::showSearch() },
    };
    for (const CommandItem &item : items) {
        SCOPED_TRACE(item.name);
        trigger(item.name);
        // Guards the calls to back() below, which need at least one element.
        ASSERT_FALSE(commands->executed().empty());
        EXPECT_EQ(commands->executed().back().command, item.expected);
        // A command from the menu carries no selection of its own.
        EXPECT_EQ(commands->executed().back().context.selection, std::nullopt);
    }
    // The loop looks at the last command each time; this total catches an item that fired twice.
    EXPECT_EQ(commands->commands().size(), std::size(items));
}

TEST_F(MainMenuTest, ListCommandCarriesItsItemsOrNone)
{
    const QList<Path> items { Path("/tmp/a"), Path("/tmp/b") };
    MenuCommand::list(items).execute();
    MenuCommand::list().execute();
    // Both commands are queued before one drain, so the comparison covers their order too.
    executor->drain();
    const std::vector<GlobalCommand> expected { GlobalCommand::list(items), GlobalCommand::list() };
    EXPECT_EQ(commands->commands(), expected);
}

TEST_F(MainMenuTest, WindowMenusHoldTheItemsByName)
{
    QMainWindow window;
    MainMenu::install(&window);
    const struct {
        const char *menu;
        std::vector<const char *> items;
    } menus[] = {
        { MainMenu::kFileMenu,
            { MainMenu::kFileInfoItem, MainMenu::kFinderInfoItem, MainMenu::kCloseItem,
                MainMenu::kPreferencesItem, MainMenu::kQuitItem } },
        { MainMenu::kFindMenu, { MainMenu::kFindItem } },
        { MainMenu::kCleaningMenu,
            { MainMenu::kEmptyTrashItem, MainMenu::kRelaunchFinderItem,
                MainMenu::kQuitFinderItem } },
    };
    for (const auto &menu : menus) {
        auto *found = window.menuBar()->findChild<QMenu *>(QLatin1String(menu.menu));
        ASSERT_NE(found, nullptr) << menu.menu;
        std::vector<QString> names;
        // Separators are skipped, but the order of the items counts: moving an item in the menu
        // means moving it in the table above.
        for (const QAction *item : found->actions()) {
            if (!item->isSeparator())
                names.push_back(item->objectName());
        }
        std::vector<QString> expected;
        for (const char *item : menu.items)
            expected.push_back(QLatin1String(item));
        EXPECT_EQ(names, expected) << menu.menu;
    }
}

// The windows know nothing of the menus: the delegate hands the installer over while it lives.
TEST_F(MainMenuTest, EveryWindowCarriesTheMainMenuWhileTheDelegateLives)
{
    // Looks at direct children of the menu bar, so a submenu nested in one of the menus is not
    // counted as a menu of the window.
    const auto menusOf = [](QMainWindow *window) {
        std::vector<QString> names;
        for (const QMenu *menu :
            window->menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
            names.push_back(menu->objectName());
        std::sort(names.begin(), names.end());
        return names;
    };
    // menusOf sorts its answer, so these names must be listed in sorted order as well.
    const std::vector<QString> all { QLatin1String(MainMenu::kCleaningMenu),
        QLatin1String(MainMenu::kFileMenu), QLatin1String(MainMenu::kFindMenu),
        QLatin1String(MainMenu::kListMenu) };
    std::vector<std::unique_ptr<QMainWindow>> windows;
    windows.push_back(std::make_unique<InfoWindow>());
    windows.push_back(std::make_unique<listwindow::ListWindow>());
    windows.push_back(std::make_unique<findwindow::FindWindow>());
    for (const auto &window : windows)
        EXPECT_EQ(menusOf(window.get()), all) << window->metaObject()->className();
    windows.clear();

    delegate.reset(); // and its menus with it
    // A window made after the delegate is gone gets no menus, which shows that the installer was
    // withdrawn with it.
    listwindow::ListWindow later;
    EXPECT_TRUE(menusOf(&later).empty());
}

TEST_F(MainMenuTest, ListMenuOpensListsAndHoldsThePlaces)
{
    QMainWindow window;
    MainMenu::install(&window);
    auto *list = window.menuBar()->findChild<QMenu *>(QLatin1String(MainMenu::kListMenu));
    ASSERT_NE(list, nullptr);
    const QList<QAction *> items = list->actions();
    // Fatal, because the checks below index up to items[5].
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->objectName(), MainMenu::kNewListItem);
    EXPECT_EQ(items[1]->objectName(), MainMenu::kOpenListItem);
    ASSERT_NE(items[2]->menu(), nullptr);
    EXPECT_EQ(items[2]->menu()->objectName(), "vis-trel");
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->objectName(), MainMenu::kAddToListItem);
    EXPECT_EQ(items[5]->objectName(), MainMenu::kRemoveFromListItem);

    // Sending the signal by hand stands in for opening the menu, which is when its items are
    // validated.
    Q_EMIT list->aboutToShow();
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_FALSE(items[4]->isEnabled()) << "no list window in front";
    // The submenu is filled on its own opening. The real places depend on the machine, so it is
    // just checked for having some.
    Q_EMIT items[2]->menu()->aboutToShow();
    EXPECT_FALSE(items[2]->menu()->actions().isEmpty());

    trigger(MainMenu::kNewListItem);
    EXPECT_EQ(commands->commands(), std::vector<GlobalCommand> { GlobalCommand::list() });
}

TEST_F(MainMenuTest, QuitClosesTheWindowsAndEndsOnlyOnceFileWorkIsDone)
{
    // File work under way, such as a copy, which quitting under it would leave half made.
    std::mutex gate;
    // Locked before the work starts, so the task blocks on the gate and workDone stays false until
    // the test lets it go. A std::mutex must be unlocked by the thread that locked it; both
    // unlocks below run on this one.
    gate.lock();
    std::atomic<bool> workDone { false };
    runInBackground([&] {
        const std::lock_guard wait(gate);
        workDone = true;
    });
    QMainWindow window;
    MainMenu::install(&window);
    window.show();
    bool closedAtOnce = false;
    bool released = false;
    QObject context; // drops the queued calls that an ended loop leaves
    // Runs `task` on a later turn of the event loop: one that a loop told to end never takes.
    const auto later = [&context](std::function<void()> task) {
        QMetaObject::invokeMethod(&context, std::move(task), Qt::QueuedConnection);
    };
    // Queued before exec(), so it runs on the loop's first turn: the quit item is triggered while
    // the loop is running, as a user would do it.
    later([&] {
        MainMenu::action(QLatin1String(MainMenu::kQuitItem))->trigger();
        closedAtOnce = !window.isVisible();
        // Two turns on: past whatever the quit item queued on this one.
        later([&] {
            // The quit is triggered on one turn, this call is queued for the next and the release
            // for the one after. A loop that ended without waiting for the work would never get
            // that far, and released would stay false.
            later([&] {
                released = true;
                gate.unlock();
            });
        });
    });
    QApplication::exec();
    // Read before the gate is opened below. After waitForDone it would be true in either case and
    // prove nothing.
    const bool doneWhenEnded = workDone;
    if (!released)
        gate.unlock(); // ended before the work could go on: let it go now
    // The task refers to gate and workDone on this stack, so it has to finish before they go away.
    workPool().waitForDone();
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(doneWhenEnded) << "the application ended while its file work ran";
}

TEST_F(MainMenuTest, EmptyTrashOnAnEmptyTrashOnlySaysSo)
{
    // The folder exists but holds nothing, so the count is 0: the alert comes once and the
    // question is not asked.
    createFolder("Trash/files");
    emptyTrash();
    EXPECT_EQ(emptyAlerts, 1);
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(log.matching("number of items in trash: 0").size(), 1u);
}

TEST_F(MainMenuTest, EmptyTrashAsksAndEmptiesOnlyWhenConfirmed)
{
    createFile("outside/keep.txt", "precious");
    createFile("Trash/files/a.txt", "a");
    createFile("Trash/info/a.txt.trashinfo", "[Trash Info]\n");
    // The link leads out of the trash. Emptying has to remove the link and leave the file it
    // points to.
    createSymlink("Trash/files/link", at("outside/keep.txt"));

    confirm = false;
    emptyTrash();
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(exists("Trash/files/a.txt")) << "declining keeps everything";
    // Declining is an ordinary outcome and must not be logged as a failure.
    EXPECT_TRUE(log.matching("failed").empty());

    confirm = true;
    emptyTrash();
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(emptyAlerts, 0);
    EXPECT_FALSE(exists("Trash/files/a.txt"));
    EXPECT_FALSE(exists("Trash/files/link"));
    EXPECT_FALSE(exists("Trash/info/a.txt.trashinfo"));
    EXPECT_EQ(readFile("outside/keep.txt"), "precious");
    // The 2 in the text is a.txt and link; the record under info is not counted. The 2u is the
    // number of attempts, the declined one included.
    EXPECT_EQ(log.matching("number of items in trash: 2").size(), 2u) << "once for each attempt";
}

TEST_F(MainMenuTest, EmptyTrashLeavesAMountedFileSystemAndSaysSo)
{
    createFile("Trash/files/plain.txt", "goes");
    createFolder("Trash/files/folder/mnt");
    createFile("Trash/info/folder.trashinfo", "[Trash Info]\n");
    test::ScratchMount mount(at("Trash/files/folder/mnt"), "tmpfs");
    // Mounting may not be possible where the tests run, in which case there is nothing to check.
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    // Written after mounting, so it lies on the mounted file system and not in the folder beneath.
    createFile("Trash/files/folder/mnt/precious.txt", "on the mount");

    emptyTrash();
    EXPECT_EQ(readFile("Trash/files/folder/mnt/precious.txt"), "on the mount");
    // The trashed folder still holds the mount and so cannot go, and its record has to stay with
    // it. The plain file beside it is removed as usual.
    EXPECT_TRUE(exists("Trash/info/folder.trashinfo"));
    EXPECT_FALSE(exists("Trash/files/plain.txt"));
    const QString line = QFile::decodeName(at("Trash/files/folder/mnt"))
        + QStringLiteral(": a file system is mounted here");
    EXPECT_EQ(leftLines, QStringList { line });
    EXPECT_EQ(log.matching("failed to empty trash with warning: " + line.toStdString()).size(), 1u);
    EXPECT_EQ(MainMenu::cleaningActions()->progressWindow(), nullptr);
}

TEST_F(MainMenuTest, AbortedEmptyingKeepsEveryItemLeftWithItsRecord)
{
    // Many items, to give the abort a chance to land while emptying is under way. The checks below
    // hold wherever it lands.
    constexpr int kItems = 3000;
    for (int i = 0; i < kItems; ++i) {
        const QByteArray name = "item" + QByteArray::number(i);
        createFile("Trash/files/" + name, "x");
        createFile("Trash/info/" + name + ".trashinfo", "[Trash Info]\n");
    }
    bool shown = false;
    MainMenu::cleaningActions()->setEnvironment(
        { [this] { return std::vector<QByteArray> { at("Trash") }; },
            [&shown] {
                // Abort as soon as the progress window is up.
                QTimer::singleShot(0, [&shown] {
                    QProgressDialog *progress = MainMenu::cleaningActions()->progressWindow();
                    auto *abort = progress ? progress->findChild<QPushButton *>() : nullptr;
                    shown = abort != nullptr && abort->text() == QStringLiteral("Abort");
                    if (abort)
                        abort->click();
                });
                return true;
            },
            [] {}, fileManager, [](const QList<FailedItem> &) {} });
    emptyTrash();
    EXPECT_TRUE(shown);
    int left = 0;
    for (int i = 0; i < kItems; ++i) {
        const QByteArray name = "item" + QByteArray::number(i);
        const bool item = exists("Trash/files/" + name);
        // An item and its record go together or stay together. A record without its item, or an
        // item without its record, fails here.
        EXPECT_EQ(item, exists("Trash/info/" + name + ".trashinfo")) << name.constData();
        left += item ? 1 : 0;
    }
    // However far it got, the log says what stayed.
    if (left > 0) {
        EXPECT_EQ(
            log.matching("emptying the trash stopped. items left=" + std::to_string(left)).size(),
            1u);
    }
    EXPECT_EQ(MainMenu::cleaningActions()->progressWindow(), nullptr);
}

TEST_F(MainMenuTest, AnUnreadableTrashIsListedAndTheReadableOnesStillEmptied)
{
    createFolder("elsewhere/files");
    createFile("elsewhere/files/a.txt", "a");
    // A link to a folder that can itself be read. The trash is expected to refuse it with ENOTDIR,
    // not follow it.
    createSymlink("Unreadable", at("elsewhere"));
    createFile("Trash/files/b.txt", "b");
    createFile("Trash/info/b.txt.trashinfo", "[Trash Info]\n");
    const QString line = QFile::decodeName(at("Unreadable")) + QStringLiteral(": ")
        + Error::fromErrno(ENOTDIR).message;
    // The folders are captured by value, because the environment keeps the lambda after this
    // helper has returned.
    const auto useFolders = [this](std::vector<QByteArray> folders) {
        MainMenu::cleaningActions()->setEnvironment({ [folders] { return folders; },
            [this] {
                ++confirmations;
                return true;
            },
            [this] { ++emptyAlerts; }, fileManager,
            [this](const QList<FailedItem> &left) { noteLeft(left); } });
    };

    // Nothing readable to empty: the alert says what could not be read, not "empty".
    useFolders({ at("Unreadable") });
    emptyTrash();
    // Neither counter can go below zero, so a sum of 0 means that there was no question and no
    // alert about an empty trash.
    EXPECT_EQ(confirmations + emptyAlerts, 0);
    EXPECT_EQ(leftLines, QStringList { line });
    EXPECT_EQ(log.matching("failed to count items in trash: " + line.toStdString()).size(), 1u);

    // noteLeft appends, so the line from the first attempt has to go before the second.
    leftLines.clear();
    useFolders({ at("Unreadable"), at("Trash") });
    emptyTrash();
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(exists("Trash/files/b.txt"));
    EXPECT_FALSE(exists("Trash/info/b.txt.trashinfo"));
    // The refused folder is still reported after the other one was emptied.
    EXPECT_EQ(leftLines, QStringList { line });
    EXPECT_TRUE(exists("elsewhere/files/a.txt"));
}

TEST_F(MainMenuTest, OnlyTheQuitItemLeavesTheFileManagerQuit)
{
    trigger(MainMenu::kRelaunchFinderItem);
    trigger(MainMenu::kQuitFinderItem);
    // A null sender and an action without a name both count as a relaunch, so the flags come out
    // as true, false, true, true. The quit item is the one that gives false.
    MainMenu::cleaningActions()->killFinder(nullptr);
    QAction unnamed;
    MainMenu::cleaningActions()->killFinder(&unnamed);
    const std::vector<bool> expected { true, false, true, true };
    EXPECT_EQ(fileManager->quits, expected);
    EXPECT_TRUE(log.matching("failed to restart finder").empty());

    // Applies from here on, which is why the log is checked for having no failure just before.
    fileManager->failure = Error { EPERM, QStringLiteral("not allowed") };
    trigger(MainMenu::kRelaunchFinderItem);
    EXPECT_EQ(log.matching("failed to restart finder. not allowed").size(), 1u);
}

TEST(CleaningAlerts, SayWhatTheActionDoes)
{
    const auto confirm = CleaningActions::makeConfirmationAlert();
    EXPECT_EQ(confirm->text(),
        QStringLiteral("Are you sure you want to remove the items in the Trash permanently?"));
    EXPECT_EQ(confirm->informativeText(), QStringLiteral("You cannot undo this action."));
    ASSERT_NE(confirm->defaultButton(), nullptr);
    EXPECT_EQ(confirm->defaultButton()->text(), QStringLiteral("Empty Trash"));
    // escapeButton() returns the abstract button type, and the cast also yields null when there is
    // no such button.
    auto *escape = qobject_cast<QPushButton *>(confirm->escapeButton());
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->text(), QStringLiteral("Abort"));

    const auto empty = CleaningActions::makeAlreadyEmptyAlert();
    EXPECT_EQ(empty->text(), QStringLiteral("Trash Can is already empty."));
    ASSERT_EQ(empty->buttons().size(), 1);
    EXPECT_EQ(empty->buttons()[0]->text(), QStringLiteral("OK"));
}

struct TerminationRow {
    // Lets the test framework print a row by its name instead of its raw bytes.
    friend void PrintTo(const TerminationRow &row, std::ostream *os) { *os << row.name; }
    // Also becomes part of the generated test's name, so it must be unique and made of letters and
    // digits.
    const char *name;
    pid_t pid;
    uid_t owner;
    QByteArray command;
    bool allowed;
};

class FileManagerTermination : public ::testing::TestWithParam<TerminationRow> { };

TEST_P(FileManagerTermination, SignalsOnlyTheUsersOwnFileManager)
{
    const TerminationRow &row = GetParam();
    // 1000 is the id taken as the user's own, so a row with owner 0 belongs to someone else.
    EXPECT_EQ(mayTerminate(row.pid, row.owner, 1000, row.command).ok(), row.allowed);
}

// The first row is the one allowed case. The next four each change one field of it, the owner or
// the command; the last two change both the process id and the command.
INSTANTIATE_TEST_SUITE_P(Owners, FileManagerTermination,
    ::testing::Values(TerminationRow { "fileManager", 4242, 1000, "nautilus", true },
        TerminationRow { "otherUser", 4242, 0, "nautilus", false },
        TerminationRow { "sessionShell", 4242, 1000, "gnome-shell", false },
        TerminationRow { "plasma", 4242, 1000, "plasmashell", false },
        TerminationRow { "unknownProgram", 4242, 1000, "", false },
        TerminationRow { "init", 1, 1000, "systemd", false },
        TerminationRow { "thisProgram", ::getpid(), 1000, "tarnwell", false }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
