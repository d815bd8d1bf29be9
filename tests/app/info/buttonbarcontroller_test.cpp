/*
 * Checks which buttons and picker entries the bar shows for a state, and what a click or a pick
 * does to the store, the files and the window. The redraw tests pass states in directly. The
 * action tests attach the bar to a store, fire an edit, settle so that the bar draws it, then
 * click and settle again before reading the events the fixture recorded in selections, resets,
 * applied and failed. Tests about closing put the bar in a window that is really shown.
 */
#include "app/info/buttonbarcontroller.h"

#include <chrono>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/fs/filesystem.h"
#include "core/store/sharedevents.h"
#include "support/app/infopanefixture.h"
#include "support/logcapture.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

using namespace info;
using namespace std::chrono;

const Timestamp kNewDate { seconds(1'700'000'000) };

// The bar at the foot of a shown window, as the info window holds it.
struct BarInWindow {
    BarInWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        // The window owns the bar as its Qt parent, so the plain pointer stays valid as long as
        // this object and must not be deleted separately.
        bar = new ButtonBarController(&window);
        layout->addWidget(bar);
        // Closing is checked through isVisible, which would be false from the start for a window
        // that was never shown.
        window.show();
    }
    QWidget window;
    ButtonBarController *bar = nullptr;
};

class ButtonBarTest : public test::InfoPaneTest {
protected:
    void SetUp() override
    {
        InfoPaneTest::SetUp();
        // The names are chosen to clash: a and c share a name in different folders, so a name
        // alone does not identify them, and b lies beside a, so renaming a to b.txt must fail. The
        // differing contents reveal a file that was overwritten.
        a = createFile("one/a.txt", "hello");
        b = createFile("one/b.txt", "bye");
        c = createFile("two/a.txt", "other");
    }

    static QStringList titles(const QComboBox *picker)
    {
        QStringList out;
        for (int i = 0; i < picker->count(); ++i)
            out << picker->itemText(i);
        return out;
    }

    Path a { QByteArray("/") };
    Path b { QByteArray("/") };
    Path c { QByteArray("/") };
};

// ---- Redraw

TEST_F(ButtonBarTest, EditButtonsShowOnlyWhileEditsArePending)
{
    // One bar is drawn with no edits, one edit and again none, so the buttons must go away as well
    // as appear.
    ButtonBarController bar;
    bar.redraw(stateFor({ a }));
    EXPECT_TRUE(bar.applyButton()->isHidden());
    EXPECT_TRUE(bar.saveAndCloseButton()->isHidden());
    EXPECT_TRUE(bar.revertButton()->isHidden());
    EXPECT_EQ(bar.cancelButton()->text(), QStringLiteral("Close"));

    bar.redraw(stateFor({ a }, { { EditableField::invisible, true } }));
    EXPECT_FALSE(bar.applyButton()->isHidden());
    EXPECT_FALSE(bar.saveAndCloseButton()->isHidden());
    EXPECT_FALSE(bar.revertButton()->isHidden());
    EXPECT_EQ(bar.cancelButton()->text(), QStringLiteral("Cancel"));

    bar.redraw(stateFor({ a }));
    EXPECT_TRUE(bar.applyButton()->isHidden());
    EXPECT_EQ(bar.cancelButton()->text(), QStringLiteral("Close"));
}

TEST_F(ButtonBarTest, PickerIsHiddenForOneItemButStillNamesIt)
{
    ButtonBarController bar;
    bar.redraw(stateFor({ a }));
    EXPECT_TRUE(bar.filePicker()->isHidden());
    EXPECT_EQ(titles(bar.filePicker()), QStringList { "a.txt" });
    EXPECT_EQ(bar.filePicker()->currentIndex(), 0);
}

TEST_F(ButtonBarTest, PickerNamesTheDisplayedItemOfSeveral)
{
    ButtonBarController bar;
    // This first draw fills the picker with two entries. If the next one added to them instead of
    // replacing them, there would be five titles, not three.
    bar.redraw(stateFor({ a, c }));
    InfoWindowState state = stateFor({ a, c, b });
    state.displayed = 2;
    bar.redraw(state);
    EXPECT_FALSE(bar.filePicker()->isHidden());
    EXPECT_EQ(titles(bar.filePicker()), (QStringList { "a.txt", "a.txt", "b.txt" }));
    EXPECT_EQ(bar.filePicker()->currentIndex(), 2);
    EXPECT_EQ(bar.filePicker()->currentText(), QStringLiteral("b.txt"));
}

// ---- Actions

TEST_F(ButtonBarTest, EntriesOfTheSameNameShowTheirOwnItems)
{
    auto store = storeFor({ a, c });
    ButtonBarController bar;
    bar.attach(*store);
    QComboBox *picker = bar.filePicker();
    ASSERT_EQ(titles(picker), (QStringList { "a.txt", "a.txt" }));

    picker->setCurrentIndex(1);
    Q_EMIT picker->activated(1);
    settle();
    ASSERT_EQ(selections.size(), 1u);
    // Both entries read "a.txt", so the item has to come from the entry picked and not from its
    // text.
    EXPECT_EQ(selections[0], c);
    EXPECT_EQ(store->state().displayed, 1);
    EXPECT_EQ(picker->currentIndex(), 1);

    picker->setCurrentIndex(0);
    Q_EMIT picker->activated(0);
    settle();
    EXPECT_EQ(selections.back(), a);
    EXPECT_EQ(store->state().displayed, 0);
}

TEST_F(ButtonBarTest, PickingTheDisplayedItemDropsThePendingEdits)
{
    auto store = storeFor({ a, b });
    ButtonBarController bar;
    bar.attach(*store);
    store->fire(FieldUpdated(EditableField::modified, kNewDate));
    settle();
    ASSERT_FALSE(bar.revertButton()->isHidden());

    // Entry 0 is already the displayed item. The pick must still be fired as a selection, since
    // the selection is what discards the pending edits.
    Q_EMIT bar.filePicker()->activated(0);
    settle();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], a);
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_TRUE(bar.revertButton()->isHidden());
}

TEST_F(ButtonBarTest, PickerEntryWithoutAnItemFiresNothing)
{
    auto store = storeFor({ a, b });
    ButtonBarController bar;
    bar.attach(*store);
    // The third entry carries a string where the others carry their item, and -1 stands for no
    // entry at all; both picks must be ignored.
    bar.filePicker()->addItem(QStringLiteral("stray"), QStringLiteral("/not/a/path"));
    Q_EMIT bar.filePicker()->activated(2);
    Q_EMIT bar.filePicker()->activated(-1);
    settle();
    EXPECT_TRUE(selections.empty());
}

TEST_F(ButtonBarTest, RevertDropsThePendingEdits)
{
    auto store = storeFor({ a });
    ButtonBarController bar;
    bar.attach(*store);
    store->fire(FieldUpdated(EditableField::modified, kNewDate));
    settle();
    bar.revertButton()->click();
    settle();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_TRUE(bar.applyButton()->isHidden());
    // Reverting touches only the state: the pending date must not have reached the file.
    EXPECT_NE(a.fileSystem()->basicAttributes(a)->lastModifiedDate(), kNewDate);
}

TEST_F(ButtonBarTest, ApplyWritesThePendingEditsAndKeepsTheWindow)
{
    auto store = storeFor({ a });
    BarInWindow shown;
    shown.bar->attach(*store);
    store->fire(FieldUpdated(EditableField::modified, kNewDate));
    settle();
    shown.bar->applyButton()->click();
    settle();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(a.fileSystem()->basicAttributes(a)->lastModifiedDate(), kNewDate);
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_TRUE(shown.bar->applyButton()->isHidden());
    // Applying runs the same write as saving and closing, but must leave the window open.
    EXPECT_TRUE(shown.window.isVisible());
}

TEST_F(ButtonBarTest, CloseButtonClosesTheWindow)
{
    auto store = storeFor({ a });
    BarInWindow shown;
    shown.bar->attach(*store);
    shown.bar->cancelButton()->click();
    // Checked without settle: with no edits to write, the click closes the window at once.
    EXPECT_FALSE(shown.window.isVisible());
}

TEST_F(ButtonBarTest, SaveAndCloseWritesThenCloses)
{
    auto store = storeFor({ a });
    BarInWindow shown;
    shown.bar->attach(*store);
    store->fire(FieldUpdated(EditableField::modified, kNewDate));
    settle();
    shown.bar->saveAndCloseButton()->click();
    settle();
    // The close follows the write, so it is waited for and not expected right after settle.
    TW_TRY_VERIFY(!shown.window.isVisible());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(a.fileSystem()->basicAttributes(a)->lastModifiedDate(), kNewDate);
}

TEST_F(ButtonBarTest, SaveAndCloseKeepsTheWindowOpenAfterAFailedRename)
{
    test::LogCapture log;
    auto store = storeFor({ a });
    BarInWindow shown;
    shown.bar->attach(*store);
    // The name is already taken by b in the same folder, which makes the rename fail.
    store->fire(FieldUpdated(EditableField::name, QStringLiteral("b.txt")));
    settle();
    shown.bar->saveAndCloseButton()->click();
    settle();
    ASSERT_EQ(failed.size(), 1u);
    // Gives a close that was wrongly queued after the failure the time to happen before the window
    // is checked.
    settle();
    EXPECT_TRUE(shown.window.isVisible());
    // The failed edit stays pending, so the user can correct it or try again.
    EXPECT_EQ(store->state().changes.size(), 1);
    EXPECT_FALSE(shown.bar->saveAndCloseButton()->isHidden());
    EXPECT_EQ(log.matching("failed to apply changes").size(), 1u);
    EXPECT_EQ(readFile("one/a.txt"), "hello");
    EXPECT_EQ(readFile("one/b.txt"), "bye");
}

TEST_F(ButtonBarTest, SaveAndCloseWithNothingShownStillCloses)
{
    auto store = storeFor({ a });
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    InfoWindowState gone = stateFor({ a }, { { EditableField::modified, kNewDate } });
    // There is a pending edit but no displayed item to write it to, so the action has to close
    // without applying anything or reporting a failure.
    gone.displayed = -1;
    ButtonBarController::SaveAndClose(&button).execute(gone, *store);
    // Without a button there is nothing to click, and the call must simply pass; the count below
    // stays at the one click of the call before.
    ButtonBarController::SaveAndClose(nullptr).execute(gone, *store);
    settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(failed.empty());
}

TEST_F(ButtonBarTest, WindowClosesOnceEveryItemHasGoneToTheTrash)
{
    auto store = storeFor({ a, b });
    BarInWindow shown;
    int closes = 0;
    // The bar closes its window by clicking its own cancel button, so counting those clicks shows
    // how often it tried.
    QObject::connect(shown.bar->cancelButton(), &QPushButton::clicked, [&closes] { ++closes; });
    shown.bar->attach(*store);
    store->fire(ItemsTrashed({ b }));
    settle();
    // One item is left, so the window stays and the picker shrinks to it.
    EXPECT_TRUE(shown.window.isVisible());
    EXPECT_EQ(titles(shown.bar->filePicker()), QStringList { "a.txt" });

    store->fire(ItemsTrashed({ a }));
    // Brings a further redraw after the last item has gone, when the bar has already asked to
    // close.
    store->fire(info::InterfaceInvalidated());
    settle();
    TW_TRY_VERIFY(!shown.window.isVisible());
    EXPECT_EQ(store->state().displayed, -1);
    // Two redraws of the closing state, one click.
    EXPECT_EQ(closes, 1);
    // The last drawing of the bar is left as it was.
    EXPECT_EQ(titles(shown.bar->filePicker()), QStringList { "a.txt" });
}

} // namespace
} // namespace tarnwell
