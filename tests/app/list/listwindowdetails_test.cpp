// How a list window shows its state: the title, the Actions item and the details pane's
// pages after each event (the first window's first-row selection, one file, one folder with
// its walked size and counts, several rows), and the context menu prepared for the rows
// under the mouse, whose entries fire the global commands on the paths they stand for.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolBar>

#include "app/list/listdetailspane.h"
#include "app/list/listwindowfixture.h"
#include "app/shell/representedpaths.h"
#include "core/fs/filesystem.h"
#include "core/util/background.h"
#include "core/fs/knownsizes.h"
#include "support/heldsizes.h"
#include "support/logcapture.h"
#include "support/waitfor.h"

namespace tarnwell::listwindow {
namespace {

// Widgets are found by object name and context menu entries by their "tag" property, so a change
// of either in the window must be followed here.
class ListWindowDetailsTest : public ListWindowTest {
protected:
    // A name that is not found records a failure naming the label and gives back null.
    QLabel *field(const char *name) const
    {
        auto *label = window->findChild<QLabel *>(QLatin1String(name));
        EXPECT_NE(label, nullptr) << name;
        return label;
    }
    // Matches the text shown in the toolbar; null when no item carries it, which the first test
    // asserts before using the result.
    QAction *actionsItem() const
    {
        for (QAction *item : window->findChild<QToolBar *>()->actions())
            if (item->text() == QLatin1String("Actions"))
                return item;
        return nullptr;
    }
    // The tests rely on these indexes: 0 for a list without rows, 1 for exactly one selected row,
    // 2 for several selected rows and also for none selected in a list that has rows.
    int page() const { return window->detailsTabView()->currentIndex(); }
    // The validity check comes first because an entry without the property would read as 0 and
    // pass for tag 0. Null when no entry has the tag.
    QAction *tagged(int tag) const
    {
        for (QAction *item : window->contextMenu()->actions())
            if (item->property("tag").isValid() && item->property("tag").toInt() == tag)
                return item;
        return nullptr;
    }
    QStringList titles(const QMenu *menu) const
    {
        QStringList answer;
        for (const QAction *item : menu->actions())
            answer << item->text();
        return answer;
    }
    // Reaches top-level rows only. An entry inside a folder needs an index made with that folder's
    // row as parent.
    QModelIndex row(int number) const { return window->outlineView()->model()->index(number, 0); }
    ListDetailsPane *details() const { return window->findChild<ListDetailsPane *>(); }
    // The walks and the work they report to have ended, their results drawn.
    void finishWalks()
    {
        // The order follows the results: walks report to the work pool, so waiting there first
        // could return before a walk had handed anything over. processEvents() then delivers what
        // was posted to this thread, and drain() runs the store work that follows from it.
        walkPool().waitForDone();
        workPool().waitForDone();
        QCoreApplication::processEvents();
        drain();
    }
};

TEST_F(ListWindowDetailsTest, AnEmptyListShowsTheEmptyPageAndDisablesActions)
{
    // open() fires no event for an empty list, so this is the window as it shows itself without
    // ever having been given items.
    open({});
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(window->windowTitle(), "Items: 0");
    ASSERT_NE(actionsItem(), nullptr);
    EXPECT_FALSE(actionsItem()->isEnabled());
}

TEST_F(ListWindowDetailsTest, OnlyTheFirstWindowSelectsItsFirstRow)
{
    // The flag is static and thus shared by all windows. The fixture cleared it before making this
    // window, so setting it here, ahead of open(), is early enough for the selection to happen.
    ListWindow::setInitialLoad(true);
    open({ path("a"), path("b") });
    EXPECT_EQ(window->core().state().selectedItems(), QList<Path> { path("a") });
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(field("selectedItemName")->text(), "a");
    EXPECT_EQ(window->windowTitle(), "Items: 2");
    EXPECT_TRUE(actionsItem()->isEnabled());
    // The first window uses the flag up, which is why the second one below starts without a
    // selection.
    EXPECT_FALSE(ListWindow::isInitialLoad());

    // The second window shares the fixture's executor, so drain() runs its work too. Its event is
    // fired by hand because open() serves only the fixture's window.
    ListWindow later(std::make_shared<ListWindowDataSource2>(runAtOnce), executor);
    later.core().fire(ItemsAddedEvent({ path("c") }));
    later.showWindow();
    drain();
    EXPECT_TRUE(later.core().state().selectedItems().isEmpty());
    EXPECT_EQ(later.detailsTabView()->currentIndex(), 2);
    EXPECT_EQ(later.findChild<QLabel *>("selectedItemsCountLabel")->text(), "Items selected: 0");
    EXPECT_FALSE(later.findChild<QPushButton *>("multipleSelectionInfoButton")->isEnabled());
    // Closed and drained while the local window still exists, so that work queued by the closing
    // does not run after its destruction.
    later.close();
    drain();
}

TEST_F(ListWindowDetailsTest, SeveralSelectedRowsShowTheirCountAndTheInfoButton)
{
    open({ path("a"), path("b"), path("c") });
    selectRows({ 0, 2 });
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(field("selectedItemsCountLabel")->text(), "Items selected: 2");
    auto *button = window->findChild<QPushButton *>("multipleSelectionInfoButton");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    drain();
    const auto executed = recorder->executed();
    ASSERT_EQ(executed.size(), 1u);
    // The kind and the resolved items are compared instead of the whole command, because itemsOf()
    // works the paths out from the command together with the context it was fired in.
    EXPECT_EQ(executed[0].command.kind(), GlobalCommand::Case::fileInfo);
    EXPECT_EQ(
        executed[0].context.itemsOf(executed[0].command), (QList<Path> { path("a"), path("c") }));
}

TEST_F(ListWindowDetailsTest, OneFileShowsItsByteCountAndDates)
{
    const Path file = createFile("k.txt", QByteArray(1024, 'x'));
    open({ createFile("one", "x"), file });
    selectRows({ 0 });
    // One byte covers two edges: 1 / 1024 rounds down to 0 KB, and the noun is singular, while the
    // 1024-byte file below ends in "bytes".
    EXPECT_EQ(field("selectedItemSize")->text(), "0 KB (1 byte)");
    // selectRows() adds to the selection. Without clearing, both rows would be selected and the
    // pane would turn to page 2.
    window->outlineView()->selectionModel()->clearSelection();
    selectRows({ 1 });
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(field("selectedItemName")->text(), "k.txt");
    // The "value" property carries the bare number, so the check does not hang on how the text
    // groups digits or picks a unit.
    EXPECT_EQ(field("selectedItemSize")->property("value").toLongLong(), 1024);
    EXPECT_TRUE(field("selectedItemSize")->text().endsWith(" bytes)"));
    // The second part holds a folder's item counts, so a file leaves it empty.
    EXPECT_TRUE(field("selectedItemSizePart2")->text().isEmpty());
    EXPECT_FALSE(field("selectedItemKind")->text().isEmpty());
    EXPECT_TRUE(field("selectedItemModifiedDate")->property("value").isValid());
    EXPECT_FALSE(field("selectedItemModifiedDate")->text().isEmpty());
}

TEST_F(ListWindowDetailsTest, AHostileNameShowsAsItIsEverywhere)
{
    // Each piece of the name could be altered by a different widget: the tags by a label that
    // detects rich text, the "&" by a menu, the line break by a single-line row.
    const QByteArray name = "<h1>Tom & Jerry\n<img src=x.png>";
    const Path file = createFile(name, "x");
    open({ file });
    selectRows({ 0 });
    ASSERT_EQ(page(), 1);
    // Under Qt's automatic text format a label would take this name for markup and render it, so
    // the format has to be set to plain.
    EXPECT_EQ(field("selectedItemName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(field("selectedItemName")->text(), QString::fromUtf8(name));
    // One line in the row and in the menu, where "&" stays a character.
    const QString oneLine = u"<h1>Tom & Jerry\u21B5<img src=x.png>"_qs;
    EXPECT_EQ(rowNames(), QStringList { oneLine });
    window->menuWillOpen(row(0));
    // value(0) gives null for an empty submenu, where an index would be out of bounds, and the
    // assertion below can then report it.
    QAction *entry = tagged(3)->menu()->actions().value(0);
    ASSERT_NE(entry, nullptr);
    // A single "&" in an action's text marks the next character as a shortcut and is not drawn;
    // "&&" draws one. So "Tom & Jerry" has to be stored as "Tom && Jerry".
    EXPECT_EQ(entry->text(), QString(oneLine).replace(u'&', QStringLiteral("&&")));
}

TEST_F(ListWindowDetailsTest, OneRowShowsTheKindAndDatesItsRowRead)
{
    // The pane draws from the reading the row made in the background, as the columns do:
    // an item gone from the disk since shows what was read, not "Unknown".
    const Path file = createFile("k.txt", QByteArray(3, 'x'),
        { Timestamp(std::chrono::seconds(1'000'000)), Timestamp(std::chrono::seconds(2'000'000)) });
    // The fixture's data source runs its reading at once, so the row has its details when open()
    // returns, before the file is unlinked.
    open({ file, path("a") });
    // Asked for before the unlink, since the disk cannot answer afterwards.
    const QString kind = *file.fileSystem()->finderAttributes(file)->kind();
    ASSERT_EQ(::unlink(file.c_str()), 0);
    selectRows({ 0 });
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(field("selectedItemKind")->text(), kind);
    EXPECT_EQ(field("selectedItemModifiedDate")->property("value").value<Timestamp>(),
        Timestamp(std::chrono::seconds(2'000'000)));
    EXPECT_EQ(field("selectedItemSize")->property("value").toLongLong(), 3);
}

TEST_F(ListWindowDetailsTest, ARowWhoseDatesCouldNotBeReadShowsThemUnknown)
{
    test::LogCapture log;
    // "missing" is never created. Listing a path does not require it to exist; only its details
    // are then lacking.
    open({ path("missing"), path("a") });
    selectRows({ 0 });
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(field("selectedItemKind")->text(), "Unknown File Type");
    EXPECT_EQ(field("selectedItemCreationDate")->text(), "Unknown");
    EXPECT_EQ(field("selectedItemModifiedDate")->text(), "Unknown");
}

TEST_F(ListWindowDetailsTest, OneFolderShowsItsWalkedSizeAndCounts)
{
    createFile("d/x", QByteArray(10, 'x'));
    createFile("d/s1/y", QByteArray(20, 'y'));
    createFile("d/s2/z", QByteArray(30, 'z'));
    const Path folder = path("d");
    // A size already in the shared table would be shown at once, and the "Calculating size..."
    // text checked below would not appear.
    knownSizes().remove(folder);
    open({ folder, path("a") });
    selectRows({ 0 });
    EXPECT_EQ(page(), 1);
    // Shown until the walks report back.
    EXPECT_EQ(field("selectedItemSize")->text(), "Calculating size...");
    // The line breaks, if at all, before the parenthesis: the phrases stay whole.
    TW_TRY_COMPARE(field("selectedItemSizePart2")->text(),
        QString("for 5 items (3 files and 2 folders)")
            .replace(' ', QChar::Nbsp)
            .replace(QString(QChar::Nbsp) + '(', " ("));
    // The three files hold 10 + 20 + 30 = 60 bytes. The five items counted above are x, s1, y, s2
    // and z; the folder itself is left out.
    TW_TRY_COMPARE(field("selectedItemSize")->property("value").toLongLong(), 60);
    // The finished walk also records its total in the shared table, where the next selection of
    // the folder finds it.
    EXPECT_EQ(knownSizes().value(folder).value_or(FileSize::unknown()).actual, 60);
}

TEST_F(ListWindowDetailsTest, AFolderTotalThatPassedOverEntriesSaysSo)
{
    createFile("d/x", QByteArray(10, 'x'));
    // The made-up 512 differs from the 10 bytes on disk, so the text below can only come from the
    // table. The third value marks the total as incomplete, and 512 / 1024 gives the 0.5 KB.
    knownSizes().setValue(path("d"), FileSize { 512, 512, true });
    open({ path("d"), path("a") });
    selectRows({ 0 });
    EXPECT_EQ(field("selectedItemSize")->text(),
        QString("0.5 KB (512 bytes) (incomplete: some items could not be counted)"));
    // The table is shared, so the invented total must not outlast the test.
    knownSizes().remove(path("d"));
}

TEST_F(ListWindowDetailsTest, AWalkFinishingAfterTheSelectionMovedOnIsDropped)
{
    createFile("d/x", QByteArray(10, 'x'));
    knownSizes().remove(path("d"));
    open({ path("d"), path("a") });
    selectRows({ 0 });
    window->outlineView()->selectionModel()->clearSelection();
    selectRows({ 1 });
    // Waits for a walk that may still be running, so that a late result has had its chance to be
    // drawn before the checks. If it were not dropped, the 10 bytes of "d" would replace the 0 of
    // "a".
    finishWalks();
    EXPECT_EQ(field("selectedItemName")->text(), "a");
    EXPECT_EQ(field("selectedItemSize")->property("value").toLongLong(), 0);
    EXPECT_TRUE(field("selectedItemSizePart2")->text().isEmpty());
}

TEST_F(ListWindowDetailsTest, MovingOnStopsTheWalksOfTheFolderLeftBehind)
{
    createFile("d/x", QByteArray(10, 'x'));
    createFile("e/y", QByteArray(20, 'y'));
    // Walks over paths made by this object wait until released, so the walk of "d" is certain to
    // be under way when the selection moves on.
    const auto held = test::HeldSizes::make();
    const Path d = held->path(at("d"));
    const Path e = held->path(at("e"));
    knownSizes().remove(d);
    open({ d, e, path("a") });
    selectRows({ 0 });
    // A stop token stays tied to the source it came from. This copy keeps speaking for the count
    // of "d" after the pane has started another for "e", which is why the two are checked
    // separately below.
    const std::stop_token counts = details()->countStopToken();
    TW_TRY_COMPARE(held->running(d), 1);
    // Straight from one folder to the next.
    window->outlineView()->selectionModel()->select(
        row(1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // ClearAndSelect changed the selection in one call, so the pane went from "d" to "e" without
    // an empty selection between them that could have stopped the walk.
    drain();
    EXPECT_TRUE(counts.stop_requested());
    EXPECT_FALSE(details()->countStopToken().stop_requested());
    // Nobody shows the folder left behind: its walk ends and leaves no size.
    TW_TRY_COMPARE(held->stopped(d), 1);
    TW_TRY_COMPARE(held->begun(e), 1);
    held->release(d);
    // Has to come before finishWalks(), which would otherwise wait on a walk still held.
    held->release(e);
    finishWalks();
    // A stopped walk must not leave a partial total, which would later be shown as the size of the
    // folder.
    EXPECT_FALSE(knownSizes().value(d));
    EXPECT_EQ(field("selectedItemName")->text(), "e");
    EXPECT_EQ(field("selectedItemSize")->property("value").toLongLong(), 20);
    knownSizes().remove(e);
}

TEST_F(ListWindowDetailsTest, ClosingStopsTheWalksOfTheDetailsPane)
{
    createFile("d/x", QByteArray(10, 'x'));
    knownSizes().remove(path("d"));
    open({ path("d"), path("a") });
    selectRows({ 0 });
    // Copied before closing, because the tokens share ownership of their stop state and can still
    // be asked afterwards, whatever has become of the pane.
    const std::stop_token counts = details()->countStopToken();
    const std::stop_token walks = details()->walkStopToken();
    EXPECT_FALSE(counts.stop_requested());
    EXPECT_FALSE(walks.stop_requested());
    window->close();
    drain();
    EXPECT_TRUE(counts.stop_requested());
    EXPECT_TRUE(walks.stop_requested());
}

TEST_F(ListWindowDetailsTest, TheTitleCountsTheRowsOfExpandedFolders)
{
    for (const char *name : { "e/1", "e/2", "e/3", "e/4", "e/5" })
        createFile(name);
    open({ path("e"), path("a") });
    EXPECT_EQ(window->windowTitle(), "Items: 2");
    window->outlineView()->expand(row(0));
    // Waits for the entries to arrive, since a count taken earlier would miss them.
    TW_TRY_COMPARE(window->outlineView()->model()->rowCount(row(0)), 5);
    window->core().fire(LoadedDataInvalidated());
    drain();
    // Two top-level rows and the five entries of "e" make 7.
    EXPECT_EQ(window->windowTitle(), "Items: 7");
}

TEST_F(ListWindowDetailsTest, EntriesOfAFolderOpenInsideAClosedOneAreNotShownNorSelected)
{
    for (const char *name : { "e/sub/1", "e/sub/2", "e/x" })
        createFile(name);
    open({ path("e"), path("a") });
    QTreeView *view = window->outlineView();
    view->expand(row(0));
    TW_TRY_COMPARE(view->model()->rowCount(row(0)), 2);
    QModelIndex sub;
    for (int i = 0; i < 2; ++i) {
        // The order of the entries is not assumed, so "sub" is looked up by name. The index kept
        // is in column 0, where a tree view expects the children of a row to hang.
        if (view->model()->index(i, ListWindowDataSource2::nameColumn, row(0)).data() == "sub")
            sub = view->model()->index(i, 0, row(0));
    }
    view->expand(sub);
    TW_TRY_COMPARE(view->model()->rowCount(sub), 2);
    window->core().fire(LoadedDataInvalidated());
    drain();
    // Two top-level rows, "sub" and "x" inside "e", and the two files inside "sub" make 6.
    EXPECT_EQ(window->windowTitle(), "Items: 6");

    // A tree view remembers that "sub" is expanded even while "e" around it is closed. Counting or
    // selecting must therefore look at the enclosing folders too, or "1" and "2" would still be
    // included.
    view->collapse(row(0));
    window->core().fire(LoadedDataInvalidated());
    view->selectAll();
    drain();
    EXPECT_EQ(window->windowTitle(), "Items: 2");
    EXPECT_EQ(field("selectedItemsCountLabel")->text(), "Items selected: 2");
}

TEST_F(ListWindowDetailsTest, SelectAllTakesTheRowsShownWithTheEntriesOfOpenFolders)
{
    for (const char *name : { "e/1", "e/2", "e/3", "f/1" })
        createFile(name);
    open({ path("e"), path("a"), path("f") });
    window->outlineView()->expand(row(0));
    TW_TRY_COMPARE(window->outlineView()->model()->rowCount(row(0)), 3);
    // "f" is listed but closed again: its entry is not shown, so not selected.
    window->outlineView()->expand(row(2));
    TW_TRY_COMPARE(window->outlineView()->model()->rowCount(row(2)), 1);
    window->outlineView()->collapse(row(2));
    window->outlineView()->selectAll();
    drain();
    // Three top-level rows plus the three entries of "e" make 6; "f/1" would have made it 7.
    EXPECT_EQ(field("selectedItemsCountLabel")->text(), "Items selected: 6");
    const QList<Path> selected = window->core().state().selectedItems();
    // Compared as sets, so the order in which the disk lists the entries of "e" does not matter.
    EXPECT_EQ(QSet<Path>(selected.begin(), selected.end()),
        (QSet<Path> { path("e"), path("e/1"), path("e/2"), path("e/3"), path("a"), path("f") }));
}

// Collects the regions the view's rows were painted in.
class PaintedRegions : public QObject {
public:
    // A scroll area paints its rows in the viewport, so the filter sits there and not on the view.
    explicit PaintedRegions(QWidget *viewport) { viewport->installEventFilter(this); }
    // Returning false lets the event go on, so the view still paints as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    // The union over all paint events seen, since one change may be painted in several steps.
    QRegion painted;
};

TEST_F(ListWindowDetailsTest, RowsChangedInSightAreRepainted)
{
    // Changes to many rows at once come as details arrive; those that reach rows in sight,
    // at the top level or among the entries of an open folder, repaint them.
    for (int i = 0; i < 300; ++i)
        createFile("e/" + QByteArray::number(i));
    QList<Path> items { path("e") };
    for (int i = 0; i < 300; ++i) {
        createFile("t" + QByteArray::number(i));
        items.append(path("t" + QByteArray::number(i)));
    }
    open(items);
    QTreeView *view = window->outlineView();
    // Far too low for 300 rows, so that most of each long range lies out of sight.
    view->resize(600, 300);
    view->expand(row(0));
    TW_TRY_COMPARE(view->model()->rowCount(row(0)), 300);
    QAbstractItemModel *model = view->model();
    struct Case {
        const char *name;
        int scrollTo; // top-level row brought into sight
        int parent; // -1: the top level, else the top-level row holding the rows
        int first;
        int last;
        int shown; // a changed row in sight (of the same parent)
    };
    // Row 0 is "e" and rows 1 to 300 are t0 to t299, which makes 300 the last top-level row.
    // Ranges with an end out of sight check that repainting does not need both ends visible: in
    // the second case rows 100 to 251 change while the view starts at 250, and row 250 must still
    // be painted.
    const Case cases[] = {
        { "top level, all in sight", 250, -1, 249, 252, 251 },
        { "top level, from above the view down into it", 250, -1, 100, 251, 250 },
        { "top level, from in sight to far below", 250, -1, 252, 300, 253 },
        { "entries of an open folder", 0, 0, 0, 200, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->scrollTo(model->index(c.scrollTo, 0), QAbstractItemView::PositionAtTop);
        // Lets the painting caused by the scroll finish before the regions are collected, or it
        // would pass for the repaint under test.
        QApplication::processEvents();
        const QModelIndex parent = c.parent < 0 ? QModelIndex() : row(c.parent);
        const QRect shown = view->visualRect(model->index(c.shown, 1, parent));
        // The check means something only if the row is wholly in view to begin with.
        ASSERT_TRUE(view->viewport()->rect().contains(shown));
        PaintedRegions regions(view->viewport());
        // The signal is emitted by hand with the data unchanged, which leaves the view's reaction
        // as the only thing tested.
        Q_EMIT model->dataChanged(model->index(c.first, 0, parent),
            model->index(c.last, ListWindowDataSource2::kColumnCount - 1, parent));
        TW_TRY_VERIFY(regions.painted.contains(shown.center()));
    }
}

TEST_F(ListWindowDetailsTest, TheTitleFollowsAFolderRenamedWhileOpenAndListedAgainLater)
{
    // Disk work waits until the test runs it, as the work pool would finish it later.
    std::vector<std::function<void()>> work;
    const auto runWork = [&work] {
        while (!work.empty()) {
            // The task is moved out and erased before it runs, because it may queue more work and
            // so make the vector reallocate. The loop also picks up what such tasks add.
            auto task = std::move(work.front());
            work.erase(work.begin());
            task();
        }
        QCoreApplication::processEvents();
    };
    // Replaces the fixture's window, whose data source reads at once, by one that queues its
    // reading. The fixture's tear-down then deletes the new window through the same pointer.
    delete window.data();
    window = new ListWindow(
        std::make_shared<ListWindowDataSource2>(
            [&work](std::function<void()> task) { work.push_back(std::move(task)); }),
        executor);
    for (const char *name : { "e/1", "e/2", "e/3" })
        createFile(name);
    open({ path("e"), path("a") });
    runWork();
    window->outlineView()->expand(row(0));
    runWork();
    ASSERT_EQ(window->outlineView()->model()->rowCount(row(0)), 3);
    EXPECT_EQ(window->windowTitle(), "Items: 5");

    // The disk changes before the event, since the later listing reads the entries from the new
    // path. Listing "f" again in runWork() must bring the count back to 2 + 3 = 5.
    ASSERT_EQ(::rename(at("e").constData(), at("f").constData()), 0);
    window->core().fire(ItemsRenamed(PathMap { { path("e"), path("f") } }, true));
    drain();
    runWork();
    ASSERT_EQ(window->outlineView()->model()->rowCount(row(0)), 3);
    EXPECT_EQ(window->windowTitle(), "Items: 5");
}

TEST_F(ListWindowDetailsTest, RightClickOutsideTheSelectionSelectsTheClickedRowAlone)
{
    open({ path("a"), path("b"), path("c") });
    selectRows({ 0, 1 });
    // Row 1 belongs to the selection, so both rows stay selected. Row 2 below lies outside it and
    // replaces it.
    window->menuWillOpen(row(1));
    EXPECT_EQ(window->core().state().selectedItems(), (QList<Path> { path("a"), path("b") }));
    window->menuWillOpen(row(2));
    EXPECT_EQ(window->core().state().selectedItems(), QList<Path> { path("c") });
}

TEST_F(ListWindowDetailsTest, WithNothingSelectedTheContextMenuActsOnNothing)
{
    open({ path("a"), path("b") });
    window->outlineView()->selectionModel()->clearSelection();
    drain();
    // An invalid index stands for a click where there is no row.
    window->menuWillOpen(QModelIndex());
    QStringList enabled;
    for (QAction *entry : window->contextMenu()->actions()) {
        // Separators count as enabled actions too, so they are passed over.
        if (entry->isEnabled() && !entry->isSeparator())
            enabled << entry->text();
    }
    EXPECT_EQ(enabled, QStringList()) << "no entry acts on an empty selection";

    // The click selects row 1, after which every visible entry must be usable again. Hidden
    // entries are not held to that.
    window->menuWillOpen(row(1));
    for (int tag : { 5, 6 })
        EXPECT_TRUE(tagged(tag)->isEnabled()) << "tag " << tag;
    for (QAction *entry : window->contextMenu()->actions()) {
        if (entry->isVisible()) {
            EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
        }
    }
}

TEST_F(ListWindowDetailsTest, OneItemListsItselfAndEveryEnclosingFolderToOpenOrShowInfo)
{
    const Path file = createFile("in/deep.txt");
    open({ file });
    window->menuWillOpen(row(0));
    EXPECT_TRUE(tagged(5)->isVisible());
    EXPECT_TRUE(tagged(6)->isVisible());
    EXPECT_FALSE(tagged(7)->isVisible());
    QMenu *opening = tagged(3)->menu();
    QMenu *info = tagged(4)->menu();
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(info, nullptr);

    QStringList expected;
    // Climbs from the file to the root, where parent() has nothing more to give and ends the loop.
    // The root is listed under its volume's name, or "Unknown" if that cannot be read.
    for (std::optional<Path> p = file; p; p = p->parent())
        expected << (p->isRoot() ? p->fileSystem()->volumeName(*p).value_or("Unknown")
                                 : p->displayName());
    EXPECT_EQ(titles(opening), expected);
    EXPECT_EQ(titles(info), expected);
    EXPECT_EQ(expected.first(), "deep.txt");
    EXPECT_EQ(expected[1], "in");

    // Position 1 is the enclosing folder "in" and position 0 the file itself, matching the order
    // of the expected titles.
    opening->actions()[1]->trigger();
    info->actions()[0]->trigger();
    drain();
    const auto commands = recorder->commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], GlobalCommand::open(QList<Path> { path("in") }));
    EXPECT_EQ(commands[1], GlobalCommand::fileInfo(QList<Path> { file }));

    // Opened again, the submenus are made afresh, not appended to.
    window->menuWillOpen(row(0));
    EXPECT_EQ(titles(tagged(3)->menu()), expected);
}

TEST_F(ListWindowDetailsTest, SeveralItemsRevealTheSelectionOrShowItsInfo)
{
    open({ path("a"), path("b"), path("c") });
    // Prepares the menu for a single row first, so that tags 3 and 4 have submenus which the menu
    // for two rows must take away again.
    window->menuWillOpen(row(0));
    selectRows({ 0, 2 });
    window->menuWillOpen(row(2));
    EXPECT_FALSE(tagged(5)->isVisible());
    EXPECT_FALSE(tagged(6)->isVisible());
    EXPECT_TRUE(tagged(7)->isVisible());
    EXPECT_EQ(tagged(3)->menu(), nullptr);
    EXPECT_EQ(tagged(4)->menu(), nullptr);
    tagged(3)->trigger();
    tagged(4)->trigger();
    drain();
    const auto executed = recorder->executed();
    ASSERT_EQ(executed.size(), 2u);
    const QList<Path> selection { path("a"), path("c") };
    // The reveal command carries its paths itself and compares whole, while the info command needs
    // its context to tell which items it means.
    EXPECT_EQ(executed[0].command, GlobalCommand::reveal(selection));
    EXPECT_EQ(executed[1].command.kind(), GlobalCommand::Case::fileInfo);
    EXPECT_EQ(executed[1].context.itemsOf(executed[1].command), selection);
}

TEST_F(ListWindowDetailsTest, AnEntryStandingForNoPathsFiresNothing)
{
    open({ path("a") });
    test::LogCapture log;
    QAction stray(QStringLiteral("stray"));
    // The entry's data is a string, neither a path nor a list of paths. Each of the three handlers
    // must log that once and fire no command, hence the count of 3.
    stray.setData(QStringLiteral("not a path"));
    window->openAncestorInFinder(&stray);
    window->revealInFinder(&stray);
    window->openInInfoWindow(&stray);
    drain();
    EXPECT_TRUE(recorder->commands().empty());
    EXPECT_EQ(
        log.matching("represented object was not a path or array of paths. menuItem=stray").size(),
        3u);
}

} // namespace
} // namespace tarnwell::listwindow
