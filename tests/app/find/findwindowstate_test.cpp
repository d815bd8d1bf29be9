// The find window's reducer and its search command: criteria built from the rows' events,
// the settings, a search's life from start to end or stop, where its matches go, and real
// searches of the (test) home folder that end on their own or when cancelled.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/find/findwindowcommands.h"
#include "app/find/findwindowevents.h"
#include "app/find/findwindowstate.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "findfixture.h"
#include "support/waitfor.h"

namespace tarnwell::findwindow {
namespace {

using test::ApplicationStoreFixture;
using test::PacedCatalog;

// Tests the find state at three levels. Parameterised rows feed events straight into react() and
// compare the resulting criteria. FindWindowSearchTest passes events to the reducer and then to
// carryOutSearchEffects by hand, with operations that never run, so batches and endings arrive as
// plain events carrying a serial number. ExecuteSearchTest uses a real store with that function as
// middleware and operations that do run, and its executor must be drained before state is read.
// Numbered paths let a delivered list be checked for order as well as length: pathsNamed(2, 60) is
// /found/60 and /found/61.
QList<Path> pathsNamed(int count, int from = 0)
{
    QList<Path> paths;
    for (int i = from; i < from + count; ++i)
        paths << Path("/found/" + QByteArray::number(i));
    return paths;
}

// A search's batch of `count` matches, named from `from` on.
PathBatch batchNamed(int count, int from = 0) { return PathBatch::of(pathsNamed(count, from)); }

NameSearchOption startsWithA() { return NameSearchOption::startsWith({ QStringLiteral("a") }); }

struct CriterionCase {
    // GoogleTest finds this overload when it prints a parameter; without it a failing row could be
    // shown as raw bytes.
    friend void PrintTo(const CriterionCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // Pointers to the base type let one row mix event types and keep the row copyable, which
    // passing it to Values needs.
    std::vector<std::shared_ptr<const Event>> events;
    // A function rather than a finished descriptor, so a row states only the fields that differ
    // from the defaults.
    std::function<void(SearchDescriptor &)> expected; // applied to a fresh descriptor
};

// Moves a concrete event to the heap behind the base pointer the rows hold; E is deduced from the
// argument.
template <class E> std::shared_ptr<const Event> ev(E event)
{
    return std::make_shared<const E>(std::move(event));
}

class FindWindowCriteriaTest : public ::testing::TestWithParam<CriterionCase> { };

TEST_P(FindWindowCriteriaTest, EventsBuildTheCriteria)
{
    FindWindowState state;
    for (const auto &event : GetParam().events)
        state.react(*event);
    SearchDescriptor expected;
    GetParam().expected(expected);
    // Compares the whole descriptor, so an event that also touched some other criterion would fail
    // its row.
    EXPECT_EQ(state.criteria, expected);
}

// In the events that carry several values, the first flag says whether the criterion is on. The
// rows for switching off first set a criterion and then send that flag as false together with a
// usable value, and the empty function expects a fresh descriptor. A criterion that is on with the
// value false, as in "Visibility", is different from one that is absent.
INSTANTIATE_TEST_SUITE_P(Rows, FindWindowCriteriaTest,
    ::testing::Values(CriterionCase { "NameEnabled",
                          { ev(NameCriterionUpdated(true, startsWithA(), true, true)) },
                          [](SearchDescriptor &d) {
                              d.name = NameCriterion { true, startsWithA(), true };
                          } },
        CriterionCase { "NameDisabledClearsWhateverItCarries",
            { ev(NameCriterionUpdated(true, startsWithA(), false, false)),
                ev(NameCriterionUpdated(false, NameSearchOption::length(3), true, true)) },
            [](SearchDescriptor &) {} },
        CriterionCase { "InvalidPatternKeepsTheName",
            { ev(NameCriterionUpdated(true, startsWithA(), false, false)),
                ev(InvalidRegexPatternEntered()) },
            [](SearchDescriptor &d) {
                // The last valid name stays in the criteria after the invalid pattern, so a name
                // being present does not show that the field is valid now.
                d.name = NameCriterion { false, startsWithA(), false };
            } },
        CriterionCase { "Extension",
            { ev(ExtensionCriterionUpdated(true, QStringLiteral("txt"), true)) },
            [](SearchDescriptor &d) {
                d.extension = ExtensionCriterion { QStringLiteral("txt"), true };
            } },
        CriterionCase { "ExtensionDisabled",
            { ev(ExtensionCriterionUpdated(true, QStringLiteral("txt"), false)),
                ev(ExtensionCriterionUpdated(false, QStringLiteral("txt"), false)) },
            [](SearchDescriptor &) {} },
        CriterionCase { "Visibility", { ev(VisibiltyCriterionUpdated(true, false)) },
            [](SearchDescriptor &d) { d.invisible = false; } },
        CriterionCase { "VisibilityDisabled",
            { ev(VisibiltyCriterionUpdated(true, true)),
                ev(VisibiltyCriterionUpdated(false, true)) },
            [](SearchDescriptor &) {} },
        CriterionCase { "PackageContents", { ev(PackageCriterionUpdated(true)) },
            [](SearchDescriptor &d) { d.includePackageContents = true; } },
        CriterionCase { "PackageRequirementRemovedWhenUnchecked",
            { ev(PackageRequirementCriterionUpdated(true, true)),
                ev(PackageRequirementCriterionUpdated(false, true)) },
            [](SearchDescriptor &) {} },
        CriterionCase { "PackageRequirement",
            { ev(PackageRequirementCriterionUpdated(true, false)) },
            [](SearchDescriptor &d) { d.isPackage = false; } },
        CriterionCase { "Kind",
            { ev(FileKindCriterionUpdate(true, TypeDescriptor::file(FileKind::alias, true))) },
            [](SearchDescriptor &d) { d.type = TypeDescriptor::file(FileKind::alias, true); } },
        CriterionCase { "KindDisabled",
            { ev(FileKindCriterionUpdate(true, TypeDescriptor::directory())),
                ev(FileKindCriterionUpdate(false, TypeDescriptor::directory())) },
            [](SearchDescriptor &) {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FindWindowStateTest, SettingsFollowTheirEvents)
{
    FindWindowState state;
    EXPECT_EQ(state.location, SearchLocation::root());
    EXPECT_EQ(state.resultAction, ResultAction::newList);
    EXPECT_FALSE(state.maxResults);
    state.react(MaxResultsUpdated(50));
    state.react(ResultActionUpdated(ResultAction::infoWindow));
    state.react(SearchLocationUpdated(SearchLocation::home()));
    EXPECT_EQ(state.maxResults, 50);
    EXPECT_EQ(state.resultAction, ResultAction::infoWindow);
    EXPECT_EQ(state.location, SearchLocation::home());
    // An empty optional means no limit, and it must replace the earlier 50 rather than be ignored.
    state.react(MaxResultsUpdated(std::nullopt));
    EXPECT_FALSE(state.maxResults);
}

class FindWindowSearchTest : public ::testing::Test, public ApplicationStoreFixture {
protected:
    // What the store does with an event: the reducer, then the effects middleware.
    void react(const Event &event)
    {
        // The order matters: the reducer writes the effects into the state, the call after it
        // carries them out, and the next event clears them. Carrying them out first would act on
        // the effects of the event before.
        state.react(event);
        carryOutSearchEffects(event, state);
    }
    // A search in the state whose operation never runs.
    std::shared_ptr<SearchOperation> start(quint64 serial = 7)
    {
        // The body is empty and nothing starts the operation; it is here so that tests can see
        // whether it was cancelled. The default serial 7 is the one most batches in these tests
        // carry.
        auto operation = std::make_shared<SearchOperation>([](SearchOperation &) {});
        react(SearchStarted(ActiveSearch { {}, operation, serial }, SearchDescriptor()));
        return operation;
    }
    FindWindowState state;
};

TEST_F(FindWindowSearchTest, TheReducerOnlyDescribesItsEffectsAndTheNextEventClearsThem)
{
    state.react(MaxResultsUpdated(2));
    state.react(ResultActionUpdated(ResultAction::infoWindow));
    auto operation = std::make_shared<SearchOperation>([](SearchOperation &) {});
    state.react(SearchStarted(ActiveSearch { {}, operation, 7 }, SearchDescriptor()));
    state.react(SearchResultsUpdated(batchNamed(3), 7));
    state.react(SearchTerminated(true));
    // Only the reducer has run, so the operation is named in the effects but not yet cancelled,
    // and no command has gone out.
    EXPECT_FALSE(operation->isCancelled());
    deliver();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(state.effects.cancel, operation);
    ASSERT_TRUE(state.effects.deliver);
    // Three matches came in under a limit of 2, so only the first two are set out for delivery.
    EXPECT_EQ(state.effects.deliver->paths(), pathsNamed(2));
    EXPECT_EQ(state.effects.deliverTo, ResultAction::infoWindow);
    // An event that has nothing to do with searching is enough to clear both effects, so they
    // cannot be carried out twice.
    state.react(MaxResultsUpdated(5));
    EXPECT_FALSE(state.effects.cancel);
    EXPECT_FALSE(state.effects.deliver);
}

TEST_F(FindWindowSearchTest, BatchesOfOtherSearchesOrOfNoneChangeNothing)
{
    // With no search running, a batch must not create one, whatever its serial.
    react(SearchResultsUpdated(batchNamed(2), 7));
    EXPECT_FALSE(state.currentSearch);
    start(7);
    react(SearchResultsUpdated(batchNamed(2), 7));
    react(SearchResultsUpdated(batchNamed(5), 6)); // a stopped search, late
    // The serial is checked on endings too: 6 is not the running search, so search 7 stays open
    // with its two matches.
    react(SearchCompleted(6));
    ASSERT_TRUE(state.currentSearch);
    EXPECT_EQ(state.currentSearch->results.paths(), pathsNamed(2));
}

TEST_F(FindWindowSearchTest, ANewSearchCancelsTheOneItReplaces)
{
    auto first = start(7);
    // Starting search 8 makes the reducer name the first operation for cancelling, and react()
    // then cancels it.
    auto second = start(8);
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(second->isCancelled());
    EXPECT_EQ(state.currentSearch->serial, 8u);
}

TEST_F(FindWindowSearchTest, StoppingWithoutResultsCancelsAndOpensNothing)
{
    auto operation = start();
    react(SearchResultsUpdated(batchNamed(3), 7));
    react(SearchTerminated(false));
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(state.currentSearch);
    // The stop has already emptied currentSearch, so this late ending finds nothing to close or
    // deliver.
    react(SearchCompleted(7)); // the operation's own end, after the stop
    deliver();
    EXPECT_TRUE(commands().empty());
}

struct DeliveryCase {
    friend void PrintTo(const DeliveryCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    ResultAction action;
    GlobalCommand::Case expected;
};

class FindWindowDeliveryTest : public FindWindowSearchTest,
                               public ::testing::WithParamInterface<DeliveryCase> { };

TEST_P(FindWindowDeliveryTest, StoppedWithResultsDeliversAtMostTheLimit)
{
    react(ResultActionUpdated(GetParam().action));
    react(MaxResultsUpdated(100));
    auto operation = start();
    // The limit falls inside the second batch.
    react(SearchResultsUpdated(batchNamed(60), 7));
    // The batches hold 60 and 190 matches, 250 together. With a limit of 100, the first 40 of this
    // batch, numbers 60 to 99, are still taken and the rest are dropped.
    react(SearchResultsUpdated(batchNamed(190, 60), 7));
    react(SearchTerminated(true));
    EXPECT_TRUE(operation->isCancelled());
    deliver();
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].kind(), GetParam().expected);
    EXPECT_EQ(commands()[0].items(), pathsNamed(100));
}

TEST_P(FindWindowDeliveryTest, CompletedWithResultsGoesWhereChosen)
{
    react(ResultActionUpdated(GetParam().action));
    start();
    // No limit is set here, so all 40 matches are delivered.
    react(SearchResultsUpdated(batchNamed(40), 7));
    react(SearchCompleted(7));
    EXPECT_FALSE(state.currentSearch);
    deliver();
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].kind(), GetParam().expected);
    EXPECT_EQ(commands()[0].items(), pathsNamed(40));
}

INSTANTIATE_TEST_SUITE_P(Actions, FindWindowDeliveryTest,
    ::testing::Values(DeliveryCase { "NewList", ResultAction::newList, GlobalCommand::Case::list },
        DeliveryCase { "InfoWindow", ResultAction::infoWindow, GlobalCommand::Case::fileInfo },
        DeliveryCase {
            "FrontList", ResultAction::addToFrontList, GlobalCommand::Case::addToFrontList }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FindWindowSearchTest, CompletedWithoutResultsOpensNothing)
{
    start();
    react(SearchCompleted(7));
    EXPECT_FALSE(state.currentSearch);
    deliver();
    // A search that ends without a match sends no command at all, not one with an empty list.
    EXPECT_TRUE(commands().empty());
}

TEST(ResultActionTest, TagsAreTheRawValues)
{
    EXPECT_EQ(resultActionFromTag(0), ResultAction::newList);
    EXPECT_EQ(resultActionFromTag(1), ResultAction::addToFrontList);
    EXPECT_EQ(resultActionFromTag(4), ResultAction::infoWindow);
    // The raw values have gaps, and a tag that falls in one gives no action instead of a
    // neighbouring one.
    EXPECT_FALSE(resultActionFromTag(2));
}

// ExecuteSearch on a store of its own, over the test's home folder.
class ExecuteSearchTest : public ::testing::Test, public ApplicationStoreFixture {
protected:
    void SetUp() override
    {
        // Placed inside the home folder because the tests search from there and would not reach
        // files elsewhere.
        m_folder = QDir::homePath() + QStringLiteral("/execute-search");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    void TearDown() override
    {
        // Matters when a test stops early: a waiting catalog leaves its loop only on a cancel, so
        // the cancel comes before the wait. The folder is removed only after the search has ended.
        if (auto &search = store.state().currentSearch; search && search->task) {
            search->task->cancel();
            search->task->waitUntilFinished();
        }
        ASSERT_TRUE(QDir(m_folder).removeRecursively());
    }
    void createFile(const QString &name)
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Runs the search to its end and reduces what it fired.
    void finish()
    {
        // The first drain runs ExecuteSearch, which puts the operation into currentSearch. After
        // the wait, the second drain reduces the batches and the ending, and deliver() then passes
        // the matches on to the application store.
        executor->drain();
        ASSERT_TRUE(store.state().currentSearch);
        store.state().currentSearch->task->waitUntilFinished();
        executor->drain();
        deliver();
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    FindWindowStore store { FindWindowState(), executor };
    // Declared after the store, so it is destroyed before it.
    ScopedRemover effects { store.addMiddleware(carryOutSearchEffects) };
    QString m_folder;
};

TEST_F(ExecuteSearchTest, UnsearchedLocationsStartNothing)
{
    for (const SearchLocation &location :
        { SearchLocation::local(), SearchLocation::other({ Path("/tmp") }) }) {
        store.fire(SearchLocationUpdated(location));
        store.fire(ExecuteSearch());
        executor->drain();
        EXPECT_FALSE(store.state().currentSearch);
    }
    EXPECT_EQ(searchRoot(SearchLocation::root()), FileSystems::defaultFileSystem()->rootPath());
}

TEST_F(ExecuteSearchTest, HomeSearchFindsMatchesByNameAndOpensThemInAList)
{
    createFile(QStringLiteral("Quarterly-Report.txt"));
    createFile(QStringLiteral("report-draft.md"));
    createFile(QStringLiteral("notes.txt"));
    store.fire(SearchLocationUpdated(SearchLocation::home()));
    // The case flag is off, so "report" also finds Quarterly-Report.txt, while notes.txt does not
    // contain it.
    store.fire(NameCriterionUpdated(
        true, NameSearchOption::contains({ QStringLiteral("report") }), false, false));
    store.fire(ExecuteSearch());
    finish();
    EXPECT_FALSE(store.state().currentSearch);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].kind(), GlobalCommand::Case::list);
    QStringList names;
    // A command without items yields an empty list here, so the comparison below fails cleanly.
    for (const Path &found : commands()[0].items().value_or(QList<Path> {}))
        names << found.displayName();
    // The order in which a walk finds files is not fixed, so the names are sorted before they are
    // compared.
    names.sort();
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("Quarterly-Report.txt"), QStringLiteral("report-draft.md") }));
}

TEST_F(ExecuteSearchTest, CancelStopsTheWalkAndForgetsItsMatches)
{
    auto catalog = std::make_shared<PacedCatalog>(2, 3);
    store.fire(SearchLocationUpdated(SearchLocation::home()));
    store.fire(ExecuteSearch(test::environmentWith(catalog)));
    executor->drain();
    ASSERT_TRUE(store.state().currentSearch);
    // Kept separately because the stop empties currentSearch, and the operation is still needed
    // for the wait.
    const auto operation = store.state().currentSearch->task;
    TW_TRY_VERIFY(catalog->waiting);
    executor->drain();
    EXPECT_EQ(store.state().currentSearch->results.size(), 6);
    store.fire(SearchTerminated(false));
    executor->drain();
    operation->waitUntilFinished(); // returns only because the cancel reached the catalog
    EXPECT_TRUE(catalog->cancelled);
    // Reduces whatever the stopped search fired on its way out; none of it may bring the search
    // back or open a list.
    executor->drain();
    deliver();
    EXPECT_FALSE(store.state().currentSearch);
    EXPECT_TRUE(commands().empty());
}

} // namespace
} // namespace tarnwell::findwindow
