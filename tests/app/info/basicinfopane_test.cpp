/*
 * Checks what the pane draws for a window state and which edits its widgets fire. Some tests hand
 * redraw a state made of paths and pending changes; others attach the pane to a store, so that a
 * fired edit changes the state and comes back as a redraw. After an action they call settle before
 * reading the recorded fieldUpdates or the widgets, because the results arrive later. The size
 * tests also go through knownSizes, a cache shared by the whole process, so what they put there
 * has to be removed again.
 */
#include "app/info/basicinfopane.h"

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/info/infowindowevents.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/sizewalks.h"
#include "core/text/dates.h"
#include "core/fs/filesizeformatter.h"
#include "core/text/locale.h"
#include "core/fs/knownsizes.h"
#include "support/app/infopanefixture.h"
#include "support/app/recordinginfoservices.h"
#include "support/heldsizes.h"
#include "support/isolates.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

using namespace info;
using namespace std::chrono;
using Changes = QMap<EditableField, FieldValue>;

// Three different instants, so that a date drawn in or copied from the wrong field is noticed: the
// access date is 100 seconds after the modification date, and the pending one is far from both.
const Timestamp kModified { seconds(1'600'000'000) };
const Timestamp kAccessed { seconds(1'600'000'100) };
const Timestamp kPending { seconds(1'700'000'000) };

class BasicInfoPaneTest : public test::InfoPaneTest {
protected:
    void SetUp() override
    {
        InfoPaneTest::SetUp();
        // The dates are given in the order accessed, modified. The five bytes here and the three
        // of the other file make up the folder total of 8 that a size test expects.
        item = createFile("folder/a.txt", "hello", { kAccessed, kModified });
        other = createFile("folder/b.txt", "bye");
    }

    void TearDown() override
    {
        // The cache outlives the test, and a size left in it would be shown by a later test
        // without being computed. The last element still calls the helper named path, because the
        // loop variable of that name exists only in the body.
        for (const Path &path : { item, other, path("folder") })
            knownSizes().remove(path);
        InfoPaneTest::TearDown();
    }

    // Picks an entry as a user would. Setting the index from code does not make Qt emit activated,
    // which it keeps for user choices, so the signal is emitted by hand, and settle then lets its
    // effects arrive.
    void choose(QComboBox *popup, int index)
    {
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
        settle();
    }

    // Both hold the root only until SetUp puts the created files in their place.
    Path item { QByteArray("/") };
    Path other { QByteArray("/") };
};

// ---- Redraw

TEST_F(BasicInfoPaneTest, DrawsNameTitleKindAndLocationOfTheDisplayedItem)
{
    BasicInfoPane pane;
    QWidget window;
    // The pane is not placed inside the window here; it reaches the window whose title it sets
    // through this function.
    pane.window = [&window] { return &window; };
    // Drawing twice, the second time with the other item displayed, shows that a redraw replaces
    // what an earlier one left in the widgets.
    pane.redraw(stateFor({ other, item }, {}));
    InfoWindowState state = stateFor({ other, item });
    display(state, 1);
    pane.redraw(state);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("a.txt"));
    EXPECT_EQ(pane.nameField()->text(), QStringLiteral("a.txt"));
    // The checks ask isHidden, not isVisible: the pane itself is not shown in these tests, so
    // isVisible would be false for its children whether or not the pane hid them.
    EXPECT_TRUE(pane.nameModifiedMarker()->isHidden());
    EXPECT_FALSE(pane.kindLabel()->text().isEmpty());
    EXPECT_FALSE(pane.iconButton()->pixmap().isNull());
    // The location is the volume's name directly followed by the parent folder, with "Unknown"
    // where the file system gives no name. Asking for the name here keeps the test independent of
    // the machine's volumes.
    const auto volume = item.fileSystem()->volumeName(item);
    EXPECT_EQ(test::withoutIsolates(pane.locationField()->text()),
        volume.value_or(QStringLiteral("Unknown")) + path("folder").description());
}

TEST_F(BasicInfoPaneTest, RootFolderLocationIsItsVolumeAndASlash)
{
    // The root has no parent folder to print, so a volume named Disk would give "Disk/".
    const Path root = item.fileSystem()->rootPath();
    BasicInfoPane pane;
    pane.redraw(stateFor({ root }));
    EXPECT_EQ(test::withoutIsolates(pane.locationField()->text()),
        root.fileSystem()->volumeName(root).value_or(QStringLiteral("Unknown"))
            + QStringLiteral("/"));
}

TEST_F(BasicInfoPaneTest, NoDisplayedItemDrawsNothingAndLeavesTheTitle)
{
    BasicInfoPane pane;
    QWidget window;
    // A title set beforehand tells an untouched title from one that was cleared.
    window.setWindowTitle(QStringLiteral("before"));
    pane.window = [&window] { return &window; };
    InfoWindowState state = stateFor({ item });
    // An index of -1 means that no item is displayed, even though the state still lists one.
    state.displayed = -1;
    pane.redraw(state);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("before"));
    EXPECT_TRUE(pane.nameField()->text().isEmpty());
}

struct MarkerCase {
    friend void PrintTo(const MarkerCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    EditableField field;
    FieldValue value;
};

class BasicInfoPaneMarkerTest : public BasicInfoPaneTest,
                                public ::testing::WithParamInterface<MarkerCase> { };

TEST_P(BasicInfoPaneMarkerTest, APendingEditShowsOnlyItsOwnMarker)
{
    BasicInfoPane pane;
    pane.redraw(stateFor({ item }, { { GetParam().field, GetParam().value } }));
    const std::pair<EditableField, QLabel *> markers[] = {
        { EditableField::name, pane.nameModifiedMarker() },
        { EditableField::icon, pane.iconModifiedMarker() },
        { EditableField::created, pane.createdModifiedMarker() },
        { EditableField::modified, pane.modifiedModifiedMarker() },
        { EditableField::accessed, pane.accessedModifiedMarker() },
    };
    // With a pending name, for instance, the name marker must be showing and the other four
    // hidden.
    for (const auto &[field, marker] : markers)
        EXPECT_EQ(marker->isHidden(), field != GetParam().field) << fieldName(field).toStdString();
}

// The accessedNone row has an empty value, which is still a pending edit: the marker follows the
// presence of the field among the changes, not what its value holds.
INSTANTIATE_TEST_SUITE_P(, BasicInfoPaneMarkerTest,
    ::testing::Values(MarkerCase { "name", EditableField::name, "b.txt" },
        MarkerCase { "icon", EditableField::icon, QImage(1, 1, QImage::Format_ARGB32) },
        MarkerCase { "created", EditableField::created, kPending },
        MarkerCase { "modified", EditableField::modified, kPending },
        MarkerCase { "accessedNone", EditableField::accessed, FieldValue() }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BasicInfoPaneTest, PendingValuesAreShownBeforeTheDisk)
{
    BasicInfoPane pane;
    pane.redraw(stateFor({ item },
        { { EditableField::name, "b.txt" }, { EditableField::modified, kPending },
            { EditableField::accessed, FieldValue() } }));
    EXPECT_EQ(pane.nameField()->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(pane.modifiedField()->itemText(0), dates::string(kPending));
    EXPECT_EQ(pane.modifiedField()->currentIndex(), 0);
    // "No access date" pending: the disk date stays in view.
    EXPECT_EQ(pane.accessedField()->itemText(0), dates::string(kAccessed));
    // The copy choice offers the date as it would be after the pending edits, so it names
    // 1'700'000'000 and not the 1'600'000'000 still on disk.
    EXPECT_EQ(pane.accessedField()->itemText(3),
        QStringLiteral("Copy from Modified Date (") + dates::string(kPending)
            + QStringLiteral(")"));
}

TEST_F(BasicInfoPaneTest, CreationDateDrawnOrShownAsMissing)
{
    BasicInfoPane pane;
    // Read before the first redraw, this is the label without a date, which must still be there if
    // the file turns out to have no creation date.
    const QString before = pane.modifiedField()->itemText(3);
    pane.redraw(stateFor({ item }));
    // Whether a creation date is recorded depends on the file system the tests run on, so the disk
    // is asked and either outcome has its own checks.
    const auto disk = Files::dates(item);
    ASSERT_TRUE(disk);
    if (disk->creation) {
        EXPECT_TRUE(pane.createdField()->isEnabled());
        EXPECT_EQ(pane.createdField()->itemText(0), dates::string(*disk->creation));
        EXPECT_EQ(pane.modifiedField()->itemText(3),
            QStringLiteral("Copy from Creation Date (") + dates::string(*disk->creation)
                + QStringLiteral(")"));
    } else {
        EXPECT_FALSE(pane.createdField()->isEnabled());
        EXPECT_EQ(pane.createdField()->itemText(0), QStringLiteral("No Created Date"));
        EXPECT_EQ(pane.modifiedField()->itemText(3), before);
    }
}

TEST_F(BasicInfoPaneTest, ChoicesThisSystemCannotWriteAreOff)
{
    BasicInfoPane pane;
    pane.redraw(stateFor({ item }));
    // A combo box has no query for a single entry's state, so the flags are read from its model.
    const auto enabled = [](QComboBox *popup, int index) {
        return (popup->model()->flags(popup->model()->index(index, 0)) & Qt::ItemIsEnabled) != 0;
    };
    // A creation date cannot be set, so only its current value can be picked.
    EXPECT_TRUE(enabled(pane.createdField(), 0));
    // In these popups 2 is the current time, 3 copies the date of another field, 5 opens the sheet
    // to set a date and 6 the one to adjust it.
    for (int index : { 2, 3, 5, 6 }) {
        EXPECT_FALSE(enabled(pane.createdField(), index)) << index;
        EXPECT_TRUE(enabled(pane.modifiedField(), index)) << index;
        EXPECT_TRUE(enabled(pane.accessedField(), index)) << index;
    }
    EXPECT_FALSE(enabled(pane.accessedField(), 7)); // no access date
}

TEST_F(BasicInfoPaneTest, FarDatesAreShownAndCopiedExactly)
{
    // The expected text depends on language and time zone: at noon UTC, a zone twelve hours ahead
    // would already print June 14.
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QStringLiteral("UTC"));
    // 13 June 2300, 12:00:00.123456789 UTC; ext4 keeps dates to 2446.
    const struct timespec far = { 10'427'918'400, 123'456'789 };
    const Path farItem = createFile("folder/far.txt");
    // utimensat takes the access time first and the modification time second, so the far date
    // becomes the modification date.
    const struct timespec times[2] = { { 1'600'000'000, 0 }, far };
    ASSERT_EQ(::utimensat(AT_FDCWD, farItem.c_str(), times, 0), 0);
    struct stat st { };
    ASSERT_EQ(::stat(farItem.c_str(), &st), 0);
    // A file system with a smaller date range may store another date without reporting an error,
    // so the date is read back before anything is expected of the pane.
    if (st.st_mtim.tv_sec != far.tv_sec)
        GTEST_SKIP() << "the build tree's file system keeps no date in 2300";
    auto store = storeFor({ farItem });
    BasicInfoPane pane;
    pane.attach(*store);
    EXPECT_TRUE(pane.modifiedField()->itemText(0).startsWith(QStringLiteral("Jun 13, 2300,")))
        << qPrintable(pane.modifiedField()->itemText(0));
    EXPECT_TRUE(pane.accessedField()->itemText(3).contains(QStringLiteral("Jun 13, 2300,")))
        << qPrintable(pane.accessedField()->itemText(3));
    choose(pane.accessedField(), 3);
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::accessed);
    // The value must match to the nanosecond, which a copy made from the displayed text could not
    // do. The date is also about 1.04e19 nanoseconds after 1970, beyond the 9.22e18 that a signed
    // 64-bit count can hold, so no step may pass it through one.
    EXPECT_EQ(fieldUpdates[0].value, FieldValue(timestampFrom(far)));
}

// ---- User actions

struct DateChoiceCase {
    friend void PrintTo(const DateChoiceCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    int index;
    // The test looks at these three in order: no edit at all, then an edit with an empty value,
    // then an edit with exactly this date. If none applies, the date fired must be the current
    // time.
    bool fires;
    bool emptyValue;
    std::optional<Timestamp> date; // the date fired, when it is a fixed one
};

class BasicInfoPaneDateChoiceTest : public BasicInfoPaneTest,
                                    public ::testing::WithParamInterface<DateChoiceCase> { };

TEST_P(BasicInfoPaneDateChoiceTest, AccessedPopupChoiceFiresItsEdit)
{
    const DateChoiceCase &c = GetParam();
    auto store = storeFor({ item });
    BasicInfoPane pane;
    pane.attach(*store);
    // Taken before the choice, so it is a lower bound for the date that "now" fires; the exact
    // value cannot be known.
    const Timestamp before = time_point_cast<nanoseconds>(system_clock::now());
    choose(pane.accessedField(), c.index);
    if (!c.fires) {
        EXPECT_TRUE(fieldUpdates.empty());
        return;
    }
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::accessed);
    if (c.emptyValue) {
        EXPECT_TRUE(fieldUpdates[0].value.isEmpty());
    } else if (c.date) {
        EXPECT_EQ(fieldUpdates[0].value, FieldValue(*c.date));
    } else {
        ASSERT_TRUE(fieldUpdates[0].value.toDate());
        EXPECT_GE(*fieldUpdates[0].value.toDate(), before);
    }
    // The marker appears because the fired edit went through the store and came back as a redraw.
    EXPECT_FALSE(pane.accessedModifiedMarker()->isHidden());
}

// Entry 7 is drawn as disabled, yet its row still fires: choose sets the index and emits the
// signal itself, which the disabled flag does not prevent.
INSTANTIATE_TEST_SUITE_P(, BasicInfoPaneDateChoiceTest,
    ::testing::Values(DateChoiceCase { "current", 0, false, false, {} },
        DateChoiceCase { "now", 2, true, false, {} },
        DateChoiceCase { "copyModified", 3, true, false, kModified },
        DateChoiceCase { "none", 7, true, true, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BasicInfoPaneTest, SetAndAdjustOpenTheirSheets)
{
    // Takes the place of the real services while in scope, so requests for sheets are recorded for
    // the checks below.
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    QWidget window;
    store->fire(WindowLoaded(&window));
    BasicInfoPane pane;
    pane.attach(*store);
    choose(pane.modifiedField(), 5);
    choose(pane.modifiedField(), 6);
    ASSERT_EQ(services->sheets.size(), 2u);
    EXPECT_FALSE(services->sheets[0].adjuster);
    EXPECT_EQ(services->sheets[0].field, EditableField::modified);
    EXPECT_TRUE(services->sheets[1].adjuster);
    // Opening a sheet is not yet an edit, so nothing may have been fired for the field.
    EXPECT_TRUE(fieldUpdates.empty());
}

TEST_F(BasicInfoPaneTest, EndingTheNameEditFiresTheTextWhichTheDiskNameCancels)
{
    auto store = storeFor({ item });
    BasicInfoPane pane;
    pane.attach(*store);
    pane.nameField()->setText(QStringLiteral("c.txt"));
    // Setting the text from code does not emit editingFinished, so the end of the edit is
    // signalled by hand.
    Q_EMIT pane.nameField()->editingFinished();
    settle();
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::name);
    EXPECT_EQ(fieldUpdates[0].value, FieldValue("c.txt"));
    EXPECT_FALSE(pane.nameModifiedMarker()->isHidden());

    pane.nameField()->setText(QStringLiteral("a.txt"));
    Q_EMIT pane.nameField()->editingFinished();
    settle();
    // The pane fires the text even when it equals the name on disk. The pending change goes away
    // in the store's state, which drops an edit that would alter nothing.
    EXPECT_EQ(fieldUpdates.back().value, FieldValue("a.txt"));
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_TRUE(pane.nameModifiedMarker()->isHidden());
}

// ---- Total size

TEST_F(BasicInfoPaneTest, SizeIsComputedOffTheGuiThreadAndCached)
{
    const Path folder = path("folder");
    BasicInfoPane pane;
    pane.redraw(stateFor({ folder }));
    // Read before settle, while the size cannot have arrived yet; this shows that redraw returns
    // without waiting for it.
    EXPECT_EQ(pane.totalSizeField()->text(), QStringLiteral("Calculating..."));
    settle();
    const auto cached = knownSizes().value(folder);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->actual, 8); // "hello" and "bye"
    EXPECT_EQ(pane.totalSizeField()->text(), FileSizeFormatter().string(*cached));
}

TEST_F(BasicInfoPaneTest, CachedSizeIsShownWithoutComputing)
{
    const auto held = test::HeldSizes::make();
    const Path folder = held->path(at("folder"));
    // A size the folder cannot really have, since its files hold 8 bytes, so seeing it proves that
    // it came from the cache.
    const FileSize fake { 12345, 4096 };
    knownSizes().setValue(folder, fake);
    BasicInfoPane pane;
    pane.redraw(stateFor({ folder }));
    EXPECT_EQ(pane.totalSizeField()->text(), FileSizeFormatter().string(fake));
    settle();
    EXPECT_EQ(held->begun(folder), 0);
    EXPECT_EQ(knownSizes().value(folder), fake);
    // TearDown removes only the fixture's own paths, and this one was made by the held sizes.
    knownSizes().remove(folder);
}

TEST_F(BasicInfoPaneTest, AFolderIsWalkedOnceWhileShownAndItsWalkStopsWhenAnotherItemIs)
{
    const auto held = test::HeldSizes::make();
    const Path folder = held->path(at("folder"));
    auto store = storeFor({ folder, item });
    BasicInfoPane pane;
    pane.attach(*store);
    // Waits until the walk has really begun; otherwise the events below could come before it and
    // the count would say nothing about repeated walks.
    TW_TRY_COMPARE(held->running(folder), 1);
    // Every event redraws the pane; none walks the folder again.
    for (bool on : { true, false, true })
        store->fire(FieldUpdated(EditableField::invisible, on));
    // The executor is drained on both sides of the event loop, because work finished in the pool
    // can post events and handling them can queue more for the executor.
    executor->drain();
    workPool().waitForDone();
    QCoreApplication::processEvents();
    executor->drain();
    EXPECT_EQ(held->begun(folder), 1);
    // The walk is still held, so there is no total to show yet.
    EXPECT_EQ(pane.totalSizeField()->text(), QStringLiteral("Calculating..."));

    // Nobody shows the folder any more: its walk stops and leaves nothing behind.
    store->fire(SelectedPathUpdated(item));
    settle();
    EXPECT_EQ(held->stopped(folder), 1);
    // A stopped walk has only a partial sum, and caching it would make the folder show a wrong
    // size from then on.
    EXPECT_FALSE(knownSizes().value(folder));
    // A plain file needs no walk: its size comes straight from its attributes.
    EXPECT_EQ(pane.totalSizeField()->text(),
        FileSizeFormatter().string(item.fileSystem()->basicAttributes(item)->totalSize()));
}

TEST_F(BasicInfoPaneTest, AnItemThatCannotBeReadShowsNoSizeAndWalksNothing)
{
    const Path gone = path("folder/gone");
    BasicInfoPane pane;
    pane.redraw(stateFor({ gone }));
    settle();
    EXPECT_TRUE(pane.totalSizeField()->text().isEmpty());
    // The walks are shared by the whole process, so this also requires that earlier tests left
    // none running.
    EXPECT_EQ(SizeWalks::shared().walking(), 0u);
    EXPECT_FALSE(knownSizes().value(gone));
}

} // namespace
} // namespace tarnwell
