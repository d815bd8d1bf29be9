/*
 * Drives the preferences window as a user would and checks both what is shown and what is stored.
 * Each test plants settings, opens the window, changes pop-ups or presses buttons, and reads the
 * settings, the log, the store's active windows and the recorded events. Settings must be planted
 * before opening, because the panes take their values while loading. The executor is drained after
 * each step that queues work, or the store would be checked too early. Saving concerns the active
 * pane alone, and a failed save leaves the window open.
 */
#include "app/shell/preferencescontroller.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include "app/shell/advancedpreferencecontroller.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/generalpreferencecontroller.h"
#include "support/preferencesfixture.h"
#include "support/recordinganalytics.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

class PreferencesControllerTest : public test::PreferencesFixture {
protected:
    // Null means the fixture's own settings; tests of failing saves pass unwritable ones. Draining
    // lets the announcement of the window reach the store before the caller looks there.
    PreferencesController &open(std::shared_ptr<UserDefaults> settings = nullptr)
    {
        window = new PreferencesController(settings ? settings : defaults());
        window->show();
        executor->drain();
        return *window;
    }
    // Setting the index from code does not emit activated, which Qt reserves for a user's choice,
    // so the signal is sent by hand.
    void choose(QComboBox *popup, int position)
    {
        popup->setCurrentIndex(position);
        Q_EMIT popup->activated(position); // what a user's choice sends
    }
    QComboBox *sections() const { return window->findChild<QComboBox *>("sections"); }
    // Returns after the queued work has run, so the caller can check the outcome of a save
    // straight away.
    void press(const char *button)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        executor->drain();
    }
    // Besides counting, it checks that these events carry no properties. A violation fails the
    // test from here but does not stop the count.
    long saveFailureEvents() const
    {
        const auto events = analytics->events();
        for (const auto &event : events)
            EXPECT_TRUE(event.properties.isEmpty() || event.name != "dropkey-save-failure");
        return std::count_if(events.begin(), events.end(), [](const test::RecordedEvent &event) {
            return event.name == QStringLiteral("dropkey-save-failure");
        });
    }
    // Null when no alert is up. A dismissed alert is still found until its deferred deletion has
    // run.
    QMessageBox *alert() const { return window->findChild<QMessageBox *>("saveFailureAlert"); }

    test::ScopedRecordingAnalytics analytics;
};

TEST_F(PreferencesControllerTest, LoadingAnnouncesTheWindowWithGeneralActive)
{
    PreferencesController &controller = open();
    EXPECT_EQ(controller.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(controller.activePane(), controller.general());
    EXPECT_TRUE(store->state().activeWindows.contains(&controller));
}

TEST_F(PreferencesControllerTest, SavingAtOnceStoresTheGeneralPaneAndClosesTheWindow)
{
    // The planted value belongs to the Advanced pane, so it shows whether a save of General
    // reaches further than it should.
    plant({ { "debugLogs", true } });
    PreferencesController &controller = open();
    press("saveButton");

    // Nothing was stored or chosen for General, so the save writes the values shown by default
    // instead of leaving them absent.
    EXPECT_EQ(stored("startupAction").toString(), QStringLiteral("none"));
    EXPECT_EQ(stored("dropAction").toString(), QStringLiteral("info"));
    EXPECT_FALSE(controller.isVisible());
    EXPECT_FALSE(store->state().activeWindows.contains(&controller));
    // The Advanced pane was not saved.
    EXPECT_EQ(stored("debugLogs").toString(), QStringLiteral("true"));
}

TEST_F(PreferencesControllerTest, TheTitleBarCloseButtonReleasesTheWindowUnsaved)
{
    plant({ { "debugLogs", true } });
    // A QPointer turns null when its object is deleted, which lets the end of the test watch for
    // the release.
    QPointer<PreferencesController> controller = &open();
    // Leaves an unsaved change behind, so a save on closing would put a drop action into the
    // settings.
    controller->general()->findChild<QComboBox *>("dropActionPopup")->setCurrentIndex(1);
    // What the window manager's close button sends.
    QCloseEvent close;
    // Sending the event runs the close handler directly. The window must still exist when this
    // returns, as the next lines use it.
    QApplication::sendEvent(controller.data(), &close);
    executor->drain();
    EXPECT_TRUE(close.isAccepted());
    EXPECT_FALSE(store->state().activeWindows.contains(controller.data()));
    EXPECT_FALSE(stored("dropAction").isValid()) << "closing is not saving";
    // Released later, never inside its own close handler.
    TW_TRY_VERIFY(controller.isNull());
}

TEST_F(PreferencesControllerTest, TheSectionsPopupChoosesThePaneThatIsSaved)
{
    plant({ { "debugLogs", false } });
    PreferencesController &controller = open();
    // The positions follow the tabs: 0 is General, 1 Drop Keys and 2 Advanced.
    choose(sections(), 2);
    EXPECT_EQ(controller.tabContainer()->currentWidget(), controller.advanced());
    EXPECT_EQ(controller.activePane(), controller.advanced());

    controller.advanced()->debugLogsCheckbox()->setChecked(true);
    press("saveButton");
    EXPECT_EQ(stored("debugLogs").toString(), QStringLiteral("true"));
    // General was active when the window opened but is no longer, so its default actions must not
    // have been written.
    EXPECT_FALSE(stored("startupAction").isValid());
    EXPECT_EQ(logs.matching("saving debug logs setting: true").size(), 1u);
}

struct TabLabelRow {
    const char *name;
    const char *label; // given to the Drop Keys tab
    bool selectsDropKeys;
    friend void PrintTo(const TabLabelRow &row, std::ostream *os) { *os << row.name; }
};

class PreferencesTabLabelTest : public PreferencesControllerTest,
                                public ::testing::WithParamInterface<TabLabelRow> { };

TEST_P(PreferencesTabLabelTest, LabelsChooseThePaneWhateverTheirCase)
{
    PreferencesController &controller = open();
    // The pane is found by the tab's label, not by its position. "DROP KEYS" and "&Drop Keys"
    // still match, while "Shortcuts" matches no pane and leaves General active although tab 1 was
    // chosen.
    controller.tabContainer()->setTabText(1, QLatin1String(GetParam().label));
    choose(sections(), 1);
    // The cast gives both branches a common type, since the two panes are different classes.
    PreferencesPane *expected = GetParam().selectsDropKeys
        ? static_cast<PreferencesPane *>(controller.dropKeys())
        : controller.general();
    EXPECT_EQ(controller.activePane(), expected);
}

INSTANTIATE_TEST_SUITE_P(Labels, PreferencesTabLabelTest,
    ::testing::Values(TabLabelRow { "asShipped", "Drop Keys", true },
        TabLabelRow { "upperCase", "DROP KEYS", true },
        TabLabelRow { "withMnemonic", "&Drop Keys", true },
        TabLabelRow { "otherLabelKeepsPrevious", "Shortcuts", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreferencesControllerTest, UseDefaultsResetsTheShownPaneWithoutStoring)
{
    plant({ { "debugLogs", true } });
    PreferencesController &controller = open();
    choose(sections(), 2);
    press("useDefaultsButton");
    // The check box falls back to off while the stored value stays true; closing without a save
    // must keep it that way.
    EXPECT_FALSE(controller.advanced()->debugLogsCheckbox()->isChecked());
    controller.close();
    EXPECT_EQ(stored("debugLogs").toString(), QStringLiteral("true"));
}

TEST_F(PreferencesControllerTest, AFailedSaveAlertsEachTimeAndKeepsTheWindowOpen)
{
    PreferencesController &controller = open(unwritableDefaults());
    choose(sections(), 1);
    // The second round shows that a failure can be tried again and that it raises a new alert,
    // after the first was dismissed and deleted.
    for (int attempt = 0; attempt < 2; ++attempt) {
        press("saveButton");
        QMessageBox *shown = alert();
        ASSERT_NE(shown, nullptr) << "attempt " << attempt;
        EXPECT_EQ(shown->text(), QStringLiteral("Failed to save preferences"));
        EXPECT_EQ(shown->icon(), QMessageBox::Critical);
        EXPECT_EQ(shown->buttons().size(), 1);
        shown->button(QMessageBox::Ok)->click();
        // Deferred deletions wait for an event loop, which does not run here. Without this call
        // the dismissed alert would still be found as a child of the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alert(), nullptr);
    }
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(store->state().activeWindows.contains(&controller));
    EXPECT_EQ(logs.matching("failed to save setting. pane=dropkeys error=").size(), 2u);
    EXPECT_EQ(logs.matching("failed to write dropkeys to settings. settings=[").size(), 2u);
    // One event per failed attempt, matching the two log lines of each kind above.
    EXPECT_EQ(saveFailureEvents(), 2);
}

TEST_F(PreferencesControllerTest, AFailedGeneralSaveIsReportedNotTakenForSuccess)
{
    PreferencesController &controller = open(unwritableDefaults());
    press("saveButton");
    EXPECT_NE(alert(), nullptr);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(logs.matching("failed to save setting. pane=general error=").size(), 1u);
    // The event belongs to the Drop Keys pane; a failure in General is logged and shown but not
    // counted.
    EXPECT_EQ(saveFailureEvents(), 0);
}

TEST_F(PreferencesControllerTest, ShowPreferencesAnnouncesAndShowsANewWindowEachTime)
{
    // Two calls give two windows, both active at once: an open window is not brought back in place
    // of a new one.
    window = PreferencesController::showPreferences(defaults());
    QPointer<PreferencesController> second = PreferencesController::showPreferences(defaults());
    executor->drain();
    EXPECT_NE(window.data(), second.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(store->state().activeWindows.size(), 2);
    // Ends the store while its windows are still open. Their deletion is deferred, so it has to be
    // carried out by hand before the pointer can be checked.
    store.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull()); // the store's set owned it
}

TEST_F(PreferencesControllerTest, ShowPreferencesCentresTheWindowOnTheScreen)
{
    window = PreferencesController::showPreferences(defaults());
    executor->drain();
    const QRect area = window->screen()->availableGeometry();
    // Compared with the available area, which leaves out panels and docks, rather than with the
    // whole screen.
    const QPoint offset = window->geometry().center() - area.center();
    // Rounding aside.
    EXPECT_LE(std::abs(offset.x()), 2) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 2) << offset.y();
}

// The General pane: stored values to pop-up positions, and what a save then writes.
struct GeneralRow {
    const char *name;
    test::PlantedSettings settings;
    // Startup positions are 0 "none", 2 "newList" and 3 "find"; drop positions are 0 "info", 1
    // "list" and 3 "rename". The gaps at 1 and 2 are separators.
    int startupPosition;
    int dropPosition;
    const char *logged; // a line loading writes, or null for none at warning level
    const char *savedStartup;
    const char *savedDrop;
    friend void PrintTo(const GeneralRow &row, std::ostream *os) { *os << row.name; }
};

class GeneralPaneTest : public PreferencesControllerTest,
                        public ::testing::WithParamInterface<GeneralRow> { };

TEST_P(GeneralPaneTest, ShowsTheStoredActionsAndSavesTheShownOnes)
{
    const GeneralRow &row = GetParam();
    plant(row.settings);
    PreferencesController &controller = open();
    GeneralPreferenceController &pane = *controller.general();
    EXPECT_EQ(pane.startupActionPopup()->currentIndex(), row.startupPosition);
    EXPECT_EQ(pane.dropActionPopup()->currentIndex(), row.dropPosition);
    // Collected before saving, so the lines can come only from opening the window and loading its
    // panes.
    std::vector<test::LoggedLine> warnings;
    for (const auto &line : logs.lines()) {
        if (line.level >= spdlog::level::warn)
            warnings.push_back(line);
    }
    if (row.logged) {
        // Stops the test when there is no warning, since the next line reads the first element.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].message, row.logged);
    } else {
        EXPECT_TRUE(warnings.empty());
    }
    // Saves what is shown, not what was stored: a planted "copy" shows position 0 and is replaced
    // by "info".
    press("saveButton");
    EXPECT_EQ(stored("startupAction").toString(), QLatin1String(row.savedStartup));
    EXPECT_EQ(stored("dropAction").toString(), QLatin1String(row.savedDrop));
    EXPECT_EQ(logs.matching(std::string("saving startup action: ") + row.savedStartup).size(), 1u);
    EXPECT_EQ(logs.matching(std::string("saving drop action: ") + row.savedDrop).size(), 1u);
}

// Stored values that cannot be shown end at position 0 in three ways. "copy" is a known action
// that the pop-up lacks, so it is logged; "bogus" names no action and passes quietly; the number 3
// is not text and counts as absent.
INSTANTIATE_TEST_SUITE_P(StoredValues, GeneralPaneTest,
    ::testing::Values(GeneralRow { "bothAbsent", {}, 0, 0, nullptr, "none", "info" },
        GeneralRow { "findAndRename",
            { { "startupAction", QStringLiteral("find") },
                { "dropAction", QStringLiteral("rename") } },
            3, 3, nullptr, "find", "rename" },
        GeneralRow { "newListAndList",
            { { "startupAction", QStringLiteral("newList") },
                { "dropAction", QStringLiteral("list") } },
            2, 1, nullptr, "newList", "list" },
        GeneralRow { "copyIsNotOffered", { { "dropAction", QStringLiteral("copy") } }, 0, 0,
            "unsupported default action: copy", "none", "info" },
        GeneralRow { "unknownNamesQuietly",
            { { "startupAction", QStringLiteral("bogus") },
                { "dropAction", QStringLiteral("bogus") } },
            0, 0, nullptr, "none", "info" },
        GeneralRow { "notTextIsAbsent", { { "dropAction", 3 } }, 0, 0, nullptr, "none", "info" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreferencesControllerTest, GeneralSeparatorsCannotBeChosen)
{
    PreferencesController &controller = open();
    // Pairs each pop-up with the position of its separator, which differs: 1 for startup and 2 for
    // drop.
    for (auto [popup, position] : { std::pair { controller.general()->startupActionPopup(), 1 },
             std::pair { controller.general()->dropActionPopup(), 2 } }) {
        // Whether an entry can be chosen is kept in the model's items, not in the combo box, hence
        // the cast.
        const auto *model = qobject_cast<const QStandardItemModel *>(popup->model());
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->item(position)->isEnabled()) << popup->objectName().toStdString();
        // A separator carries no value, so there is nothing a save could write for it.
        EXPECT_FALSE(popup->itemData(position).isValid());
    }
}

struct AdvancedRow {
    const char *name;
    test::PlantedSettings settings;
    bool checked;
    friend void PrintTo(const AdvancedRow &row, std::ostream *os) { *os << row.name; }
};

class AdvancedPaneTest : public PreferencesControllerTest,
                         public ::testing::WithParamInterface<AdvancedRow> { };

TEST_P(AdvancedPaneTest, ShowsTheStoredDebugLogSetting)
{
    plant(GetParam().settings);
    EXPECT_EQ(open().advanced()->debugLogsCheckbox()->isChecked(), GetParam().checked);
}

// A missing setting counts as off, and so does text such as "yes", which is not taken for true.
INSTANTIATE_TEST_SUITE_P(StoredValues, AdvancedPaneTest,
    ::testing::Values(AdvancedRow { "absent", {}, false },
        AdvancedRow { "true", { { "debugLogs", true } }, true },
        AdvancedRow { "false", { { "debugLogs", false } }, false },
        AdvancedRow { "otherText", { { "debugLogs", QStringLiteral("yes") } }, false }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
