/*
 * Drives the info window's state through sequences of events and checks the paths, the displayed
 * index and the pending edits that result. The core is a table: a row lists events, one
 * parameterised test replays them on a fresh state through react(), and the helpers ahead of the
 * table build the paths, readings and events that rows share. The separate tests after it cover
 * what a row does not hold, namely the update stamp, the selection, the reading or failure shown
 * for the displayed item, and logging through a store. Initialized comes first in these sequences
 * because later events act on its list of paths.
 */
#include "app/info/infowindowstate.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowevents.h"
#include "core/store/applicationevents.h"
#include "core/store/executor.h"
#include "core/store/sharedevents.h"
#include "support/logcapture.h"

namespace tarnwell {
namespace {

using namespace info;
using Changes = QMap<EditableField, FieldValue>;

// Paths made here sit in /folder, so P("a.txt") is /folder/a.txt. The logging test spells out such
// a path in the message it expects, so the prefix can't change alone.
Path P(const char *name) { return Path(QByteArray("/folder/") + name); }
const Path A = P("a.txt"), B = P("b.txt"), C = P("c.txt");

// The extra 5 ns give the disk date a fraction, so a comparison cut to whole seconds can't pass
// for an exact one: DatesCompareToTheNanosecond edits the date to 6 ns and expects that edit to
// stay pending.
const Timestamp kDiskDate { std::chrono::seconds(1'600'000'000) + std::chrono::nanoseconds(5) };
const Timestamp kOtherDate { std::chrono::seconds(1'700'000'000) };

// The default reading that edits are compared with. Fields not set here keep their defaults, and
// rows depend on that: there is no creation date, so an edit of it can't match, and no type code,
// so an empty one does match. Filling in more fields here would change what those rows test.
ItemOnDisk plainFile()
{
    ItemOnDisk item;
    item.modified = kDiskDate;
    item.accessed = kDiskDate;
    item.owner = QStringLiteral("alice");
    item.group = QStringLiteral("staff");
    return item;
}

// With both codes on disk, an empty code is a real edit instead of a match, while "TEXT" and
// "ttxt" are the values that cancel an edit.
ItemOnDisk withCodes()
{
    ItemOnDisk item = plainFile();
    item.typeCode = QStringLiteral("TEXT");
    item.creatorCode = QStringLiteral("ttxt");
    return item;
}

// Lets events of different types share one vector behind a single pointer type. The events are
// const and shared, so copying a row copies pointers and leaves the events as they were.
template <class E, class... Args> EventPtr ev(Args &&...args)
{
    return std::make_shared<const E>(std::forward<Args>(args)...);
}

// Taking a Result lets a row pass an Error in place of an item to stand for a failed reading, as
// UnreadableItemKeepsEdits does with ENOENT.
EventPtr read(const Path &path, Result<ItemOnDisk> item = plainFile())
{
    return ev<DisplayedItemRead>(path, std::move(item));
}

// One scenario: the events to replay and the parts of the state expected after the last of them.
// The name also becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores, or GoogleTest refuses it.
struct ReducerRow {
    // GoogleTest finds this by argument-dependent lookup and prints the name; without it a failing
    // row would be shown as raw bytes.
    friend void PrintTo(const ReducerRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    std::vector<EventPtr> events;
    QList<Path> paths;
    // Index into paths of the displayed item, or -1 once every item has been trashed, in which
    // case paths still holds the old list.
    qsizetype displayed;
    Changes changes;
};

class InfoWindowReducerTest : public ::testing::TestWithParam<ReducerRow> { };

// The state is new for each row, so a row must include every event its result depends on. The
// stamp in lastUpdate is left out here, since a new state takes it from the clock.
TEST_P(InfoWindowReducerTest, EventsGiveState)
{
    InfoWindowState state;
    for (const EventPtr &event : GetParam().events)
        state.react(*event);
    EXPECT_EQ(state.paths, GetParam().paths);
    EXPECT_EQ(state.displayed, GetParam().displayed);
    EXPECT_EQ(state.changes, GetParam().changes);
}

// Has to follow A, B and C: globals in one source file are initialised in order, and above them
// this would copy paths not yet constructed.
const QList<Path> ABC { A, B, C };
EventPtr initABC() { return ev<Initialized>(ABC); }
EventPtr field(EditableField f, FieldValue v) { return ev<FieldUpdated>(f, std::move(v)); }
// The error doesn't replace the items: TrashWithErrorStillRemoves passes both and expects the
// listed item to leave the window all the same.
EventPtr trash(QList<Path> items, std::optional<Error> error = std::nullopt)
{
    return ev<ItemsTrashed>(std::move(items), std::move(error));
}

// An edit equal to the disk value is dropped, even if the reading comes later: invisible=false
// made first disappears when read(A) arrives, while hiddenExtension=true stays. The name needs no
// reading, as it is compared with the displayed path. An empty FieldValue is a value of its own,
// not the absence of an edit. Trashing keeps the index where it can: with C shown at 2, removing C
// leaves two paths and index 1; with A shown at 0, removing A leaves 0, which is now B.
INSTANTIATE_TEST_SUITE_P(Rows, InfoWindowReducerTest,
    ::testing::Values(
        ReducerRow { "InitializedKeepsFirstItemDisplayed", { initABC() }, ABC, 0, {} },
        ReducerRow { "CurrentNameStoresNothing", { initABC(), field(EditableField::name, "a.txt") },
            ABC, 0, {} },
        ReducerRow { "CurrentNameRemovesEarlierName",
            { initABC(), field(EditableField::name, "new.txt"),
                field(EditableField::name, "a.txt") },
            ABC, 0, {} },
        ReducerRow { "OtherNameIsPending", { initABC(), field(EditableField::name, "new.txt") },
            ABC, 0, { { EditableField::name, "new.txt" } } },
        ReducerRow { "EmptyAccessedIsAnEntry",
            { initABC(), read(A), field(EditableField::accessed, FieldValue()) }, ABC, 0,
            { { EditableField::accessed, FieldValue() } } },
        ReducerRow { "AccessedDateOnDiskRemovesEmptyEntry",
            { initABC(), read(A), field(EditableField::accessed, FieldValue()),
                field(EditableField::accessed, kDiskDate) },
            ABC, 0, {} },
        ReducerRow { "DatesCompareToTheNanosecond",
            { initABC(), read(A),
                field(EditableField::modified, kDiskDate + std::chrono::nanoseconds(1)) },
            ABC, 0, { { EditableField::modified, kDiskDate + std::chrono::nanoseconds(1) } } },
        ReducerRow { "NoCreationDateOnDiskNeverEqual",
            { initABC(), read(A), field(EditableField::created, kDiskDate) }, ABC, 0,
            { { EditableField::created, kDiskDate } } },
        ReducerRow { "IconAlwaysStored",
            { initABC(), read(A), field(EditableField::icon, QImage(2, 2, QImage::Format_ARGB32)) },
            ABC, 0, { { EditableField::icon, QImage(2, 2, QImage::Format_ARGB32) } } },
        ReducerRow { "TagsAlwaysStored",
            { initABC(), read(A), field(EditableField::tags, QList<FinderTag> {}) }, ABC, 0,
            { { EditableField::tags, QList<FinderTag> {} } } },
        ReducerRow { "EmptyTypeCodeOnItemWithoutStoresNothing",
            { initABC(), read(A), field(EditableField::typeCode, FieldValue()) }, ABC, 0, {} },
        ReducerRow { "EmptyTypeCodeOnItemWithCodeIsPending",
            { initABC(), read(A, withCodes()), field(EditableField::typeCode, FieldValue()) }, ABC,
            0, { { EditableField::typeCode, FieldValue() } } },
        ReducerRow { "ClonedCodesEqualToDiskRemoveBoth",
            { initABC(), read(A, withCodes()), field(EditableField::typeCode, "APPL"),
                ev<FieldsUpdated>(Changes { { EditableField::typeCode, "TEXT" },
                    { EditableField::creatorCode, "ttxt" } }) },
            ABC, 0, {} },
        ReducerRow { "FieldsComparedOneByOne",
            { initABC(), read(A, withCodes()),
                ev<FieldsUpdated>(Changes { { EditableField::typeCode, "TEXT" },
                    { EditableField::creatorCode, FieldValue() } }) },
            ABC, 0, { { EditableField::creatorCode, FieldValue() } } },
        ReducerRow { "OwnerOnDiskDropped",
            { initABC(), read(A), field(EditableField::owner, "bob"),
                field(EditableField::owner, "alice") },
            ABC, 0, {} },
        ReducerRow { "EditsMadeBeforeTheReadingDroppedWhenItArrives",
            { initABC(), field(EditableField::invisible, false),
                field(EditableField::hiddenExtension, true), read(A) },
            ABC, 0, { { EditableField::hiddenExtension, true } } },
        ReducerRow { "ReadingOfAnotherItemIgnored",
            { initABC(), read(B), field(EditableField::invisible, false) }, ABC, 0,
            { { EditableField::invisible, false } } },
        ReducerRow { "UnreadableItemKeepsEdits",
            { initABC(), read(A, Error::fromErrno(ENOENT)),
                field(EditableField::invisible, false) },
            ABC, 0, { { EditableField::invisible, false } } },
        ReducerRow { "ReadingBeforeAnApplyIsNotUsedAfterIt",
            { initABC(), read(A), field(EditableField::modified, kOtherDate), ev<ChangesApplied>(),
                field(EditableField::modified, kDiskDate) },
            ABC, 0, { { EditableField::modified, kDiskDate } } },
        ReducerRow { "StateResetClears",
            { initABC(), field(EditableField::name, "x"), ev<StateReset>() }, ABC, 0, {} },
        ReducerRow { "ChangesAppliedWithoutPathKeepsPaths",
            { initABC(), field(EditableField::invisible, true), ev<ChangesApplied>() }, ABC, 0,
            {} },
        ReducerRow { "ChangesAppliedReplacesDisplayed",
            { initABC(), ev<SelectedPathUpdated>(B), field(EditableField::name, "d.txt"),
                ev<ChangesApplied>(P("d.txt")) },
            { A, P("d.txt"), C }, 1, {} },
        ReducerRow { "ChangesFailedKeepsEdits",
            { initABC(), field(EditableField::name, "x"),
                ev<ChangesFailed>(Error { EEXIST, "File exists" }) },
            ABC, 0, { { EditableField::name, "x" } } },
        ReducerRow { "TrashingLastDisplayedShowsThePrevious",
            { initABC(), ev<SelectedPathUpdated>(C), trash({ C }) }, { A, B }, 1, {} },
        ReducerRow { "TrashingFirstKeepsIndex", { initABC(), trash({ A }) }, { B, C }, 0, {} },
        ReducerRow {
            "TrashingEveryItemEndsTheWindow", { initABC(), trash({ C, A, B }) }, ABC, -1, {} },
        ReducerRow { "TrashWithErrorStillRemoves",
            { initABC(), trash({ B }, Error { EACCES, "Permission denied" }) }, { A, C }, 0, {} },
        ReducerRow { "EditsSurviveTrashAndStandOverTheNextItem",
            { initABC(), field(EditableField::name, "x"), trash({ A }) }, { B, C }, 0,
            { { EditableField::name, "x" } } },
        ReducerRow { "SelectingUnknownPathKeepsDisplayedAndClears",
            { initABC(), ev<SelectedPathUpdated>(B), field(EditableField::name, "x"),
                ev<SelectedPathUpdated>(P("elsewhere")) },
            ABC, 1, {} },
        ReducerRow { "SelectingSameItemClearsEdits",
            { initABC(), field(EditableField::name, "x"), ev<SelectedPathUpdated>(A) }, ABC, 0,
            {} },
        ReducerRow { "RenameFromElsewhereFollowed",
            { initABC(), field(EditableField::name, "x"),
                ev<ApplicationEvents>(ApplicationEvents::itemsRenamed(
                    { { B, P("b2.txt") }, { P("other"), P("other2") } })) },
            { A, P("b2.txt"), C }, 0, { { EditableField::name, "x" } } },
        ReducerRow { "RenameAppliedTwiceChangesNothingMore",
            { initABC(), ev<ApplicationEvents>(ApplicationEvents::itemsRenamed({ { A, P("a2") } })),
                ev<ApplicationEvents>(ApplicationEvents::itemsRenamed({ { A, P("a2") } })) },
            { P("a2"), B, C }, 0, {} },
        ReducerRow { "MovesAreFollowedAndKeepEdits",
            { initABC(), field(EditableField::name, "x"),
                ev<ItemsMoved>(PathMap { { A, P("moved") }, { P("other"), P("other2") } }) },
            { P("moved"), B, C }, 0, { { EditableField::name, "x" } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InfoWindowState, NewStateIsEmptyAndStampedNow)
{
    // The stamp is bracketed by two clock readings with inclusive bounds, because a coarse clock
    // may give the same value more than once.
    const auto before = std::chrono::system_clock::now();
    const InfoWindowState state;
    EXPECT_TRUE(state.paths.isEmpty());
    EXPECT_EQ(state.displayed, 0);
    EXPECT_TRUE(state.changes.isEmpty());
    EXPECT_GE(state.lastUpdate, before);
    EXPECT_LE(state.lastUpdate, std::chrono::system_clock::now());
    // The index is 0 although there are no paths, so selectedItems() can't take a non-negative
    // index as proof that an item exists.
    EXPECT_TRUE(state.selectedItems().isEmpty());
}

// Edits and resets must leave the stamp alone, while a rename or an invalidation must raise it.
// The first stamp is taken after Initialized, so the test says nothing about whether that event
// moves it.
TEST(InfoWindowState, OnlyRenamesAndInvalidationMoveLastUpdate)
{
    InfoWindowState state;
    state.react(Initialized(ABC));
    auto stamp = state.lastUpdate;
    state.react(FieldUpdated(EditableField::name, "x"));
    state.react(StateReset());
    EXPECT_EQ(state.lastUpdate, stamp);

    // A rename of an item the window does not hold changes only the stamp.
    const InfoWindowState before = state;
    state.react(ApplicationEvents::itemsRenamed({ { P("other"), P("other2") } }));
    // Strictly greater: the stamp has to advance even when the event follows the previous one
    // within the clock's resolution.
    EXPECT_GT(state.lastUpdate, stamp);
    EXPECT_EQ(state.paths, before.paths);
    // Taken again so that the last check measures the invalidation alone and not the rename before
    // it.
    stamp = state.lastUpdate;
    state.react(InterfaceInvalidated());
    EXPECT_GT(state.lastUpdate, stamp);
}

// The reducer is a function of state and event: it reads no clock.
TEST(InfoWindowState, TheSameEventOnTheSameStateGivesTheSameStamp)
{
    InfoWindowState one;
    one.react(Initialized(ABC));
    // Copied, not built anew: two states constructed separately take their first stamps from the
    // clock at different moments and need not match.
    InfoWindowState other = one;
    for (InfoWindowState *state : { &one, &other }) {
        // Events are built separately for each state, so a stamp that came from the moment an
        // event was created could show up as a difference.
        state->react(InterfaceInvalidated());
        state->react(ApplicationEvents::itemsRenamed({ { P("other"), P("other2") } }));
    }
    EXPECT_EQ(one.lastUpdate, other.lastUpdate);
}

// Three paths are held, yet selecting B gives just { B }. Trashing all three sets the index to -1
// and keeps the paths, so the empty selection at the end has to come from the index, not from an
// empty list.
TEST(InfoWindowState, SelectionIsTheDisplayedItemOnly)
{
    InfoWindowState state;
    state.react(Initialized(ABC));
    state.react(SelectedPathUpdated(B));
    EXPECT_EQ(state.selectedItems(), QList<Path> { B });
    state.react(ItemsTrashed(ABC));
    EXPECT_TRUE(state.selectedItems().isEmpty());
}

// By the window's middleware: the reducer itself logs nothing.
TEST(InfoWindowState, FailuresAreLoggedOnce)
{
    test::LogCapture log;
    const auto executor = std::make_shared<ManualExecutor>();
    InfoWindowStore store(InfoWindowState(), executor);
    // Attached before the first event, so both failures below pass through it.
    logFailures(store);
    store.fire(Initialized(ABC));
    store.fire(ItemsTrashed({ A }, Error { EACCES, QStringLiteral("Permission denied") }));
    store.fire(ChangesFailed(Error { EEXIST, QStringLiteral("File exists") }));
    // The log is read only after this, once the work queued on the executor has run.
    executor->drain();
    const auto trashed = log.matching("failed to delete some items. error=Permission denied");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0].level, spdlog::level::err);
    // The path is b.txt, not a.txt: the failed trashing still removed A, which left B at index 0
    // as the displayed item when ChangesFailed came.
    EXPECT_EQ(
        log.matching("failed to apply changes. path=/folder/b.txt err=File exists").size(), 1u);
}

// A reading has two uses that end at different times: it is shown for the displayed item, and
// edits are compared with it. Applying changes ends the comparison but not the showing; selecting
// another item ends the showing too.
TEST(InfoWindowState, TheReadingShownIsTheDisplayedItemsAndFollowsItsRenames)
{
    InfoWindowState state;
    state.react(Initialized(ABC));
    state.react(DisplayedItemRead(A, plainFile()));
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_TRUE(state.displayedOnDisk());
    EXPECT_EQ(state.displayedOnDisk()->owner, QStringLiteral("alice"));

    // Renamed here or elsewhere, it is the same item: still shown while it is read again.
    state.react(ChangesApplied(P("a2.txt")));
    ASSERT_TRUE(state.displayedOnDisk());
    // The rename starts from a2.txt, the path that the apply has just set, so the reading stays
    // shown only if it moved to that path along with the item.
    state.react(ApplicationEvents::itemsRenamed({ { P("a2.txt"), P("a3.txt") } }));
    ASSERT_TRUE(state.displayedOnDisk());
    // Written over, it compares with nothing until then.
    state.react(FieldUpdated(EditableField::owner, QStringLiteral("alice")));
    EXPECT_TRUE(state.changes.contains(EditableField::owner));

    // Another item shows nothing of this one's.
    state.react(SelectedPathUpdated(B));
    // B has not been read, which is a third condition besides "read" and "failed": both accessors
    // come back empty.
    EXPECT_FALSE(state.displayedOnDisk());
    EXPECT_FALSE(state.displayedFailure());
}

// The latest result replaces the one before it, in both directions: the EACCES result hides the
// earlier values, and the next good reading clears the error.
TEST(InfoWindowState, AFailedReadingGivesItsReasonUntilTheItemCanBeReadAgain)
{
    InfoWindowState state;
    state.react(Initialized(ABC));
    state.react(DisplayedItemRead(A, plainFile()));
    state.react(DisplayedItemRead(A, Error::fromErrno(EACCES)));
    // The values read before are not shown as though they were this moment's.
    EXPECT_FALSE(state.displayedOnDisk());
    ASSERT_TRUE(state.displayedFailure());
    EXPECT_EQ(state.displayedFailure()->code, EACCES);
    state.react(DisplayedItemRead(A, plainFile()));
    EXPECT_TRUE(state.displayedOnDisk());
    EXPECT_FALSE(state.displayedFailure());
}

// Pins the numbers at both ends and at one point between, so a field inserted or reordered in a
// way that shifts 11 or 18 fails here. The values just outside the range, 0 and 19, give an empty
// optional instead of a field.
TEST(EditableField, RawValuesAreTagsOneToEighteen)
{
    EXPECT_EQ(editableFieldFromRawValue(1), EditableField::name);
    EXPECT_EQ(editableFieldFromRawValue(11), EditableField::accessed);
    EXPECT_EQ(editableFieldFromRawValue(18), EditableField::creatorCode);
    EXPECT_FALSE(editableFieldFromRawValue(0));
    EXPECT_FALSE(editableFieldFromRawValue(19));
    EXPECT_EQ(fieldName(EditableField::hiddenExtension), QStringLiteral("hiddenExtension"));
}

} // namespace
} // namespace tarnwell
