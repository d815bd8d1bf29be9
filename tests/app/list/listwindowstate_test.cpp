/*
 * Checks how the list window's state turns events into rows and reads the selection back, without
 * building a window. Events pass through a store whose executor runs only when drained, so fire()
 * drains at once and the checks after it see the finished state. Plain row changes are tested
 * without a view; tests of selections and open folders call load() first, which hands a tree view
 * to the state. View and state share one data source, so added rows appear in the view, and rows
 * selected there come back from selectedItems().
 */
#include "app/list/listwindowstate.h"

#include <functional>

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTreeView>

#include "app/list/listwindowevents.h"
#include "core/store/executor.h"
#include "core/store/globalcommands.h"
#include "core/store/sharedevents.h"
#include "core/store/store.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell::listwindow {
namespace {

// Makes the data source work on the calling thread, so details and folder entries are present as
// soon as fire() or fetchMore() returns.
void runAtOnce(std::function<void()> task) { task(); }

class ListStateTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        for (const char *name : { "a", "b", "c", "d" })
            createFile(name);
        createFolder("folder");
        createFile("folder/inner");
        executor = std::make_shared<ManualExecutor>();
        store = std::make_unique<Store<ListWindowState>>(
            ListWindowState(std::make_shared<ListWindowDataSource2>(runAtOnce)), executor);
    }
    void TearDown() override
    {
        // The state was handed a bare pointer to the view, so the store goes first and the view
        // outlives it.
        store.reset();
        view.reset();
        TempDir::TearDown();
    }

    const ListWindowState &state() const { return store->state(); }
    void fire(EventPtr event)
    {
        store->fire(std::move(event));
        executor->drain();
    }
    // Wraps a plain event value. A shared pointer to a concrete event type must be converted to
    // EventPtr before the call, or this template would match better and take the pointer itself
    // for the event.
    template <class E> void fire(E event)
    {
        fire(EventPtr(std::make_shared<const E>(std::move(event))));
    }

    // Paths by name, "" for a path that is not in the folder.
    QList<Path> paths(const QStringList &names) const
    {
        QList<Path> answer;
        for (const QString &name : names)
            answer.append(path(name.toUtf8()));
        return answer;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (const auto &row : state().dataSource->items())
            names.append(row->name());
        return names;
    }

    void load()
    {
        view = std::make_unique<QTreeView>();
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Set before the event is fired, because a view has no selection model until it has a
        // model.
        view->setModel(state().dataSource.get());
        fire(ListWindowLoadedEvent(view.get()));
    }
    // Adds to the selection directly in the view. No event or drain is needed, since
    // selectedItems() reflects the view at the time it is asked.
    void select(int row, const QModelIndex &parent = {})
    {
        view->selectionModel()->select(state().dataSource->index(row, 0, parent),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::shared_ptr<ManualExecutor> executor;
    std::unique_ptr<Store<ListWindowState>> store;
    std::unique_ptr<QTreeView> view;
};

struct ReducerCase {
    // Lets a failing case print its name instead of its raw bytes.
    friend void PrintTo(const ReducerCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    QStringList initial;
    // A function and not a ready event, because the paths depend on the temporary folder, which
    // does not exist yet when the cases are built.
    std::function<EventPtr(const std::function<Path(const char *)> &)> event;
    QStringList expected;
};

// The reducer is a function of state and event: it reads no clock.
TEST_F(ListStateTest, TheSameEventOnTheSameStateGivesTheSameStamp)
{
    ListWindowState other = state();
    fire(ListWindowSelectionChangedEvent(0));
    // The copy takes the event directly and the original through the store, at different moments.
    // Equal stamps show that the new one derives from the state and not from the time.
    other.react(ListWindowSelectionChangedEvent(0));
    EXPECT_EQ(state().lastUpdated, other.lastUpdated);
}

// The commands' log lines tell apart the states an event left with the same rows.
TEST_F(ListStateTest, TheDescriptionNamesTheStamp)
{
    fire(ItemsAddedEvent(paths({ "a" })));
    const QString before = state().description();
    fire(ListWindowSelectionChangedEvent(0));
    const QString after = state().description();
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.startsWith(QStringLiteral("ListWindowState(rows=1 "))) << after.toStdString();
    EXPECT_TRUE(after.contains(QString::number(state().lastUpdated.seconds())))
        << after.toStdString();
}

class ListReducerTest : public ListStateTest, public ::testing::WithParamInterface<ReducerCase> { };

TEST_P(ListReducerTest, ChangesTheRows)
{
    const ReducerCase &c = GetParam();
    fire(ItemsAddedEvent(paths(c.initial)));
    const Timestamp before = state().lastUpdated;
    fire(c.event([this](const char *name) { return path(name); }));
    EXPECT_EQ(rowNames(), c.expected);
    // Strictly greater, so the cases that leave the rows alone must move the stamp on as well.
    EXPECT_GT(state().lastUpdated, before) << "every event redraws";
}

EventPtr added(QList<Path> items)
{
    return std::make_shared<const ItemsAddedEvent>(std::move(items));
}

INSTANTIATE_TEST_SUITE_P(Events, ListReducerTest,
    ::testing::Values(ReducerCase { "AddingAppendsDuplicatesToo", { "b", "a" },
                          [](auto p) {
                              // "a" is listed already and "c" comes twice in one event; neither is
                              // merged, so two rows grow to five.
                              return added({ p("a"), p("c"), p("c") });
                          },
                          { "b", "a", "a", "c", "c" } },
        ReducerCase {
            "AddingNothingKeepsTheRows", { "a" }, [](auto) { return added({}); }, { "a" } },
        ReducerCase { "RemovingTakesEveryRowOfThePath", { "a", "b", "a", "c" },
            [](auto p) {
                // The flag is what the later tests turn on: false leaves the entries of open
                // folders alone, true takes them out too. The top-level rows go either way.
                return std::make_shared<const ItemsRemovedEvent>(QList<Path> { p("a") }, false);
            },
            { "b", "c" } },
        ReducerCase { "RemovingAnUnlistedPathKeepsTheRows", { "a", "b" },
            [](auto p) {
                return std::make_shared<const ItemsRemovedEvent>(QList<Path> { p("d") }, true);
            },
            { "a", "b" } },
        ReducerCase { "RenamingReplacesInPlace", { "a", "b", "c" },
            [](auto p) {
                // "B2" is not on disk. The row takes the new path all the same and keeps its
                // place.
                return std::make_shared<const ItemsRenamed>(PathMap { { p("b"), p("B2") } }, true);
            },
            { "a", "B2", "c" } },
        ReducerCase { "MovingReplacesEveryRowOfThePath", { "a", "b", "a" },
            [](auto p) {
                return std::make_shared<const ItemsMoved>(
                    PathMap { { p("a"), p("moved") }, { p("unlisted"), p("x") } });
            },
            { "moved", "b", "moved" } },
        ReducerCase { "OtherEventsKeepTheRows", { "a", "b" },
            [](auto) { return std::make_shared<const LoadedDataInvalidated>(); }, { "a", "b" } }),
    [](const ::testing::TestParamInfo<ReducerCase> &info) { return std::string(info.param.name); });

TEST_F(ListStateTest, ARenamedRowShowsTheNewItemsDetails)
{
    fire(ItemsAddedEvent(paths({ "a", "b", "c" })));
    const Path renamed = createFile("big", QByteArray(7, 'x'));
    fire(ItemsRenamed(PathMap { { path("b"), renamed } }, true));
    const auto &rows = state().dataSource->items();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]->source(), renamed);
    // The 7 bytes belong to "big", so the replaced row has read its new item and not kept the
    // details of "b".
    EXPECT_EQ(rows[1]->details().byteCount, 7);
}

TEST_F(ListStateTest, RowsAddedBeforeTheWindowLoadsAreShownWhenItDoes)
{
    fire(ItemsAddedEvent(paths({ "c", "a" })));
    load();
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(1, ListWindowDataSource2::nameColumn).data().toString(), "a");
}

TEST_F(ListStateTest, TheSelectionFollowsTreeOrder)
{
    fire(ItemsAddedEvent(paths({ "a", "folder", "b", "c" })));
    load();
    EXPECT_TRUE(state().selectedItems().isEmpty());

    const QModelIndex folder = state().dataSource->index(1, 0);
    // Loads the entries explicitly, so the child row exists before it is selected.
    state().dataSource->fetchMore(folder);
    view->expand(folder);
    ASSERT_EQ(state().dataSource->rowCount(folder), 1);
    // Selected in the order c, inner, a, b on purpose: the answer must follow the rows from top to
    // bottom, with "inner" straight after its folder.
    select(3);
    select(0, folder);
    select(0);
    select(2);
    EXPECT_EQ(state().selectedItems(), paths({ "a", "folder/inner", "b", "c" }));
}

TEST_F(ListStateTest, RemovingClearsTheSelectionButNotEntriesOfOpenFolders)
{
    fire(ItemsAddedEvent(paths({ "a", "folder" })));
    load();
    const QModelIndex folder = state().dataSource->index(1, 0);
    state().dataSource->fetchMore(folder);
    view->expand(folder);
    select(0, folder);
    ASSERT_EQ(state().selectedItems(), paths({ "folder/inner" }));

    fire(ItemsRemovedEvent(paths({ "folder/inner", "a" }), false));
    EXPECT_EQ(rowNames(), QStringList { "folder" });
    // The folder moved from row 1 to row 0 when "a" went, so its index is asked for anew. With the
    // flag false its entry stays, although the event names it, but the selection is cleared.
    EXPECT_EQ(state().dataSource->rowCount(state().dataSource->index(0, 0)), 1);
    EXPECT_TRUE(state().selectedItems().isEmpty());
}

TEST_F(ListStateTest, ItemsGoneToTheTrashLeaveOpenFoldersToo)
{
    createFile("folder/second");
    fire(ItemsAddedEvent(paths({ "a", "folder" })));
    load();
    const QModelIndex folder = state().dataSource->index(1, 0);
    state().dataSource->fetchMore(folder);
    view->expand(folder);
    ASSERT_EQ(state().dataSource->rowCount(folder), 2);

    fire(ItemsRemovedEvent(paths({ "folder/inner", "a" }), true));
    EXPECT_EQ(rowNames(), QStringList { "folder" });
    const QModelIndex kept = state().dataSource->index(0, 0);
    ASSERT_EQ(state().dataSource->rowCount(kept), 1);
    const QModelIndex second = state().dataSource->index(0, 0, kept);
    EXPECT_EQ(state().dataSource->itemAt(second)->source(), paths({ "folder/second" })[0]);
    // After the first entry has gone, the remaining one must have moved up to row 0 and still lead
    // back to its folder, since the view relies on both.
    EXPECT_EQ(state().dataSource->parent(second), kept);
}

TEST_F(ListStateTest, GlobalCommandsActOnTheSelection)
{
    test::ScopedRecordingCommands commands;
    fire(ItemsAddedEvent(paths({ "a", "b", "c" })));
    load();
    select(2);
    select(0);
    // The command is fired without any paths. They come from the context, which holds the
    // selection in tree order, a before c, although c was selected first.
    store->fire(GlobalCommands<ListWindowState>::trash());
    executor->drain();
    ASSERT_EQ(commands->executed().size(), 1u);
    EXPECT_EQ(commands->executed()[0].context.selection, paths({ "a", "c" }));
    EXPECT_TRUE(commands->executed()[0].context.firingStore == store->sink());
}

} // namespace
} // namespace tarnwell::listwindow
