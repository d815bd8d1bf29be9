// The list window controller: loading and closing as the application store sees them, rows
// from ItemsAddedEvent and drops, the actions that fire global commands on the selection, and
// renames made elsewhere reaching the rows while the window is open.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QDropEvent>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include "app/list/listwindow.h"
#include "app/list/listwindowfixture.h"
#include "app/list/listwindowevents.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell::listwindow {
namespace {

TEST_F(ListWindowTest, OpensWithTheAddedItemsInOrderAndAnnouncesItself)
{
    // The names are given out of alphabetical order on purpose: a window that sorted its rows on
    // opening would show a, b, c.
    open({ path("c"), path("a"), path("b") });
    EXPECT_EQ(rowNames(), QStringList({ "c", "a", "b" }));
    // Compares the whole history, so it also shows that filling the list announces nothing to the
    // application store beyond the opening itself.
    EXPECT_EQ(announced, std::vector { ApplicationEvents::Case::windowOpened });
    EXPECT_TRUE(appStore.state().activeWindows.contains(window.data()));
    // Nothing selected yet: move and copy wait for a selection.
    EXPECT_FALSE(window->moveItemsToolbarButton()->isEnabled());
    EXPECT_FALSE(window->copyItemsToolbarButton()->isEnabled());
    selectRows({ 1 });
    EXPECT_TRUE(window->moveItemsToolbarButton()->isEnabled());
    EXPECT_TRUE(window->copyItemsToolbarButton()->isEnabled());
}

TEST_F(ListWindowTest, OpensEmptyWithoutItems)
{
    open({});
    EXPECT_TRUE(rowNames().isEmpty());
}

// One row of the table below: what to do to the window and which command must come of it. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or underscores
// only.
struct ActionCase {
    // GoogleTest finds this by the type of its argument and prints the name for a failing row;
    // otherwise it would dump the bytes of the struct.
    friend void PrintTo(const ActionCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    std::function<void(ListWindow &)> act;
    std::optional<GlobalCommand::Case> expected; // none: nothing is fired
};

// Makes an action with the same "tag" property that the window's own actions carry. It belongs to
// the owner, so the tests need not delete it.
QAction *taggedAction(QObject *owner, int tag)
{
    auto *action = new QAction(owner);
    action->setProperty("tag", tag);
    return action;
}

// WithParamInterface only adds the parameter. TestWithParam would bring in a second test base
// class beside the one that ListWindowTest already has.
class ListWindowActionTest : public ListWindowTest,
                             public ::testing::WithParamInterface<ActionCase> { };

TEST_P(ListWindowActionTest, FiresTheGlobalCommandOnTheSelection)
{
    const ActionCase &c = GetParam();
    open({ path("a"), path("b"), path("c") });
    // Row 1 is left out and the later row is selected first, so a command that took the whole
    // list, or the rows in the order of selecting, would not match { a, c } below.
    selectRows({ 2, 0 });
    c.act(*window);
    // Needed for the rows that expect nothing as well: the empty record means something only once
    // whatever was queued has run.
    drain();
    const auto executed = recorder->executed();
    if (!c.expected) {
        EXPECT_TRUE(executed.empty());
        // Leaves before the code below reads c.expected, which holds no value in these rows.
        return;
    }
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0].command.kind(), *c.expected);
    // Tree order, whatever the order of selecting.
    const QList<Path> selection { path("a"), path("c") };
    // A rename carries its items and its parent window in the command itself. The other commands
    // here travel without items, and the context they are executed in works out the selection for
    // them, so the same two paths are looked for in two places.
    if (*c.expected == GlobalCommand::Case::rename) {
        EXPECT_EQ(executed[0].command.items(), selection);
        EXPECT_EQ(executed[0].command.parent(), window.data());
    } else {
        EXPECT_FALSE(executed[0].command.items().has_value());
        EXPECT_EQ(executed[0].context.itemsOf(executed[0].command), selection);
    }
}

using C = GlobalCommand::Case;
// The same number means different things to the two entry points: tag 0 renames through
// renameSelectedItems() but fires nothing as a toolbar item. For toolbar items, 3 and 5 both lead
// to the info command and 4 opens, while 0, 6 and no tag at all are ignored. The last argument
// names each test after its row, so the first ends in "/info".
INSTANTIATE_TEST_SUITE_P(Actions, ListWindowActionTest,
    ::testing::Values(ActionCase { "info", [](ListWindow &w) { w.openInfoWindow(); }, C::fileInfo },
        ActionCase { "finderInfo", [](ListWindow &w) { w.showFinderInfo(); }, C::finderInfo },
        ActionCase { "open", [](ListWindow &w) { w.openSelectedFiles(); }, C::open },
        ActionCase {
            "copyButton", [](ListWindow &w) { w.copyItemsToolbarButton()->trigger(); }, C::copy },
        ActionCase {
            "moveButton", [](ListWindow &w) { w.moveItemsToolbarButton()->trigger(); }, C::move },
        ActionCase { "toolbarTag3",
            [](ListWindow &w) { w.onToolbarItemSelected(taggedAction(&w, 3)); }, C::fileInfo },
        ActionCase { "toolbarTag4",
            [](ListWindow &w) { w.onToolbarItemSelected(taggedAction(&w, 4)); }, C::open },
        ActionCase { "toolbarTag5",
            [](ListWindow &w) { w.onToolbarItemSelected(taggedAction(&w, 5)); }, C::fileInfo },
        ActionCase { "toolbarTag0",
            [](ListWindow &w) { w.onToolbarItemSelected(taggedAction(&w, 0)); }, std::nullopt },
        ActionCase { "toolbarTag6",
            [](ListWindow &w) { w.onToolbarItemSelected(taggedAction(&w, 6)); }, std::nullopt },
        ActionCase { "toolbarUntagged",
            [](ListWindow &w) { w.onToolbarItemSelected(new QAction(&w)); }, std::nullopt },
        ActionCase { "renameTag0",
            [](ListWindow &w) { w.renameSelectedItems(taggedAction(&w, 0)); }, C::rename },
        ActionCase { "renameTag1",
            [](ListWindow &w) { w.renameSelectedItems(taggedAction(&w, 1)); }, std::nullopt },
        ActionCase { "renameNoSender", [](ListWindow &w) { w.renameSelectedItems(nullptr); },
            std::nullopt }),
    [](const ::testing::TestParamInfo<ActionCase> &info) { return std::string(info.param.name); });

TEST_F(ListWindowTest, DoubleClickOpensTheInfoWindowOfThatRow)
{
    open({ path("a"), path("b") });
    // The index is in column 1, so a double click counts for its row whichever cell is hit. The
    // invalid index of the second call must add nothing, which the count of one command shows.
    window->openInInfoWindowOnDoubleClick(window->outlineView()->model()->index(1, 1));
    window->openInInfoWindowOnDoubleClick(QModelIndex());
    drain();
    const auto commands = recorder->commands();
    ASSERT_EQ(commands.size(), 1u);
    // No row has been selected, so the path can only have come from the index. That is why the
    // command names its file here, unlike the "info" row above, where the selection supplies it.
    EXPECT_EQ(commands[0], GlobalCommand::fileInfo(QList<Path> { path("b") }));
}

TEST_F(ListWindowTest, DroppedFilesBecomeRowsWithTheirExactBytes)
{
    // A name that is not UTF-8 arrives percent-encoded, as file managers send it.
    const QByteArray odd = root() + "/caf\xe9 \xff.txt";
    open({ path("a") });
    QMimeData data;
    // Three addresses, separated by CRLF as the format asks: a plain file, a web address that must
    // be passed over, and the odd name. toPercentEncoding("/") keeps the slashes and turns the
    // byte e9 into %E9, the space into %20 and ff into %FF. With the row already there, that makes
    // three rows.
    data.setData(QStringLiteral("text/uri-list"),
        "file://"
            + QUrl::fromLocalFile(QFile::decodeName(path("c").native()))
                  .path(QUrl::FullyEncoded)
                  .toLatin1()
            + "\r\nhttps://example.org/x\r\nfile://" + odd.toPercentEncoding("/") + "\r\n");
    // A drag enters before it drops, and the test sends both events in that order. They only point
    // to the data, which therefore has to outlive them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->dragAndDropDestination(), &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->dragAndDropDestination(), &event);
    ASSERT_TRUE(event.isAccepted());
    // The comma expression drains the store whenever the condition is tried, so the size is read
    // after queued events have been reduced. The outer parentheses keep the whole a single macro
    // argument.
    TW_TRY_VERIFY((drain(), window->core().state().dataSource->items().size() == 3));
    const auto &items = window->core().state().dataSource->items();
    EXPECT_EQ(items[1]->source(), path("c"));
    // Compares bytes and not text: e9 and ff are not valid UTF-8 here, and turning the name into a
    // QString and back would lose them.
    EXPECT_EQ(items[2]->source().native(), odd);
}

TEST_F(ListWindowTest, RenamesElsewhereReachTheRowsOnlyWhileOpen)
{
    open({ path("a"), path("b") });
    // The event only tells of a rename and nothing is moved on disk, so the row changes by the map
    // alone. The map does not mention b, which keeps its name.
    appStore.fire(ApplicationEvents::itemsRenamed(PathMap { { path("a"), path("x") } }));
    drain();
    EXPECT_EQ(rowNames(), QStringList({ "x", "b" }));

    window->close();
    drain();
    EXPECT_EQ(announced,
        (std::vector { ApplicationEvents::Case::windowOpened, ApplicationEvents::Case::itemsRenamed,
            ApplicationEvents::Case::windowClosed }));
    EXPECT_FALSE(appStore.state().activeWindows.contains(window.data()));
    // Closing may have deleted the window, so the rest runs only if it still exists. In that case
    // it must no longer listen: the second rename leaves its row at b.
    if (window) {
        appStore.fire(ApplicationEvents::itemsRenamed(PathMap { { path("b"), path("y") } }));
        drain();
        EXPECT_EQ(window->core().state().dataSource->items()[1]->source(), path("b"));
    }
}

TEST_F(ListWindowTest, EditsTheNameOfTheSelectedRowOnly)
{
    open({ path("a"), path("b") });
    QTreeView *view = window->outlineView();
    // With no row selected there is nothing to edit, and no editor may appear.
    window->editNameOfSelectedItem();
    EXPECT_EQ(view->findChild<QLineEdit *>(), nullptr);

    // The current cell is in column 0, yet the editor must open with the text of the name column,
    // so the edit goes by the row and not by the cell.
    view->setCurrentIndex(view->model()->index(1, 0));
    drain();
    window->editNameOfSelectedItem();
    const auto *editor = view->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "b"); // the name column
}

TEST_F(ListWindowTest, TwoWindowsWithTheSameFileBothFollowARename)
{
    // The fixture looks after one window only, so this one is made and deleted by hand. Both share
    // the executor, and a single drain serves both. The file is at row 0 here and at row 1 in the
    // other window, so the rows must be found by path.
    ListWindow *other
        = new ListWindow(std::make_shared<ListWindowDataSource2>(runAtOnce), executor);
    other->core().fire(ItemsAddedEvent({ path("b") }));
    other->showWindow();
    open({ path("a"), path("b") });
    appStore.fire(ApplicationEvents::itemsRenamed(PathMap { { path("b"), path("z") } }));
    drain();
    EXPECT_EQ(rowNames(), QStringList({ "a", "z" }));
    EXPECT_EQ(other->core().state().dataSource->items()[0]->source(), path("z"));
    // Reached even when a check above fails, because they are all EXPECT; an ASSERT would return
    // early and leave the window behind.
    delete other;
}

TEST_F(ListWindowTest, EntriesOfAnOpenFolderShowTheirIconsInTheIconColumn)
{
    const Path folder = createFolder("dir");
    createFile("dir/x");
    open({ folder });
    QTreeView *view = window->outlineView();
    const QModelIndex top = view->model()->index(0, ListWindowDataSource2::iconColumn);
    // In a tree view the children hang from column 0 of their parent, so that column is used to
    // expand the folder, count its entries and reach them, though the test is about the icon
    // column.
    view->expand(top.siblingAtColumn(0));
    // The entries need not be there as soon as the folder is expanded, so the test waits for the
    // one row before asking for its index.
    TW_TRY_COMPARE(view->model()->rowCount(top.siblingAtColumn(0)), 1);
    const QModelIndex entry
        = view->model()->index(0, ListWindowDataSource2::iconColumn, top.siblingAtColumn(0));
    // Indentation pushes nothing out of the narrow icon column; the name column takes it.
    EXPECT_EQ(view->visualRect(entry).left(), view->visualRect(top).left());
    EXPECT_GT(view->visualRect(entry.siblingAtColumn(ListWindowDataSource2::nameColumn)).left(),
        view->visualRect(top.siblingAtColumn(ListWindowDataSource2::nameColumn)).left());
}

TEST_F(ListWindowTest, OpensWideEnoughForEveryColumnWithinTheScreen)
{
    open({ path("a"), path("b") });
    QTreeView *view = window->outlineView();
    QHeaderView *header = view->header();
    const QFontMetrics metrics(view->font());
    int columns = 0;
    for (int column = 0; column < ListWindowDataSource2::kColumnCount; ++column)
        columns += header->sectionSize(column);
    // Names and locations are as long as they come; dates and sizes have a widest form.
    for (int column : { ListWindowDataSource2::createdColumn, ListWindowDataSource2::modifiedColumn,
             ListWindowDataSource2::sizeColumn }) {
        const QString text = view->model()->index(0, column).data().toString();
        // Strictly greater, because the section also has to hold the cell's margins: a column
        // exactly as wide as its text would cut it short.
        EXPECT_GT(header->sectionSize(column), metrics.horizontalAdvance(text))
            << ListWindowDataSource2::columnIdentifier(column).toStdString() << ": "
            << text.toStdString();
    }
    const QRect screen = window->screen()->availableGeometry();
    // A screen too small for them all gets a window as wide as it.
    if (window->frameGeometry().width() < screen.width()) {
        // The viewport is the part of the view that shows cells, without frame and scroll bar, so
        // the sum of the sections has to fit into it for no column to need scrolling.
        EXPECT_LE(columns, view->viewport()->width()) << "every column is in view";
    }
    EXPECT_LE(window->frameGeometry().width(), screen.width());
    EXPECT_LE(window->frameGeometry().height(), screen.height());
}

TEST_F(ListWindowTest, ControlWClosesAndOtherKeysDoNot)
{
    open({});
    // W without Control and Control with another key are tried first, so that neither half of the
    // shortcut is enough by itself.
    QTest::keyClick(window.data(), Qt::Key_W);
    QTest::keyClick(window.data(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.data(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ListWindowTest, TypeAheadMatchesNamesWhateverCellIsCurrent)
{
    // In each case "BAN" must lead to row 1 and the name column. The start lies before the match,
    // after it (row 2, so the search has to wrap round) or nowhere, and in columns whose text is
    // not the name. Capitals against "banana" show that case does not matter.
    struct Case {
        const char *name;
        int row; // -1: no current cell
        int column;
    };
    for (const Case &c : { Case { "a date cell", 0, ListWindowDataSource2::modifiedColumn },
             Case { "a size cell", 0, ListWindowDataSource2::sizeColumn },
             Case { "a location cell", 2, ListWindowDataSource2::locationColumn },
             Case { "no current cell", -1, 0 } }) {
        SCOPED_TRACE(c.name);
        // A fresh window each time: typing continues a search only within one view.
        TearDown();
        // GoogleTest has already called SetUp() once and will call TearDown() once more at the
        // end, so tearing down first and setting up again keeps the calls in pairs. The files have
        // to be made after this, in the new folder.
        SetUp();
        for (const char *name : { "apple", "banana", "cherry" })
            createFile(name);
        open({ path("apple"), path("banana"), path("cherry") });
        QTreeView *view = window->outlineView();
        // NoUpdate moves the current cell without selecting anything, and an invalid index clears
        // it.
        view->selectionModel()->setCurrentIndex(
            c.row < 0 ? QModelIndex() : view->model()->index(c.row, c.column),
            QItemSelectionModel::NoUpdate);
        view->keyboardSearch(QStringLiteral("BAN"));
        EXPECT_EQ(view->currentIndex().row(), 1);
        EXPECT_EQ(view->currentIndex().column(), ListWindowDataSource2::nameColumn);
    }
}

} // namespace
} // namespace tarnwell::listwindow
