/*
 * Builds real files with chosen extended attributes and resource forks, lets a
 * FinderAttributesController draw them and reads its widgets back. Tests of drawing hand a state
 * straight to redraw(), often several times on one pane, to catch what an earlier item leaves
 * behind. Tests of editing attach the pane to a store, act on a widget or fire an event, and call
 * settle() before they look at the recorded updates, the pending changes or the widgets. An old
 * comment resource is carried over while the store reads the item, so such tests prepare the file
 * and the log capture before they ask for the store.
 */
#include "app/info/finderattributescontroller.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "app/shell/immutablebutton.h"
#include "core/fs/attributeviews.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesizeformatter.h"
#include "support/app/infopanefixture.h"
#include "support/finderinfobytes.h"
#include "support/app/recordinginfoservices.h"
#include "support/logcapture.h"
#include "support/resourceforkbuilder.h"

namespace tarnwell {
namespace {

using namespace info;
using test::buildFork;
using test::versResource;

// The names as they are on disk, with the "user." prefix that Linux requires for attributes of
// this kind.
constexpr char kFinderInfo[] = "user.com.apple.FinderInfo";
constexpr char kResourceFork[] = "user.com.apple.ResourceFork";
const char kMigrationLine[] = "copying attached comments to finder metadata";

// Expected sizes go through the same formatter as the pane's, so the tests don't depend on how a
// number or unit is written.
QString sizeText(const FileSize &size) { return FileSizeFormatter().string(size); }

class FinderPaneTest : public test::InfoPaneTest {
protected:
    // The base is set up first, as the folder and the file are created through it.
    void SetUp() override
    {
        InfoPaneTest::SetUp();
        folder = createFolder("folder");
        plain = createFile("plain.txt", "hello");
    }

    // A plain file with codes and the given resource fork.
    Path fileWithFork(const QByteArray &name, const QByteArray &fork)
    {
        // The first four characters are the type code and the last four the creator code.
        return createFile(name, "data", {},
            { { kFinderInfo, test::finderInfoBytes("TEXTttxt") }, { kResourceFork, fork } });
    }

    // Tells whether the rows for plain files are shown, and fails the test if just some of the six
    // are, since they have to appear and disappear together.
    static bool plainRowsShown(const FinderAttributesController &pane)
    {
        const QLabel *rows[] = { pane.versionLabel(), pane.versionField(), pane.dataForkSizeLabel(),
            pane.dataForkSizeField(), pane.resourceForkSizeLabel(), pane.resourceForkSizeField() };
        int shown = 0;
        // isHidden() reports what the pane decided for the row. isVisible() would be false for
        // every row as long as the pane itself has not been shown.
        for (const QLabel *row : rows)
            shown += row->isHidden() ? 0 : 1;
        EXPECT_TRUE(shown == 0 || shown == 6) << shown << " of the six rows shown";
        return shown == 6;
    }

    Path folder { QByteArray("/") };
    Path plain { QByteArray("/") };
};

// ---- Kinds of item

TEST_F(FinderPaneTest, FolderHidesTheFileRowsAndOffersNoCodes)
{
    FinderAttributesController pane;
    pane.redraw(stateFor({ folder }));
    EXPECT_FALSE(plainRowsShown(pane));
    EXPECT_FALSE(pane.typeCodeField()->isEnabled());
    EXPECT_FALSE(pane.creatorCodeField()->isEnabled());
    // A folder has an empty list, while a plain file without codes has one entry, the placeholder
    // "----".
    EXPECT_EQ(pane.typeCodeField()->count(), 0);
    EXPECT_TRUE(pane.typeCodeChangedMarker()->isHidden());
    EXPECT_FALSE(pane.cloneButton()->isEnabled());
    EXPECT_EQ(pane.backupDatePopup()->itemText(0), QStringLiteral("No Backup Date"));
}

TEST_F(FinderPaneTest, PlainFileAfterAFolderShowsItsRowsAgain)
{
    FinderAttributesController pane;
    pane.redraw(stateFor({ folder, plain }));
    InfoWindowState state = stateFor({ folder, plain });
    // Moves the display to the second item of the same state, as when the user steps from the
    // folder to the file.
    display(state, 1);
    pane.redraw(state);
    EXPECT_TRUE(plainRowsShown(pane));
    EXPECT_TRUE(pane.cloneButton()->isEnabled());
    EXPECT_EQ(pane.backupDatePopup()->itemText(0), QStringLiteral("No Backup Date"));

    // Back to a folder: the rows and the placeholders of the file must go again.
    pane.redraw(stateFor({ folder }));
    EXPECT_FALSE(plainRowsShown(pane));
    EXPECT_EQ(pane.typeCodeField()->count(), 0);
    EXPECT_TRUE(pane.creatorCodeField()->currentText().isEmpty());
}

TEST_F(FinderPaneTest, SymbolicLinkIsNotAPlainFile)
{
    // The target is a plain file with rows of its own, so the pane must judge the link and not
    // what it points to.
    const Path link = createSymlink("link", "plain.txt");
    FinderAttributesController pane;
    pane.redraw(stateFor({ link }));
    EXPECT_FALSE(plainRowsShown(pane));
}

TEST_F(FinderPaneTest, PipesAndDevicesAreNotPlainFiles)
{
    // A pipe without a writer blocks a plain open for reading, so a pane that tried to read its
    // content could hang in this test.
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0644), 0);
    for (const Path &item : { path("fifo"), Path(QByteArray("/dev/null")) }) {
        SCOPED_TRACE(item.toString().toStdString());
        FinderAttributesController pane;
        pane.redraw(stateFor({ item }));
        EXPECT_FALSE(plainRowsShown(pane)) << "no version or fork rows";
        EXPECT_FALSE(pane.cloneButton()->isEnabled()) << "no codes to copy from another file";
        EXPECT_EQ(pane.typeCodeField()->count(), 0);
    }
}

TEST_F(FinderPaneTest, PlainFileWithoutCodesOrForkShowsPlaceholders)
{
    FinderAttributesController pane;
    pane.redraw(stateFor({ plain }));
    EXPECT_TRUE(plainRowsShown(pane));
    // The two fields hold their placeholder differently: the type code as an entry of the list,
    // the creator code as text over an empty list.
    EXPECT_EQ(pane.typeCodeField()->count(), 1);
    EXPECT_EQ(pane.typeCodeField()->itemText(0), QStringLiteral("----"));
    EXPECT_EQ(pane.creatorCodeField()->count(), 0);
    EXPECT_EQ(pane.creatorCodeField()->currentText(), QStringLiteral("----"));
    EXPECT_FALSE(pane.typeCodeField()->isEnabled());
    EXPECT_FALSE(pane.creatorCodeField()->isEnabled());
    EXPECT_EQ(pane.versionField()->text(), QStringLiteral("<no version information available>"));
    EXPECT_EQ(pane.resourceForkSizeField()->text(), QStringLiteral("No resource fork"));
    // The expected size is asked of the file system, because the space a small file takes differs
    // between disks.
    const auto finder = plain.fileSystem()->finderAttributes(plain);
    EXPECT_EQ(pane.dataForkSizeField()->text(), sizeText(finder->dataSize()));
    EXPECT_TRUE(pane.commentsField()->text().isEmpty());
}

TEST_F(FinderPaneTest, PlainFileShowsItsCodesVersionAndForkSizes)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // The resource has a short and a long version text, and the short one is what the field has to
    // show.
    const QByteArray fork
        = buildFork({ { "vers", { { versResource("2.1.3", "2.1.3, © Tarnwell") } } } });
    const Path item = fileWithFork("app.txt", fork);
    FinderAttributesController pane;
    pane.redraw(stateFor({ item }));
    EXPECT_EQ(pane.typeCodeField()->itemText(0), QStringLiteral("TEXT"));
    EXPECT_EQ(pane.creatorCodeField()->currentText(), QStringLiteral("ttxt"));
    EXPECT_TRUE(pane.typeCodeChangedMarker()->isHidden());
    EXPECT_TRUE(pane.creatorCodeChangedMarker()->isHidden());
    EXPECT_EQ(pane.versionField()->text(), QStringLiteral("2.1.3"));
    const auto finder = item.fileSystem()->finderAttributes(item);
    // The data fork alone, not both forks.
    EXPECT_EQ(finder->dataSize().actual, 4);
    // The file's content is "data", four bytes, and the fork must not be added to it.
    EXPECT_EQ(pane.dataForkSizeField()->text(), sizeText(finder->dataSize()));
    EXPECT_EQ(
        pane.resourceForkSizeField()->text(), sizeText(FileSize { fork.size(), fork.size() }));
}

TEST_F(FinderPaneTest, ForkWithoutAVersionSaysSoAndShowsItsSize)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // A valid fork with a resource of another type: the version is missing, but the size must
    // still be shown, so one row doesn't depend on the other.
    const QByteArray fork = buildFork({ { "STR ", { { "text" } } } });
    const Path item = fileWithFork("noversion.txt", fork);
    FinderAttributesController pane;
    pane.redraw(stateFor({ item }));
    EXPECT_EQ(pane.versionField()->text(), QStringLiteral("<no version information available>"));
    EXPECT_EQ(
        pane.resourceForkSizeField()->text(), sizeText(FileSize { fork.size(), fork.size() }));
}

TEST_F(FinderPaneTest, NextItemWithoutAForkReplacesTheForkRows)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path item = fileWithFork("app.txt", buildFork({ { "vers", { { versResource("9") } } } }));
    FinderAttributesController pane;
    pane.redraw(stateFor({ item }));
    ASSERT_EQ(pane.versionField()->text(), QStringLiteral("9"));
    // The same pane is used again, so a version or size that is not cleared would still read as
    // that of the item before.
    pane.redraw(stateFor({ plain }));
    EXPECT_EQ(pane.versionField()->text(), QStringLiteral("<no version information available>"));
    EXPECT_EQ(pane.resourceForkSizeField()->text(), QStringLiteral("No resource fork"));
    EXPECT_EQ(pane.typeCodeField()->itemText(0), QStringLiteral("----"));
}

// ---- Flags

TEST_F(FinderPaneTest, AliasAndPackageAreShownAndCannotBeChanged)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // The alias state comes from the flags in the attribute, and the package state below from a
    // folder whose name ends in ".app".
    const Path alias
        = createFile("alias", "", {}, { { kFinderInfo, test::finderInfoBytes("", 0x8000) } });
    const Path package = createFolder("Thing.app");
    auto store = storeFor({ alias, package });
    FinderAttributesController pane;
    pane.attach(*store);
    pane.show();
    EXPECT_TRUE(pane.aliasCheckbox()->isChecked());
    EXPECT_FALSE(pane.packageCheckbox()->isChecked());
    // A mouse click would toggle an ordinary check box, so this shows that both boxes refuse the
    // user while still displaying the state.
    QTest::mouseClick(pane.aliasCheckbox(), Qt::LeftButton);
    QTest::mouseClick(pane.packageCheckbox(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(pane.aliasCheckbox()->isChecked());
    EXPECT_FALSE(pane.packageCheckbox()->isChecked());
    EXPECT_TRUE(fieldUpdates.empty());

    // Moving to the package swaps both boxes, which shows that they can still be changed by the
    // pane itself.
    store->fire(SelectedPathUpdated(package));
    settle();
    EXPECT_FALSE(pane.aliasCheckbox()->isChecked());
    EXPECT_TRUE(pane.packageCheckbox()->isChecked());
}

TEST_F(FinderPaneTest, StationeryFlagIsShown)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path pad
        = createFile("pad.txt", "", {}, { { kFinderInfo, test::finderInfoBytes("", 0x0800) } });
    FinderAttributesController pane;
    pane.redraw(stateFor({ pad }));
    EXPECT_TRUE(pane.stationaryCheckbox()->isChecked());
    // Drawing a file without the flag has to clear the box again.
    pane.redraw(stateFor({ plain }));
    EXPECT_FALSE(pane.stationaryCheckbox()->isChecked());
}

TEST_F(FinderPaneTest, NameLockedFromDiskAndPendingLockWithItsMark)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path named
        = createFile("named.txt", "", {}, { { kFinderInfo, test::finderInfoBytes("", 0x1000) } });
    FinderAttributesController pane;
    // One lock comes from the disk and the other from a pending edit. Both boxes are checked, but
    // the mark belongs to the edit alone.
    pane.redraw(stateFor({ named }, { { EditableField::fileLocked, true } }));
    EXPECT_TRUE(pane.nameLockedCheckbox()->isChecked());
    EXPECT_TRUE(pane.nameLockedMarker()->isHidden());
    EXPECT_TRUE(pane.lockedCheckbox()->isChecked());
    EXPECT_FALSE(pane.lockedMarker()->isHidden());
}

TEST_F(FinderPaneTest, TogglingLockedOnAndOffLeavesNoPendingEdit)
{
    auto store = storeFor({ plain });
    FinderAttributesController pane;
    pane.attach(*store);
    pane.lockedCheckbox()->click();
    settle();
    // Has to hold before the first element is read below.
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::fileLocked);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue(true));
    EXPECT_FALSE(pane.lockedMarker()->isHidden());

    pane.lockedCheckbox()->click();
    settle();
    ASSERT_EQ(fieldUpdates.size(), 2u);
    EXPECT_EQ(fieldUpdates[1].value, FieldValue(false));
    // The second click brings back the value on disk. The update is still sent with false, but the
    // store then drops the edit and doesn't keep one that changes nothing.
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_FALSE(pane.lockedCheckbox()->isChecked());
    EXPECT_TRUE(pane.lockedMarker()->isHidden());
}

TEST_F(FinderPaneTest, TogglingNameLockedFiresItsField)
{
    auto store = storeFor({ plain });
    FinderAttributesController pane;
    pane.attach(*store);
    pane.nameLockedCheckbox()->click();
    settle();
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::nameLocked);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue(true));
    // Unlike the lock read from disk in the test above, this one is pending and gets its mark.
    EXPECT_FALSE(pane.nameLockedMarker()->isHidden());
}

// ---- Codes

TEST_F(FinderPaneTest, PendingCodesShowWithTheirMarks)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path item = fileWithFork("coded.txt", buildFork({ { "STR ", { { "x" } } } }));
    FinderAttributesController pane;
    // An empty value is a pending edit too: it takes the code away, so the field shows the
    // placeholder and is still marked as changed.
    pane.redraw(stateFor({ item },
        { { EditableField::typeCode, "APPL" }, { EditableField::creatorCode, FieldValue() } }));
    EXPECT_EQ(pane.typeCodeField()->itemText(0), QStringLiteral("APPL"));
    EXPECT_FALSE(pane.typeCodeChangedMarker()->isHidden());
    EXPECT_EQ(pane.creatorCodeField()->currentText(), QStringLiteral("----"));
    EXPECT_FALSE(pane.creatorCodeChangedMarker()->isHidden());
}

// One entry of the clone menu and the codes it is expected to take over; the other code must stay
// untouched.
struct CloneCase {
    friend void PrintTo(const CloneCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    int action; // position in the clone menu
    bool typeCode;
    bool creatorCode;
};

class FinderPaneCloneTest : public FinderPaneTest,
                            public ::testing::WithParamInterface<CloneCase> { };

TEST_P(FinderPaneCloneTest, MenuTakesTheCodesOfTheChosenFile)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const CloneCase &c = GetParam();
    // Both codes are present in the source, so a code that is not taken over was left out by the
    // menu entry and not missing from the file.
    const Path source
        = createFile("source", "", {}, { { kFinderInfo, test::finderInfoBytes("APPLtwnl") } });
    // Stands in for the file chooser: the panel that the menu asks for is recorded as a function,
    // and the test calls it with the chosen file. It has to be in place before the menu entry is
    // triggered.
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ plain });
    FinderAttributesController pane;
    pane.attach(*store);
    const QList<QAction *> actions = pane.cloneMenu()->actions();
    // The rows index this list by position, so its length is checked first.
    ASSERT_EQ(actions.size(), 3);
    actions[c.action]->trigger();
    settle();
    ASSERT_EQ(services->panels.size(), 1u);
    // Plays the user choosing a file; until then no code has been taken over.
    services->panels[0](source);
    settle();

    const auto &changes = store->state().changes;
    EXPECT_EQ(changes.contains(EditableField::typeCode), c.typeCode);
    EXPECT_EQ(changes.contains(EditableField::creatorCode), c.creatorCode);
    // A code that was not taken over still shows the placeholder, since the plain file has none
    // itself.
    EXPECT_EQ(pane.typeCodeField()->itemText(0), c.typeCode ? "APPL" : "----");
    EXPECT_EQ(pane.creatorCodeField()->currentText(), c.creatorCode ? "twnl" : "----");
    // The marks follow the pending edits one by one: cloning the type alone must not mark the
    // creator.
    EXPECT_EQ(pane.typeCodeChangedMarker()->isHidden(), !c.typeCode);
    EXPECT_EQ(pane.creatorCodeChangedMarker()->isHidden(), !c.creatorCode);
}

INSTANTIATE_TEST_SUITE_P(, FinderPaneCloneTest,
    ::testing::Values(CloneCase { "type", 0, true, false }, CloneCase { "creator", 1, false, true },
        CloneCase { "both", 2, true, true }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Comments

TEST_F(FinderPaneTest, ShowsTheFinderComment)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Written to the folder on disk before the state is made, as the pane shows what was read
    // then.
    Files::setComment(folder, QStringLiteral("Quarterly figures"));
    FinderAttributesController pane;
    pane.redraw(stateFor({ folder }));
    EXPECT_EQ(pane.commentsField()->text(), QStringLiteral("Quarterly figures"));
    pane.redraw(stateFor({ plain }));
    EXPECT_TRUE(pane.commentsField()->text().isEmpty());
}

TEST_F(FinderPaneTest, OldCommentResourceBecomesTheFinderComment)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Letters outside ASCII, so that reading the bytes in any encoding but UTF-8 would change the
    // text.
    const QString text = QStringLiteral("Entwurf für März");
    const Path item = fileWithFork("old.txt", buildFork({ { "CEKI", { { text.toUtf8() } } } }));
    // Starts capturing before the store is made, because the line is logged while the store reads
    // the item.
    test::LogCapture log;
    // Carried over by the reading of the item, off the GUI thread, which then shows it.
    auto store = storeFor({ item });
    FinderAttributesController pane;
    pane.attach(*store);
    const auto lines = log.matching(kMigrationLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::info);
    EXPECT_NE(lines[0].message.find(item.native().toStdString()), std::string::npos);
    // Checked on disk as well as in the field, since the pane could show the old text without its
    // having been saved.
    EXPECT_EQ(Files::comment(item), text);
    EXPECT_EQ(pane.commentsField()->text(), text);

    // Read again after the next event, it has a Finder comment: nothing more to carry over.
    store->fire(StateReset());
    settle();
    EXPECT_EQ(pane.commentsField()->text(), text);
    // Still the one line from before, so the second reading has not written the comment again.
    EXPECT_EQ(log.matching(kMigrationLine).size(), 1u);
}

// A comment resource that must not be carried over, because there is a Finder comment already or
// because its bytes are not valid UTF-8.
struct NoMigrationCase {
    friend void PrintTo(const NoMigrationCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    QByteArray resource;
    bool existingComment;
};

class FinderPaneNoMigrationTest : public FinderPaneTest,
                                  public ::testing::WithParamInterface<NoMigrationCase> { };

TEST_P(FinderPaneNoMigrationTest, LeavesTheFinderCommentAlone)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const NoMigrationCase &c = GetParam();
    const Path item = fileWithFork("old.txt", buildFork({ { "CEKI", { { c.resource } } } }));
    // Set before the store reads the item; afterwards the old note would already have been carried
    // over.
    if (c.existingComment)
        Files::setComment(item, QStringLiteral("kept"));
    test::LogCapture log;
    auto store = storeFor({ item });
    FinderAttributesController pane;
    pane.attach(*store);
    EXPECT_TRUE(log.matching(kMigrationLine).empty());
    // Without an existing comment there must be none afterwards, not an empty or partly decoded
    // one.
    EXPECT_EQ(Files::comment(item),
        c.existingComment ? std::optional<QString>(QStringLiteral("kept")) : std::nullopt);
    EXPECT_EQ(pane.commentsField()->text(), QLatin1String(c.existingComment ? "kept" : ""));
}

// In the second row the byte E9 announces two more bytes but a space follows, and FF does not
// occur in UTF-8. In the third, C3 announces one more byte and the text ends.
INSTANTIATE_TEST_SUITE_P(, FinderPaneNoMigrationTest,
    ::testing::Values(NoMigrationCase { "existingComment", "old note", true },
        NoMigrationCase { "invalidUtf8", QByteArray("caf\xE9 \xFF"), false },
        NoMigrationCase { "truncatedUtf8", QByteArray("caf\xC3"), false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FinderPaneTest, CommentResourceOfAFolderIsNotMigrated)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const QByteArray fork = buildFork({ { "CEKI", { { "folder note" } } } });
    const Path box = createFolder("box");
    // Attached by hand, and as the same attribute that a file's fork has, so the item being a
    // folder is the difference that counts.
    const auto set = ::setxattr(box.c_str(), kResourceFork, fork.constData(), fork.size(), 0);
    ASSERT_EQ(set, 0);
    FinderAttributesController pane;
    pane.redraw(stateFor({ box }));
    settle();
    EXPECT_EQ(Files::comment(box), std::nullopt);
}

// ---- Nothing to show

TEST_F(FinderPaneTest, NoDisplayedItemDrawsNothing)
{
    FinderAttributesController pane;
    // The pending lock leaves a checked box behind, which makes a later drawing noticeable.
    pane.redraw(stateFor({ plain }, { { EditableField::fileLocked, true } }));
    InfoWindowState gone = stateFor({ plain });
    // This state has no pending lock, so drawing it would clear the box and drawing an empty pane
    // would hide the rows. Both must stay as they were.
    gone.displayed = -1;
    pane.redraw(gone);
    EXPECT_TRUE(pane.lockedCheckbox()->isChecked());
    EXPECT_TRUE(plainRowsShown(pane));
}

TEST_F(FinderPaneTest, ItemThatHasGoneOffersNothingToEdit)
{
    // Removed before the state is made, so the pane gets an item that can't be read and has to
    // disable its controls.
    ASSERT_EQ(::unlink(plain.c_str()), 0);
    FinderAttributesController pane;
    pane.redraw(stateFor({ plain }));
    EXPECT_FALSE(plainRowsShown(pane));
    EXPECT_FALSE(pane.lockedCheckbox()->isEnabled());
    EXPECT_FALSE(pane.nameLockedCheckbox()->isEnabled());
    EXPECT_FALSE(pane.cloneButton()->isEnabled());
}

} // namespace
} // namespace tarnwell
