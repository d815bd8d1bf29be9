/*
 * Drives the drop-key pane of the preferences window through its widgets and checks what it shows,
 * what it stores and which action the stored keys then choose. A test plants a "dropkeys" value if
 * it needs one, opens the window, and may capture keys in a binding sheet. Saving the sheet
 * changes only the pane's field; the settings change when the window's own Save is clicked and the
 * executor is drained. The helpers share the fixture's window, defaults and executor, so planting
 * comes before opening and opening before the rest. The formatter suite near the end needs no
 * window.
 */
#include "app/shell/dropkeyspreferencecontroller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

#include "app/shell/dropkeybindingsheet.h"
#include "app/shell/dropkeyformatter.h"
#include "app/shell/droprouting.h"
#include "app/shell/preferencescontroller.h"
#include "core/platform/logger.h"
#include "support/preferencesfixture.h"
#include "support/recordinganalytics.h"

namespace tarnwell {
namespace {

using Bindings = dropkeysettings::Bindings;
// The masks in the JSON rows below are sums of these bits: command 1, option 2, shift 4, control
// 8. On screen command reads Ctrl, option Alt, shift Shift and control Meta, so a stored 5 is
// command and shift and shows as Ctrl+Shift.
constexpr auto cmd = ModifierKeys::command;
constexpr auto opt = ModifierKeys::option;
constexpr auto sft = ModifierKeys::shift;
constexpr auto ctl = ModifierKeys::control;

// The helpers other than open dereference window or a sheet without a check, so a test must call
// open, or set window itself, before using them.
class DropKeysPaneTest : public test::PreferencesFixture {
protected:
    DropKeysPreferenceController &open()
    {
        window = new PreferencesController(defaults());
        window->show();
        auto *sections = window->findChild<QComboBox *>("sections");
        sections->setCurrentIndex(1);
        // QComboBox emits activated when the user picks an entry, not when code sets the index.
        // Without this line, whatever the window does on a user's choice of section would not run.
        Q_EMIT sections->activated(1);
        return *window->dropKeys();
    }
    QString text(DropAction action) const { return window->dropKeys()->field(action)->text(); }
    void save()
    {
        // The click alone is not enough: work it queues on the executor runs in drain. Once this
        // helper returns, a test can read the stored value directly.
        QTest::mouseClick(window->findChild<QPushButton *>("saveButton"), Qt::LeftButton);
        executor->drain();
    }
    // The stored bindings, decoded.
    Bindings storedBindings() const
    {
        // A decoding failure is recorded by the expectation and then turned into an empty result,
        // so that an error is not dereferenced. An empty result also comes from a stored "[]", so
        // the recorded failure is what tells the two apart.
        const auto decoded = dropkeysettings::decode(stored("dropkeys").toByteArray());
        EXPECT_TRUE(decoded.ok());
        return decoded.ok() ? *decoded : Bindings {};
    }
    // Clicks a capture button by its object name and returns the sheet that appears under the
    // window. A function that returns a value cannot use the ASSERT macros, so a missing sheet is
    // only recorded here and a null pointer can come back; callers assert on it before typing.
    DropKeyBindingSheet *capture(const char *button)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        auto *sheet = window->findChild<DropKeyBindingSheet *>();
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            EXPECT_TRUE(sheet->isVisible());
        }
        return sheet;
    }
    void finish(DropKeyBindingSheet *sheet, const char *button)
    {
        QTest::mouseClick(sheet->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        // The sheet goes away through a deferred delete, which waits for an event loop that a test
        // body does not run. Delivering those events by hand destroys it now, so the caller's
        // sheet pointer must not be used after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Raw action names in the order that LoadRow::texts and kShipped follow. Changing the order here
// means changing every row, since texts are compared position by position.
const QStringList kFiveActions { "info", "list", "rename", "move", "copy" };

struct LoadRow {
    const char *name;
    QVariant stored; // invalid: nothing stored
    QStringList texts; // info, list, rename, move, copy
    bool failure; // "failed to load settings: " expected
    // GoogleTest finds this overload through the row's namespace and prints the name in place of a
    // dump of the row's bytes.
    friend void PrintTo(const LoadRow &row, std::ostream *os) { *os << row.name; }
};

class DropKeysLoadTest : public DropKeysPaneTest, public ::testing::WithParamInterface<LoadRow> { };

TEST_P(DropKeysLoadTest, ShowsTheStoredBindings)
{
    const LoadRow &row = GetParam();
    // An invalid QVariant stands for an absent key, which is a different case from a stored empty
    // array; both show the same texts.
    if (row.stored.isValid())
        plant({ { "dropkeys", row.stored } });
    open();
    QStringList texts;
    // fromRawValue returns an optional that is dereferenced unchecked, so the names in
    // kFiveActions have to be real raw values.
    for (const QString &name : kFiveActions)
        texts << text(*DropAction::fromRawValue(name));
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(logs.matching("failed to load settings: ").size(), row.failure ? 1u : 0u);
}

// The texts with nothing stored. The failure rows expect them too, because an unreadable value
// leaves every one of the five fields as it was.
const QStringList kShipped { "I", "L", "R", "M", "C" };

// Loading is all or nothing: the odd-count row has a readable pair for move with X, yet move still
// shows M because the trailing "copy" lacks its keys. In the row with pairs in any order, 12 is 8
// plus 4 and shows as Meta+Shift with no letter, while a single space shows as Space. The
// hand-edited row stores text instead of a byte array and loads just the same.
INSTANTIATE_TEST_SUITE_P(StoredValues, DropKeysLoadTest,
    ::testing::Values(LoadRow { "absentKeepsTheInterfaceTexts", {}, kShipped, false },
        LoadRow { "emptyArrayShowsBuiltIns", QByteArray("[]"), kShipped, false },
        LoadRow { "oneBinding", QByteArray(R"(["move",{"characters":"X","modifiers":1}])"),
            { "I", "L", "R", "Ctrl+X", "C" }, false },
        LoadRow { "pairsInAnyOrder",
            QByteArray(R"(["copy",{"modifiers":12},"info",{"characters":" "}])"),
            { "Space", "L", "R", "M", "Meta+Shift" }, false },
        LoadRow { "handEditedText", QStringLiteral(R"(["list",{"characters":"Q"}])"),
            { "I", "Q", "R", "M", "C" }, false },
        LoadRow { "oddElementCount", QByteArray(R"(["move",{"characters":"X"},"copy"])"), kShipped,
            true },
        LoadRow { "unknownAction", QByteArray(R"(["fling",{"characters":"X"}])"), kShipped, true },
        LoadRow { "memberOfWrongType", QByteArray(R"(["info",{"characters":5}])"), kShipped, true },
        LoadRow { "notAnArray", QByteArray(R"({"info":{"characters":"X"}})"), kShipped, true },
        LoadRow { "notJson", QByteArray("info=X"), kShipped, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropKeysPaneTest, EveryFieldShowsKeysInThisDesktopsWords)
{
    plant({ { "dropkeys", QByteArray(R"(["move",{"characters":"X","modifiers":5}])") } });
    open();
    // Collects the nine fields in allCases order, so the two comparisons below also catch a change
    // to a field that nobody touched. The field for ask reads Ctrl because its built-in keys are
    // command alone, without a letter.
    const auto shown = [this] {
        QStringList texts;
        for (const DropAction action : DropAction::allCases())
            texts << text(action);
        return texts;
    };
    // In the order info, list, rename, move, copy, group, alias, similar, ask.
    EXPECT_EQ(shown(), (QStringList { "I", "L", "R", "Ctrl+Shift+X", "C", "G", "A", "S", "Ctrl" }));
    // Only move had a stored binding, so only its text changes here, from Ctrl+Shift+X back to M.
    QTest::mouseClick(window->findChild<QPushButton *>("useDefaultsButton"), Qt::LeftButton);
    EXPECT_EQ(shown(), (QStringList { "I", "L", "R", "M", "C", "G", "A", "S", "Ctrl" }));
}

TEST_F(DropKeysPaneTest, UseDefaultsThenSaveWritesAnEmptyArray)
{
    plant({ { "dropkeys", QByteArray(R"(["move",{"characters":"X","modifiers":1}])") } });
    open();
    QTest::mouseClick(window->findChild<QPushButton *>("useDefaultsButton"), Qt::LeftButton);
    EXPECT_EQ(text(DropAction::move), QStringLiteral("M"));
    // The button changes the fields alone. The planted binding has to survive until the window is
    // saved, so a user can still close without losing it.
    EXPECT_EQ(stored("dropkeys").toByteArray(),
        QByteArray(R"(["move",{"characters":"X","modifiers":1}])"));
    save();
    // After defaults there is nothing that differs, and this is written as an empty array, not as
    // a removed key.
    EXPECT_EQ(stored("dropkeys").toByteArray(), QByteArray("[]"));
}

TEST_F(DropKeysPaneTest, SavingWritesOnlyBindingsThatDifferFromTheBuiltIns)
{
    // info and list as built in (no modifier set), rename with an empty set, which differs.
    const QByteArray planted
        = R"(["copy",{"characters":"K","modifiers":10},"info",{"characters":"I"},)"
          R"("rename",{"characters":"R","modifiers":0},"move",{"modifiers":5},)"
          R"("list",{"characters":"L"}])";
    plant({ { "dropkeys", planted } });
    open();
    save();
    // Absent modifiers and an empty set are different values. info and list have absent ones like
    // the built-ins and are dropped; rename has R with 0, an empty set, and is kept. The 10 for
    // copy is 8 plus 2, control and option.
    EXPECT_EQ(storedBindings(),
        (Bindings { { DropAction::rename, DropKeys(QStringLiteral("R"), ModifierKeys()) },
            { DropAction::move, DropKeys(std::nullopt, cmd | sft) },
            { DropAction::copy, DropKeys(QStringLiteral("K"), ctl | opt) } }));
    // The JSON is written in compact form. The check works because none of the planted letters is
    // a space.
    EXPECT_FALSE(stored("dropkeys").toByteArray().contains(' '));
    EXPECT_EQ(logs.matching("all settings: [").size(), 1u);
}

TEST_F(DropKeysPaneTest, NothingIsStoredWhenTheWriteFails)
{
    test::ScopedRecordingAnalytics analytics;
    // A regular file stands where the settings path needs a folder, so the settings file below it
    // cannot be created and the write has to fail.
    createFile("not-a-folder");
    window = new PreferencesController(
        std::make_shared<UserDefaults>(QFile::decodeName(at("not-a-folder/settings.ini"))));
    // Calling save on the pane directly hands the error back to the test, with no button or
    // executor in between. The analytics recorder must already be in place, since the failure
    // event is sent during this call.
    const auto error = window->dropKeys()->save();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->message.isEmpty());
    EXPECT_EQ(analytics->events(),
        (std::vector<test::RecordedEvent> { { QStringLiteral("dropkey-save-failure"), {} } }));
    // A fresh QSettings on the same path is asked, so the answer does not come from the window's
    // own UserDefaults object.
    EXPECT_FALSE(QSettings(QFile::decodeName(at("not-a-folder/settings.ini")), QSettings::IniFormat)
                     .contains(QStringLiteral("dropkeys")));
}

// Keys typed into the binding sheet: what it shows, what the pane's field shows after Save,
// and what the pane then stores for the action.
struct KeyStep {
    // A click is a press followed by a release. A lone press leaves the key down for the steps
    // after it, which the row with Shift and slash needs.
    enum Kind { click, press, release } kind;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct CaptureRow {
    const char *name;
    std::vector<KeyStep> steps;
    const char *sheetText;
    const char *fieldText;
    // A capture yields a modifier set even when no modifier is held. Capturing plain R for rename
    // therefore gives R with an empty set, which differs from the built-in R with absent modifiers
    // and is stored.
    DropKeys stored;
    friend void PrintTo(const CaptureRow &row, std::ostream *os) { *os << row.name; }
};

class BindingSheetTest : public DropKeysPaneTest,
                         public ::testing::WithParamInterface<CaptureRow> { };

// Sends the steps to the sheet in order. The state left by one step carries into the next, so rows
// can show a later key replacing an earlier one.
void type(DropKeyBindingSheet *sheet, const std::vector<KeyStep> &steps)
{
    for (const KeyStep &step : steps) {
        switch (step.kind) {
        case KeyStep::click:
            QTest::keyClick(sheet, step.key, step.modifiers);
            break;
        case KeyStep::press:
            QTest::keyPress(sheet, step.key, step.modifiers);
            break;
        case KeyStep::release:
            QTest::keyRelease(sheet, step.key, step.modifiers);
            break;
        }
    }
}

TEST_P(BindingSheetTest, RecordsTheKeysForTheAction)
{
    const CaptureRow &row = GetParam();
    open();
    DropKeyBindingSheet *sheet = capture("renameCapture");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    type(sheet, row.steps);
    // The sheet's text has to be read before finish, which destroys the sheet.
    EXPECT_EQ(sheet->combinationText(), QString::fromUtf8(row.sheetText));
    finish(sheet, "saveButton");
    EXPECT_EQ(window->findChild<DropKeyBindingSheet *>(), nullptr);
    EXPECT_EQ(text(DropAction::rename), QString::fromUtf8(row.fieldText));
    save();
    EXPECT_EQ(storedBindings(), (Bindings { { DropAction::rename, row.stored } }));
}

// A key that cannot be part of a binding still replaces the letter before it: A then comma leaves
// absent characters, not an empty string and not A. Return is treated the same way, so Q then
// Return leaves the sheet open with nothing recorded, and the test can still click its Save
// button. Of two letters the later one wins, so A then B gives B. A shifted slash records no
// character but keeps the held Shift.
INSTANTIATE_TEST_SUITE_P(Keys, BindingSheetTest,
    ::testing::Values(
        CaptureRow { "letterAloneHasAnEmptyModifierSet", { { KeyStep::click, Qt::Key_R } }, "R",
            "R", DropKeys(QStringLiteral("R"), ModifierKeys()) },
        CaptureRow { "ctrlShiftIsCommandShift",
            { { KeyStep::click, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier } },
            "Ctrl+Shift+M", "Ctrl+Shift+M", DropKeys(QStringLiteral("M"), cmd | sft) },
        CaptureRow { "metaAltIsControlOption",
            { { KeyStep::click, Qt::Key_K, Qt::MetaModifier | Qt::AltModifier } }, "Meta+Alt+K",
            "Meta+Alt+K", DropKeys(QStringLiteral("K"), ctl | opt) },
        CaptureRow { "spaceBar", { { KeyStep::click, Qt::Key_Space } }, "Space", "Space",
            DropKeys(QStringLiteral(" "), ModifierKeys()) },
        CaptureRow { "digitWithCtrl", { { KeyStep::click, Qt::Key_7, Qt::ControlModifier } },
            "Ctrl+7", "Ctrl+7", DropKeys(QStringLiteral("7"), cmd) },
        CaptureRow { "commaClearsTheLetter",
            { { KeyStep::click, Qt::Key_A }, { KeyStep::click, Qt::Key_Comma } }, "", "",
            DropKeys(std::nullopt, ModifierKeys()) },
        CaptureRow { "slashWithShiftHeldShowsTheGlyphAlone",
            { { KeyStep::press, Qt::Key_Shift },
                { KeyStep::click, Qt::Key_Slash, Qt::ShiftModifier } },
            "Shift", "Shift", DropKeys(std::nullopt, sft) },
        CaptureRow { "onlyTheLastKeyCounts",
            { { KeyStep::click, Qt::Key_A }, { KeyStep::click, Qt::Key_B } }, "B", "B",
            DropKeys(QStringLiteral("B"), ModifierKeys()) },
        CaptureRow { "returnIsNotTakenAsSave",
            { { KeyStep::click, Qt::Key_Q }, { KeyStep::click, Qt::Key_Return } }, "", "",
            DropKeys(std::nullopt, ModifierKeys()) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropKeysPaneTest, ASavedBindingChoosesTheActionForItemsOpenedWithItsKeys)
{
    open();
    DropKeyBindingSheet *sheet = capture("renameCapture");
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    finish(sheet, "saveButton");
    save();
    const Logger log(QStringLiteral("AppDelegate"));
    // The binding is stored with a capital M and the held key is a small m, so letters are matched
    // without regard to case. Routing reads the same defaults that the window has just saved to.
    EXPECT_EQ(routeDrop(QStringLiteral("m"), cmd | sft, *defaults(), log),
        DropAction(DropAction::rename));
    EXPECT_EQ(routeDrop(QStringLiteral("m"), ModifierKeys(), *defaults(), log),
        DropAction(DropAction::move))
        << "without the modifiers the built-in binding of M holds";
}

// Stored bindings that give two actions one combination, and the note under the fields.
struct ConflictRow {
    const char *name;
    QByteArray stored;
    const char *note; // empty: no note
    std::optional<QString> heldCharacters; // the shared keys, routed to check the note
    int heldModifiers;
    DropAction::Value chosen;
    friend void PrintTo(const ConflictRow &row, std::ostream *os) { *os << row.name; }
};

class DropKeysConflictTest : public DropKeysPaneTest,
                             public ::testing::WithParamInterface<ConflictRow> { };

TEST_P(DropKeysConflictTest, TheNoteSaysWhichActionTheSharedKeysChoose)
{
    const ConflictRow &row = GetParam();
    plant({ { "dropkeys", row.stored } });
    open();
    auto *note = window->findChild<QLabel *>("dropKeysConflicts");
    ASSERT_NE(note, nullptr);
    // An empty note starts with its terminating zero, so the comparison is false exactly when the
    // label should be hidden. isVisibleTo asks about the label relative to the window and does not
    // depend on the window itself being on screen.
    EXPECT_EQ(note->isVisibleTo(window), *row.note != 0);
    EXPECT_EQ(note->text(), QString::fromUtf8(row.note));
    const Logger log(QStringLiteral("AppDelegate"));
    EXPECT_EQ(routeDrop(row.heldCharacters, ModifierKeys::fromRawValue(row.heldModifiers),
                  *defaults(), log),
        DropAction(row.chosen))
        << "the note tells what the routing does";
}

// In the first row copy moves to Ctrl+Shift+M, so plain M belongs to move alone and there is no
// clash; C now belongs to nothing and falls through to info. In the second, copy is saved with
// plain M, and a saved binding beats move's built-in one. In the third both bindings are saved,
// and info wins although list comes first in the array, so array order does not decide; x and X
// count as the same letter.
INSTANTIATE_TEST_SUITE_P(Stored, DropKeysConflictTest,
    ::testing::Values(
        ConflictRow { "movedAwayFromItsLetter", R"(["copy",{"characters":"M","modifiers":5}])", "",
            QStringLiteral("c"), 0, DropAction::info },
        ConflictRow { "takesAnotherActionsLetter", R"(["copy",{"characters":"M","modifiers":0}])",
            "Move and Copy have the same keys (M); holding them chooses Copy.", QStringLiteral("m"),
            0, DropAction::copy },
        ConflictRow { "twoSavedAlike",
            R"(["list",{"characters":"x","modifiers":1},"info",{"characters":"X","modifiers":1}])",
            "Get info and View in list have the same keys (Ctrl+X); holding them chooses Get "
            "info.",
            QStringLiteral("x"), ModifierKeys::command, DropAction::info }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DropKeysPaneTest, TheNoteFollowsCapturesAndUseDefaults)
{
    open();
    auto *note = window->findChild<QLabel *>("dropKeysConflicts");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisibleTo(window));
    DropKeyBindingSheet *sheet = capture("renameCapture");
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_L);
    finish(sheet, "saveButton");
    // Only the sheet was saved here, not the window, so the note follows the fields on screen and
    // not the stored settings. Rename now shares L with the built-in key of list and wins as the
    // changed one.
    EXPECT_TRUE(note->isVisibleTo(window));
    EXPECT_EQ(note->text(),
        QStringLiteral("View in list and Rename have the same keys (L); holding them chooses "
                       "Rename."));
    QTest::mouseClick(window->findChild<QPushButton *>("useDefaultsButton"), Qt::LeftButton);
    EXPECT_FALSE(note->isVisibleTo(window));
}

// A modifier key's own event, with the other keys held as `held` (QTest's helpers would
// press or release the held keys as well).
void sendModifierKey(QWidget *target, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held)
{
    QKeyEvent event(type, key, held);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QApplication::sendEvent(target, &event);
}

void holdControlAndShift(QWidget *target)
{
    // The modifiers passed are those held before the key went down, so Control comes with none and
    // Shift comes with Control. The sheet has to add the pressed key itself to reach Ctrl+Shift.
    sendModifierKey(target, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    sendModifierKey(target, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
}

TEST_F(DropKeysPaneTest, ReleasingEveryModifierKeepsTheCombination)
{
    open();
    DropKeyBindingSheet *sheet = capture("moveCapture");
    ASSERT_NE(sheet, nullptr);
    holdControlAndShift(sheet);
    EXPECT_EQ(sheet->combinationText(), QStringLiteral("Ctrl+Shift"));
    sendModifierKey(sheet, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    sendModifierKey(sheet, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // A release is not applied at once but after a short wait inside the sheet. qWaitFor runs the
    // event loop so that the wait can end; a plain loop would never see it finish.
    EXPECT_TRUE(QTest::qWaitFor([sheet] { return !sheet->isReleasePending(); }));
    // Nobody lifts two keys at the same instant. Had the Shift release counted on its own, letting
    // go of both keys would have left Ctrl or nothing.
    EXPECT_EQ(sheet->combinationText(), QStringLiteral("Ctrl+Shift"));
    finish(sheet, "saveButton");
    EXPECT_EQ(text(DropAction::move), QStringLiteral("Ctrl+Shift"));
}

TEST_F(DropKeysPaneTest, AReleaseIsTakenWhileAModifierIsStillHeld)
{
    open();
    DropKeyBindingSheet *sheet = capture("moveCapture");
    ASSERT_NE(sheet, nullptr);
    holdControlAndShift(sheet);
    sendModifierKey(sheet, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(sheet->combinationText(), QStringLiteral("Ctrl+Shift")); // not yet
    EXPECT_TRUE(QTest::qWaitFor([sheet] { return !sheet->isReleasePending(); }));
    // Control stayed down for the whole wait, so the Shift release counts and Ctrl+Shift shrinks
    // to Ctrl.
    EXPECT_EQ(sheet->combinationText(), QStringLiteral("Ctrl"));
    EXPECT_EQ(sheet->modifiers(), Qt::ControlModifier);

    // A key added while a release waits is taken at once.
    sendModifierKey(sheet, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // Control is already up and its release is waiting. The new key settles that release as well,
    // so the result is Alt and not Ctrl+Alt.
    sendModifierKey(sheet, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(sheet->combinationText(), QStringLiteral("Alt"));
}

TEST_F(DropKeysPaneTest, AKeyAddedWhileAReleaseWaitsIsNotLostWhenTheWaitEnds)
{
    open();
    DropKeyBindingSheet *sheet = capture("moveCapture");
    ASSERT_NE(sheet, nullptr);
    holdControlAndShift(sheet);
    sendModifierKey(sheet, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    sendModifierKey(sheet, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([sheet] { return !sheet->isReleasePending(); }));
    // Both changes have to survive the wait: Shift is dropped and Alt is kept. Going back to the
    // state noted at the release would give Ctrl and lose Alt.
    EXPECT_EQ(sheet->combinationText(), QStringLiteral("Ctrl+Alt"));
}

TEST_F(DropKeysPaneTest, TabAndEscapeKeepTheirMeaning)
{
    plant({ { "dropkeys", QByteArray(R"(["copy",{"characters":"X"}])") } });
    open();
    DropKeyBindingSheet *sheet = capture("copyCapture");
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Z);
    QTest::keyClick(sheet, Qt::Key_Tab);
    // Unlike comma or Return, Tab does not reach the recorded keys, so Z is still there.
    EXPECT_EQ(sheet->letters(), QStringList { QStringLiteral("Z") });
    // A QPointer turns null when its object is destroyed, which lets the test ask about the sheet
    // after Escape without touching freed memory.
    QPointer<DropKeyBindingSheet> watched = sheet;
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(text(DropAction::copy), QStringLiteral("X"));
}

TEST_F(DropKeysPaneTest, KeysTypedIntoOtherWindowsAreNotCaptured)
{
    open();
    DropKeyBindingSheet *sheet = capture("getInfoCapture");
    ASSERT_NE(sheet, nullptr);
    QWidget other;
    other.show();
    // The event goes to a separate top-level widget while the sheet is open. The sheet must take
    // only keys sent to itself, as the Q typed into it afterwards shows.
    QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(sheet->letters().isEmpty());
    EXPECT_EQ(sheet->modifiers(), Qt::NoModifier);
    QTest::keyClick(sheet, Qt::Key_Q);
    EXPECT_EQ(sheet->letters(), QStringList { QStringLiteral("Q") });
}

TEST_F(DropKeysPaneTest, CancelLeavesTheFieldAlone)
{
    open();
    DropKeyBindingSheet *sheet = capture("getInfoCapture");
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_W, Qt::ControlModifier);
    finish(sheet, "cancelButton");
    EXPECT_EQ(window->findChild<DropKeyBindingSheet *>(), nullptr);
    EXPECT_EQ(text(DropAction::info), QStringLiteral("I"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DropKeysPaneTest, FieldsThatAreNotStoredStillShowACapture)
{
    open();
    DropKeyBindingSheet *sheet = capture("findSimilarCapture");
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_F, Qt::AltModifier);
    finish(sheet, "saveButton");
    // The field takes the capture like the others do, but the save below writes no pair for
    // similar, so this text lasts no longer than the window.
    EXPECT_EQ(text(DropAction::similar), QStringLiteral("Alt+F"));
    save();
    EXPECT_EQ(storedBindings(), Bindings {});
}

TEST_F(DropKeysPaneTest, AButtonWhoseTagNamesNoActionDropsTheResult)
{
    open();
    QObject stray;
    // Buttons name their action through the "tag" property, and valid tags run from 0 to 8, so 42
    // maps to no action. The sheet still opens and can be saved, but its result has no field to go
    // to.
    stray.setProperty("tag", 42);
    DropKeyBindingSheet *sheet = window->dropKeys()->setBinding(&stray);
    QTest::keyClick(sheet, Qt::Key_R);
    finish(sheet, "saveButton");
    // A field that was never given a binding reports no object value, which shows that R did not
    // land in one of these five by mistake.
    for (const QString &name : kFiveActions)
        EXPECT_EQ(window->dropKeys()->field(*DropAction::fromRawValue(name))->objectValue(),
            std::nullopt);
}

struct FormatRow {
    const char *name;
    DropKeys keys;
    const char *text;
    friend void PrintTo(const FormatRow &row, std::ostream *os) { *os << row.name; }
};

class DropKeyFormatterTest : public ::testing::TestWithParam<FormatRow> { };

TEST_P(DropKeyFormatterTest, RendersTheBinding)
{
    EXPECT_EQ(DropKeyFormatter::string(GetParam().keys), QString::fromUtf8(GetParam().text));
}

// Modifiers come out in the fixed order Meta, Ctrl, Alt, Shift, whatever order they were combined
// in. Each character then follows in upper case as a part of its own, so "MN" ends in M+N and " x"
// gives Space+X. Absent modifiers and an empty set look alike on screen, though they are stored
// differently.
INSTANTIATE_TEST_SUITE_P(Bindings, DropKeyFormatterTest,
    ::testing::Values(
        FormatRow { "charactersAlone", DropKeys(QStringLiteral("X"), std::nullopt), "X" },
        FormatRow { "modifiersAlone", DropKeys(std::nullopt, cmd), "Ctrl" },
        FormatRow { "nothing", DropKeys(), "" },
        FormatRow { "optionIsAlt", DropKeys(QStringLiteral("i"), opt), "Alt+I" },
        FormatRow { "controlIsMeta", DropKeys(QStringLiteral("L"), ctl), "Meta+L" },
        FormatRow { "commandShift", DropKeys(QStringLiteral("M"), cmd | sft), "Ctrl+Shift+M" },
        FormatRow { "emptySetAndCharacters", DropKeys(QStringLiteral("R"), ModifierKeys()), "R" },
        FormatRow { "allFourInOrder", DropKeys(QStringLiteral("MN"), cmd | sft | opt | ctl),
            "Meta+Ctrl+Alt+Shift+M+N" },
        FormatRow {
            "spacesByTheirKeyName", DropKeys(QStringLiteral(" x"), std::nullopt), "Space+X" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
