// The desktop executor of global commands on real files in a temporary folder: copy and move
// never replace, the copy-over-itself and nothing-to-move alerts, ItemsMoved and ItemsTrashed
// back on the firing store; the file manager, the URL opener and the panels are stand-ins.

#include "app/application/desktopcommandexecutor.h"

#include "app/application/loggingcommandwindows.h"
#include "app/list/listwindow.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "core/store/applicationevents.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QApplication>
#include <QMessageBox>
#include <QThreadPool>

#include "core/fs/filecopy.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/store/sharedevents.h"
#include "core/store/store.h"
#include "core/util/background.h"
#include "support/isolates.h"
#include "support/logcapture.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// The state of the test's store. Each event adds one entry to its list, so a list's size counts
// events and not items: one move of four items gives one PathMap with four entries.
struct OutcomeState {
    QList<PathMap> moved;
    QList<ItemsTrashed> trashed;
    QList<PathMap> renamed;
    void react(const Event &event)
    {
        // ApplicationEvents has several cases, so the kind is checked before items() is read.
        if (const auto *r = event.as<ApplicationEvents>();
            r && r->kind() == ApplicationEvents::Case::itemsRenamed)
            renamed << r->items();
        if (const auto *m = event.as<ItemsMoved>())
            moved << m->items;
        if (const auto *t = event.as<ItemsTrashed>())
            trashed << *t;
    }
};

// Notes the request first and then reports the failure, if one is set, before returning. A request
// that succeeds calls nothing back.
struct RecordingFileManager final : FileManagerView {
    void showItems(const QStringList &uris, Failed failed) override
    {
        shown << uris;
        if (failure)
            failed(*failure);
    }
    void showItemProperties(const QStringList &uris, Failed failed) override
    {
        properties << uris;
        if (failure)
            failed(*failure);
    }
    QList<QStringList> shown, properties;
    std::optional<QString> failure; // every request fails with it
};

// Adds an entry per call even when the list of items is empty, so a window opened with nothing in
// it can be told from no window at all.
struct RecordingWindows final : CommandWindows {
    void showFileInfo(const QList<Path> &items) override { info << items; }
    void showList(const QList<Path> &items) override { lists << items; }
    void showSearch() override { ++searches; }
    QList<QList<Path>> info, lists;
    int searches = 0;
};

// Runs the executor under test with its real file operations inside a temporary folder. Commands
// cross between the GUI thread and the work pool, so tests go through run(), which returns after
// both have settled and the fired events are in the store's state.
class DesktopCommandExecutorTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        m_previousData = qgetenv("XDG_DATA_HOME");
        // The home Trash lies under this folder, so trashed test files land in data/share/Trash of
        // the temporary folder and not in the user's own Trash.
        qputenv("XDG_DATA_HOME", at("data/share"));
        DesktopCommandExecutor::Environment environment;
        environment.fileManager = fileManager;
        environment.windows = windows;
        environment.openUrl = [this](const QUrl &url) {
            // The opener may be called off the GUI thread. Tests read the list without the lock,
            // which holds because run() has waited for the pool by then.
            std::lock_guard guard(lock);
            opened << url;
            return openerWorks;
        };
        // Like the real panels: the choice arrives on the work pool.
        environment.chooseDirectory
            = [this](const QString &title, std::function<void(const Path &)> callback) {
                  ++panels;
                  panelTitles << title;
                  // With no folder chosen the callback is not called, as when a panel is
                  // dismissed, though the panel still counts as asked for. The folder is copied,
                  // so a test may change its choice afterwards.
                  if (chosenFolder)
                      runInBackground([callback, folder = *chosenFolder] { callback(folder); });
              };
        // Unlike the folder panel, this one calls back even when the chosen list is empty.
        environment.chooseItems
            = [this](const QString &title, std::function<void(const QList<Path> &)> callback) {
                  ++panels;
                  panelTitles << title;
                  runInBackground([callback, items = chosenItems] { callback(items); });
              };
        executor = std::make_unique<DesktopCommandExecutor>(std::move(environment));
    }
    void TearDown() override
    {
        // Comes first so that an alert still on its way is up before the open ones are looked for.
        settle();
        // Alerts a test left open would be found by the next.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                box->done(0);
        // Widgets waiting for deleteLater() go now; otherwise the next test could still find them
        // among the application's widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The steps above may have started more work. It must end before the environment is put
        // back and the folder removed, since it could still use both.
        workPool().waitForDone();
        qputenv("XDG_DATA_HOME", m_previousData);
        TempDir::TearDown();
    }

    // A missing selection and an empty one are different things: nullopt stands for a store that
    // has no selection, while an empty list is a selection of nothing.
    void run(const GlobalCommand &command, std::optional<QList<Path>> selection = std::nullopt)
    {
        GlobalCommandContext context;
        context.selection = std::move(selection);
        context.stateDescription = QStringLiteral("test state");
        context.firingStore = store.sink();
        executor->execute(command, context);
        settle();
    }
    // Lets the work pool and the GUI thread's queue finish, then reduces what was fired.
    void settle()
    {
        workPool().waitForDone();
        QCoreApplication::processEvents();
        // The turn of the event loop in between may have handed new work to the pool, hence the
        // second wait. The store is drained last, so events fired during these steps are reduced
        // too.
        workPool().waitForDone();
        storeExecutor->drain();
    }
    // Returns null when no such alert is showing. Hidden boxes are passed over because one that
    // was answered can linger until it is deleted.
    static QMessageBox *alert(const char *name)
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                return qobject_cast<QMessageBox *>(widget);
        return nullptr;
    }
    // Answers an alert the way a user does, by the text on the button. The text must match as a
    // whole, and a button that is missing fails the test instead of leaving the alert quietly
    // open.
    static void click(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == text)
                return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // Finds the dialog whether or not it has a parent, as the two rename tests need.
    static RenameDialog *visibleRenameDialog()
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *dialog = qobject_cast<RenameDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // Uses lstat(), so a symbolic link counts as existing even when its target does not.
    bool exists(const QByteArray &relative) const
    {
        struct stat st { };
        return ::lstat(at(relative).constData(), &st) == 0;
    }

    std::shared_ptr<RecordingFileManager> fileManager = std::make_shared<RecordingFileManager>();
    std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
    std::shared_ptr<ManualExecutor> storeExecutor = std::make_shared<ManualExecutor>();
    // Built from storeExecutor, which therefore has to be declared above it. The command executor
    // is declared below and is destroyed before the store it fires on.
    Store<OutcomeState> store { OutcomeState(), storeExecutor };
    std::unique_ptr<DesktopCommandExecutor> executor;
    // Left empty, the folder panel acts as if it had been dismissed.
    std::optional<Path> chosenFolder;
    QList<Path> chosenItems;
    std::mutex lock;
    QList<QUrl> opened;
    bool openerWorks = true;
    int panels = 0;
    QStringList panelTitles; // in the order the panels were asked for

private:
    QByteArray m_previousData;
};

// b/x is taken by another file, so a/x is refused while a/y still goes through: one refused item
// does not stop the rest.
TEST_F(DesktopCommandExecutorTest, CopiesIntoTheChosenFolderAndNeverReplaces)
{
    createFile("a/x", "new x");
    createFile("a/y", "y");
    createFile("b/x", "old x");
    chosenFolder = createFolder("b");
    run(GlobalCommand::copy(QList<Path> { path("a/x"), path("a/y") }));
    EXPECT_EQ(readFile("b/x"), "old x");
    EXPECT_EQ(readFile("b/y"), "y");
    EXPECT_EQ(readFile("a/x"), "new x");
    EXPECT_EQ(readFile("a/y"), "y");
    // This alert is for an item copied onto itself; a name taken by a different file does not
    // raise it.
    EXPECT_EQ(alert(DesktopCommandExecutor::kCopyOverItselfAlert), nullptr);
    EXPECT_TRUE(store.state().moved.isEmpty());
    EXPECT_EQ(panelTitles, QStringList { QStringLiteral("Copy To") });
}

TEST_F(DesktopCommandExecutorTest, CopyOverItselfAsksAndContinuesWithTheRest)
{
    struct Case {
        const char *button;
        bool copied;
    };
    // Both answers run in the same folders, hence the clean-up at the end of the body: an a/y left
    // by "Continue Copying" would make "Cancel" look as if it had copied.
    for (const Case &c : { Case { "Continue Copying", true }, Case { "Cancel", false } }) {
        SCOPED_TRACE(c.button);
        createFile("a/x", "x");
        createFile("c/y", "y");
        // The folder chosen is the one a/x is already in, so its copy would land on itself, while
        // c/y has a free name there.
        chosenFolder = createFolder("a");
        run(GlobalCommand::copy(QList<Path> { path("a/x"), path("c/y") }));
        QMessageBox *box = nullptr;
        // The doubled parentheses mark the assignment as intended; the box is looked up again
        // until it shows.
        TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kCopyOverItselfAlert)));
        EXPECT_FALSE(box->iconPixmap().isNull()); // the application icon
        // Nothing may be copied while the question is open, not even the item that raises no
        // problem.
        EXPECT_FALSE(exists("a/y"));
        click(box, QString::fromLatin1(c.button));
        settle();
        EXPECT_EQ(exists("a/y"), c.copied);
        EXPECT_EQ(readFile("a/x"), "x");
        ::unlink(at("a/y").constData());
        ::unlink(at("a/x").constData());
        ::unlink(at("c/y").constData());
    }
}

TEST_F(DesktopCommandExecutorTest, MoveReportsOnlyTheMovesThatSucceeded)
{
    createFile("a/x", "x");
    createFile("a/y", "new y");
    createFile("b/y", "old y");
    chosenFolder = createFolder("b");
    run(GlobalCommand::move(QList<Path> { path("a/x"), path("a/y") }));
    ASSERT_EQ(store.state().moved.size(), 1);
    // A PathMap leads from the old path to the new one. a/y is missing from it because b/y was
    // taken and the file stayed where it was.
    EXPECT_EQ(store.state().moved.first(), (PathMap { { path("a/x"), path("b/x") } }));
    EXPECT_EQ(readFile("b/x"), "x");
    EXPECT_FALSE(exists("a/x"));
    EXPECT_EQ(readFile("a/y"), "new y");
    EXPECT_EQ(readFile("b/y"), "old y");
    EXPECT_EQ(panelTitles, QStringList { QStringLiteral("Move To") });
}

TEST_F(DesktopCommandExecutorTest, AFolderGivenWithItsEntriesGoesOnceWithThem)
{
    for (const bool moving : { false, true }) {
        SCOPED_TRACE(moving ? "move" : "copy");
        createFile("a/f/x", "x");
        createFile("a/f/s/y", "y");
        createFile("a/z", "z");
        chosenFolder = createFolder("b");
        // a/f/x stands before the folder that holds it, so dropping entries that travel with their
        // folder cannot depend on the order of the list.
        const QList<Path> items { path("a/f/x"), path("a/f"), path("a/f/s/y"), path("a/z") };
        run(moving ? GlobalCommand::move(items) : GlobalCommand::copy(items));
        EXPECT_EQ(readFile("b/f/x"), "x");
        EXPECT_EQ(readFile("b/f/s/y"), "y");
        EXPECT_EQ(readFile("b/z"), "z");
        // Had the entries been taken on their own as well, they would have landed directly in b.
        EXPECT_FALSE(exists("b/x"));
        EXPECT_FALSE(exists("b/y"));
        // An entry moved by itself after its folder had gone would be reported here as missing.
        EXPECT_EQ(alert(DesktopCommandExecutor::kFailuresAlert), nullptr);
        EXPECT_EQ(exists("a/f/x"), !moving);
        if (moving) {
            // The entries given are reported where they went with their folder.
            const PathMap expected { { path("a/f"), path("b/f") }, { path("a/f/x"), path("b/f/x") },
                { path("a/f/s/y"), path("b/f/s/y") }, { path("a/z"), path("b/z") } };
            EXPECT_EQ(store.state().moved, QList<PathMap> { expected });
        }
        // The move pass needs an empty destination; the b/f and b/z of the copy pass would
        // otherwise be names already taken.
        ASSERT_EQ(std::system(("rm -rf '" + at("a") + "' '" + at("b") + "'").constData()), 0);
    }
}

TEST_F(DesktopCommandExecutorTest, FailuresShowInOneAlertPerCommandWithEachItemAndItsReason)
{
    struct Case {
        const char *label;
        std::function<GlobalCommand(QList<Path>)> command;
        QString text;
        QString reason;
    };
    // Takes the reasons from the C library, so the comparison holds in whatever language its
    // messages are. In English they read "File exists" and "No such file or directory".
    const QString exists = QString::fromLocal8Bit(std::strerror(EEXIST));
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    const Case cases[] = {
        { "copy", [](QList<Path> i) { return GlobalCommand::copy(i); },
            QStringLiteral("Some items could not be copied"), exists },
        { "move", [](QList<Path> i) { return GlobalCommand::move(i); },
            QStringLiteral("Some items could not be moved"), exists },
        { "trash", [](QList<Path> i) { return GlobalCommand::trash(i); },
            QStringLiteral("Some items could not be moved to the Trash"), missing },
        { "open", [](QList<Path> i) { return GlobalCommand::open(i); },
            QStringLiteral("Some items could not be opened"), missing },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        createFile("a/ok", "ok");
        createFile("a/x", "new x");
        createFile("a/y", "new y");
        createFile("b/x", "old x");
        createFile("b/y", "old y");
        chosenFolder = createFolder("b");
        // Copy and move meet the taken names; trash and open meet the missing items.
        const bool taken = c.reason == exists;
        // The good item stands between two failing ones. This shows that the command goes on after
        // a failure and that the alert keeps the order of the items.
        const QList<Path> items = taken
            ? QList<Path> { path("a/x"), path("a/ok"), path("a/y") }
            : QList<Path> { path("a/gone"), path("a/ok"), path("a/lost") };
        run(c.command(items));
        QMessageBox *box = nullptr;
        TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kFailuresAlert)));
        EXPECT_EQ(box->text(), c.text);
        const QString first = taken ? QStringLiteral("x") : QStringLiteral("gone");
        const QString second = taken ? QStringLiteral("y") : QStringLiteral("lost");
        // For copy, with English messages, this is "x: File exists" and on the next line "y: File
        // exists". The item that succeeded is not mentioned.
        EXPECT_EQ(test::withoutIsolates(box->informativeText()),
            first + QStringLiteral(": ") + c.reason + QStringLiteral("\n") + second
                + QStringLiteral(": ") + c.reason);
        // alert() returns the first box with the name, so a second one would go unnoticed there;
        // counting the visible message boxes proves there is just one.
        int alerts = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            alerts += widget->isVisible() && qobject_cast<QMessageBox *>(widget);
        EXPECT_EQ(alerts, 1);
        box->accept();
        settle();
        EXPECT_EQ(readFile("b/x"), "old x");
        EXPECT_EQ(readFile("b/y"), "old y");
        // The data folder goes too, because it holds the Trash, and an "ok" trashed in one round
        // should not meet the next.
        ASSERT_EQ(
            std::system(
                ("rm -rf '" + at("a") + "' '" + at("b") + "' '" + at("data") + "'").constData()),
            0);
    }
}

TEST_F(DesktopCommandExecutorTest, WhatACopyOrMoveLeftBehindIsNamedInItsAlert)
{
    // The destination is a file system of its own: ramfs holds no user attributes, tmpfs does.
    struct Case {
        const char *label;
        bool moving;
        const char *type;
        QString text;
        QString lines;
        // Whether a move is reported. It is true for the folder written into, although two of its
        // files stay behind.
        bool moved;
    };
    // Builds one expected line: stays("log", "a/f") gives "log: changed while it was being moved
    // and stays in " followed by the full path of a/f.
    const auto stays = [this](const char *item, const char *folder) {
        return QString::fromLatin1(item)
            + QStringLiteral(": changed while it was being moved and stays in ")
            + QFile::decodeName(at(folder));
    };
    const Case cases[] = {
        { "copy without attributes", false, "ramfs",
            QStringLiteral("Some items were copied without all they carry"),
            QStringLiteral("mac: copied without its Finder information and resource fork, "
                           "which the destination cannot hold"),
            false },
        { "move that would lose attributes", true, "ramfs",
            QStringLiteral("Some items could not be moved"),
            QStringLiteral("mac: The destination cannot hold extended attributes, and moving "
                           "\u201cmac\u201d would lose those it carries"),
            false },
        { "move while written into", true, "tmpfs",
            QStringLiteral("Some items stayed where they were"),
            stays("log", "a/f") + QStringLiteral("\n") + stays("saved", "a/f"), true },
    };
    // The source files must be able to carry the attributes, or there would be nothing for the
    // destination to lose.
    if (!supportsUserXattrs())
        GTEST_SKIP() << "the temporary folder has no user extended attributes";
    // Lists of attributes are written as the language joins words.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English));
    // Puts the language back on every way out, including the return inside GTEST_SKIP(), so that
    // later tests do not run in English by accident.
    struct Restore {
        QLocale locale;
        ~Restore() { QLocale::setDefault(locale); }
    } restore { previous };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        createFile("a/mac", "m", {},
            { { "user.com.apple.FinderInfo", QByteArray(32, 'i') },
                { "user.com.apple.ResourceFork", "r" } });
        createFile("a/f/log", "1\n");
        createFile("a/f/kept", "k");
        chosenFolder = createFolder("b");
        // Mounts over the folder just created, which must exist as the mount point. The test is
        // skipped with the reason when this system does not allow the mount.
        test::ScratchMount mount(at("b"), c.type);
        if (!mount.ok())
            GTEST_SKIP() << mount.reason();
        const bool writing = QByteArray(c.type) == "tmpfs";
        // Writes into the source folder after it was copied, the moment at which a change would be
        // lost if the move then deleted it. log grows from one line to two and saved is new, so
        // both are named in the alert; kept is unchanged and is not.
        filecopy::setMoveStepHookForTesting([this, writing](filecopy::MoveStep step) {
            if (writing && step == filecopy::MoveStep::Copied) {
                QFile log(QFile::decodeName(at("a/f/log")));
                EXPECT_TRUE(log.open(QIODevice::Append));
                log.write("2\n");
                createFile("a/f/saved", "s");
            }
            // An empty result is a success and lets the move continue.
            return Result<void>();
        });
        const Path item = writing ? path("a/f") : path("a/mac");
        run(c.moving ? GlobalCommand::move(QList<Path> { item })
                     : GlobalCommand::copy(QList<Path> { item }));
        // The hook is global and would also act on the moves of later cases and tests. run() has
        // already waited for the pool, so no move is using it here.
        filecopy::setMoveStepHookForTesting({});
        QMessageBox *box = nullptr;
        TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kFailuresAlert)));
        EXPECT_EQ(box->text(), c.text);
        // Long lines are elided in the alert and whole in its details.
        const QString shown
            = box->detailedText().isEmpty() ? box->informativeText() : box->detailedText();
        EXPECT_EQ(test::withoutIsolates(shown), c.lines);
        EXPECT_EQ(store.state().moved.size(), c.moved ? 1 : 0);
        box->accept();
        settle();
        // A folder cannot be removed while a file system is mounted on it, so this comes before
        // the deletion below.
        EXPECT_TRUE(mount.unmount());
        ASSERT_EQ(std::system(("rm -rf '" + at("a") + "' '" + at("b") + "'").constData()), 0);
    }
}

TEST_F(DesktopCommandExecutorTest, WithoutAFileManagerTheAlertSaysWhyAndRevealOpensTheFolder)
{
    const Path x = createFile("a/x"), y = createFile("a/y");
    // Stays set to the end of the test, so the later requests to the file manager fail as well.
    fileManager->failure = QStringLiteral("No file manager is available on the session bus");
    run(GlobalCommand::reveal(QList<Path> { x, y }));
    QMessageBox *box = nullptr;
    TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kFailuresAlert)));
    EXPECT_EQ(box->text(), QStringLiteral("Some items could not be shown in the file manager"));
    EXPECT_EQ(test::withoutIsolates(box->informativeText()),
        QStringLiteral("x: No file manager is available on the session bus; its folder was "
                       "opened instead\n"
                       "y: No file manager is available on the session bus; its folder was "
                       "opened instead"));
    // The enclosing folder, once for both items.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], fileUrlOf(path("a")));
    box->accept();
    settle();

    // Showing the properties has no substitute as revealing has: the alert gives the bare reason,
    // and the count of opened URLs stays at one.
    run(GlobalCommand::finderInfo(QList<Path> { x }));
    TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kFailuresAlert)));
    EXPECT_EQ(test::withoutIsolates(box->informativeText()),
        QStringLiteral("x: No file manager is available on the session bus"));
    box->accept();
    settle();
    EXPECT_EQ(opened.size(), 1);

    // No application to open an item with, nor its folder.
    openerWorks = false;
    run(GlobalCommand::open(QList<Path> { x }));
    TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kFailuresAlert)));
    EXPECT_EQ(test::withoutIsolates(box->informativeText()),
        QStringLiteral("x: No application is set to open it"));
    box->accept();
    settle();
    // With the file manager and the opener both failing, the line must no longer claim that the
    // folder was opened instead.
    run(GlobalCommand::reveal(QList<Path> { x }));
    TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kFailuresAlert)));
    EXPECT_EQ(test::withoutIsolates(box->informativeText()),
        QStringLiteral("x: No file manager is available on the session bus"));
    box->accept();
    settle();
}

// a/x already lies in the chosen folder, so nothing is left to move. That is told in an alert of
// its own, and no ItemsMoved with an empty map reaches the store.
TEST_F(DesktopCommandExecutorTest, MoveIntoItsOwnFolderTellsAndFiresNothing)
{
    createFile("a/x", "x");
    chosenFolder = createFolder("a");
    run(GlobalCommand::move(QList<Path> { path("a/x") }));
    QMessageBox *box = nullptr;
    TW_TRY_VERIFY((box = alert(DesktopCommandExecutor::kNothingToMoveAlert)));
    EXPECT_EQ(
        test::withoutIsolates(box->text()), QStringLiteral("No items needed to be moved to \"a\""));
    box->close();
    settle();
    EXPECT_TRUE(store.state().moved.isEmpty());
    EXPECT_EQ(readFile("a/x"), "x");
}

TEST_F(DesktopCommandExecutorTest, CommandsWithoutItemsTakeTheSelectionOrStop)
{
    createFile("a/x", "x");
    chosenFolder = createFolder("b");
    // No selection to fall back on: nothing is asked, nothing moves.
    run(GlobalCommand::copy());
    run(GlobalCommand::move());
    run(GlobalCommand::reveal());
    run(GlobalCommand::trash());
    // Not even a panel may appear: without items and without a selection, copy and move stop
    // before they ask for a folder.
    EXPECT_EQ(panels, 0);
    EXPECT_TRUE(fileManager->shown.isEmpty());
    EXPECT_TRUE(exists("a/x"));
    {
        // The capture lives in this block alone, so the counts below cover the log lines of this
        // one command.
        test::LogCapture log;
        run(GlobalCommand::open());
        ASSERT_EQ(log.matching("there is no scenario where we ask which files to open").size(), 1u);
        EXPECT_EQ(log.matching("there is no scenario").front().level, spdlog::level::err);
    }
    EXPECT_TRUE(opened.isEmpty());
    // A selection, even an empty one, stands for the items.
    run(GlobalCommand::copy(), QList<Path> { path("a/x") });
    EXPECT_EQ(readFile("b/x"), "x");
    // The empty selection is taken at its word: a window opens with nothing in it and no panel
    // asks for items.
    run(GlobalCommand::fileInfo(), QList<Path> {});
    ASSERT_EQ(windows->info.size(), 1);
    EXPECT_TRUE(windows->info.first().isEmpty());
    // The application-wide store asks for the items to show.
    chosenItems = { path("a/x") };
    run(GlobalCommand::fileInfo());
    TW_TRY_COMPARE(windows->info.size(), 2);
    EXPECT_EQ(windows->info.last(), QList<Path> { path("a/x") });
    // Over the whole test two panels were asked for: one by the copy that had a selection, one by
    // the file info that had none.
    EXPECT_EQ(panelTitles, (QStringList { QStringLiteral("Copy To"), QStringLiteral("Get Info") }));
    // Unlike file info, a list without items asks nothing and opens empty.
    run(GlobalCommand::list());
    ASSERT_EQ(windows->lists.size(), 1);
    EXPECT_TRUE(windows->lists.first().isEmpty());
}

TEST_F(DesktopCommandExecutorTest, ListOpensAListWindowHoldingTheItemsInOrder)
{
    createFile("a/x");
    createFile("a/y");
    auto appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore app(GlobalState(), appExecutor);
    // The list windows enter themselves in the published store, so it has to be in place before
    // the first one opens. It must be withdrawn again before the local store goes.
    publishApplicationStore(&app);
    LoggingCommandWindows desktop;
    // The order is the reverse of the alphabetical one, so a list that sorted its items would be
    // noticed.
    desktop.showList({ path("a/y"), path("a/x") });
    desktop.showList({});
    appExecutor->drain();
    QList<listwindow::ListWindow *> opened;
    for (QObject *controller : app.state().activeWindows.controllers())
        if (auto *window = dynamic_cast<listwindow::ListWindow *>(controller))
            opened << window;
    ASSERT_EQ(opened.size(), 2);
    // The items arrive after the window has opened, hence the wait; the next lines rely on both
    // being there.
    TW_TRY_COMPARE(opened[0]->core().state().dataSource->items().size(), size_t(2));
    EXPECT_EQ(opened[0]->core().state().dataSource->items()[0]->source(), path("a/y"));
    EXPECT_EQ(opened[0]->core().state().dataSource->items()[1]->source(), path("a/x"));
    EXPECT_TRUE(opened[1]->core().state().dataSource->items().empty());
    for (auto *window : opened) {
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    // The windows leave the state through events, so the set of active windows is empty only after
    // this drain.
    appExecutor->drain();
    EXPECT_TRUE(app.state().activeWindows.isEmpty());
    publishApplicationStore(nullptr);
    // Deletes the closed windows while the local store still exists, because they may refer to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DesktopCommandExecutorTest, TrashesIntoTheHomeTrashAndReportsWhatWent)
{
    createFile("a/x", "x");
    // One item exists and the other does not. The event has to carry both halves of the outcome: x
    // among the items that went, and an error for the rest.
    run(GlobalCommand::trash(QList<Path> { path("a/x"), path("a/missing") }));
    ASSERT_EQ(store.state().trashed.size(), 1);
    const ItemsTrashed &outcome = store.state().trashed.first();
    EXPECT_EQ(outcome.items, QList<Path> { path("a/x") });
    EXPECT_TRUE(outcome.error.has_value());
    EXPECT_FALSE(exists("a/x"));
    // "files" under the Trash folder is where the freedesktop layout keeps the trashed items
    // themselves.
    EXPECT_EQ(readFile("data/share/Trash/files/x"), "x");
}

TEST_F(DesktopCommandExecutorTest, HandsFileUrisToTheFileManagerAndTheOpener)
{
    // Quotes, backslashes and spaces go through as URI text, never as script text.
    const QList<Path> items { createFile("a/say \"hi\"\\"), createFolder("a/sub dir") };
    // Fully encoded, a quote becomes %22, a backslash %5C and a space %20, so the first name ends
    // in say%20%22hi%22%5C.
    const QStringList uris {
        QUrl::fromLocalFile(QString::fromUtf8(at("a/say \"hi\"\\"))).toString(QUrl::FullyEncoded),
        QUrl::fromLocalFile(QString::fromUtf8(at("a/sub dir"))).toString(QUrl::FullyEncoded)
    };
    run(GlobalCommand::reveal(items));
    run(GlobalCommand::finderInfo(items));
    run(GlobalCommand::open(items));
    // The file manager gets both items in one request, whereas the opener below is called once per
    // item.
    EXPECT_EQ(fileManager->shown, QList<QStringList> { uris });
    EXPECT_EQ(fileManager->properties, QList<QStringList> { uris });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toLocalFile().toUtf8(), at("a/say \"hi\"\\"));
    EXPECT_EQ(opened[1].toLocalFile().toUtf8(), at("a/sub dir"));
    EXPECT_TRUE(uris[0].startsWith(QStringLiteral("file:///")));
    EXPECT_FALSE(uris[0].contains(QLatin1Char('"')));
}

// The bytes a file manager or opener gets back from a file URI.
QByteArray bytesOf(const QUrl &url)
{
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing. Decoding straight into
    // bytes avoids QString, which could not hold a name that is not UTF-8.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

TEST_F(DesktopCommandExecutorTest, FileUrisNameTheItemsOwnBytes)
{
    // Names that break if they are treated as text or pasted in unencoded: "100%" must travel as
    // 100%25, the # and ? in "a#b?c" as %23 and %3F since they would otherwise end the path, and
    // the bytes ff fe as %FF%FE.
    const QByteArray names[] = {
        "plain.txt",
        "caf\xc3\xa9",
        "not utf-8 \xff\xfe",
        "100%",
        "a#b?c",
        "semi;colon",
    };
    QList<Path> items;
    for (const QByteArray &name : names)
        items << createFile(name);
    run(GlobalCommand::reveal(items));
    run(GlobalCommand::open(items));
    ASSERT_EQ(fileManager->shown.size(), 1);
    ASSERT_EQ(fileManager->shown[0].size(), std::ssize(names));
    ASSERT_EQ(opened.size(), std::ssize(names));
    for (qsizetype i = 0; i < std::ssize(names); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // Strict mode rejects a badly encoded URI, where the tolerant mode would repair it and
        // hide the mistake.
        const QUrl shown(fileManager->shown[0][i], QUrl::StrictMode);
        EXPECT_TRUE(shown.isValid());
        EXPECT_EQ(shown.scheme(), QStringLiteral("file"));
        EXPECT_EQ(bytesOf(shown).toStdString(), at(names[i]).toStdString());
        EXPECT_EQ(bytesOf(opened[i]).toStdString(), at(names[i]).toStdString());
    }
    // The fixture removes its folder by decoded names, which these bytes would not survive.
    for (const QByteArray &name : names)
        ::unlink(at(name).constData());
}

// Without a parent window the dialog stands on its own. Closing it counts as giving up, so the
// file keeps its name and no event is fired.
TEST_F(DesktopCommandExecutorTest, RenameWithoutAParentShowsTheDialogAndFiresNothing)
{
    run(GlobalCommand::rename(QList<Path> { createFile("a.txt", "A") }));
    RenameDialog *dialog = nullptr;
    TW_TRY_VERIFY((dialog = visibleRenameDialog()));
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    dialog->close();
    settle();
    EXPECT_TRUE(store.state().renamed.isEmpty());
    EXPECT_EQ(readFile("a.txt"), "A");
}

TEST_F(DesktopCommandExecutorTest, RenameSheetConfirmsAndReportsOnlyWhatWasRenamed)
{
    struct Case {
        const char *button;
        PathMap expected;
    };
    // The other windows hear of renames on the application store, once.
    auto appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore app(GlobalState(), appExecutor);
    publishApplicationStore(&app);
    // A shared pointer built with a deleter calls it even though it holds null, so this serves as
    // a guard. Being declared after the store, it withdraws the store before that is destroyed,
    // also when an ASSERT leaves the test early.
    const std::shared_ptr<void> withdraw(nullptr, [](void *) { publishApplicationStore(nullptr); });
    QList<PathMap> heardByTheApplication;
    // Notes the renames that pass through the application store, separately from the firing store,
    // so that a report sent twice to either one would show.
    app.addMiddleware([&](const Event &event, const GlobalState &) {
        if (const auto *r = event.as<ApplicationEvents>();
            r && r->kind() == ApplicationEvents::Case::itemsRenamed)
            heardByTheApplication << r->items();
    });
    // The first case gives up at the confirmation and expects no event; the second goes through
    // with it. Each case creates its files anew.
    for (const Case &c : { Case { "abortButton", {} },
             Case { "renameRemainingButton",
                 { { path("a.txt"), path("a") }, { path("c.txt"), path("c") } } } }) {
        SCOPED_TRACE(c.button);
        heardByTheApplication.clear();
        QWidget parent;
        parent.show();
        const Path a = createFile("a.txt", "A"), b = createFile("b.md", "B");
        // A folder is renamed like the files.
        const Path folder = createFolder("c.txt");
        run(GlobalCommand::rename(QList<Path> { a, folder, b }, &parent));
        RenameDialog *dialog = nullptr;
        TW_TRY_VERIFY((dialog = visibleRenameDialog()));
        EXPECT_EQ(dialog->parentWidget(), &parent);
        // Remove ".txt" from the names, keeping no extension apart.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("nameValue"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral(".txt"));
        auto *type = dialog->findChild<QComboBox *>(QStringLiteral("nameModificationType"));
        type->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        Q_EMIT type->activated(1);
        // With the extension kept apart, ".txt" would not be found in the name "a". Once it is
        // part of the name, a.txt becomes a, c.txt becomes c, and b.md stays as it is.
        dialog->findChild<QAbstractButton *>(QStringLiteral("preserveExtensionsCheckbox"))->click();
        auto *execute = dialog->findChild<QAbstractButton *>(QStringLiteral("executeButton"));
        // The button becomes usable some time after the rule is entered, and clicking a disabled
        // button does nothing.
        TW_TRY_VERIFY(execute->isEnabled());
        execute->click();
        RenameConfirmationDialog *confirmation = nullptr;
        TW_TRY_VERIFY((confirmation = parent.findChild<RenameConfirmationDialog *>()));
        // Only the items whose name the rule changes are asked about.
        EXPECT_EQ(confirmation->items(), (QList<Path> { a, folder }));
        // Set up before the click, since the dialog may finish during it and the signal would then
        // be missed.
        QSignalSpy finished(confirmation, &QDialog::finished);
        confirmation->findChild<QAbstractButton *>(QString::fromLatin1(c.button))->click();
        TW_TRY_COMPARE(finished.size(), 1);
        settle();
        appExecutor->drain();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(store.state().renamed.isEmpty());
            EXPECT_TRUE(heardByTheApplication.isEmpty());
        } else {
            // Exactly one event on each store, with both renames in it.
            EXPECT_EQ(store.state().renamed, QList<PathMap> { c.expected });
            EXPECT_EQ(heardByTheApplication, QList<PathMap> { c.expected });
        }
        EXPECT_EQ(readFile("b.md"), "B");
        // rmdir() is check and clean-up in one: it succeeds only if the folder has the expected
        // name, which is c.txt after giving up and c after renaming.
        EXPECT_EQ(::rmdir(at(c.expected.isEmpty() ? "c.txt" : "c").constData()), 0)
            << "the folder has its new name once renamed";
        // Tries the old and the new name of the file; the one that does not exist is simply not
        // removed.
        for (const char *left : { "a.txt", "a", "b.md" })
            ::unlink(at(left).constData());
    }
}

} // namespace
} // namespace tarnwell
