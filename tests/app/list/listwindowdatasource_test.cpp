/*
 * Exercises the list model against files in a temporary folder: what its columns show, how folders
 * open, and how sorting, renames and removals move its rows. The model is given a function that
 * runs its disk work. By default that function runs a task on the spot, so a check can directly
 * follow the call it is about; deferWork() queues tasks instead until runWork() lets them through.
 * Top-level rows come from append() and a folder's entries from fetchMore(), and sort(), replace()
 * and remove() then work on what is there. Much of the checking is that rows which stay keep their
 * items, their entries and the persistent indexes on them.
 */
#include "app/list/listwindowdatasource2.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "support/asuser.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace tarnwell::listwindow {
namespace {

using namespace std::chrono_literals;

// Disk work runs at once on the test's thread, so every step is complete when it returns.
void runAtOnce(std::function<void()> task) { task(); }

Timestamp stamp(int64_t seconds) { return Timestamp(std::chrono::seconds(seconds)); }

// Holds the temporary folder, the model under test and, where a test asks for it, a tester
// watching that model. The order matters: a test that defers work does so before it takes indexes
// or attaches the tester, and the tester goes before the model.
class ListModelTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        model = std::make_unique<ListWindowDataSource2>(runAtOnce);
    }
    // Disk work waits until runWork(), as the work pool would finish it later.
    void deferWork()
    {
        // This replaces the model SetUp() made, so indexes, spies or a tester from before the call
        // would refer to a destroyed model. The queue is a member of the fixture, declared before
        // the model, and so outlives it.
        model = std::make_unique<ListWindowDataSource2>(
            [this](std::function<void()> task) { work.push_back(std::move(task)); });
    }
    void runWork()
    {
        // The queue is looked at afresh after a task, so work that a task itself queues is run
        // too, in the order it came. On return nothing is waiting.
        while (!work.empty()) {
            // The task is moved out and its slot erased before it is called. A running task may
            // queue another, and the push_back could then move the vector's storage from under a
            // reference to its front.
            auto task = std::move(work.front());
            work.erase(work.begin());
            task();
        }
    }
    // The tester checks the model after every change; it also opens every folder it meets,
    // so tests of what is listed when do without it.
    void attachTester()
    {
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The tester holds a plain pointer to the model, so it has to go first. The files go last,
        // when no model is left to read them.
        tester.reset();
        model.reset();
        TempDir::TearDown();
    }

    // Without a parent this reads a top-level row; with a folder's index it reads that folder's
    // entry at the row.
    QString text(int row, int column, const QModelIndex &parent = {}) const
    {
        return model->index(row, column, parent).data().toString();
    }
    QStringList topNames() const
    {
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(text(row, ListWindowDataSource2::nameColumn));
        return names;
    }

    std::vector<std::function<void()>> work;
    std::unique_ptr<ListWindowDataSource2> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ListModelTest, ColumnsShowNameSizeDatesAndLocation)
{
    const Path empty = createFile("empty.txt", {}, { stamp(1'000'000), stamp(1'500'000'000) });
    const Path folder = createFolder("folder");
    attachTester();
    // append() answers with the number of rows it added.
    ASSERT_EQ(model->append({ empty, folder }), 2);

    EXPECT_EQ(text(0, ListWindowDataSource2::nameColumn), "empty.txt");
    // The size is compared as a number, not as text: an empty file gives 0, which must stay
    // distinct from the dash a folder shows on the next line.
    EXPECT_EQ(model->index(0, ListWindowDataSource2::sizeColumn).data(), QVariant(qlonglong(0)));
    EXPECT_EQ(text(1, ListWindowDataSource2::sizeColumn), QStringLiteral("\u2014"));
    EXPECT_FALSE(text(0, ListWindowDataSource2::modifiedColumn).isEmpty());
    const QString volume = *empty.fileSystem()->volumeName(empty);
    // The location is the volume's name followed directly by the path of the folder that holds the
    // item, without the item's own name.
    EXPECT_EQ(text(0, ListWindowDataSource2::locationColumn), volume + QFile::decodeName(root()));
    EXPECT_FALSE(model->index(0, ListWindowDataSource2::iconColumn)
                     .data(Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
    EXPECT_FALSE(model->hasChildren(model->index(0, 0)));
    EXPECT_TRUE(model->hasChildren(model->index(1, 0)));
    EXPECT_EQ(model->pendingWork(), 0);
}

TEST_F(ListModelTest, OnlyRowsKnownNotToBeFoldersSayTheyNeverHaveEntries)
{
    // The view asks nothing more of a row that says so, and never opens it: a folder must
    // not say it, neither before its details are in nor after.
    deferWork();
    const Path file = createFile("file");
    const Path folder = createFolder("folder");
    createFile("folder/entry");
    model->append({ file, folder });
    // Reads the flag from one cell. The column can be given because the flag may differ along a
    // row: a folder's first column lacks it while its size column has it.
    const auto never = [this](int row, int column = 0) {
        return bool(model->index(row, column).flags() & Qt::ItemNeverHasChildren);
    };
    EXPECT_FALSE(never(0)) << "not known yet";
    EXPECT_FALSE(never(1)) << "not known yet";
    // Runs the queued work that reads the items' details. From here the file is known to be no
    // folder and may carry the flag.
    runWork();
    EXPECT_TRUE(never(0));
    EXPECT_FALSE(model->hasChildren(model->index(0, 0)));
    EXPECT_FALSE(never(1));
    EXPECT_TRUE(model->hasChildren(model->index(1, 0)));
    EXPECT_TRUE(never(1, ListWindowDataSource2::sizeColumn)) << "only the first column opens";
    // A real view is the proof that matters, since QTreeView ignores expand() on an index that
    // says it never has children. The view is local to the test, so it is gone before TearDown()
    // destroys the model.
    QTreeView view;
    view.setModel(model.get());
    view.expand(model->index(1, 0));
    view.doItemsLayout();
    // Opening the row made the view ask for the folder's entries, and that listing is queued as
    // well. Without this second run the row would be expanded but still empty.
    runWork();
    EXPECT_TRUE(view.isExpanded(model->index(1, 0)));
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 1);
}

TEST_F(ListModelTest, AnItemWhoseDatesCannotBeReadShowsNone)
{
    // The capture has to be in place before append(), because the disk work, and with it the
    // logging, happens inside that call.
    test::LogCapture log;
    ASSERT_EQ(model->append({ path("missing") }), 1);
    EXPECT_TRUE(model->index(0, ListWindowDataSource2::modifiedColumn).data().isNull());
    EXPECT_TRUE(model->index(0, ListWindowDataSource2::createdColumn).data().isNull());
    EXPECT_EQ(text(0, ListWindowDataSource2::sizeColumn), QStringLiteral("\u2014"));
    EXPECT_FALSE(log.matching("failed to read date information for ").empty());
}

TEST_F(ListModelTest, AFolderListsItsEntriesOnceWhenExpanded)
{
    const Path folder = createFolder("folder");
    createFile("folder/one");
    createFolder("folder/two");
    createFile("folder/two/deep");
    model->append({ folder });
    const QModelIndex top = model->index(0, 0);
    EXPECT_EQ(model->rowCount(top), 0) << "nothing is listed before the folder is opened";
    ASSERT_TRUE(model->canFetchMore(top));

    // Created after append(), so the folder's own row is not counted and the one signal expected
    // is the listing's.
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->fetchMore(top);
    ASSERT_EQ(model->rowCount(top), 2);
    EXPECT_EQ(inserted.count(), 1) << "one insertion for the whole listing";
    EXPECT_FALSE(model->canFetchMore(top));

    // Entries in the listing's order, each a row of its own.
    const auto listing = *FileSystems::defaultFileSystem()->contentsOf(folder);
    // The item's address is kept to tell the same row from an equal one: had the second
    // fetchMore() rebuilt the entries, their paths would still match.
    const PathListItem *first = model->itemAt(model->index(0, 0, top));
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(model->itemAt(model->index(row, 0, top))->source(), listing[size_t(row)]);

    // Asked again, the same rows: the folder is not listed a second time.
    model->fetchMore(top);
    EXPECT_EQ(model->itemAt(model->index(0, 0, top)), first);
    EXPECT_EQ(inserted.count(), 1);

    // A level further down.
    QModelIndex two;
    // The file system's listing order is not known here, so the subfolder is looked up by name
    // rather than by a fixed row.
    for (int row = 0; row < 2; ++row) {
        if (text(row, ListWindowDataSource2::nameColumn, top) == "two")
            two = model->index(row, 0, top);
    }
    ASSERT_TRUE(model->hasChildren(two));
    model->fetchMore(two);
    ASSERT_EQ(model->rowCount(two), 1);
    EXPECT_EQ(text(0, ListWindowDataSource2::nameColumn, two), "deep");
    // Going down to an entry and back up must give the very index started from; a view relies on
    // this to place nested rows.
    EXPECT_EQ(model->parent(model->index(0, 0, two)), two);
}

TEST_F(ListModelTest, AFolderThatBecameUnreadableShowsNoEntries)
{
    const Path folder = createFolder("locked");
    createFile("locked/inside");
    model->append({ folder });
    const QModelIndex top = model->index(0, 0);
    // Checked while the folder is still readable, so the model already knows it as a folder when
    // the permissions are taken away.
    ASSERT_TRUE(model->hasChildren(top));
    ASSERT_EQ(::chmod(folder.c_str(), 0), 0);

    test::LogCapture log;
    // The listing runs as an ordinary user because root may read a folder whatever its mode, and
    // the failure would then not occur.
    test::asUnprivilegedUser([&] { model->fetchMore(top); });
    EXPECT_EQ(model->rowCount(top), 0);
    EXPECT_TRUE(model->hasChildren(top)) << "still shown as a folder";
    // A failed listing counts as done. If the row went on offering more, a view could ask again
    // and again and fail each time.
    EXPECT_FALSE(model->canFetchMore(top));
    EXPECT_FALSE(log.matching("Failed to load contents of directory. item=").empty());
}

TEST_F(ListModelTest, AnEditAsksForARenameAndLeavesTheRow)
{
    const Path file = createFile("old.txt");
    model->append({ file });
    std::vector<std::pair<Path, QString>> requested;
    QObject::connect(model.get(), &ListWindowDataSource2::renameRequested,
        [&](const Path &item, const QString &name) { requested.emplace_back(item, name); });
    const QModelIndex name = model->index(0, ListWindowDataSource2::nameColumn);
    EXPECT_TRUE(model->flags(name) & Qt::ItemIsEditable);
    // False means the model did not take the value itself. The edit leaves as a signal with the
    // item's path and the wanted name, and the row keeps its old text; in other tests it is
    // replace() that gives a row its new path.
    EXPECT_FALSE(model->setData(name, QStringLiteral("new.txt")));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].first, file);
    EXPECT_EQ(requested[0].second, "new.txt");
    EXPECT_EQ(text(0, ListWindowDataSource2::nameColumn), "old.txt");
}

// One sort of the top level: the column, the direction and the names expected from the first row
// down. PrintTo makes a failing case print its name instead of the raw bytes of the struct.
struct SortCase {
    friend void PrintTo(const SortCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    int column;
    Qt::SortOrder order;
    QStringList expected;
};

class ListModelSortTest : public ListModelTest, public ::testing::WithParamInterface<SortCase> { };

// b.txt: 30 bytes, oldest; c.txt: 10 bytes, newest; a.txt: 20 bytes; all in one folder.
TEST_P(ListModelSortTest, SortsTheTopLevelOnly)
{
    const Path b = createFile("b.txt", QByteArray(30, 'x'), { stamp(100), stamp(100) });
    const Path c = createFile("c.txt", QByteArray(10, 'x'), { stamp(300), stamp(300) });
    const Path a = createFile("a.txt", QByteArray(20, 'x'), { stamp(200), stamp(200) });
    const Path folder = createFolder("z");
    createFile("z/y");
    createFile("z/x");
    attachTester();
    // The rows start as b, c, a, z, which is sorted by neither name, size nor date. The cases that
    // must keep the order expect exactly this sequence.
    model->append({ b, c, a, folder });
    // The index must be persistent: sorting by size in ascending order, for example, takes the
    // folder from row 3 to row 0, and a plain index would go on naming row 3.
    const QPersistentModelIndex folderRow = model->index(3, 0);
    // The tester may have opened the folder already; asking again is harmless, as a folder is
    // listed once.
    model->fetchMore(folderRow);
    QStringList entries;
    for (int row = 0; row < model->rowCount(folderRow); ++row)
        entries.append(text(row, ListWindowDataSource2::nameColumn, folderRow));

    const SortCase &c_ = GetParam();
    model->sort(c_.column, c_.order);
    EXPECT_EQ(topNames(), c_.expected);
    // The folder's row moved with it, and its entries kept their listing order.
    ASSERT_TRUE(folderRow.isValid());
    EXPECT_EQ(text(folderRow.row(), ListWindowDataSource2::nameColumn), "z");
    QStringList after;
    for (int row = 0; row < model->rowCount(folderRow); ++row)
        after.append(text(row, ListWindowDataSource2::nameColumn, folderRow));
    EXPECT_EQ(after, entries);
}

// Sizes in ascending order run -1, 10, 20, 30 and so give z, c, a, b. With equal locations a
// descending sort must still leave b, c, a, z; reversing an ascending result would give z, a, c,
// b. The names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Columns, ListModelSortTest,
    ::testing::Values(SortCase { "NameAscending", ListWindowDataSource2::nameColumn,
                          Qt::AscendingOrder, { "a.txt", "b.txt", "c.txt", "z" } },
        SortCase { "NameDescending", ListWindowDataSource2::nameColumn, Qt::DescendingOrder,
            { "z", "c.txt", "b.txt", "a.txt" } },
        // The folder's size is -1.
        SortCase { "SizeAscending", ListWindowDataSource2::sizeColumn, Qt::AscendingOrder,
            { "z", "c.txt", "a.txt", "b.txt" } },
        SortCase { "SizeDescending", ListWindowDataSource2::sizeColumn, Qt::DescendingOrder,
            { "b.txt", "a.txt", "c.txt", "z" } },
        // The folder was modified just now, after all three files.
        SortCase { "ModifiedAscending", ListWindowDataSource2::modifiedColumn, Qt::AscendingOrder,
            { "b.txt", "a.txt", "c.txt", "z" } },
        SortCase { "ModifiedDescending", ListWindowDataSource2::modifiedColumn, Qt::DescendingOrder,
            { "z", "c.txt", "a.txt", "b.txt" } },
        // One location for all: the order stays, whichever direction.
        SortCase { "LocationAscendingKeepsOrder", ListWindowDataSource2::locationColumn,
            Qt::AscendingOrder, { "b.txt", "c.txt", "a.txt", "z" } },
        SortCase { "LocationDescendingKeepsOrder", ListWindowDataSource2::locationColumn,
            Qt::DescendingOrder, { "b.txt", "c.txt", "a.txt", "z" } }),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST_F(ListModelTest, RowsGoInAndOutInRanges)
{
    QList<Path> paths;
    for (const char *name : { "a", "b", "c", "d", "e" })
        paths.append(createFile(name));
    attachTester();
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    model->append(paths);
    EXPECT_EQ(inserted.count(), 1);
    // Rows 1, 2 and 4 form two runs, 1 to 2 and 4 alone, so two removal signals are expected
    // rather than three.
    model->remove({ paths[1], paths[2], paths[4] });
    EXPECT_EQ(topNames(), (QStringList { "a", "d" }));
    EXPECT_EQ(removed.count(), 2) << "b and c go together, e alone";
}

TEST_F(ListModelTest, RemovingKeepsTheOtherRowsTheirIndexesAndTheirFoldersEntries)
{
    // Few runs go one notification each; many go as one change of layout. Either way the
    // rows left, the indexes kept on them and the entries of open folders must be the same.
    struct Case {
        const char *name;
        int every; // every n-th file goes
    };
    for (const auto &[c, bySpans] : { std::pair { Case { "few runs", 20 }, false },
             std::pair { Case { "many runs", 2 }, false },
             std::pair { Case { "few runs", 20 }, true },
             std::pair { Case { "many runs", 2 }, true } }) {
        SCOPED_TRACE(std::string(c.name) + (bySpans ? ", by row numbers" : ", by paths"));
        // The framework has already called SetUp() once, so a pass first clears that away and
        // starts with an empty folder and a new model. The last pass is cleared by the framework's
        // own TearDown(). Persistent indexes made in a pass end with it, before their model does.
        TearDown();
        SetUp();
        QList<Path> paths;
        QSet<Path> going;
        QStringList left;
        for (int i = 0; i < 80; ++i) {
            const QByteArray name = "r" + QByteArray::number(i).rightJustified(2, '0');
            paths.append(i == 10 || i == 41 ? createFolder(name) : createFile(name));
            if (i == 10 || i == 41)
                createFile(name + "/entry");
            // With 20 the files 1, 21 and 61 go, and folder 41 with them: four runs. With 2 all
            // odd rows go, 41 among them: forty runs of one row. Folder 10 and row 78 stay in both
            // cases, and row 1 goes in both, which the indexes below count on.
            if (i == 41 || (i != 10 && i % c.every == 1))
                going.insert(paths.last());
            else
                left.append(QString::fromLatin1(name));
        }
        attachTester();
        model->append(paths);
        // The folders must be open before indexes are taken on their entries. Otherwise goneEntry
        // would be invalid from the start and its check would pass without testing anything.
        for (int folder : { 10, 41 })
            model->fetchMore(model->index(folder, 0));
        // Taken on a column other than the first, so that the check further down can tell whether
        // the column survives along with the row.
        const QPersistentModelIndex kept = model->index(78, ListWindowDataSource2::sizeColumn);
        const QPersistentModelIndex gone = model->index(1, 0);
        const QPersistentModelIndex keptEntry = model->index(0, 0, model->index(10, 0));
        const QPersistentModelIndex goneEntry = model->index(0, 0, model->index(41, 0));

        if (bySpans) {
            std::vector<std::pair<int, int>> spans;
            // Spans hold first and last row, both included, so a single row is written as (i, i).
            // Neighbouring rows are not joined here.
            for (int i = 0; i < paths.size(); ++i) {
                if (going.contains(paths[i]))
                    spans.emplace_back(i, i);
            }
            // The path list is empty, so the rows to remove come from the pinned spans alone.
            model->remove({}, false, model->pinRows(std::move(spans)));
        } else {
            model->remove(going.values());
        }
        EXPECT_EQ(topNames(), left);
        ASSERT_TRUE(kept.isValid());
        EXPECT_EQ(model->itemAt(kept)->source(), paths[78]);
        EXPECT_EQ(kept.column(), ListWindowDataSource2::sizeColumn);
        EXPECT_FALSE(gone.isValid());
        EXPECT_FALSE(goneEntry.isValid());
        ASSERT_TRUE(keptEntry.isValid());
        EXPECT_EQ(model->itemAt(keptEntry)->source(), path("r10/entry"));
        EXPECT_EQ(model->itemAt(keptEntry.parent())->source(), paths[10]);
        // The row of r10 depends on what went above it: 9 when just r01 is gone, 5 when r01, r03,
        // r05, r07 and r09 are.
        EXPECT_EQ(keptEntry.parent().row(), int(left.indexOf(QStringLiteral("r10"))));
        // Looking up an item's index must lead back to the row it was read from, so a row number
        // left over from before the removal would show here.
        for (int row = 0; row < model->rowCount(); ++row)
            EXPECT_EQ(model->indexOf(model->itemAt(model->index(row, 0))).row(), row);
    }
}

TEST_F(ListModelTest, RowsRemovedByNumberTakeTheirPathsTwinsAlong)
{
    // Rows named by number go with every other row of one of their paths, whichever side
    // is the smaller; numbers taken before the rows moved or others went still name the rows
    // they named.
    const Path a = path("a");
    const Path b = path("b");
    const Path c = path("c");
    const Path d = path("d");
    // What happens between taking the row numbers and removing by them.
    enum class Meanwhile { nothing, sorted, othersWent };
    struct Case {
        const char *name;
        QList<Path> rows;
        std::vector<std::pair<int, int>> spans;
        Meanwhile meanwhile;
        QStringList left;
    };
    // In the first case rows 0 to 1 are a and b, and their twins at rows 3 and 4 go too, leaving c
    // and d. Once sorted, rows 0 to 1 hold a and a, so going by number alone would wrongly leave
    // b. In the last case the pinned rows are d and b; after the first row is gone, rows 2 to 3
    // would reach b only and leave d.
    for (const Case &t : {
             Case { "few chosen", { a, b, c, a, b, d }, { { 0, 1 } }, Meanwhile::nothing,
                 { "c", "d" } },
             Case { "most chosen", { a, b, c, d, a }, { { 0, 3 } }, Meanwhile::nothing, {} },
             Case { "all chosen", { a, b, c }, { { 0, 2 } }, Meanwhile::nothing, {} },
             // Sorted by name after the numbers were taken: a, a, b, c, d.
             Case {
                 "moved since", { b, a, c, d, a }, { { 0, 1 } }, Meanwhile::sorted, { "c", "d" } },
             // The first row went after the numbers were taken: c, d, b.
             Case { "others went since", { a, c, d, b }, { { 2, 3 } }, Meanwhile::othersWent,
                 { "c" } },
         }) {
        SCOPED_TRACE(t.name);
        TearDown();
        SetUp();
        for (const char *name : { "a", "b", "c", "d" })
            createFile(name);
        attachTester();
        // The same path may be listed more than once; a row is made for each time it occurs.
        model->append(t.rows);
        // Pinned before any sort or removal, since the numbers are meant for the rows as they
        // stand now.
        const auto spans = model->pinRows(t.spans);
        if (t.meanwhile == Meanwhile::sorted)
            model->sort(ListWindowDataSource2::nameColumn, Qt::AscendingOrder);
        // This removal uses pins of its own; those taken just before must outlast it.
        if (t.meanwhile == Meanwhile::othersWent)
            model->remove({}, false, model->pinRows({ { 0, 0 } }));
        model->remove({}, false, spans);
        EXPECT_EQ(topNames(), t.left);
    }
}

TEST_F(ListModelTest, ChangesWhileALongListIsMadeWaitTheirTurn)
{
    // A long list becomes rows on the work pool; what comes meanwhile is done after it, so
    // the rows end as if each change had been made at once.
    deferWork();
    const Path x = createFile("x");
    const Path y = createFile("y");
    const Path z = createFile("z");
    // Long enough for append() to put off making the rows, which the row count of 0 further down
    // confirms. One y and 59999 times x also gives the later rename and removal something to find.
    QList<Path> many(60000, x);
    many[0] = y;
    model->append(many);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_GT(model->pendingWork(), 0);
    model->append({ z });
    ASSERT_EQ(::rename(y.c_str(), at("y2").constData()), 0);
    // Neither y nor x has a row yet. Carried out at once, the rename and the removal would find
    // nothing, and the list would end with y and all the x rows in it. In turn, the rows go from
    // y, x and so on, z to y2, x and so on, z, and then to y2, z.
    model->replace({ { y, path("y2") } });
    model->remove({ x });
    EXPECT_EQ(model->rowCount(), 0);
    runWork();
    EXPECT_EQ(topNames(), (QStringList { "y2", "z" }));
    EXPECT_EQ(model->pendingWork(), 0);
}

TEST_F(ListModelTest, AReplacedFolderRowListsTheNewFolder)
{
    const Path folder = createFolder("old");
    createFile("old/entry");
    attachTester();
    model->append({ folder });
    const QModelIndex top = model->index(0, 0);
    model->fetchMore(top);
    ASSERT_EQ(model->rowCount(top), 1);

    // The folder is renamed on disk first, so that the new path exists when the model is told of
    // it.
    ASSERT_EQ(::rename(folder.c_str(), at("new").constData()), 0);
    model->replace({ { folder, path("new") } });
    EXPECT_EQ(text(0, ListWindowDataSource2::nameColumn), "new");
    // The plain index from before is used again, which holds because the replaced row stays at row
    // 0.
    ASSERT_EQ(model->rowCount(top), 1);
    // The entry has the same name under both paths, so neither its name nor the row count would
    // tell a stale entry from a new one. Its full path does.
    EXPECT_EQ(model->itemAt(model->index(0, 0, top))->source(), path("new/entry"));
}

TEST_F(ListModelTest, AnEntryOfAnOpenFolderFollowsARenameAndGoesWhenMovedOut)
{
    const Path folder = createFolder("folder");
    const Path entry = createFile("folder/old");
    const Path moved = createFile("elsewhere");
    attachTester();
    model->append({ folder, moved });
    const QModelIndex top = model->index(0, 0);
    model->fetchMore(top);
    ASSERT_EQ(model->rowCount(top), 1);

    ASSERT_EQ(::rename(entry.c_str(), at("folder/new").constData()), 0);
    // The path given is that of an entry, not of a top-level row: replace() must find it inside
    // the open folder and change it in place, still under the same parent.
    model->replace({ { entry, path("folder/new") } });
    ASSERT_EQ(model->rowCount(top), 1);
    EXPECT_EQ(text(0, ListWindowDataSource2::nameColumn, top), "new");
    EXPECT_EQ(model->itemAt(model->index(0, 0, top))->source(), path("folder/new"));
    EXPECT_EQ(model->parent(model->index(0, 0, top)), top);

    // An entry moved out of the folder is no entry of it any more; a listed item moved shows
    // its new place.
    ASSERT_EQ(::rename(at("folder/new").constData(), at("gone").constData()), 0);
    ASSERT_EQ(::rename(moved.c_str(), at("folder/moved").constData()), 0);
    // Both moves go in one call. The first path belongs to an entry that has left its folder, so
    // that row disappears; the second belongs to a top-level row, which stays at the top level
    // under its new name.
    model->replace({ { path("folder/new"), path("gone") }, { moved, path("folder/moved") } });
    // On disk the folder now holds the moved file, yet its open row gains no entry for it: the
    // file is shown by its own top-level row.
    EXPECT_EQ(model->rowCount(top), 0);
    EXPECT_EQ(topNames(), (QStringList { "folder", "moved" }));
}

} // namespace
} // namespace tarnwell::listwindow
