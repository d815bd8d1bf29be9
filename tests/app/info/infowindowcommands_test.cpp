/*
 * Checks, against real files, how pending edits are applied, and how commands fired at a store
 * open date sheets, clone type and creator codes, and copy attribute text. Tests of writing and of
 * attribute text mostly call applyChanges and attributeText directly and then read the file system
 * again. Tests of commands fire events at a store, run the queued work with settle, and then look
 * at the events a middleware recorded or at the recording services. Settling has to come between
 * firing and asserting, because results arrive through the executor. The failure tables share one
 * rule: an apply that fails leaves the item as it was.
 */
#include "app/info/infowindowcommands.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <QTest>
#include <QThreadPool>

#include "app/info/infowindowevents.h"
#include "core/fs/filesystem.h"
#include "core/fs/finderinfo.h"
#include "core/store/executor.h"
#include "core/text/dates.h"
#include "core/fs/filesizeformatter.h"
#include "core/text/locale.h"
#include "core/util/background.h"
#include "core/fs/knownsizes.h"
#include "support/app/recordinginfoservices.h"
#include "support/app/settle.h"
#include "support/finderinfobytes.h"
#include "support/locking.h"
#include "support/logcapture.h"
#include "support/resourceforkbytes.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using namespace info;
using namespace std::chrono;
using Changes = QMap<EditableField, FieldValue>;
using test::versionFork;

// Some tests set and read these attributes with raw system calls, so their bytes are checked
// independently of the attribute classes.
constexpr char kFinderInfo[] = "user.com.apple.FinderInfo";
constexpr char kResourceFork[] = "user.com.apple.ResourceFork";

// The odd 123 nanoseconds matter: a rollback that restored the date in whole seconds would not
// compare equal to this value.
const Timestamp kModified { seconds(1'600'000'000) + nanoseconds(123) };
const Timestamp kAccessed { seconds(1'600'000'100) };
const Timestamp kNewDate { seconds(1'700'000'000) };

using test::settle;

// Gives each test a five-byte file with known dates, and lists that collect the events its store
// reduces. Tests index into those lists, so the order in which events are settled matters.
class InfoCommandsTest : public test::TempDir {
protected:
    // The base class is set up first because createFile works inside its directory. The item's
    // path exists from here on.
    void SetUp() override
    {
        TempDir::SetUp();
        item = createFile("folder/a.txt", "hello", { kAccessed, kModified });
    }

    // The attributes are used without a check, so the path must name a readable item. Tests that
    // may have moved the file assert that it exists first.
    Timestamp modifiedOf(const Path &path) const
    {
        return path.fileSystem()->basicAttributes(path)->lastModifiedDate();
    }

    // A store showing `paths`, recording every event it reduces.
    std::unique_ptr<InfoWindowStore> storeFor(QList<Path> paths)
    {
        // The middleware captures this, so the store must not outlive the fixture. It is added
        // before Initialized is fired, so events caused by the first load are recorded too.
        auto store = std::make_unique<InfoWindowStore>(InfoWindowState(), executor);
        store->addMiddleware([this](const Event &event, const InfoWindowState &) {
            if (const auto *e = event.as<FieldUpdated>())
                fieldUpdates.push_back(*e);
            if (const auto *e = event.as<FieldsUpdated>())
                fieldsUpdates.push_back(*e);
            if (const auto *e = event.as<ChangesApplied>())
                applied.push_back(*e);
            if (const auto *e = event.as<ChangesFailed>())
                failed.push_back(*e);
            if (event.as<InterfaceInvalidated>())
                ++invalidations;
        });
        store->fire(Initialized(std::move(paths)));
        // Loading is finished here, so a test starts from a store that already shows its paths.
        settle(*executor);
        return store;
    }

    // A placeholder until SetUp creates the file.
    Path item { QByteArray("/") };
    // Shared by the stores and by settle, which runs the work queued on it.
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::vector<FieldUpdated> fieldUpdates;
    std::vector<FieldsUpdated> fieldsUpdates;
    std::vector<ChangesApplied> applied;
    std::vector<ChangesFailed> failed;
    int invalidations = 0;
};

// ---- Apply

TEST_F(InfoCommandsTest, ApplyWritesBasicThenFinderThenRenames)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Changes is a QMap, sorted by key, so the order written in these braces says nothing about
    // the order in which the edits are applied.
    const auto result = applyChanges(item,
        { { EditableField::name, "b.txt" }, { EditableField::invisible, true },
            { EditableField::modified, kNewDate }, { EditableField::typeCode, "TEXT" } });
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    // Success has two layers: the result is ok, and its value holds a path if the item was
    // renamed.
    ASSERT_TRUE(result.value());
    EXPECT_EQ(*result.value(), path("folder/b.txt"));
    EXPECT_FALSE(item.fileSystem()->exists(item));
    // Attributes are read through the new path from here on, since the old one no longer names
    // anything.
    const Path renamed = *result.value();
    const auto basic = renamed.fileSystem()->basicAttributes(renamed);
    const auto finder = renamed.fileSystem()->finderAttributes(renamed);
    EXPECT_TRUE(basic->isInvisible());
    EXPECT_EQ(basic->lastModifiedDate(), kNewDate);
    EXPECT_EQ(finder->typeCode(), QStringLiteral("TEXT"));
    EXPECT_EQ(readFile("folder/b.txt"), "hello");
}

TEST_F(InfoCommandsTest, ApplyWithoutRenameKeepsThePath)
{
    const auto result = applyChanges(item, { { EditableField::modified, kNewDate } });
    ASSERT_TRUE(result.ok());
    // Ok with an empty value means that the item is still where it was.
    EXPECT_FALSE(result.value());
    EXPECT_EQ(modifiedOf(item), kNewDate);
}

// One apply that must fail. The edits come from a function, so values such as images and tags are
// built while the test runs, not when the table is registered.
struct FailureRow {
    friend void PrintTo(const FailureRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // Pending edits beside a new modification date, which must not stay written.
    std::function<Changes(test::TempDir &)> changes;
    // The errno value expected in the error.
    int code;
    const char *logged; // a log line the failure writes, or null
};

class ApplyFailureTest : public InfoCommandsTest,
                         public ::testing::WithParamInterface<FailureRow> { };

// Each row's bad edit is joined by two good ones, a date and the invisible flag, so there is
// something to undo if they were written before the failure.
TEST_P(ApplyFailureTest, NothingStaysWritten)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Has to exist before the apply, or the lines it writes would be missed.
    test::LogCapture log;
    createFile("folder/taken.txt", "keep me");
    Changes changes = GetParam().changes(*this);
    // No row uses these two fields itself, so the inserts replace none of the row's edits.
    changes.insert(EditableField::modified, kNewDate);
    changes.insert(EditableField::invisible, true);
    // Starting from known codes lets the rollback be compared byte for byte. Setting an extended
    // attribute does not touch the modification date, so kModified still holds.
    const QByteArray infoBefore = test::finderInfoBytes("TEXTttxt");
    ASSERT_EQ(
        ::setxattr(item.c_str(), kFinderInfo, infoBefore.constData(), infoBefore.size(), 0), 0);

    const auto result = applyChanges(item, changes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, GetParam().code) << result.error().message.toStdString();
    ASSERT_TRUE(item.fileSystem()->exists(item));
    EXPECT_EQ(modifiedOf(item), kModified);
    EXPECT_FALSE(item.fileSystem()->basicAttributes(item)->isInvisible());
    char buffer[64];
    // On failure getxattr returns -1, and QByteArray would take a negative size as a request to
    // measure the string in an unset buffer. Clamped to 0, it gives an empty array and a plain
    // mismatch.
    const ssize_t size = ::getxattr(item.c_str(), kFinderInfo, buffer, sizeof buffer);
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(size, 0))), infoBefore);
    EXPECT_EQ(readFile("folder/taken.txt"), "keep me");
    if (GetParam().logged) {
        EXPECT_EQ(log.matching(GetParam().logged).size(), 1u);
    }
    // The undo itself must also succeed, not just be attempted.
    EXPECT_TRUE(log.matching("failed to rollback").empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ApplyFailureTest,
    ::testing::Values(FailureRow { "RenameOntoExistingItem",
                          [](test::TempDir &) {
                              // The type code changes along with the name, so the earlier bytes,
                              // with TEXT in them, must be back after the rename is refused.
                              return Changes { { EditableField::name, "taken.txt" },
                                  { EditableField::typeCode, "APPL" } };
                          },
                          EEXIST, "unable to rename file. path=" },
        FailureRow { "NameThatNamesNoItem",
            [](test::TempDir &) {
                // A slash would make this a path of two parts, so it cannot be the name of one
                // item.
                return Changes { { EditableField::name, "a/b" } };
            },
            EINVAL, "unable to rename file. path=" },
        FailureRow { "FinderWriteRefusedAfterBasicWrite",
            [](test::TempDir &) {
                return Changes { { EditableField::tags,
                    QList<FinderTag> { { QStringLiteral("Work"), std::nullopt } } } };
            },
            ENOTSUP, nullptr },
        FailureRow { "CreationDateCannotBeSet",
            [](test::TempDir &) {
                return Changes { { EditableField::created, kNewDate } };
            },
            ENOTSUP, nullptr },
        FailureRow { "AccessDateCannotBeRemoved",
            [](test::TempDir &) {
                // An empty value asks for the field to be removed, which an access date does not
                // allow.
                return Changes { { EditableField::accessed, FieldValue() } };
            },
            ENOTSUP, nullptr },
        FailureRow { "IconCannotBeSet",
            [](test::TempDir &) {
                return Changes { { EditableField::icon, QImage(1, 1, QImage::Format_RGB32) } };
            },
            ENOTSUP, nullptr },
        FailureRow { "OwnerIsNotChangedHere",
            [](test::TempDir &) {
                // A field that applyChanges has no case for is an error, not something to skip:
                // the date and flag beside it must not stay written either.
                return Changes { { EditableField::owner, "nobody" } };
            },
            ENOTSUP, "unhandled update. item=" },
        FailureRow { "ValueOfAnotherKind",
            [](test::TempDir &) {
                // Text given to a field of another kind is EINVAL, which sets it apart from the
                // ENOTSUP of a field that cannot be written.
                return Changes { { EditableField::stationary, "yes" } };
            },
            EINVAL, nullptr }),
    [](const auto &info) { return std::string(info.param.name); });

// One apply around the immutable flag, with the state of the lock before and after it.
struct LockRow {
    friend void PrintTo(const LockRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    bool lockedBefore;
    Changes changes; // beside a new modification date and the invisible flag
    int code; // 0: the apply succeeds
    const char *at; // where the item is afterwards
    bool lockedAfter;
};

class ApplyLockTest : public InfoCommandsTest, public ::testing::WithParamInterface<LockRow> { };

// A locked item refuses every other write and its rename: an apply that locks or unlocks
// it must still write the rest, and a failed one must leave it as it was, lock included.
TEST_P(ApplyLockTest, WritesAroundTheLock)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Setting the immutable flag needs a privilege and support from the file system, so this is
    // tried out at run time.
    if (!test::canLock(item.native()))
        GTEST_SKIP() << "locking needs CAP_LINUX_IMMUTABLE and a file system with inode flags";
    const LockRow &row = GetParam();
    createFile("folder/taken.txt", "keep me");
    const Path renamed = path("folder/b.txt");
    // The item can end up locked under either name. An immutable file cannot be unlinked, so a
    // flag left behind would get in the way of removing the temporary directory.
    const test::ImmutableGuard guard { item.native() };
    const test::ImmutableGuard renamedGuard { renamed.native() };
    if (row.lockedBefore) {
        ASSERT_TRUE(test::lock(item.native()));
    }
    // Copied because the row is const and shared by the whole table.
    Changes changes = row.changes;
    changes.insert(EditableField::modified, kNewDate);
    changes.insert(EditableField::invisible, true);

    const auto result = applyChanges(item, changes);
    EXPECT_EQ(result.ok() ? 0 : result.error().code, row.code)
        << (result.ok() ? std::string() : result.error().message.toStdString());
    const Path at = path(row.at);
    ASSERT_TRUE(at.fileSystem()->exists(at));
    EXPECT_EQ(test::isImmutable(at.native()), row.lockedAfter);
    // The date and the flag are expected to go together: both written on success, neither on
    // failure.
    const bool written = row.code == 0;
    EXPECT_EQ(modifiedOf(at), written ? kNewDate : kModified);
    EXPECT_EQ(at.fileSystem()->basicAttributes(at)->isInvisible(), written);
    EXPECT_EQ(readFile("folder/taken.txt"), "keep me");
}

// Linux refuses to write or rename an immutable file, so a lock has to be set after the rename and
// cleared before the first write. In UnlockAndRenameOntoExistingItem the file starts locked, the
// rename ends in EEXIST, and the lock must be back afterwards. RenameOfALockedItem does not ask
// for an unlock, so it gets EPERM and stays locked.
INSTANTIATE_TEST_SUITE_P(Rows, ApplyLockTest,
    ::testing::Values(LockRow { "LockAndRename", false,
                          { { EditableField::fileLocked, true }, { EditableField::name, "b.txt" } },
                          0, "folder/b.txt", true },
        LockRow { "UnlockAndRename", true,
            { { EditableField::fileLocked, false }, { EditableField::name, "b.txt" } }, 0,
            "folder/b.txt", false },
        LockRow { "UnlockAndSetFlags", true, { { EditableField::fileLocked, false } }, 0,
            "folder/a.txt", false },
        LockRow { "LockAndRenameOntoExistingItem", false,
            { { EditableField::fileLocked, true }, { EditableField::name, "taken.txt" } }, EEXIST,
            "folder/a.txt", false },
        LockRow { "UnlockAndRenameOntoExistingItem", true,
            { { EditableField::fileLocked, false }, { EditableField::name, "taken.txt" } }, EEXIST,
            "folder/a.txt", true },
        LockRow { "RenameOfALockedItem", true, { { EditableField::name, "b.txt" } }, EPERM,
            "folder/a.txt", true }),
    [](const auto &info) { return std::string(info.param.name); });

// One rename of a hidden file that is made visible in the same apply.
struct DotNameRow {
    friend void PrintTo(const DotNameRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *newName;
    int code; // 0: the apply succeeds
    const char *at; // where the item is afterwards
    bool invisibleAfter;
};

class ApplyDotNameTest : public InfoCommandsTest,
                         public ::testing::WithParamInterface<DotNameRow> { };

// A dot name keeps an item invisible: made visible together with a rename that takes the
// dot away, it is visible once renamed.
TEST_P(ApplyDotNameTest, MadeVisibleWithItsRename)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const DotNameRow &row = GetParam();
    createFile("folder/taken.txt", "keep me");
    // Given the same dates as the fixture's item, so kModified again shows that nothing was
    // written.
    const Path hidden = createFile("folder/.hidden", "secret", { kAccessed, kModified });
    const auto result = applyChanges(hidden,
        { { EditableField::invisible, false }, { EditableField::modified, kNewDate },
            { EditableField::name, row.newName } });
    EXPECT_EQ(result.ok() ? 0 : result.error().code, row.code)
        << (result.ok() ? std::string() : result.error().message.toStdString());
    const Path at = path(row.at);
    ASSERT_TRUE(at.fileSystem()->exists(at));
    EXPECT_EQ(at.fileSystem()->basicAttributes(at)->isInvisible(), row.invisibleAfter);
    EXPECT_EQ(modifiedOf(at), row.code == 0 ? kNewDate : kModified);
    // The content proves which file is at this path, as the target of the failing rename also
    // exists.
    EXPECT_EQ(readFile(row.at), "secret");
    EXPECT_EQ(readFile("folder/taken.txt"), "keep me");
}

// The new name decides whether visibility can be granted. "shown" has no dot, so the item becomes
// visible; ".other" would still be hidden, so the request is refused with ENOTSUP and even the
// rename does not happen.
INSTANTIATE_TEST_SUITE_P(Rows, ApplyDotNameTest,
    ::testing::Values(DotNameRow { "RenamedWithoutTheDot", "shown", 0, "folder/shown", false },
        DotNameRow { "RenamedKeepingADot", ".other", ENOTSUP, "folder/.hidden", true },
        DotNameRow { "RenamedOntoAnExistingItem", "taken.txt", EEXIST, "folder/.hidden", true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InfoCommandsTest, ALockRefusedAfterTheRenameTakesTheRenameBack)
{
    // A link cannot be locked; that is only found out once it has its new name.
    const Path link = createSymlink("folder/link", "a.txt");
    test::LogCapture log;
    const auto result = applyChanges(
        link, { { EditableField::fileLocked, true }, { EditableField::name, "renamed" } });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENOTSUP);
    // Both names are checked: the old one must be back and the new one gone.
    EXPECT_TRUE(link.fileSystem()->exists(link));
    EXPECT_FALSE(link.fileSystem()->exists(path("folder/renamed")));
    EXPECT_EQ(readFile("folder/a.txt"), "hello");
    EXPECT_TRUE(log.matching("failed to rollback").empty());
}

// The path is never created, so the apply must report ENOENT and not make a file.
TEST_F(InfoCommandsTest, ApplyToVanishedItemFails)
{
    const auto result
        = applyChanges(path("folder/gone.txt"), { { EditableField::invisible, true } });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENOENT);
}

TEST_F(InfoCommandsTest, AcceptChangesReportsToTheStore)
{
    auto store = storeFor({ item });
    // This is a pending edit in the store's state; the disk is untouched until AcceptChanges.
    store->fire(FieldUpdated(EditableField::name, "renamed.txt"));
    bool finished = false;
    bool succeeded = false;
    // The callback writes to locals by reference, so the work is settled before they go out of
    // scope. Two flags tell a callback that reported failure from one that was never called.
    store->fire(AcceptChanges([&](bool ok) {
        finished = true;
        succeeded = ok;
    }));
    settle(*executor);
    ASSERT_EQ(applied.size(), 1u);
    // The path in the event is what moves the store on to the renamed item, as its state shows
    // below.
    EXPECT_EQ(applied[0].replacementPath, path("folder/renamed.txt"));
    EXPECT_TRUE(store->state().changes.isEmpty());
    EXPECT_EQ(store->state().paths, QList<Path> { path("folder/renamed.txt") });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(succeeded);
}

TEST_F(InfoCommandsTest, FailedAcceptKeepsEdits)
{
    createFile("folder/taken.txt");
    auto store = storeFor({ item });
    store->fire(FieldUpdated(EditableField::name, "taken.txt"));
    // Starts as true, so a callback that never runs fails the test too.
    bool succeeded = true;
    store->fire(AcceptChanges([&](bool ok) { succeeded = ok; }));
    settle(*executor);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error.code, EEXIST);
    EXPECT_FALSE(succeeded);
    // After a failure the edit is still pending and the path is unchanged, so the same edits can
    // be corrected and accepted again.
    EXPECT_EQ(store->state().changes, (Changes { { EditableField::name, "taken.txt" } }));
    EXPECT_EQ(store->state().paths, QList<Path> { item });
}

TEST_F(InfoCommandsTest, FollowedReadingDropsEditsEqualToDisk)
{
    auto store = storeFor({ item });
    const Remover stop = followDisplayedItem(*store);
    // The first edit equals the date on disk and is dropped by the reading; the second differs
    // from the visible file and is kept.
    store->fire(FieldUpdated(EditableField::modified, kModified));
    store->fire(FieldUpdated(EditableField::invisible, true));
    settle(*executor);
    EXPECT_EQ(store->state().changes, (Changes { { EditableField::invisible, true } }));
    // Ends the following while the store still exists.
    stop();
}

// ---- Dates

struct DateSheetRow {
    friend void PrintTo(const DateSheetRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    EditableField field;
    // What the event asks for; the next field is the kind of sheet expected in answer.
    bool adjust;
    bool adjuster;
    // Compared for adjuster sheets alone; for pickers the field is compared instead.
    std::optional<TimestampType> type;
    std::optional<Timestamp> start;
};

class UpdateDateTest : public InfoCommandsTest,
                       public ::testing::WithParamInterface<DateSheetRow> { };

// Follows one sheet from the event that opens it to the edit it leaves in the store.
TEST_P(UpdateDateTest, OpensTheSheetWithTheDateOnDisk)
{
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    QWidget window;
    store->fire(WindowLoaded(&window));
    store->fire(UpdateDate(GetParam().field, GetParam().adjust));
    settle(*executor);
    ASSERT_EQ(services->sheets.size(), 1u);
    const auto &sheet = services->sheets[0];
    EXPECT_EQ(sheet.adjuster, GetParam().adjuster);
    // The window handed over by WindowLoaded is the one the sheet must be attached to.
    EXPECT_EQ(sheet.parent, &window);
    EXPECT_EQ(sheet.start, GetParam().start);
    if (GetParam().adjuster)
        EXPECT_EQ(sheet.type, GetParam().type);
    else
        EXPECT_EQ(sheet.field, GetParam().field);

    // A cancel redraws; a date becomes a pending edit.
    sheet.callback(std::nullopt);
    settle(*executor);
    EXPECT_EQ(invalidations, 1);
    EXPECT_TRUE(store->state().changes.isEmpty());
    // The same callback is used again after the cancel, so a cancel must not use it up.
    sheet.callback(kNewDate);
    settle(*executor);
    EXPECT_EQ(store->state().changes, (Changes { { GetParam().field, kNewDate } }));
}

// The access and modification dates of the file differ by about 100 seconds, so a sheet opened
// with the wrong one is noticed.
INSTANTIATE_TEST_SUITE_P(Rows, UpdateDateTest,
    ::testing::Values(DateSheetRow { "AccessedPicker", EditableField::accessed, false, false,
                          std::nullopt, kAccessed },
        DateSheetRow { "AccessedAdjuster", EditableField::accessed, true, true,
            TimestampType::Accessed, kAccessed },
        DateSheetRow {
            "ModifiedPicker", EditableField::modified, false, false, std::nullopt, kModified },
        DateSheetRow { "ModifiedAdjuster", EditableField::modified, true, true,
            TimestampType::Modified, kModified }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InfoCommandsTest, CreationDateSheetOnlyWhereTheItemHasOne)
{
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    // Not every file system records a creation date, so the item itself is asked which branch
    // applies.
    const auto created = item.fileSystem()->basicAttributes(item)->creationDate();
    store->fire(UpdateDate(EditableField::created, true));
    settle(*executor);
    if (created) {
        ASSERT_EQ(services->sheets.size(), 1u);
        EXPECT_EQ(services->sheets[0].type, TimestampType::Creation);
        EXPECT_EQ(services->sheets[0].start, created);
    } else {
        EXPECT_TRUE(services->sheets.empty());
        // With no date to start from there is no sheet, but the interface is still redrawn once,
        // as after a cancel.
        EXPECT_EQ(invalidations, 1);
    }
}

TEST_F(InfoCommandsTest, UpdateDateForOtherFieldsDoesNothing)
{
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    // Fields that are not dates are ignored with either value of the flag, without even the redraw
    // that an absent creation date causes.
    store->fire(UpdateDate(EditableField::name, false));
    store->fire(UpdateDate(EditableField::typeCode, true));
    settle(*executor);
    EXPECT_TRUE(services->sheets.empty());
    EXPECT_EQ(invalidations, 0);
}

// ---- Clone codes

TEST_F(InfoCommandsTest, ClonesCodesFromTheChosenItem)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    test::ScopedRecordingInfoServices services;
    // The source has a type code but no creator code, so one file covers both a code that is
    // copied and one that is empty.
    const Path source
        = createFile("source.txt", {}, {}, { { kFinderInfo, test::finderInfoBytes("APPL") } });
    auto store = storeFor({ item });

    // All three panels are opened before any is answered, so each answer must remember which codes
    // it was asked for.
    store->fire(CloneTypeAndCreator());
    store->fire(CloneCreator());
    store->fire(CloneFileType());
    settle(*executor);
    ASSERT_EQ(services->panels.size(), 3u);
    EXPECT_EQ(services->panelsAllowDirectories, (std::vector<bool> { true, true, true }));
    EXPECT_EQ(services->panelTitles, (std::vector<QString>(3, QStringLiteral("Copy From"))));
    // Settling after each answer keeps the updates in the order of the panels, which the indexes
    // below rely on.
    for (const auto &answer : services->panels) {
        answer(source);
        settle(*executor);
    }

    ASSERT_EQ(fieldsUpdates.size(), 1u);
    // Both codes arrive in one event. The absent creator is sent as an empty value and not left
    // out, so cloning clears a creator the item may have.
    EXPECT_EQ(fieldsUpdates[0].update,
        (Changes {
            { EditableField::typeCode, "APPL" }, { EditableField::creatorCode, FieldValue() } }));
    ASSERT_EQ(fieldUpdates.size(), 2u);
    EXPECT_EQ(fieldUpdates[0].field, EditableField::creatorCode);
    EXPECT_TRUE(fieldUpdates[0].value.isEmpty());
    EXPECT_EQ(fieldUpdates[1].field, EditableField::typeCode);
    EXPECT_EQ(fieldUpdates[1].value, FieldValue("APPL"));
}

TEST_F(InfoCommandsTest, CancelledPanelClonesNothing)
{
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    store->fire(CloneFileType());
    settle(*executor);
    // The recorded answer is never called, which stands for a cancelled panel.
    ASSERT_EQ(services->panels.size(), 1u);
    EXPECT_TRUE(fieldUpdates.empty());
}

TEST_F(InfoCommandsTest, UnreadableChosenItemHasNoCodes)
{
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    store->fire(CloneFileType());
    settle(*executor);
    // Answers with a path that was never created. The result is an empty type code, the same as
    // for an item without one.
    services->panels.at(0)(path("vanished"));
    settle(*executor);
    ASSERT_EQ(fieldUpdates.size(), 1u);
    EXPECT_TRUE(fieldUpdates[0].value.isEmpty());
}

// ---- Copy attribute

struct CopyRow {
    friend void PrintTo(const CopyRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    CopyableAttribute attribute;
    // The expected text for the fixture's item; none leaves the clipboard alone.
    std::function<std::optional<QString>(const Path &item, const QString &volume)> expected;
};

class CopyAttributeTest : public InfoCommandsTest,
                          public ::testing::WithParamInterface<CopyRow> { };

// Asks for the text directly, with no store or clipboard. The expected text is worked out by a
// function because the temporary path and the volume's name are known only at run time.
TEST_P(CopyAttributeTest, TextOfTheAttribute)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Pinned before any text is made, since the dates depend on both the language and the time
    // zone.
    const ScopedLocaleOverride pinned(QStringLiteral("en_US"), QStringLiteral("UTC"));
    const QByteArray info = test::finderInfoBytes("TEXT");
    // A type with no creator serves both the FileType row and the NoCreator row.
    ASSERT_EQ(::setxattr(item.c_str(), kFinderInfo, info.constData(), info.size(), 0), 0);
    const QByteArray fork = versionFork();
    ASSERT_EQ(::setxattr(item.c_str(), kResourceFork, fork.constData(), fork.size(), 0), 0);
    const QString volume = *item.fileSystem()->volumeName(item);
    // Both sides are optional, so a row that returns nullopt demands no text at all, not an empty
    // one.
    EXPECT_EQ(attributeText(GetParam().attribute, item), GetParam().expected(item, volume));
}

// Joins the parts of a path with colons. "/tmp/x/a.txt" gives "tmp:x:a.txt": the empty part before
// the first slash is skipped, so callers can put the volume and one colon in front.
QString components(const Path &p)
{
    return p.description().split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char(':'));
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyAttributeTest,
    ::testing::Values(CopyRow { "Kind", CopyableAttribute::kindDescription,
                          [](const Path &p, const QString &) {
                              return p.fileSystem()->finderAttributes(p)->kind();
                          } },
        CopyRow { "ShortVersion", CopyableAttribute::shortVersion,
            [](const Path &, const QString &) { return QStringLiteral("1.2"); } },
        CopyRow { "LongVersionIsTheSameText", CopyableAttribute::longVersion,
            [](const Path &, const QString &) { return QStringLiteral("1.2"); } },
        CopyRow { "SizeCountsBothForks", CopyableAttribute::sizeInfo,
            [](const Path &, const QString &) {
                // The 5 is the length of "hello". The Finder info set on the same file is not
                // counted.
                return QStringLiteral("%1 bytes").arg(5 + versionFork().size());
            } },
        CopyRow { "ModifiedDate", CopyableAttribute::modifiedDate,
            [](const Path &, const QString &) {
                return dates::string(kModified, DateStyle::mediumStyle, DateStyle::mediumStyle);
            } },
        CopyRow { "AccessedDate", CopyableAttribute::accessedDate,
            [](const Path &, const QString &) {
                return dates::string(kAccessed, DateStyle::mediumStyle, DateStyle::mediumStyle);
            } },
        CopyRow { "NoBackupDate", CopyableAttribute::backupDate,
            [](const Path &, const QString &) { return std::nullopt; } },
        CopyRow { "FileType", CopyableAttribute::fileType,
            [](const Path &, const QString &) { return QStringLiteral("TEXT"); } },
        CopyRow { "NoCreator", CopyableAttribute::creator,
            [](const Path &, const QString &) { return std::nullopt; } },
        CopyRow { "Path", CopyableAttribute::path,
            [](const Path &p, const QString &) { return p.description(); } },
        CopyRow { "ColonPath", CopyableAttribute::hfsPath,
            [](const Path &p, const QString &v) { return v + ':' + components(p); } },
        CopyRow { "Parent", CopyableAttribute::parent,
            [](const Path &p, const QString &) { return p.parent()->description(); } },
        CopyRow { "ColonParent", CopyableAttribute::hfsParent,
            [](const Path &p, const QString &v) { return v + ':' + components(*p.parent()); } }),
    [](const auto &info) { return std::string(info.param.name); });

// A fixed path near the root, where the parent or the colon form has nothing left to join.
struct RootRow {
    friend void PrintTo(const RootRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *item;
    CopyableAttribute attribute;
    bool volumeAlone; // else "/"
};

// Needs no temporary directory, as it only reads "/" and "/tmp".
class CopyAtRootTest : public ::testing::TestWithParam<RootRow> { };

TEST_P(CopyAtRootTest, RootAndItemsBelowIt)
{
    const Path item(QByteArray(GetParam().item));
    // A volume without a name is expected to appear as this word in the copied text.
    const QString volume = item.fileSystem()->volumeName(item).value_or(QStringLiteral("Unknown"));
    // The parent of "/tmp" is "/", which has no parts, so its colon form is the volume's name with
    // no colon after it. The parent of "/" is given as "/" itself.
    EXPECT_EQ(attributeText(GetParam().attribute, item),
        GetParam().volumeAlone ? volume : QStringLiteral("/"));
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyAtRootTest,
    ::testing::Values(RootRow { "ParentOfRoot", "/", CopyableAttribute::parent, false },
        RootRow { "ParentBelowRoot", "/tmp", CopyableAttribute::parent, false },
        RootRow { "ColonPathOfRoot", "/", CopyableAttribute::hfsPath, true },
        RootRow { "ColonParentOfRoot", "/", CopyableAttribute::hfsParent, true },
        RootRow { "ColonParentBelowRoot", "/tmp", CopyableAttribute::hfsParent, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InfoCommandsTest, CopyAttributeUsesTheClipboardOnlyWithText)
{
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ item });
    store->fire(CopyAttribute(CopyableAttribute::creator)); // the item has no creator code
    settle(*executor);
    // No text means the clipboard is left alone, not overwritten with an empty string.
    EXPECT_TRUE(services->clipboard.empty());
    store->fire(CopyAttribute(CopyableAttribute::path));
    settle(*executor);
    // Exactly one entry: the second command wrote, and the first still has not.
    EXPECT_EQ(services->clipboard, std::vector<QString> { item.description() });
}

TEST_F(InfoCommandsTest, CopiedSizeOfAFolderIsTheKnownSizeWhileItIsFresh)
{
    const Path folder = createFolder("measured");
    // The folder really holds 60 bytes while the known size says 12345, so the text reveals which
    // of the two was used.
    createFile("measured/a", QByteArray(60, 'a'));
    FileSizeFormatter bytes;
    bytes.actualBytesOnly = true;
    // Known sizes are not part of the fixture, so the test removes its entry again.
    knownSizes().setValue(folder, FileSize { 12345, 12345 });
    EXPECT_EQ(attributeText(CopyableAttribute::sizeInfo, folder),
        bytes.string(FileSize { 12345, 12345 }));
    knownSizes().remove(folder);
    // Not known, it is walked before it is copied.
    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ folder });
    store->fire(CopyAttribute(CopyableAttribute::sizeInfo));
    settle(*executor);
    EXPECT_EQ(services->clipboard, std::vector { bytes.string(FileSize { 60, 60 }) });
    // The request waits in the state while the folder is walked and must be cleared once the size
    // is copied, or it would remain pending.
    EXPECT_FALSE(store->state().pendingSizeCopy);
    // Drops any entry the walk has left for this folder.
    knownSizes().remove(folder);
}

TEST_F(InfoCommandsTest, AStoppedWalkOfAFolderCopiesNoSize)
{
    const Path folder = createFolder("walked");
    const Path file = createFile("walked/a", QByteArray(60, 'a'));
    knownSizes().remove(folder);
    std::stop_source stop;
    // Stopped before the command is fired, so the result does not depend on how fast a walk would
    // run.
    stop.request_stop();
    // A folder's size is never walked for its text: that is the walks' work.
    EXPECT_TRUE(sizeNeedsWalk(folder));
    // The size is neither known nor walked here, so there is no text yet; sizeNeedsWalk tells a
    // caller to walk first.
    EXPECT_EQ(attributeText(CopyableAttribute::sizeInfo, folder), std::nullopt);
    // A file's size is no walk.
    EXPECT_FALSE(sizeNeedsWalk(file));
    ASSERT_TRUE(attributeText(CopyableAttribute::sizeInfo, file));

    test::ScopedRecordingInfoServices services;
    auto store = storeFor({ folder });
    store->fire(CopyAttribute(CopyableAttribute::sizeInfo, stop.get_token()));
    settle(*executor);
    // A stopped walk copies nothing, not the total it had reached.
    EXPECT_TRUE(services->clipboard.empty());
}

// An item that cannot be read still gives a text, unlike a folder that is waiting to be walked,
// which gives none.
TEST(CopyAttribute, UnreadableItemCopiesUnknownSize)
{
    EXPECT_EQ(attributeText(CopyableAttribute::sizeInfo, Path(QByteArray("/nonexistent/x"))),
        QStringLiteral("Unknown File Size"));
    // 14 is the highest raw value accepted; the values just outside the range, 15 and -1, give no
    // attribute.
    EXPECT_EQ(copyableAttributeFromRawValue(14), CopyableAttribute::hfsParent);
    EXPECT_FALSE(copyableAttributeFromRawValue(15));
    EXPECT_FALSE(copyableAttributeFromRawValue(-1));
}

} // namespace
} // namespace tarnwell
