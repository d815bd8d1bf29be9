/*
 * Drives a FlagAttributesController on its own and checks that its check boxes and change markers
 * agree with the state it is given. The first tests hand a state to redraw and read the widgets
 * back. The toggle tests attach the pane to a store, click a box and let the store settle, so that
 * both the recorded field updates and the redrawn pane can be read. Flags on disk come from a
 * Finder information attribute written when the file is created, or from the file's name.
 */
#include "app/info/flagattributescontroller.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "app/shell/immutablebutton.h"
#include "support/app/infopanefixture.h"
#include "support/finderinfobytes.h"

namespace tarnwell {
namespace {

using namespace info;

// Linux wants a namespace before an extended attribute's name, and user is the one open to
// ordinary processes.
constexpr char kFinderInfo[] = "user.com.apple.FinderInfo";

class FlagsPaneTest : public test::InfoPaneTest {
protected:
    void SetUp() override
    {
        InfoPaneTest::SetUp();
        item = createFile("a.txt", "hello");
    }

    // click() emits the box's signals before it returns; settling afterwards lets the store work
    // off what they fired, so expectations can follow at once.
    void toggle(QCheckBox *checkbox)
    {
        checkbox->click();
        settle();
    }

    Path item { QByteArray("/") };
};

// ---- Redraw

struct DiskFlagsCase {
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of its raw bytes.
    friend void PrintTo(const DiskFlagsCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *file;
    // Zero would still write the attribute, only with no flag set, so absence needs a negative
    // value.
    int flags; // -1: no Finder information
    bool extensionHidden;
    bool invisible;
};

class FlagsPaneDiskTest : public FlagsPaneTest,
                          public ::testing::WithParamInterface<DiskFlagsCase> { };

TEST_P(FlagsPaneDiskTest, ShowsTheFlagsOnDisk)
{
    const DiskFlagsCase &c = GetParam();
    // Only rows that write the attribute make this demand; plain and dotName do without it.
    if (c.flags >= 0)
        TARNWELL_REQUIRE_USER_XATTRS();
    std::map<QByteArray, QByteArray> attributes;
    if (c.flags >= 0)
        attributes[kFinderInfo] = test::finderInfoBytes("TEXTttxt", uint16_t(c.flags));
    const Path shown = createFile(c.file, "x", {}, attributes);
    FlagAttributesController pane;
    pane.redraw(stateFor({ shown }));
    EXPECT_EQ(pane.extensionHiddenCheckbox()->isChecked(), c.extensionHidden);
    EXPECT_EQ(pane.invisibleCheckbox()->isChecked(), c.invisible);
    EXPECT_TRUE(pane.extensionHiddenCheckbox()->isEnabled());
    // Markers stand for pending edits, not for flags that are set, so they stay hidden in each
    // row, bothFlags included.
    EXPECT_TRUE(pane.extensionHiddenMarker()->isHidden());
    EXPECT_TRUE(pane.invisibleMarker()->isHidden());
    EXPECT_FALSE(pane.customIconCheckbox()->isChecked());
}

// A leading dot alone makes an item invisible. 0x4010 is 0x4000 | 0x0010 and ticks both boxes,
// while 0x1800 shares no bit with either and ticks none.
INSTANTIATE_TEST_SUITE_P(, FlagsPaneDiskTest,
    ::testing::Values(DiskFlagsCase { "plain", "plain.txt", -1, false, false },
        DiskFlagsCase { "dotName", ".hidden", -1, false, true },
        DiskFlagsCase { "invisibleFlag", "i.txt", 0x4000, false, true },
        DiskFlagsCase { "extensionHiddenFlag", "e.txt", 0x0010, true, false },
        DiskFlagsCase { "bothFlags", "both.txt", 0x4010, true, true },
        DiskFlagsCase { "otherFlagsOnly", "o.txt", 0x1800, false, false }),
    [](const auto &info) { return std::string(info.param.name); });

// The file has neither flag, so the pending false for invisible equals the disk and its marker
// still shows: a marker follows the presence of an edit, not a difference.
TEST_F(FlagsPaneTest, PendingValuesStandBeforeTheDisk)
{
    FlagAttributesController pane;
    pane.redraw(stateFor({ item },
        { { EditableField::hiddenExtension, true }, { EditableField::invisible, false } }));
    EXPECT_TRUE(pane.extensionHiddenCheckbox()->isChecked());
    EXPECT_FALSE(pane.extensionHiddenMarker()->isHidden());
    EXPECT_FALSE(pane.invisibleCheckbox()->isChecked());
    EXPECT_FALSE(pane.invisibleMarker()->isHidden());

    pane.redraw(stateFor({ item }));
    EXPECT_FALSE(pane.extensionHiddenCheckbox()->isChecked());
    EXPECT_TRUE(pane.extensionHiddenMarker()->isHidden());
    EXPECT_TRUE(pane.invisibleMarker()->isHidden());
}

// setChecked emits toggled as a click does, so an unguarded redraw would come back to the store as
// an edit. The ticked box proves that the redraw did change something.
TEST_F(FlagsPaneTest, RedrawFiresNothing)
{
    auto store = storeFor({ item });
    FlagAttributesController pane;
    pane.attach(*store);
    QSignalSpy toggled(pane.invisibleCheckbox(), &QCheckBox::toggled);
    pane.redraw(stateFor({ item }, { { EditableField::invisible, true } }));
    settle();
    EXPECT_TRUE(pane.invisibleCheckbox()->isChecked());
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_TRUE(fieldUpdates.empty());
}

// The second state holds no edits, so a pane that drew it would untick the box and hide the
// marker. With displayed at -1 the earlier drawing must stay.
TEST_F(FlagsPaneTest, NoDisplayedItemDrawsNothing)
{
    FlagAttributesController pane;
    pane.redraw(stateFor({ item }, { { EditableField::invisible, true } }));
    InfoWindowState gone = stateFor({ item });
    gone.displayed = -1;
    pane.redraw(gone);
    EXPECT_TRUE(pane.invisibleCheckbox()->isChecked());
    EXPECT_FALSE(pane.invisibleMarker()->isHidden());
}

// The second redraw, with a file that exists, checks that the disabling is undone and does not
// stick to the pane.
TEST_F(FlagsPaneTest, ItemThatHasGoneShowsItsFlagsOffAndDisabled)
{
    ASSERT_EQ(::unlink(item.c_str()), 0);
    FlagAttributesController pane;
    pane.redraw(stateFor({ item }));
    EXPECT_FALSE(pane.invisibleCheckbox()->isChecked());
    EXPECT_FALSE(pane.invisibleCheckbox()->isEnabled());
    EXPECT_FALSE(pane.extensionHiddenCheckbox()->isEnabled());

    pane.redraw(stateFor({ createFile("b.txt") }));
    EXPECT_TRUE(pane.invisibleCheckbox()->isEnabled());
    EXPECT_TRUE(pane.extensionHiddenCheckbox()->isEnabled());
}

// ---- Toggles

TEST_F(FlagsPaneTest, TogglingInvisibleOnAndOffLeavesNoPendingEdit)
{
    auto store = storeFor({ item });
    FlagAttributesController pane;
    pane.attach(*store);

    toggle(pane.invisibleCheckbox());
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::invisible);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue(true));
    EXPECT_TRUE(pane.invisibleCheckbox()->isChecked());
    EXPECT_FALSE(pane.invisibleMarker()->isHidden());

    // The second click brings the value back to the one on disk. The update is still fired, but
    // the store then drops the edit instead of keeping a pending false.
    toggle(pane.invisibleCheckbox());
    ASSERT_EQ(fieldUpdates.size(), 2u);
    EXPECT_EQ(fieldUpdates[1].value, FieldValue(false));
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_FALSE(pane.invisibleCheckbox()->isChecked());
    EXPECT_TRUE(pane.invisibleMarker()->isHidden());
}

TEST_F(FlagsPaneTest, TogglingExtensionHiddenFiresItsField)
{
    auto store = storeFor({ item });
    FlagAttributesController pane;
    pane.attach(*store);
    toggle(pane.extensionHiddenCheckbox());
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::hiddenExtension);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue(true));
    EXPECT_EQ(store->state().changes.value(EditableField::hiddenExtension), FieldValue(true));
    EXPECT_FALSE(pane.extensionHiddenMarker()->isHidden());
}

// The stray box is not wired to the pane, so the handler is called directly, once with a number
// that is no field and once with null.
TEST_F(FlagsPaneTest, CheckBoxWithoutAFieldFiresNothing)
{
    auto store = storeFor({ item });
    FlagAttributesController pane;
    pane.attach(*store);
    QCheckBox stray;
    stray.setProperty("editableField", 99);
    pane.onFlagToggled(&stray);
    pane.onFlagToggled(nullptr);
    settle();
    EXPECT_TRUE(fieldUpdates.empty());
}

// Mouse and space bar are the two ways a user toggles a check box, so both are tried on the shown
// pane.
TEST_F(FlagsPaneTest, CustomIconStaysOffWhateverIsClicked)
{
    auto store = storeFor({ item });
    FlagAttributesController pane;
    pane.attach(*store);
    pane.show();
    ImmutableButton *custom = pane.customIconCheckbox();
    QTest::mouseClick(custom, Qt::LeftButton);
    QTest::keyClick(custom, Qt::Key_Space);
    settle();
    EXPECT_FALSE(custom->isChecked());
    EXPECT_TRUE(fieldUpdates.empty());
}

} // namespace
} // namespace tarnwell
