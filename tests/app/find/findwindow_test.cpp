// The find window controller and its rows: loading and closing as the application store
// sees them, the criteria the rows build from their controls, the name history and its
// menu, the progress sheet during a search, the result limit, and the front-list item of the
// result pop-up following the open list windows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "app/find/extensionrow.h"
#include "app/find/findwindow.h"
#include "app/find/findwindowevents.h"
#include "app/find/itemtyperow.h"
#include "app/find/namerow.h"
#include "app/find/searchprogresssheet.h"
#include "app/list/listwindow.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationevents.h"
#include "findfixture.h"
#include "support/waitfor.h"

namespace tarnwell::findwindow {
namespace {

using test::PacedCatalog;

// Drives whole find windows through their controls and checks what reaches the window's own store,
// the application store and the recorded global commands. Both stores run on manual executors, so
// a test acts, calls drain() and then reads state(). A search runs outside the work pool and may
// still be going after a drain, so tests that depend on its progress poll the catalog's flags or
// repeat the drain inside TW_TRY_VERIFY. The helpers look at `window`, which a test may replace
// with a newer one, while `windows` keeps the earlier ones for TearDown to delete.
class FindWindowTest : public ::testing::Test, public test::ApplicationStoreFixture {
protected:
    // The middleware is added before the first window opens, so that window's own windowOpened is
    // the first kind noted.
    void SetUp() override
    {
        appStore.addMiddleware([this](const Event &event, const GlobalState &) {
            if (const auto *e = event.as<ApplicationEvents>())
                announced.push_back(e->kind());
        });
        window = open();
    }
    // Queued work runs while the windows still exist, and the second drain runs whatever their
    // deletion queued. A QPointer whose window is already gone gives null, which delete accepts.
    void TearDown() override
    {
        drain();
        for (const auto &w : windows)
            delete w.data();
        drain();
    }
    // A loaded window searching through `catalog` when one is given.
    QPointer<FindWindow> open(std::shared_ptr<Catalog> catalog = {})
    {
        FindWindow::Environment environment;
        environment.executor = executor;
        // The same UserDefaults object goes to each window, which is how a later window sees the
        // name history an earlier one saved.
        environment.settings = settings;
        if (catalog)
            environment.search = test::environmentWith(std::move(catalog));
        QPointer<FindWindow> w = new FindWindow(std::move(environment));
        windows.push_back(w);
        w->showWindow();
        drain();
        return w;
    }
    // Goes round four times because work moves between the queues: an event reduced on the
    // window's executor can hand matches to the work pool, which fires them on the application
    // store, whose changes can come back to a window. One pass could leave the later links
    // waiting. It does not wait for a search that is still running.
    void drain()
    {
        for (int i = 0; i < 4; ++i) {
            workPool().waitForDone(); // where found matches are handed on
            QCoreApplication::processEvents();
            appExecutor->drain();
            executor->drain();
        }
    }
    const FindWindowState &state() const { return window->core()->state(); }
    template <class T> T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QComboBox *searchType() const { return child<QComboBox>("searchTypePopup"); }
    ValueTextField *valueField() const { return child<ValueTextField>("valueTextField"); }
    QCheckBox *nameBox() const { return child<QCheckBox>("nameEnabledCheckbox"); }
    // setCurrentIndex alone emits no activated signal, since Qt keeps that one for choices made by
    // the user, so it is emitted by hand for the choice to reach the row.
    void chooseSearchType(int index)
    {
        searchType()->setCurrentIndex(index);
        Q_EMIT searchType()->activated(index);
        drain();
    }
    // The first item with this identifier ("contains" is the and-joined one).
    void chooseSearchType(const char *identifier)
    {
        const int index
            = searchType()->findData(QLatin1String(identifier), NameRow::kIdentifierRole);
        // A fatal failure returns from this helper alone; the test itself goes on with the search
        // type it had.
        ASSERT_GE(index, 0) << identifier;
        chooseSearchType(index);
    }
    // Selecting everything first makes the first key replace the old value. Each newline becomes a
    // Return key, so "a\nb" gives the two terms a and b. An empty text presses no key and leaves
    // the old value standing, so clearing the field takes a Delete key instead.
    void typeValue(const QString &text)
    {
        valueField()->setFocus();
        valueField()->selectAll();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(valueField(), Qt::Key_Return);
            QTest::keyClicks(valueField(), lines[i]);
        }
    }
    // Leaves the search started in a new `window`, with the home folder (segment 2) as its
    // location. Unless the catalog was told to end on its own, it holds the search until a cancel,
    // so the caller keeps its own pointer to watch the flags.
    void search(std::shared_ptr<PacedCatalog> catalog)
    {
        window = open(std::move(catalog));
        window->onSearchLocationChanged(2);
        drain();
        window->doSearching();
        drain();
    }

    // Declared before the settings because it supplies their path; it is therefore also destroyed
    // after the fixture has dropped them.
    QTemporaryDir settingsFolder;
    std::shared_ptr<UserDefaults> settings
        = std::make_shared<UserDefaults>(settingsFolder.filePath(QStringLiteral("settings.ini")));
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::vector<ApplicationEvents::Case> announced;
    std::vector<QPointer<FindWindow>> windows;
    QPointer<FindWindow> window;
};

TEST_F(FindWindowTest, LoadsAnnouncedWithItsLocationsAndKindsAndClosesAnnounced)
{
    EXPECT_EQ(announced, std::vector { ApplicationEvents::Case::windowOpened });
    EXPECT_TRUE(appStore.state().activeWindows.contains(window.data()));
    EXPECT_EQ(window->locationSegment(2)->text(), QDir(QDir::homePath()).dirName());
    EXPECT_TRUE(window->locationSegment(1)->isChecked());
    EXPECT_EQ(state().location, SearchLocation::root());
    QComboBox *kinds = child<QComboBox>("itemTypePopup");
    // The count includes separators: index 2 is one and gives no descriptor, and index 9 is the
    // last entry.
    ASSERT_EQ(kinds->count(), 10);
    EXPECT_EQ(window->itemTypeRow()->descriptorAt(1), TypeDescriptor::directory());
    EXPECT_FALSE(window->itemTypeRow()->descriptorAt(2)); // a separator
    EXPECT_EQ(
        window->itemTypeRow()->descriptorAt(9), TypeDescriptor::file(FileKind::symlink, true));

    window->close();
    drain();
    EXPECT_EQ(announced.back(), ApplicationEvents::Case::windowClosed);
    EXPECT_FALSE(appStore.state().activeWindows.contains(window.data()));
}

TEST_F(FindWindowTest, TwoWindowsHaveTheirOwnStores)
{
    QPointer<FindWindow> second = open();
    EXPECT_NE(second->core(), window->core());
    // Only the first window moves to home. The second must still read root, although both stores
    // run on the same executor.
    window->onSearchLocationChanged(2);
    drain();
    EXPECT_EQ(state().location, SearchLocation::home());
    EXPECT_EQ(second->core()->state().location, SearchLocation::root());
}

// One row per popup item, in the popup's order. The identifier is the option's case name, with a
// leading minus when the criterion is negated. The orJoin flag is looked at for the contains rows
// alone.
struct SearchTypeCase {
    const char *identifier;
    bool orJoin;
    bool negated;
};

TEST_F(FindWindowTest, EverySearchTypeBuildsItsOwnCriterion)
{
    // The titles of the interface file decide the option; each must give its own.
    const std::vector<SearchTypeCase> expected {
        { "contains", false, false },
        { "contains", true, false },
        { "-contains", true, true },
        { "startsWith", false, false },
        { "-startsWith", false, true },
        { "endsWith", false, false },
        { "-endsWith", false, true },
        { "is", false, false },
        { "-is", false, true },
        { "matches", false, false },
        { "-matches", false, true },
        { "length", false, false },
    };
    ASSERT_EQ(searchType()->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < searchType()->count(); ++i) {
        SCOPED_TRACE(searchType()->itemText(i).toStdString());
        const SearchTypeCase &c = expected[static_cast<size_t>(i)];
        chooseSearchType(i);
        // The length item takes digits only, so "ab" would leave it without a number.
        typeValue(
            c.identifier == std::string("length") ? QStringLiteral("3") : QStringLiteral("ab"));
        window->nameRow()->flush();
        drain();
        ASSERT_TRUE(state().criteria.name);
        const NameCriterion &name = *state().criteria.name;
        // Spells the identifier from the criterion: at index 2 the negated option gives "-" plus
        // "contains". Indexes 0 and 1 both come out as "contains", so only the join check below
        // tells them apart.
        EXPECT_EQ((name.negate ? QStringLiteral("-") : QString()) + name.options.caseName(),
            QLatin1String(c.identifier));
        EXPECT_EQ(searchType()->itemData(i, NameRow::kIdentifierRole).toString(),
            QLatin1String(c.identifier));
        if (const auto *contains
            = std::get_if<NameSearchOption::Contains>(&name.options.payload())) {
            EXPECT_EQ(contains->joinUsing == BooleanOperator::or_, c.orJoin);
        }
    }
}

TEST_F(FindWindowTest, TypingRebuildsTheNameAfterAPauseAndEmptyingTurnsItOff)
{
    typeValue(QStringLiteral("report"));
    // There is no flush here: the condition drains on each try until the row's own pause has
    // passed and its event has been reduced.
    TW_TRY_VERIFY((drain(), state().criteria.name.has_value()));
    EXPECT_TRUE(nameBox()->isChecked());
    EXPECT_EQ(
        state().criteria.name->options, NameSearchOption::contains({ QStringLiteral("report") }));

    valueField()->selectAll();
    QTest::keyClick(valueField(), Qt::Key_Delete);
    TW_TRY_VERIFY((drain(), !state().criteria.name.has_value()));
    EXPECT_FALSE(nameBox()->isChecked());
}

TEST_F(FindWindowTest, LengthTakesOnlyDigitsAndTurnsOffTheCaseBox)
{
    chooseSearchType("length");
    EXPECT_TRUE(window->nameRow()->isCheckingLength());
    EXPECT_FALSE(child<QCheckBox>("caseSensitiveCheckbox")->isEnabled());
    // The letter is refused as it is typed, so the field already reads 12 before the flush builds
    // the criterion.
    typeValue(QStringLiteral("12a"));
    EXPECT_EQ(valueField()->text(), QStringLiteral("12"));
    window->nameRow()->flush();
    drain();
    ASSERT_TRUE(state().criteria.name);
    EXPECT_EQ(state().criteria.name->options, NameSearchOption::length(12));

    chooseSearchType("contains"); // back to terms: the number goes, letters are taken again
    EXPECT_FALSE(window->nameRow()->isCheckingLength());
    EXPECT_TRUE(valueField()->text().isEmpty());
    typeValue(QStringLiteral("x1"));
    EXPECT_EQ(valueField()->text(), QStringLiteral("x1"));
}

TEST_F(FindWindowTest, APatternThatDoesNotCompileIsNeverSearched)
{
    // A fresh window, a pattern that never compiled, and the same after a valid one: neither
    // may search with the criterion before it, or with none.
    for (const char *before : { "", "^re" }) {
        SCOPED_TRACE(before);
        auto catalog = std::make_shared<PacedCatalog>(1, 3);
        catalog->endingOnItsOwn();
        window = open(catalog);
        chooseSearchType("matches");
        QLabel *reason = child<QLabel>("patternErrorLabel");
        if (*before) {
            typeValue(QString::fromLatin1(before));
            window->nameRow()->flush();
            drain();
            ASSERT_TRUE(state().criteria.name);
        }
        // The recorder belongs to the fixture and keeps its commands across both rounds, so the
        // check compares with this count: 0 in the first round, 1 in the second after the first
        // round's valid search.
        const size_t handedOn = commands().size();
        typeValue(QStringLiteral("("));
        window->doSearching(); // at once: the pending edit goes in first
        drain();
        EXPECT_FALSE(state().currentSearch.has_value());
        EXPECT_EQ(commands().size(), handedOn) << "nothing was handed on";
        EXPECT_FALSE(window->searchButton()->isEnabled());
        // isHidden asks about the label itself, whether or not the widgets around it are shown.
        EXPECT_FALSE(reason->isHidden());
        EXPECT_EQ(reason->text().toStdString(),
            "The pattern is not valid: Unbalanced parentheses at the end");
        EXPECT_EQ(reason->textFormat(), Qt::PlainText);

        // The catalog has not served its one batch if the bad pattern started nothing. Its names,
        // item-0 to item-2, fit this pattern, so the search now has matches to hand on.
        typeValue(QStringLiteral("item"));
        window->nameRow()->flush();
        drain();
        EXPECT_TRUE(window->searchButton()->isEnabled());
        EXPECT_TRUE(reason->isHidden());
        window->doSearching();
        TW_TRY_VERIFY((drain(), commands().size() > handedOn));
    }
}

TEST_F(FindWindowTest, SearchingRightAfterTypingUsesWhatWasTyped)
{
    // With no batches and no waiting, the first catalog call already reports done, so the search
    // ends by itself without a match.
    auto catalog = std::make_shared<PacedCatalog>(0, 0);
    catalog->endingOnItsOwn();
    window = open(catalog);
    typeValue(QStringLiteral("draft"));
    // Moving on to the extension leaves edits in two rows, and doSearching has to take in both
    // before it starts.
    child<QLineEdit>("extensionValueField")->setFocus();
    QTest::keyClicks(child<QLineEdit>("extensionValueField"), QStringLiteral("md"));
    window->doSearching(); // no pause after typing
    drain();
    ASSERT_TRUE(state().criteria.name);
    EXPECT_EQ(
        state().criteria.name->options, NameSearchOption::contains({ QStringLiteral("draft") }));
    ASSERT_TRUE(state().criteria.extension);
    EXPECT_EQ(state().criteria.extension->value, QStringLiteral("md"));
}

TEST_F(FindWindowTest, HistoryKeepsRepeatsInTheWindowAndStoresEachEntryOnce)
{
    auto catalog = std::make_shared<PacedCatalog>(0, 0);
    catalog->endingOnItsOwn();
    window = open(catalog);
    window->nameRow()->rebuildHistoryMenu();
    ASSERT_EQ(window->nameRow()->historyMenu()->actions().size(), 1);
    EXPECT_FALSE(window->nameRow()->historyMenu()->actions()[0]->isEnabled()); // "No history"

    chooseSearchType("startsWith");
    typeValue(QStringLiteral("a\nb"));
    // Runs the same search twice. Waiting for currentSearch to empty keeps the second from
    // replacing the first while it still runs.
    for (int i = 0; i < 2; ++i) {
        window->doSearching();
        drain();
        TW_TRY_VERIFY((drain(), !state().currentSearch.has_value()));
    }
    const QString title = QStringLiteral(R"(Starts with any of "a","b")");
    window->nameRow()->rebuildHistoryMenu();
    QList<QAction *> items = window->nameRow()->historyMenu()->actions();
    ASSERT_EQ(items.size(), 4); // two entries, a separator, "Clear history"
    EXPECT_EQ(items[0]->text(), title);
    EXPECT_EQ(items[1]->text(), title);

    // This window reads the stored history, where the two equal entries are one: one entry, the
    // separator and "Clear history" make 3 items, against 4 in the first window.
    QPointer<FindWindow> later = open();
    later->nameRow()->rebuildHistoryMenu();
    items = later->nameRow()->historyMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), title);

    items.last()->trigger(); // Clear history
    EXPECT_FALSE(settings->value(QLatin1String(namehistory::kKey)));
    later->nameRow()->rebuildHistoryMenu();
    EXPECT_EQ(later->nameRow()->historyMenu()->actions().size(), 1);
}

TEST_F(FindWindowTest, RestoringAnEntrySelectsItsItemAndFiresItEnabled)
{
    // The first flag of the criterion is the negation, so a negated "is" must come back on the
    // "-is" item.
    window->nameRow()->loadHistoricalSearch(
        { true, NameSearchOption::is({ QStringLiteral("Read Me") }), true });
    drain();
    EXPECT_EQ(
        searchType()->currentData(NameRow::kIdentifierRole).toString(), QStringLiteral("-is"));
    EXPECT_TRUE(nameBox()->isChecked());
    EXPECT_EQ(valueField()->text(), QStringLiteral("Read Me"));
    ASSERT_TRUE(state().criteria.name);
    EXPECT_EQ(*state().criteria.name,
        (NameCriterion { true, NameSearchOption::is({ QStringLiteral("Read Me") }), true }));

    // An "any of" entry comes back on the item that joins with or, so editing keeps it.
    const auto anyOf = NameSearchOption::contains(
        { QStringLiteral("a"), QStringLiteral("b") }, BooleanOperator::or_);
    window->nameRow()->loadHistoricalSearch({ false, anyOf, false });
    // Rebuilds the criterion from the controls, as an edit would. Had the and-joined contains item
    // been selected, the or would be lost at this point.
    window->nameRow()->somethingChanged(nullptr);
    drain();
    EXPECT_EQ(state().criteria.name->options, anyOf);

    window->nameRow()->loadHistoricalSearch({ false, NameSearchOption::length(4), false });
    EXPECT_TRUE(window->nameRow()->isCheckingLength());
    EXPECT_EQ(valueField()->text(), QStringLiteral("4"));
    typeValue(QStringLiteral("x")); // refused: the field takes a number again
    EXPECT_EQ(valueField()->text(), QStringLiteral("4"));
}

TEST_F(FindWindowTest, TheSheetShowsTheSearchAndCancelStopsIt)
{
    // Two batches of three give the 6 in the label below. The waiting flag turns true only once
    // both are served, and the drain after it brings them into the state.
    auto catalog = std::make_shared<PacedCatalog>(2, 3);
    search(catalog);
    TW_TRY_VERIFY(catalog->waiting);
    drain();
    SearchProgressSheet *sheet = window->progressSheet();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(window->progressShowing());
    EXPECT_EQ(sheet->progressSearchLocation()->text(),
        QStringLiteral("Searching \"%1\"").arg(QDir(QDir::homePath()).dirName()));
    EXPECT_EQ(sheet->progressItemsFoundLabel()->text(), QStringLiteral("Matches Found: 6"));

    sheet->cancelButton()->click();
    drain();
    // The search sets this flag itself once it notices the cancel, which a drain does not wait
    // for, so it is polled.
    TW_TRY_VERIFY(catalog->cancelled);
    drain();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(window->progressShowing());
    EXPECT_FALSE(state().currentSearch);
    EXPECT_TRUE(commands().empty());
}

TEST_F(FindWindowTest, ShowResultsHandsOverWhatWasFound)
{
    auto catalog = std::make_shared<PacedCatalog>(1, 4);
    search(catalog);
    TW_TRY_VERIFY(catalog->waiting);
    drain();
    // The catalog would wait without end, so this is a stop that keeps the results: the four
    // matches go to the default action, a new list.
    window->progressSheet()->showResultsButton()->click();
    drain();
    EXPECT_FALSE(window->progressSheet()->isVisible());
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].kind(), GlobalCommand::Case::list);
    EXPECT_EQ(commands()[0].items()->size(), 4);
}

TEST_F(FindWindowTest, TheResultLimitStopsTheSearchAndDeliversThatMany)
{
    // The catalog offers 15 matches and then waits, and no step of the test stops the search, so
    // reaching 10 must both cancel it and deliver the matches.
    auto catalog = std::make_shared<PacedCatalog>(3, 5);
    window = open(catalog);
    QComboBox *limit = window->resultLimitPopup();
    const int ten = limit->findData(10, FindWindow::kTagRole);
    ASSERT_GE(ten, 0);
    limit->setCurrentIndex(ten);
    Q_EMIT limit->activated(ten);
    window->onSearchLocationChanged(2);
    drain();
    EXPECT_EQ(state().maxResults, 10);
    window->doSearching();
    TW_TRY_VERIFY((drain(), !commands().empty()));
    TW_TRY_VERIFY(catalog->cancelled);
    drain();
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].items()->size(), 10);
    EXPECT_FALSE(window->progressSheet()->isVisible());
    EXPECT_FALSE(state().currentSearch);
}

TEST_F(FindWindowTest, ClosingTheWindowStopsItsSearch)
{
    auto catalog = std::make_shared<PacedCatalog>(1, 2);
    search(catalog);
    TW_TRY_VERIFY(catalog->waiting);
    // The sheet is dismissed without a click on its buttons, and closing the window must stop the
    // search. What was already found is dropped, so no command follows.
    window->progressSheet()->done(0);
    window->close();
    TW_TRY_VERIFY(catalog->cancelled);
    drain();
    EXPECT_TRUE(commands().empty());
}

TEST_F(FindWindowTest, LocationSegmentsAndTheSearchButton)
{
    // The window starts at root, so segment 3 is expected to leave the location there.
    window->onSearchLocationChanged(3);
    drain();
    EXPECT_EQ(state().location, SearchLocation::root());
    window->onSearchLocationChanged(0);
    drain();
    EXPECT_EQ(state().location, SearchLocation::local());
    EXPECT_FALSE(window->searchButton()->isEnabled()); // local is never searched
    window->locationSegment(2)->click();
    drain();
    EXPECT_EQ(state().location, SearchLocation::home());
    EXPECT_TRUE(window->searchButton()->isEnabled());
}

TEST_F(FindWindowTest, TheFrontListItemFollowsTheOpenListWindows)
{
    QComboBox *popup = window->resultActionPopup();
    // Found by its tag, the action's raw value, so the test does not depend on the item's
    // position.
    const int front = popup->findData(rawValue(ResultAction::addToFrontList), FindWindow::kTagRole);
    ASSERT_GE(front, 0);
    auto *model = qobject_cast<QStandardItemModel *>(popup->model());
    // The find window is itself among the store's active windows, yet that does not enable the
    // item; it takes a list window.
    EXPECT_FALSE(model->item(front)->isEnabled());

    auto *list = new listwindow::ListWindow();
    appStore.fire(ApplicationEvents::windowOpened(list));
    drain();
    EXPECT_TRUE(model->item(front)->isEnabled());
    popup->setCurrentIndex(front);
    Q_EMIT popup->activated(front);
    drain();
    EXPECT_EQ(state().resultAction, ResultAction::addToFrontList);

    appStore.fire(ApplicationEvents::windowClosed(list)); // the set lets it go
    drain();
    EXPECT_FALSE(model->item(front)->isEnabled());
    // The chosen item is disabled again, so the pop-up falls back to its first item.
    EXPECT_EQ(popup->currentIndex(), 0);
}

// Ends the first search at once; later ones wait until they are cancelled.
class OnceThenWait final : public Catalog {
public:
    // The post-increment lets the first call see 0 and end with no matches. The second sees 1 and
    // stays in the loop until the cancel.
    CatalogResult search(
        const QByteArray &, const SearchBlock &block, uint32_t, SearchState &state) override
    {
        block.results->clear();
        if (calls++ == 0)
            return { CatalogStatus::done, 0 };
        while (!state.isCancelled())
            std::this_thread::yield();
        return { CatalogStatus::more, 0 };
    }
    // Counts across searches, since both use this one object.
    std::atomic<int> calls { 0 };
};

TEST_F(FindWindowTest, ASecondSearchShowsTheSheetAgain)
{
    auto catalog = std::make_shared<OnceThenWait>();
    window = open(catalog);
    window->onSearchLocationChanged(2);
    drain();
    window->doSearching();
    TW_TRY_VERIFY((drain(), !state().currentSearch.has_value()));
    EXPECT_FALSE(window->progressSheet()->isVisible());
    window->doSearching();
    // The catalog holds the second search, so this drain cannot finish it before the sheet is
    // checked.
    drain();
    EXPECT_TRUE(state().currentSearch.has_value());
    EXPECT_TRUE(window->progressSheet()->isVisible());
    // The catalog's loop is left only on a cancel, so without this the search would not end.
    window->cancelSearch();
    TW_TRY_VERIFY((drain(), !state().currentSearch.has_value()));
}

} // namespace
} // namespace tarnwell::findwindow
