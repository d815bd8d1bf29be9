/*
 * Runs the list window's commands on real files in a temporary folder and checks what became of
 * the disk, the rows and the messages to user and log. The fixture puts a store on a manual
 * executor, ties it to a tree view and notes the events of interest through a middleware. A test
 * usually fills the list, selects rows, fires a command and drains the executor. Background work
 * is awaited with settle(), which polls for a condition, or with finish(), which empties the pool
 * before a test checks that nothing more happened. Panels, warnings and copied text go to
 * recording services, so no test waits for a person.
 */
#include "app/list/listwindowcommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>
#include <QUrl>

#include "app/list/listwindowevents.h"
#include "core/fs/filesystem.h"
#include "core/store/executor.h"
#include "core/util/background.h"
#include "support/app/recordinglistservices.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace tarnwell::listwindow {
namespace {

// Runs the task in the caller. Given to the data source, it has the work handed to it done before
// the call returns, not on another thread.
void runAtOnce(std::function<void()> task) { task(); }

// Builds the 32-byte block with the type in bytes 0 to 3 and the creator in bytes 4 to 7; the rest
// stays zero. Both codes must be four characters long, as with "TEXT" and "ttxt": replace() puts
// in the whole text, so another length would change the size of the block and move what follows.
QByteArray finderInfo(const char type[5], const char creator[5])
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, 4, type);
    bytes.replace(4, 4, creator);
    return bytes;
}

class ListCommandsTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        executor = std::make_shared<ManualExecutor>();
        store = std::make_unique<ListWindowStore>(
            ListWindowState(std::make_shared<ListWindowDataSource2>(runAtOnce)), executor);
        view = std::make_unique<QTreeView>();
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setModel(store->state().dataSource.get());
        // Comes after setModel(), which gives the view a new selection model; that is the one
        // select() works on and the commands have to read.
        store->fire(ListWindowLoadedEvent(view.get()));
        // Notes the events by which commands report their end, for the tests to wait on. as<T>()
        // gives null for an event of another type, so the rest pass unnoticed.
        store->addMiddleware([this](const Event &event, const ListWindowState &) {
            if (const auto *renamed = event.as<ItemsRenamed>())
                renames.push_back(*renamed);
            if (event.as<LoadedDataInvalidated>())
                ++invalidations;
        });
        // Lets the loading event be reduced before the body of the test starts.
        executor->drain();
    }
    void TearDown() override
    {
        // The pool is emptied and its posted events are delivered while store and view still
        // exist, so that a task ending late has something to report to. The folder goes last,
        // since those tasks may still be using its files.
        workPool().waitForDone();
        QCoreApplication::processEvents();
        store.reset();
        view.reset();
        TempDir::TearDown();
    }

    void list(const QList<Path> &items)
    {
        store->fire(ItemsAddedEvent(items));
        executor->drain();
    }
    // Selects the top-level rows of these sources.
    void select(const QList<Path> &items)
    {
        // Adds to the selection and clears nothing, so calls add up. Paths without a row are
        // passed over, and a path listed twice has both rows selected: with rows a, b, a, asking
        // for a selects 0 and 2.
        const auto &model = *store->state().dataSource;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (items.contains(model.items()[size_t(row)]->source()))
                view->selectionModel()->select(
                    model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // On return the command itself has been handled, but background work it started may still be
    // running. Tests of such commands follow this with settle() or finish().
    template <class C> void run(C command)
    {
        store->fire(std::move(command));
        executor->drain();
    }
    // Drains the store until `done` holds, while background work and its hops run.
    bool settle(const std::function<bool()> &done)
    {
        // qWaitFor() handles Qt events between tries, which lets results from other threads
        // arrive, and the store is drained before each look so that the condition sees them
        // reduced. After ten seconds without success it returns false, so callers have to check
        // the result.
        return QTest::qWaitFor(
            [&] {
                executor->drain();
                return done();
            },
            10000);
    }
    // Lets all background work finish and its events be reduced.
    void finish()
    {
        // The order follows the way of a result: the worker ends, its posted event reaches this
        // thread, and the event it fires is reduced. This is one round only; work started by the
        // last drain is not waited for.
        workPool().waitForDone();
        QCoreApplication::processEvents();
        executor->drain();
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (const auto &row : store->state().dataSource->items())
            names.append(row->name());
        return names;
    }
    bool exists(const QByteArray &relative) const
    {
        // lstat() looks at the link itself, so a link with a missing target counts as existing.
        // The trash tests depend on that.
        struct stat st { };
        return ::lstat(at(relative).constData(), &st) == 0;
    }

    test::ScopedRecordingListServices services;
    std::shared_ptr<ManualExecutor> executor;
    std::unique_ptr<ListWindowStore> store;
    std::unique_ptr<QTreeView> view;
    std::vector<ItemsRenamed> renames;
    int invalidations = 0;
};

TEST_F(ListCommandsTest, RenameInPlaceRenamesTheItemAndItsRow)
{
    const Path a = createFile("a.txt", "A");
    list({ a });
    run(SimpleRename(a, QStringLiteral("c.txt")));
    ASSERT_TRUE(settle([&] { return !renames.empty(); }));
    EXPECT_EQ(renames[0].changes, (PathMap { { a, path("c.txt") } }));
    EXPECT_TRUE(renames[0].wasSuccessful);
    EXPECT_EQ(rowNames(), QStringList { "c.txt" });
    EXPECT_EQ(readFile("c.txt"), "A");
    EXPECT_FALSE(exists("a.txt"));
}

TEST_F(ListCommandsTest, RenameInPlaceNeverReplacesAnItem)
{
    const Path a = createFile("a.txt", "A");
    createFile("b.txt", "B");
    list({ a });
    // The capture has to be in place before the command runs, or the message would be missed.
    test::LogCapture log;
    run(SimpleRename(a, QStringLiteral("b.txt")));
    // A refused rename brings no ItemsRenamed to wait for, so the warning marks the end here.
    ASSERT_TRUE(settle([&] { return !services->warnings().isEmpty(); }));
    // With the reason the move gave.
    EXPECT_EQ(services->warnings(),
        QStringList { QString::fromUtf8("Name change failed\n\na.txt \u2192 b.txt: File exists") });
    EXPECT_EQ(services->warningWindows(), std::vector<QWidget *> { view->window() });
    EXPECT_FALSE(log.matching("failed to rename file. error=").empty());
    // A rename event could still be on its way when the warning appears. Only after everything has
    // finished does the empty list of renames prove anything.
    finish();
    EXPECT_TRUE(renames.empty());
    EXPECT_EQ(rowNames(), QStringList { "a.txt" });
    EXPECT_EQ(readFile("a.txt"), "A");
    EXPECT_EQ(readFile("b.txt"), "B");
}

TEST_F(ListCommandsTest, RenameInPlaceRefusesANameThatIsNoName)
{
    const Path a = createFile("a.txt", "A");
    list({ a });
    // If the slash were let through, the file would land beside the test folder, which is where
    // the last check looks.
    run(SimpleRename(a, QStringLiteral("../escaped")));
    ASSERT_TRUE(settle([&] { return !services->warnings().isEmpty(); }));
    EXPECT_TRUE(exists("a.txt"));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(root()) + "/../escaped"));
}

TEST_F(ListCommandsTest, EndingAnEditUnchangedDoesNothing)
{
    // The second name is not valid text: the editor shows it with a replacement character.
    for (const QByteArray &name : { QByteArray("a.txt"), QByteArray("bad\xff.txt") }) {
        const Path item = createFile(name, "kept");
        list({ item });
        // Hands back just what the editor showed. For the second name that text differs from the
        // bytes on disk, since ff was replaced, so an unchanged edit has to be recognised by the
        // display name; comparing bytes would rename the file to the replacement character.
        run(SimpleRename(item, item.displayName()));
        // Success here is that nothing happens, so there is no condition to poll for and the
        // background work is simply run to its end.
        finish();
        EXPECT_TRUE(services->warnings().isEmpty()) << name.constData();
        EXPECT_TRUE(renames.empty()) << name.constData();
        // The bytes of the name as they were (the test folder's own clean-up reads names as text).
        EXPECT_EQ(::access(at(name).constData(), F_OK), 0) << name.constData();
        ::unlink(at(name).constData());
    }
}

struct CaseChange {
    friend void PrintTo(const CaseChange &row, std::ostream *os) { *os << row.name; }
    const char *name;
    QString before;
    CaseFormat format;
    QString after;
};

// Needs neither store nor folder, because changedCaseName() works on the text alone.
class ChangedCaseNameTest : public ::testing::TestWithParam<CaseChange> { };

TEST_P(ChangedCaseNameTest, ChangesTheNameButNotTheExtension)
{
    EXPECT_EQ(changedCaseName(GetParam().before, GetParam().format), GetParam().after);
}

// The name is split at its last dot, and only the part before it changes: "Archive.TAR.GZ" becomes
// "archive.tar" with ".GZ" kept. In ".profile" the only dot comes first, so the whole name counts
// and is changed.
INSTANTIATE_TEST_SUITE_P(Names, ChangedCaseNameTest,
    ::testing::Values(CaseChange { "Upper", "report.txt", CaseFormat::upper, "REPORT.txt" },
        CaseChange { "TitleKeepsExtensionCase", "my notes.MD", CaseFormat::title, "My Notes.MD" },
        CaseChange { "LowerWithoutExtension", "README", CaseFormat::lower, "readme" },
        CaseChange {
            "OnlyTheLastExtension", "Archive.TAR.GZ", CaseFormat::lower, "archive.tar.GZ" },
        CaseChange { "LeadingDotStartsNoExtension", ".profile", CaseFormat::upper, ".PROFILE" },
        // Decomposed accents stay decomposed.
        CaseChange { "Decomposed", QString::fromUtf8("cafe\u0301.txt"), CaseFormat::upper,
            QString::fromUtf8("CAFE\u0301.txt") }),
    [](const ::testing::TestParamInfo<CaseChange> &info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, ChangeCaseRenamesWhatItCanAndReportsTheRest)
{
    const Path report = createFile("report.txt", "r");
    const Path cafe = createFile(QByteArray("cafe\xcc\x81.md"), "c"); // decomposed é
    const Path taken = createFile("notes", "mine");
    // Takes the name that "notes" would get, so one of the three renames must fail. The two files
    // have different contents, which shows afterwards that neither replaced the other.
    createFile("NOTES", "theirs");
    list({ report, cafe, taken });
    select({ report, cafe, taken });
    test::LogCapture log;
    run(ChangeCaseFormat(CaseFormat::upper));
    ASSERT_TRUE(settle([&] { return !renames.empty(); }));

    // Holds only the renames that took place. The event is sent even though one item failed, and
    // wasSuccessful is false as soon as not all of them worked, so a receiver has to use the map
    // in both cases.
    const PathMap expected { { report, path("REPORT.txt") }, { cafe, path("CAFE\xcc\x81.md") } };
    EXPECT_EQ(renames[0].changes, expected);
    EXPECT_FALSE(renames[0].wasSuccessful);
    EXPECT_EQ(readFile("CAFE\xcc\x81.md"), "c");
    EXPECT_EQ(readFile("notes"), "mine");
    EXPECT_EQ(readFile("NOTES"), "theirs");
    EXPECT_FALSE(log.matching("failed to change item name: ").empty());
    EXPECT_EQ(
        rowNames(), (QStringList { "REPORT.txt", QString::fromUtf8("CAFE\u0301.md"), "notes" }));
    // The name left as it was is shown with its reason, on the list window.
    ASSERT_TRUE(settle([&] { return !services->warnings().isEmpty(); }));
    EXPECT_EQ(services->warnings(),
        QStringList { QString::fromUtf8(
            "Some names could not be changed\n\nnotes \u2192 NOTES: File exists") });
    EXPECT_EQ(services->warningWindows(), std::vector<QWidget *> { view->window() });
}

TEST_F(ListCommandsTest, ChangeCaseOverAFolderAndItsEntriesRenamesEveryItem)
{
    const Path folder = createFolder("box"), inner = createFile("box/note.txt", "n");
    const Path loud = createFile("box/LOUD");
    list({ folder, inner, loud });
    select({ folder, inner, loud });
    run(ChangeCaseFormat(CaseFormat::upper));
    ASSERT_TRUE(settle([&] { return !renames.empty(); }));
    // The folder's rename changes the paths of its entries too, so the map has to lead from each
    // old path to the final one. LOUD keeps its name but is listed as well, since it moved from
    // box/LOUD to BOX/LOUD.
    const PathMap expected { { folder, path("BOX") }, { inner, path("BOX/NOTE.txt") },
        { loud, path("BOX/LOUD") } };
    EXPECT_EQ(renames[0].changes, expected);
    EXPECT_TRUE(renames[0].wasSuccessful);
    EXPECT_EQ(readFile("BOX/NOTE.txt"), "n");
    EXPECT_TRUE(exists("BOX/LOUD"));
    // A warning may come after the rename event, so all work is finished before the test finds
    // that there was none.
    finish();
    EXPECT_TRUE(services->warnings().isEmpty());
}

TEST_F(ListCommandsTest, ChangeCaseLeavesTheRootAndUnchangedNamesAlone)
{
    const Path upper = createFile("LOUD");
    list({ Path(QByteArrayLiteral("/")), upper });
    select({ Path(QByteArrayLiteral("/")), upper });
    run(ChangeCaseFormat(CaseFormat::upper));
    ASSERT_TRUE(settle([&] { return !renames.empty(); }));
    // The root has no name to change and is missing from the map, without making the command a
    // failure. A name already in the wanted case is reported as a change to itself.
    EXPECT_EQ(renames[0].changes, (PathMap { { upper, upper } }));
    EXPECT_TRUE(renames[0].wasSuccessful);
    EXPECT_TRUE(exists("LOUD"));
}

// With creator true the creator code is cleared, otherwise the type code. The two optionals are
// what the file must hold afterwards, and no value means the code is gone.
struct ClearCase {
    friend void PrintTo(const ClearCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    bool creator;
    std::optional<QString> type;
    std::optional<QString> creatorCode;
};

class ClearCodeTest : public ListCommandsTest, public ::testing::WithParamInterface<ClearCase> { };

TEST_P(ClearCodeTest, ClearsOneCodeAndKeepsTheOther)
{
    // The codes are kept in an extended attribute of the file, so the test depends on a file
    // system that can store one.
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path coded = createFile(
        "coded", "x", {}, { { "user.com.apple.FinderInfo", finderInfo("TEXT", "ttxt") } });
    const Path plain = createFile("plain");
    list({ coded, plain });
    select({ coded, plain });
    if (GetParam().creator)
        run(ClearCreatorCommand());
    else
        run(ClearTypeCommand());
    // Two files are selected but one event is expected: the loaded data is invalidated once for
    // the whole command, not once per file.
    ASSERT_TRUE(settle([&] { return invalidations == 1; }));

    // Hides the fixture's tree view of the same name; for the rest of this test it is the file's
    // Finder data, read afresh from the disk.
    const auto view = coded.fileSystem()->finderAttributes(coded);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->typeCode(), GetParam().type);
    EXPECT_EQ(view->creatorCode(), GetParam().creatorCode);
    // This file had no codes to begin with, and clearing must not give it any.
    const auto untouched = plain.fileSystem()->finderAttributes(plain);
    ASSERT_TRUE(untouched);
    EXPECT_FALSE(untouched->typeCode());
    EXPECT_FALSE(untouched->creatorCode());
}

INSTANTIATE_TEST_SUITE_P(Codes, ClearCodeTest,
    ::testing::Values(ClearCase { "Creator", true, "TEXT", std::nullopt },
        ClearCase { "Type", false, std::nullopt, "ttxt" }),
    [](const ::testing::TestParamInfo<ClearCase> &info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, ClearingTheCodeOfAGoneItemGoesOnWithTheOthers)
{
    const Path gone = createFile("gone");
    list({ gone });
    select({ gone });
    // The file goes after it was listed and selected, so the command still gets its path and fails
    // only when it reaches the disk.
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    test::LogCapture log;
    run(ClearCreatorCommand());
    // The event comes although the one item failed; the failure itself only reaches the log.
    ASSERT_TRUE(settle([&] { return invalidations == 1; }));
    EXPECT_FALSE(log.matching("failed to clear creator code for ").empty());
}

TEST_F(ListCommandsTest, CopyNamesPutsOneNameALine)
{
    const Path a = createFile("a.txt");
    const Path b = createFolder("b");
    list({ b, a });
    run(CopyNames());
    select({ a, b });
    run(CopyNames());
    // With nothing selected an empty text is copied, not none at all. The second text follows the
    // rows, b before a.txt, and not the order given to select(), and it has no line end after the
    // last name.
    EXPECT_EQ(services->copied(), (QStringList { "", "b\na.txt" }));
}

TEST_F(ListCommandsTest, RemovingWithoutTrashKeepsTheItems)
{
    const Path a = createFile("a");
    const Path b = createFile("b");
    // The same path is listed twice. Both its rows are selected and must go, while the file itself
    // stays where it is.
    list({ a, b, a });
    select({ a });
    run(RemoveSelectedItems(false));
    EXPECT_EQ(rowNames(), QStringList { "b" });
    EXPECT_TRUE(exists("a"));
}

TEST_F(ListCommandsTest, RemovingFromTheListLeavesNothingSelected)
{
    // Rows selected in a few runs go one run at a time; in many runs, as one change of the
    // rows' layout, which by itself tells the view of no change of selection.
    struct Case {
        const char *name;
        int rows;
        int step; // every step'th row selected
    };
    // Selecting every second of 6 rows gives three runs of one row (0, 2, 4) and leaves 3. Every
    // third of 100 gives 34 runs and leaves 66. A step of 1 selects all 40 rows as a single run
    // and leaves nothing.
    const Case cases[] = { { "few", 6, 2 }, { "many", 100, 3 }, { "all", 40, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Path> items;
        QList<Path> chosen;
        QStringList left;
        for (int i = 0; i < c.rows; ++i) {
            const QByteArray name = QByteArray(c.name) + QByteArray::number(i);
            items.append(createFile(name));
            if (i % c.step == 0)
                chosen.append(items.back());
            else
                left.append(QString::fromLatin1(name));
        }
        list(items);
        select(chosen);
        // Made after the rows were selected, so it records only the changes the removal brings.
        QSignalSpy changes(view->selectionModel(), &QItemSelectionModel::selectionChanged);
        run(RemoveSelectedItems(false));
        EXPECT_EQ(rowNames(), left);
        EXPECT_FALSE(view->selectionModel()->hasSelection());
        EXPECT_TRUE(view->selectionModel()->selection().isEmpty());
        ASSERT_FALSE(changes.isEmpty());
        // The first argument of selectionChanged is what became selected. The last signal must
        // report nothing there, or the view would go on showing rows as chosen that took the place
        // of removed ones.
        EXPECT_TRUE(changes.back().at(0).value<QItemSelection>().isEmpty());
        // What is left can be selected and removed in turn.
        select(items);
        // The list asked for still contains the removed items, which have no rows and are skipped.
        // In the "all" case nothing is left to select, and the command must do nothing. The empty
        // list is also where the next case starts.
        run(RemoveSelectedItems(false));
        EXPECT_TRUE(rowNames().isEmpty());
    }
}

// Points XDG_DATA_HOME at the test folder, so that trashed items can be looked up under
// data/Trash. The base class sets up first, since the folder has to exist, and the variable is put
// back before the folder is removed.
class ListTrashTest : public ListCommandsTest {
protected:
    void SetUp() override
    {
        ListCommandsTest::SetUp();
        m_previous = qgetenv("XDG_DATA_HOME");
        // A trash on the folder's own file system, so the test sees exactly what went where.
        qputenv("XDG_DATA_HOME", at("data"));
    }
    void TearDown() override
    {
        // A variable that was not set before comes back as an empty one, which the desktop
        // conventions treat as not set.
        qputenv("XDG_DATA_HOME", m_previous);
        ListCommandsTest::TearDown();
    }

private:
    QByteArray m_previous;
};

TEST_F(ListTrashTest, TrashingMovesItemsAndDanglingLinksToTheTrash)
{
    const Path file = createFile("file.txt", "kept");
    // The target does not exist, so a command that followed the link would find nothing to move.
    // The link itself has to go to the trash with its target text unchanged.
    const Path link = createSymlink("dangling", "/nonexistent/target");
    const Path other = createFile("other");
    list({ file, link, other });
    select({ file, link });
    run(RemoveSelectedItems(true));
    ASSERT_TRUE(settle([&] { return rowNames().size() == 1; }));
    EXPECT_EQ(rowNames(), QStringList { "other" });

    EXPECT_FALSE(exists("file.txt"));
    EXPECT_FALSE(exists("dangling"));
    EXPECT_EQ(readFile("data/Trash/files/file.txt"), "kept");
    char target[64] = {};
    // readlink() writes no terminating zero. The array starts out as zeros and one byte is held
    // back, so the text always ends properly for the comparison.
    ASSERT_GT(
        ::readlink(at("data/Trash/files/dangling").constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/nonexistent/target");
    const QByteArray info = readFile("data/Trash/info/dangling.trashinfo");
    // The record must give the full path the item came from, percent-encoded but with its slashes
    // kept, as that is what restoring it relies on.
    EXPECT_TRUE(
        info.startsWith(QByteArray("[Trash Info]\nPath=") + link.native().toPercentEncoding("/")))
        << info.constData();
    EXPECT_TRUE(info.contains("\nDeletionDate="));
}

TEST_F(ListTrashTest, ASecondItemOfTheSameNameGetsAnotherName)
{
    const Path first = createSymlink("one/link", "/nowhere");
    const Path second = createSymlink("two/link", "/nowhere");
    list({ first, second });
    select({ first, second });
    run(RemoveSelectedItems(true));
    ASSERT_TRUE(settle([&] { return rowNames().isEmpty(); }));
    EXPECT_TRUE(exists("data/Trash/files/link"));
    // Both links are called "link". The first keeps the name, the second becomes "link.2", and its
    // record is renamed to match while still giving the original place, two/link.
    EXPECT_TRUE(exists("data/Trash/files/link.2"));
    EXPECT_TRUE(readFile("data/Trash/info/link.2.trashinfo").contains("two/link"));
}

TEST_F(ListTrashTest, AFailedTrashKeepsTheRows)
{
    const Path a = createFile("a");
    list({ a });
    select({ a });
    // Makes the service refuse every trash request, so the failure does not depend on the rights
    // of the user running the tests.
    services->setTrashError(Error { EACCES, QStringLiteral("Permission denied") });
    test::LogCapture log;
    run(RemoveSelectedItems(true));
    ASSERT_TRUE(settle([&] { return !log.matching("failed to recycle items.").empty(); }));
    // The rows would go only once the trashing has ended, so everything is finished before the
    // test finds them still there.
    finish();
    EXPECT_EQ(rowNames(), QStringList { "a" });
    EXPECT_TRUE(exists("a"));
    // The user sees it too, item by item.
    EXPECT_TRUE(settle([&] { return !services->warnings().isEmpty(); }));
    EXPECT_EQ(services->warnings(),
        QStringList { "Some items could not be moved to the Trash\n\na: Permission denied" });
}

TEST_F(ListCommandsTest, AddingItemsTakesThePanelsChoice)
{
    const Path a = createFile("a");
    const Path folder = createFolder("folder");
    // Set beforehand, because the panel answers with it at once while the command runs.
    services->setChoice({ a, folder });
    test::LogCapture log;
    run(SelectItemsToAdd());
    ASSERT_EQ(services->panels().size(), 1u);
    EXPECT_TRUE(services->panels()[0].allowDirectories);
    EXPECT_TRUE(services->panels()[0].allowFiles);
    EXPECT_EQ(services->panels()[0].title, QStringLiteral("Add Items"));
    EXPECT_EQ(rowNames(), (QStringList { "a", "folder" }));
    ASSERT_FALSE(log.matching("passing msg to event loop. message=[[").empty());
    // Together with the opening brackets above, this shows that the list of items is logged whole
    // and not cut off.
    EXPECT_EQ(log.matching("passing msg to event loop.")[0].message.back(), ']');
}

TEST_F(ListCommandsTest, AddingContentsAddsTheEntriesOfTheChosenFolders)
{
    const Path folder = createFolder("folder");
    createFolder("folder/sub");
    createFile("folder/sub/deep");
    createFile("folder/file");
    const Path notAFolder = createFile("plain");
    // The plain file has no entries and must add nothing, not even itself. Of the folder only the
    // first level is taken: "file" and "sub" become rows, and "deep" stays inside "sub".
    services->setChoice({ folder, notAFolder });
    run(SelectContainersToAdd());
    ASSERT_EQ(services->panels().size(), 1u);
    EXPECT_TRUE(services->panels()[0].allowDirectories);
    EXPECT_FALSE(services->panels()[0].allowFiles);
    EXPECT_EQ(services->panels()[0].title, QStringLiteral("Add Contents"));
    QStringList names = rowNames();
    // The order in which a folder lists its entries is not fixed, so the names are sorted before
    // comparing.
    names.sort();
    EXPECT_EQ(names, (QStringList { "file", "sub" }));
    for (const auto &row : store->state().dataSource->items())
        EXPECT_EQ(row->isExpandable(), row->name() == "sub");
}

TEST_F(ListCommandsTest, ACancelledPanelAddsNothing)
{
    // No choice was set, so the panel answers with nothing, as when the user cancels. It must have
    // been shown once all the same, or the empty list would prove nothing.
    run(SelectItemsToAdd());
    EXPECT_EQ(services->panels().size(), 1u);
    EXPECT_TRUE(rowNames().isEmpty());
}

} // namespace
} // namespace tarnwell::listwindow
