// The attribute updates of the default file system on real items: what is written, what is
// left alone (checked by the change time and the attribute bytes), and how fields the
// platform cannot write, stale snapshots, locks and roll-backs behave.
#include "core/fs/defaultfilesystem.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/fs/findercomment.h"
#include "core/fs/finderinfo.h"
#include "core/fs/mutableappleattributes.h"
#include "core/fs/mutablebasicattributes.h"
#include "core/fs/mutableposixfileattributes.h"
#include "support/asuser.h"
#include "support/locking.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using namespace std::chrono_literals;
using test::canLock;
using test::ImmutableGuard;
using test::isImmutable;

// Both names sit in Linux's "user." namespace, which the kernel allows on regular files and
// directories only. That is why the fixture skips when the temporary folder lacks such attributes,
// and why a fifo or a symbolic link can hold neither value.
constexpr char kFinderInfoName[] = "user.com.apple.FinderInfo";
constexpr char kCommentName[] = "user.com.apple.metadata:kMDItemFinderComment";

// A Finder information record: the first eight bytes, the flags, and a marker in the last
// byte so that a rewrite that loses the other bytes shows.
QByteArray finderInfo(const QByteArray &first8, uint16_t flags)
{
    // The record is 32 bytes long, and replacing as many bytes as first8 holds keeps it so. The
    // flags go in big-endian: 0x1234 puts 0x12 in byte 8 and 0x34 in byte 9. Tests compare the
    // whole array, so a change to any byte counts.
    QByteArray bytes(32, '\0');
    bytes.replace(0, first8.size(), first8);
    bytes[8] = static_cast<char>(flags >> 8);
    bytes[9] = static_cast<char>(flags & 0xFF);
    bytes[31] = '\x5A';
    return bytes;
}

// Reads the attribute straight from the kernel, past the file system under test, and does not
// follow a symbolic link. The result is empty for every failure, not just a missing attribute: a
// value longer than the 256-byte buffer also ends up there, so test values must stay below that
// size.
std::optional<QByteArray> rawAttribute(const QByteArray &path, const char *name)
{
    char buffer[256];
    const ssize_t got = ::lgetxattr(path.constData(), name, buffer, sizeof buffer);
    if (got < 0)
        return std::nullopt;
    // The length is passed explicitly because the records contain zero bytes, at which a plain C
    // string would end.
    return QByteArray(buffer, got);
}

// The four times of one item as the kernel reports them. The creation time is optional because not
// every file system keeps one; two empty values then compare equal.
struct Stamps {
    Timestamp accessed, modified, changed;
    std::optional<Timestamp> created;
};

Stamps stampsOf(const QByteArray &path)
{
    // The link itself is examined, not its target, which the symbolic link test depends on. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value; after a failure the times are those of the zeroed structure.
    struct statx sx { };
    EXPECT_EQ(::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW,
                  STATX_BASIC_STATS | STATX_BTIME, &sx),
        0);
    Stamps s { timestampFrom(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec),
        timestampFrom(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec),
        timestampFrom(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec), std::nullopt };
    // Asking for the birth time does not mean getting it: the returned mask says whether the field
    // was filled. Without this test a missing creation time would read as the epoch.
    if (sx.stx_mask & STATX_BTIME)
        s.created = timestampFrom(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    return s;
}

// File times come from the kernel's coarse clock: until it moves past the item's change
// time, a write could leave the change time as it was. Waits for the clock, not for time.
void letChangeTimeAdvance(const QByteArray &path)
{
    // The change time is read once, before the loop, so the target stays fixed while the clock
    // moves. Call this after the last set-up write and before the update under test; a later
    // set-up write would bring the change time level with the clock again.
    const Timestamp changed = stampsOf(path).changed;
    // The count is bounded so that a clock that stands still, or a change time far in the future,
    // ends in a test failure and not in a hang.
    for (long spins = 0; spins < 100'000'000; ++spins) {
        struct timespec now { };
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // The comparison is strict: at equality a write would still be stamped with the same time
        // and go unnoticed.
        if (timestampFrom(now) > changed)
            return;
    }
    // A fatal failure returns from this helper only. The calling test is marked as failed but
    // carries on with its next line.
    FAIL() << "the coarse clock did not move past the change time";
}

// Turns the outcome of an update into a number that can be compared: the code of the
// FileSystemError, or 0 when nothing was thrown. Exceptions of other types pass through and fail
// the test in GoogleTest.
int thrownCode(const std::function<void()> &update)
{
    try {
        update();
    } catch (const FileSystemError &e) {
        return e.error().code;
    }
    return 0;
}

// Shared base of the plain and the parameterised tests here. It offers two routes to an item:
// editors and updates through the file system under test, and raw attribute calls that bypass it
// to prepare and check the disk.
class AttributeUpdatesTest : public test::TempDir {
protected:
    // The base set-up runs first because the probe concerns the temporary folder. A skip raised
    // here keeps the test body from running at all.
    void SetUp() override
    {
        TempDir::SetUp();
        if (!supportsUserXattrs())
            GTEST_SKIP() << "the temporary folder's file system has no user extended attributes";
    }

    // The reference is used after the temporary Path it came from is gone, so the file system
    // object has to outlive that path.
    FileSystem &fs() { return *path("").fileSystem(); }

    // Takes a new snapshot of the disk on each call and wraps it in an editor. When the call is
    // made therefore matters: an editor built before an outside change holds the older values. A
    // missing view is reported, but does not stop the test here.
    MutableBasicAttributes basicEditor(const Path &item)
    {
        auto view = fs().basicAttributes(item);
        EXPECT_TRUE(view);
        return MutableBasicAttributes(view);
    }
    MutableAppleAttributes finderEditor(const Path &item)
    {
        auto view = fs().finderAttributes(item);
        EXPECT_TRUE(view);
        return MutableAppleAttributes(view);
    }

    // Writes the comment with a direct system call, so preparing an item does not depend on the
    // update being tested. Flags of 0 mean create or replace, which lets a test call this twice on
    // one file.
    void setComment(const QByteArray &relative, const QString &text)
    {
        const QByteArray bytes = *FinderComment::encode(text);
        ASSERT_EQ(::setxattr(at(relative).constData(), kCommentName, bytes.constData(),
                      static_cast<size_t>(bytes.size()), 0),
            0);
    }
    // Empty both when the attribute is missing and when its bytes do not decode. A test that must
    // tell the two apart has to look at rawAttribute as well.
    std::optional<QString> commentOn(const QByteArray &relative)
    {
        auto bytes = rawAttribute(at(relative), kCommentName);
        return bytes ? FinderComment::decode(*bytes) : std::nullopt;
    }

    static const Timestamp kModified;
    static const Timestamp kAccessed;
};

// The two dates differ in seconds and in nanoseconds, and both use all nine decimal places.
// Swapped fields, or a value cut to microseconds, therefore fail an exact comparison.
const Timestamp AttributeUpdatesTest::kModified = timestampFrom(1'600'000'000, 123'456'789);
const Timestamp AttributeUpdatesTest::kAccessed = timestampFrom(1'650'000'000, 987'654'321);

// ---- Unchanged values write nothing ---------------------------------------------------------

struct UntouchedRow {
    // GoogleTest finds this friend through the argument's type and prints the label when a row
    // fails, in place of a dump of the structure's bytes. The other row types do the same.
    friend void PrintTo(const UntouchedRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    const char *item;
};

// Runs one body over items that differ in what is on disk: no Finder record, a record with a
// comment, a folder, and a name that is hidden by its dot alone.
class UnchangedEditorsTest : public AttributeUpdatesTest,
                             public ::testing::WithParamInterface<UntouchedRow> { };

TEST_P(UnchangedEditorsTest, WriteNothing)
{
    // All four items are made for each row, though only the one the row names is looked at. The
    // paths must match the item strings in the table below.
    createFile("plain.txt", "x", { kAccessed, kModified });
    createFile("coded.txt", "x", { kAccessed, kModified },
        { { kFinderInfoName, finderInfo("TEXTttxt", FinderInfo::kStationery) } });
    setComment("coded.txt", QStringLiteral("a comment"));
    createFolder("folder");
    createFolder(".dotted");
    const Path item = path(GetParam().item);
    // Both raw values are kept as optionals, so the later comparison also catches an attribute
    // that appeared where there was none.
    const auto infoBefore = rawAttribute(item.native(), kFinderInfoName);
    const auto commentBefore = rawAttribute(item.native(), kCommentName);
    letChangeTimeAdvance(item.native());
    const Stamps before = stampsOf(item.native());

    // These editors have had no setter called. The calls after them hand over plain views, and
    // then a POSIX value that carries the permissions just read, so that each update has to notice
    // by itself that nothing differs.
    fs().updateBasicAttributes(item, basicEditor(item));
    fs().updateFinderAttributes(item, finderEditor(item));
    // A plain basic view is no request to change anything.
    fs().updateBasicAttributes(item, *fs().basicAttributes(item));
    // The values of a view as they are on disk: nothing differs, so nothing is written.
    fs().updateFinderAttributes(item, *fs().finderAttributes(item));
    fs().updatePosixAttributes(item, MutablePosixFileAttributes(*fs().posixAttributes(item)));

    const Stamps after = stampsOf(item.native());
    // Setting an attribute, a date or a mode moves the change time even if the value stays the
    // same. This line thus catches a redundant write that the comparisons of values below cannot
    // see.
    EXPECT_EQ(after.changed, before.changed);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.accessed, before.accessed);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), infoBefore);
    EXPECT_EQ(rawAttribute(item.native(), kCommentName), commentBefore);
}

// The label becomes part of the test's name, so it must be unique within the table and made of
// letters, digits and underscores. A dot as in "plain.txt" would not be accepted, hence the
// separate item field.
INSTANTIATE_TEST_SUITE_P(Items, UnchangedEditorsTest,
    ::testing::Values(UntouchedRow { "withoutFinderInfo", "plain.txt" },
        UntouchedRow { "withCodesAndComment", "coded.txt" }, UntouchedRow { "folder", "folder" },
        UntouchedRow { "dotFolder", ".dotted" }),
    [](const auto &info) { return std::string(info.param.label); });

// The counterpart of the test above: here the setters are called, but with the values the disk
// already has.
TEST_F(AttributeUpdatesTest, AssigningTheDiskValuesAgainWritesNothing)
{
    const Path item = createFile("file.txt", "x", { kAccessed, kModified });
    letChangeTimeAdvance(item.native());
    const Stamps before = stampsOf(item.native());

    auto basic = basicEditor(item);
    basic.setLastModifiedDate(basic.lastModifiedDate());
    basic.setInvisible(false);
    basic.setExtensionHidden(false);
    // Assigning the creation date as it was read has to pass. Only a differing date is refused, as
    // the changedCreationDate row shows.
    basic.setCreationDate(basic.creationDate());
    // The editor counts an assignment as a change even if the value is equal. With this asserted,
    // the unchanged change time proves that the update compares with the disk and does not merely
    // find an empty list of edits.
    ASSERT_TRUE(basic.hasChanges());
    auto finder = finderEditor(item);
    finder.setTypeCode(std::nullopt);
    finder.setStationary(false);
    finder.setComments(std::nullopt);
    ASSERT_TRUE(finder.hasChanges());
    fs().updateBasicAttributes(item, basic);
    fs().updateFinderAttributes(item, finder);

    EXPECT_EQ(stampsOf(item.native()).changed, before.changed);
    // Clearing a code and a flag on a file without a record must not leave an all-zero record
    // behind.
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), std::nullopt);
}

// ---- Basic attributes -------------------------------------------------------------------------

struct FlagRow {
    friend void PrintTo(const FlagRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    // The file's name is part of the case, because a leading dot makes an item invisible without
    // any attribute.
    const char *name;
    std::optional<QByteArray> finderInfoBefore; // none: no attribute
    std::function<void(MutableBasicAttributes &)> edit;
    // The entire attribute value expected afterwards; empty means that there must still be none.
    std::optional<QByteArray> finderInfoAfter;
};

class BasicFlagsTest : public AttributeUpdatesTest,
                       public ::testing::WithParamInterface<FlagRow> { };

// One flag changes; the dates and every other Finder byte stay exactly as they were.
TEST_P(BasicFlagsTest, OnlyTheFlagChanges)
{
    const FlagRow &row = GetParam();
    std::map<QByteArray, QByteArray> attributes;
    // An empty map leaves the file without the attribute, which is a different starting point from
    // a record filled with zeros.
    if (row.finderInfoBefore)
        attributes[kFinderInfoName] = *row.finderInfoBefore;
    const Path item = createFile(row.name, "x", { kAccessed, kModified }, attributes);
    const Stamps before = stampsOf(item.native());

    auto editor = basicEditor(item);
    row.edit(editor);
    fs().updateBasicAttributes(item, editor);

    const Stamps after = stampsOf(item.native());
    // Writing an attribute moves the change time but not these dates. A difference here would mean
    // that the update wrote the editor's dates along with the flag.
    EXPECT_EQ(after.modified, kModified);
    EXPECT_EQ(after.accessed, kAccessed);
    EXPECT_EQ(after.created, before.created);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), row.finderInfoAfter);
    const auto reread = fs().basicAttributes(item);
    // The view read back must agree with what the editor reported before the write. For the
    // dot-name row both say invisible, although no attribute exists.
    EXPECT_EQ(reread->isInvisible(), editor.isInvisible());
    EXPECT_EQ(reread->isExtensionHidden(), editor.isExtensionHidden());
}

// The record expected when the update has to create one: 32 bytes, zero apart from the flags.
// Unlike finderInfo it has no marker in the last byte, since no earlier content is there to be
// kept.
QByteArray zeroRecordWith(uint16_t flags)
{
    QByteArray bytes(32, '\0');
    bytes[8] = static_cast<char>(flags >> 8);
    bytes[9] = static_cast<char>(flags & 0xFF);
    return bytes;
}

// The flags before and after are combined with OR, so each row also shows that a neighbouring flag
// survives. In visibleAgain the record stays, with its flags at 0, and is not removed. In
// bytesBeyondTheRecordKept the value is 32 + 4 = 36 bytes, and the last four must come through as
// well.
INSTANTIATE_TEST_SUITE_P(Flags, BasicFlagsTest,
    ::testing::Values(FlagRow { "invisibleOnPlainFile", "a.txt", std::nullopt,
                          [](MutableBasicAttributes &e) { e.setInvisible(true); },
                          zeroRecordWith(FinderInfo::kInvisible) },
        FlagRow { "invisibleKeepsCodesAndFlags", "a.txt",
            finderInfo("TEXTttxt", FinderInfo::kStationery),
            [](MutableBasicAttributes &e) { e.setInvisible(true); },
            finderInfo("TEXTttxt", FinderInfo::kStationery | FinderInfo::kInvisible) },
        FlagRow { "visibleAgain", "a.txt", finderInfo("TEXTttxt", FinderInfo::kInvisible),
            [](MutableBasicAttributes &e) { e.setInvisible(false); }, finderInfo("TEXTttxt", 0) },
        FlagRow { "extensionHidden", "a.txt", finderInfo("TEXTttxt", FinderInfo::kNameLocked),
            [](MutableBasicAttributes &e) { e.setExtensionHidden(true); },
            finderInfo("TEXTttxt", FinderInfo::kNameLocked | FinderInfo::kExtensionHidden) },
        FlagRow { "bytesBeyondTheRecordKept", "a.txt",
            finderInfo("TEXTttxt", 0) + QByteArray("tail"),
            [](MutableBasicAttributes &e) { e.setExtensionHidden(true); },
            finderInfo("TEXTttxt", FinderInfo::kExtensionHidden) + QByteArray("tail") },
        // A dot-name is invisible already: there is nothing to write.
        FlagRow { "dotNameInvisible", ".a.txt", std::nullopt,
            [](MutableBasicAttributes &e) { e.setInvisible(true); }, std::nullopt }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttributeUpdatesTest, DatesAreWrittenToTheNanosecondAndAloneWhenChanged)
{
    const Path item = createFile("file.txt", "x", { kAccessed, kModified });
    // A single nanosecond past the full second: any rounding to microseconds or coarser would lose
    // it.
    const Timestamp newer = timestampFrom(1'700'000'000, 1);

    auto modified = basicEditor(item);
    modified.setLastModifiedDate(newer);
    fs().updateBasicAttributes(item, modified);
    EXPECT_EQ(stampsOf(item.native()).modified, newer);
    EXPECT_EQ(stampsOf(item.native()).accessed, kAccessed);

    // This editor is made after the first update, so its modification date is already the newer
    // one. Had the first editor been used again, its own edit would be sent a second time and the
    // check that the other date stays alone would prove less.
    auto accessed = basicEditor(item);
    accessed.setLastAccessedDate(kModified);
    fs().updateBasicAttributes(item, accessed);
    EXPECT_EQ(stampsOf(item.native()).modified, newer);
    EXPECT_EQ(stampsOf(item.native()).accessed, kModified);
}

// Dates far from the epoch, as file systems keep them: ext4 from 1901 to 2446, tmpfs the
// whole of 64-bit seconds (the kernel keeps no nanoseconds at its two ends). Checked against
// the bytes the kernel reports.
struct FarDateRow {
    // The dates are kept as raw timespec values, so the expected numbers do not pass through the
    // Timestamp conversion that is being tested.
    friend void PrintTo(const FarDateRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    bool onTmpfs;
    struct timespec accessed;
    struct timespec modified;
};

class FarDatesTest : public AttributeUpdatesTest,
                     public ::testing::WithParamInterface<FarDateRow> { };

TEST_P(FarDatesTest, AreReadAndWrittenExactly)
{
    const FarDateRow &row = GetParam();
    // Only the tmpfs rows mount anything, hence the optional. It is declared at the top of the
    // body so that the mount object lives until the last check on the file inside it.
    std::optional<test::ScratchMount> mount;
    QByteArray folder = "tree";
    if (row.onTmpfs) {
        folder = "tmpfs";
        createFolder(folder);
        mount.emplace(at(folder), "tmpfs");
        // Mounting may not be possible where the test runs; the row is then skipped with the
        // reason given and does not count as a failure.
        if (!mount->ok())
            GTEST_SKIP() << mount->reason();
    }
    const Path item = createFile(folder + "/file", "x", { kAccessed, kModified });
    auto editor = basicEditor(item);
    editor.setLastAccessedDate(timestampFrom(row.accessed));
    editor.setLastModifiedDate(timestampFrom(row.modified));
    fs().updateBasicAttributes(item, editor);
    // The result is read with a plain stat and not through a view. An error made the same way in
    // both conversion directions would cancel out in a view and stay hidden.
    struct stat st { };
    ASSERT_EQ(::stat(item.c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, row.accessed.tv_sec);
    EXPECT_EQ(st.st_atim.tv_nsec, row.accessed.tv_nsec);
    EXPECT_EQ(st.st_mtim.tv_sec, row.modified.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, row.modified.tv_nsec);

    // Read back as the kernel has them, written back unchanged.
    const struct timespec kept[2] = { row.modified, row.accessed };
    ASSERT_EQ(::utimensat(AT_FDCWD, item.c_str(), kept, 0), 0);
    const auto view = fs().basicAttributes(item);
    ASSERT_TRUE(view);
    const struct timespec accessed = toTimespec(view->lastAccessedDate());
    const struct timespec modified = toTimespec(view->lastModifiedDate());
    EXPECT_EQ(accessed.tv_sec, row.modified.tv_sec);
    EXPECT_EQ(accessed.tv_nsec, row.modified.tv_nsec);
    EXPECT_EQ(modified.tv_sec, row.accessed.tv_sec);
    EXPECT_EQ(modified.tv_nsec, row.accessed.tv_nsec);
}

// The ext4 limits come from signed 32-bit seconds plus two further epoch bits: 2^31 - 1 + 3 * 2^32
// = 15,032,385,535 at the top, -2^31 at the bottom. Nanoseconds count forward even before 1970, so
// -2,147,472,000 with 999,999,999 lies just before -2,147,471,999. The date in 2300 is about
// 1.04e19 nanoseconds from the epoch, more than a signed 64-bit count holds (about 9.22e18), so a
// conversion through such a count would overflow.
INSTANTIATE_TEST_SUITE_P(Rows, FarDatesTest,
    ::testing::Values(
        // 10 May 2446, 22:38:55, the last second ext4 keeps, and 13 June 2300, 12:00.
        FarDateRow {
            "Years2446And2300", false, { 15'032'385'535, 0 }, { 10'427'918'400, 123'456'789 } },
        // 14 December 1901, the first day ext4 keeps whole.
        FarDateRow { "Year1901", false, { -2'147'472'000, 1 }, { -2'147'472'000, 999'999'999 } },
        // 1 January of year 1, and a date some 317 million years away.
        FarDateRow { "YearOneAndFarBeyond", true, { -62'135'596'800, 7 },
            { 10'000'000'000'000'000, 999'999'999 } },
        FarDateRow { "TheEndsOfSixtyFourBitSeconds", true,
            { std::numeric_limits<time_t>::max(), 0 }, { std::numeric_limits<time_t>::min(), 0 } }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttributeUpdatesTest, DateTheFileSystemCannotKeepFailsAndKeepsTheDatesBefore)
{
    // 1 January 3000: ext4 would keep 10 May 2446 in its place and say nothing.
    const Timestamp year3000 = timestampFrom(32'503'680'000, 0);
    // The probe finds out by trying whether this file system can hold the date. If it can, there
    // is no failure to provoke, and the test is skipped.
    const Path probe = createFile("probe", "", { year3000, year3000 });
    if (stampsOf(probe.native()).modified == year3000)
        GTEST_SKIP() << "the build tree's file system keeps dates in 3000";
    const Path item = createFile("file.txt", "x", { kAccessed, kModified });
    // The first pass makes the access date the impossible one, replacing the valid date set just
    // before. The second pairs a valid access date with an impossible modification date, so one of
    // the two could be stored. Each pass starts from a new editor, and the first must leave the
    // file as it was for the second to hold.
    for (const bool modifiedToo : { false, true }) {
        auto editor = basicEditor(item);
        editor.setLastAccessedDate(timestampFrom(1'700'000'000, 0));
        if (modifiedToo)
            editor.setLastModifiedDate(year3000);
        else
            editor.setLastAccessedDate(year3000);
        EXPECT_EQ(thrownCode([&] { fs().updateBasicAttributes(item, editor); }), ERANGE);
        // In the second pass the access date asked for was valid, yet the old one is expected: the
        // update succeeds as a whole or leaves both dates as before.
        EXPECT_EQ(stampsOf(item.native()).accessed, kAccessed);
        EXPECT_EQ(stampsOf(item.native()).modified, kModified);
    }
}

TEST_F(AttributeUpdatesTest, SymbolicLinkDatesAreTheLinksOwn)
{
    const Path target = createFile("target.txt", "x", { kAccessed, kModified });
    const Path link = createSymlink("link", "target.txt");
    auto editor = basicEditor(link);
    editor.setLastModifiedDate(timestampFrom(1'500'000'000, 5));
    fs().updateBasicAttributes(link, editor);
    EXPECT_EQ(stampsOf(link.native()).modified, timestampFrom(1'500'000'000, 5));
    // An update that followed the link would have put the new date here, on the target.
    EXPECT_EQ(stampsOf(target.native()).modified, kModified);
}

// Fields that cannot be written make the whole update fail before anything is written.
struct RefusedRow {
    friend void PrintTo(const RefusedRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    const char *name;
    // The one edit that must be refused; the test adds it to two others that would be accepted on
    // their own.
    std::function<void(MutableBasicAttributes &)> edit;
};

class BasicRefusedTest : public AttributeUpdatesTest,
                         public ::testing::WithParamInterface<RefusedRow> { };

TEST_P(BasicRefusedTest, FailsAndChangesNothing)
{
    const RefusedRow &row = GetParam();
    const Path item = createFile(row.name, "x", { kAccessed, kModified });
    letChangeTimeAdvance(item.native());
    const Stamps before = stampsOf(item.native());

    auto editor = basicEditor(item);
    // These two edits are valid and come first. If the update wrote fields as it went and noticed
    // the refused one later, the new date or a new Finder record would be found on disk.
    editor.setLastModifiedDate(timestampFrom(1'700'000'000, 0));
    editor.setExtensionHidden(true);
    row.edit(editor);
    EXPECT_EQ(thrownCode([&] { fs().updateBasicAttributes(item, editor); }), ENOTSUP);

    const Stamps after = stampsOf(item.native());
    // The unmoved change time also rules out a write that was made and then taken back, which the
    // values alone would not show.
    EXPECT_EQ(after.changed, before.changed);
    EXPECT_EQ(after.modified, kModified);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Refused, BasicRefusedTest,
    ::testing::Values(RefusedRow { "changedCreationDate", "a.txt",
                          [](MutableBasicAttributes &e) {
                              // One second is added so that the date surely differs from the disk.
                              // Where the file system reports no creation date, the epoch stands
                              // in, and the row asks for a date where there is none.
                              e.setCreationDate(e.creationDate().value_or(Timestamp {}) + 1s);
                          } },
        RefusedRow { "dotNameMadeVisible", ".a.txt",
            [](MutableBasicAttributes &e) { e.setInvisible(false); } }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttributeUpdatesTest, AbsentCreationDateLeavesTheDiskAlone)
{
    const Path item = createFile("file.txt", "x", { kAccessed, kModified });
    const Stamps before = stampsOf(item.native());
    auto editor = basicEditor(item);
    // An empty creation date is not treated as a request to remove it. The update therefore goes
    // through and the flag set next is written, whereas a differing date would have it refused.
    editor.setCreationDate(std::nullopt);
    editor.setInvisible(true);
    fs().updateBasicAttributes(item, editor);
    EXPECT_EQ(stampsOf(item.native()).created, before.created);
    EXPECT_TRUE(fs().basicAttributes(item)->isInvisible());
}

TEST_F(AttributeUpdatesTest, StaleSnapshotDoesNotPutBackOlderValues)
{
    const Path item = createFile("file.txt", "x", { kAccessed, kModified });
    setComment("file.txt", QStringLiteral("old"));
    // Both snapshots are taken here, on purpose before the outside changes below. They hold
    // kModified and, for the comment, the state at this point.
    auto basic = basicEditor(item);
    auto finder = finderEditor(item);

    // Someone else changes the item after the snapshots were taken.
    const Timestamp newer = timestampFrom(1'700'000'000, 42);
    // UTIME_OMIT tells the kernel to leave the access time alone, so only the modification date
    // changes behind the editors' backs.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, toTimespec(newer) };
    ASSERT_EQ(::utimensat(AT_FDCWD, item.c_str(), times, 0), 0);
    setComment("file.txt", QStringLiteral("newer"));

    // Each editor gets one edit in a field that the outside change did not touch. Only those two
    // may reach the disk; the older date and comment in the snapshots must not.
    basic.setInvisible(true);
    finder.setTypeCode(QStringLiteral("TEXT"));
    fs().updateBasicAttributes(item, basic);
    fs().updateFinderAttributes(item, finder);

    EXPECT_EQ(stampsOf(item.native()).modified, newer);
    EXPECT_EQ(commentOn("file.txt"), QStringLiteral("newer"));
    const auto view = fs().allAttributes(item);
    EXPECT_TRUE(view->isInvisible());
    EXPECT_EQ(view->typeCode(), QStringLiteral("TEXT"));
}

// ---- Finder attributes ------------------------------------------------------------------------

struct CommentRow {
    friend void PrintTo(const CommentRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    // Empty means no attribute at all, which is not the same as a comment with empty text; the
    // expected value below follows the same rule.
    std::optional<QString> onDisk;
    std::function<void(MutableAppleAttributes &)> edit;
    std::optional<QString> expected;
    bool written; // the change time moves
};

class CommentUpdateTest : public AttributeUpdatesTest,
                          public ::testing::WithParamInterface<CommentRow> { };

TEST_P(CommentUpdateTest, WritesRemovesOrKeeps)
{
    const CommentRow &row = GetParam();
    const Path item = createFile("file.txt", "x");
    if (row.onDisk)
        setComment("file.txt", *row.onDisk);
    // Taken after the comment is in place, so that rows without a write can compare the stored
    // bytes and not only the decoded text.
    const auto bytesBefore = rawAttribute(item.native(), kCommentName);
    letChangeTimeAdvance(item.native());
    const Stamps before = stampsOf(item.native());

    auto editor = finderEditor(item);
    row.edit(editor);
    fs().updateFinderAttributes(item, editor);

    EXPECT_EQ(commentOn("file.txt"), row.expected);
    // commentOn is empty for undecodable bytes too. This check makes sure that a cleared comment
    // is really gone from the disk.
    EXPECT_EQ(rawAttribute(item.native(), kCommentName).has_value(), row.expected.has_value());
    // Works in both directions: a needed write must move the change time, and a needless one must
    // not happen.
    EXPECT_EQ(stampsOf(item.native()).changed != before.changed, row.written);
    if (!row.written) {
        EXPECT_EQ(rawAttribute(item.native(), kCommentName), bytesBefore);
    }
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), std::nullopt);
}

// In emptyTextKept an empty QString still creates the attribute; only std::nullopt removes it.
// clearedWithoutOne shows that removing a comment that is not there is no error. In
// otherFieldChanged the type code is cleared on a file without a record, so neither the comment
// nor a record is written.
INSTANTIATE_TEST_SUITE_P(Comments, CommentUpdateTest,
    ::testing::Values(CommentRow { "setOnItemWithout", std::nullopt,
                          [](MutableAppleAttributes &e) { e.setComments(QStringLiteral("new")); },
                          QStringLiteral("new"), true },
        CommentRow { "replaced", QStringLiteral("old"),
            [](MutableAppleAttributes &e) { e.setComments(QStringLiteral("new")); },
            QStringLiteral("new"), true },
        CommentRow { "emptyTextKept", std::nullopt,
            [](MutableAppleAttributes &e) { e.setComments(QString()); }, QString(), true },
        CommentRow { "cleared", QStringLiteral("old"),
            [](MutableAppleAttributes &e) { e.setComments(std::nullopt); }, std::nullopt, true },
        CommentRow { "clearedWithoutOne", std::nullopt,
            [](MutableAppleAttributes &e) { e.setComments(std::nullopt); }, std::nullopt, false },
        CommentRow { "sameTextNotRewritten", QStringLiteral("old"),
            [](MutableAppleAttributes &e) { e.setComments(QStringLiteral("old")); },
            QStringLiteral("old"), false },
        CommentRow { "otherFieldChanged", QStringLiteral("old"),
            [](MutableAppleAttributes &e) { e.setTypeCode(std::nullopt); }, QStringLiteral("old"),
            false }),
    [](const auto &info) { return std::string(info.param.label); });

struct CodeRow {
    friend void PrintTo(const CodeRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    bool folder;
    // Exactly eight bytes are needed, since the test sends a fixed length of 32 and replaces eight
    // bytes when it builds the expected record.
    QByteArray first8Before;
    std::function<void(MutableAppleAttributes &)> edit;
    QByteArray first8After;
    const char *stdoutLine; // printed for a text that is no code
};

class CodeUpdateTest : public AttributeUpdatesTest,
                       public ::testing::WithParamInterface<CodeRow> { };

TEST_P(CodeUpdateTest, WritesOnlyTheChangedCode)
{
    const CodeRow &row = GetParam();
    // Two flags are set beforehand so that rewriting the codes with a fresh record, and losing the
    // flags, would show.
    const uint16_t flags = FinderInfo::kStationery | FinderInfo::kExtensionHidden;
    const QByteArray before = finderInfo(row.first8Before, flags);
    Path item = row.folder ? createFolder("item") : createFile("item", "x");
    ASSERT_EQ(::setxattr(item.c_str(), kFinderInfoName, before.constData(), 32, 0), 0);

    auto editor = finderEditor(item);
    // The setter runs before the capture starts. The line expected for a text that is no code must
    // therefore be printed during the update.
    row.edit(editor);
    ::testing::internal::CaptureStdout();
    fs().updateFinderAttributes(item, editor);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.stdoutLine);

    // Only the first eight bytes may differ from the original record; the flags and the marker in
    // byte 31 are part of the comparison.
    QByteArray expected = before;
    expected.replace(0, 8, row.first8After);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), expected);
}

// The backslashes keep the question marks from forming a trigraph together with the quote that
// follows; the text itself contains four plain question marks.
const char kNoCodeLine[] = "FourCharCode: Can't initialize with 'TEX', only printable ASCII "
                           "allowed. Setting to '?\?\?\?'.\n";

INSTANTIATE_TEST_SUITE_P(Codes, CodeUpdateTest,
    ::testing::Values(CodeRow { "clearCreatorKeepsType", false, "TEXTttxt",
                          [](MutableAppleAttributes &e) { e.setCreatorCode(std::nullopt); },
                          QByteArray("TEXT\0\0\0\0", 8), "" },
        CodeRow { "clearTypeKeepsCreator", false, "TEXTttxt",
            [](MutableAppleAttributes &e) { e.setTypeCode(std::nullopt); },
            QByteArray("\0\0\0\0ttxt", 8), "" },
        CodeRow { "setBoth", false, QByteArray(8, '\0'),
            [](MutableAppleAttributes &e) {
                e.setTypeCode(QStringLiteral("APPL"));
                e.setCreatorCode(QStringLiteral("ttxt"));
            },
            "APPLttxt", "" },
        CodeRow { "textThatIsNoCode", false, "TEXTttxt",
            [](MutableAppleAttributes &e) { e.setTypeCode(QStringLiteral("TEX")); }, "????ttxt",
            kNoCodeLine },
        // A folder's first eight bytes are its window rectangle: no code reads from them,
        // and clearing the codes leaves them alone.
        CodeRow { "folderRectangleKept", true, QByteArray::fromHex("0010002001000200"),
            [](MutableAppleAttributes &e) {
                e.setCreatorCode(std::nullopt);
                e.setTypeCode(std::nullopt);
            },
            QByteArray::fromHex("0010002001000200"), "" }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttributeUpdatesTest, NoFinderInfoIsCreatedWithoutCodes)
{
    const Path item = createFile("file.txt", "x");
    // The editor carries two edits, of which only the comment differs from the disk. Clearing an
    // absent creator must not create a record just because the update has something else to write.
    auto editor = finderEditor(item);
    editor.setCreatorCode(std::nullopt);
    editor.setComments(QStringLiteral("note"));
    fs().updateFinderAttributes(item, editor);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), std::nullopt);
    EXPECT_EQ(commentOn("file.txt"), QStringLiteral("note"));
}

// Codes belong to regular files: elsewhere the save fails, is logged once, and reaches the
// caller; nothing is written.
struct CodeRefusedRow {
    friend void PrintTo(const CodeRefusedRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    const char *item;
};

class CodeRefusedTest : public AttributeUpdatesTest,
                        public ::testing::WithParamInterface<CodeRefusedRow> { };

TEST_P(CodeRefusedTest, FailsWithOneErrorLine)
{
    // The folder starts with a record of its own, so an attempt to store a code would overwrite
    // the rectangle and be seen.
    const QByteArray rectangle = finderInfo(QByteArray::fromHex("0010002001000200"), 0);
    createFolder("folder");
    ASSERT_EQ(
        ::setxattr(at("folder").constData(), kFinderInfoName, rectangle.constData(), 32, 0), 0);
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0644), 0);
    const Path item = path(GetParam().item);
    auto editor = finderEditor(item);
    editor.setTypeCode(QStringLiteral("TEXT"));

    // The capture starts after the editor is made, so the lines counted below come from the update
    // alone.
    test::LogCapture log;
    EXPECT_EQ(thrownCode([&] { fs().updateFinderAttributes(item, editor); }), ENOTSUP);

    std::vector<test::LoggedLine> errors;
    for (const auto &line : log.lines()) {
        if (line.level == spdlog::level::err)
            errors.push_back(line);
    }
    // This has to be fatal, because the lines after it use the first element.
    ASSERT_EQ(errors.size(), 1u);
    const std::string prefix
        = "failed to save attributes. path=" + std::string(item.c_str()) + " error=";
    // A search backwards from position 0 can match only at the start, so 0 means that the message
    // begins with the prefix. The next check requires some error text after it.
    EXPECT_EQ(errors[0].message.rfind(prefix, 0), 0u) << errors[0].message;
    EXPECT_GT(errors[0].message.size(), prefix.size());
    EXPECT_EQ(errors[0].function, "updateFinderAttributes");
    const auto info = rawAttribute(item.native(), kFinderInfoName);
    // The right-hand side is a std::string so that the characters are compared; two const char
    // pointers would be compared by address.
    if (GetParam().item == std::string("folder")) {
        EXPECT_EQ(info, rectangle);
    } else {
        EXPECT_EQ(info, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, CodeRefusedTest,
    ::testing::Values(CodeRefusedRow { "fifo", "fifo" }, CodeRefusedRow { "folder", "folder" }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttributeUpdatesTest, FinderFlagsAreWrittenInPlace)
{
    // The codes and the marker are there from the start, so both halves of the test also show that
    // a change of flags leaves them alone.
    const Path item
        = createFile("file.txt", "x", {}, { { kFinderInfoName, finderInfo("TEXTttxt", 0) } });
    auto editor = finderEditor(item);
    editor.setStationary(true);
    editor.setNameLocked(true);
    fs().updateFinderAttributes(item, editor);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName),
        finderInfo("TEXTttxt", FinderInfo::kStationery | FinderInfo::kNameLocked));
    EXPECT_TRUE(fs().finderAttributes(item)->isStationary());

    // A new editor is needed here, since the first one was made when both flags were still off. At
    // the end the record remains with flags of 0 and is equal to the original byte for byte.
    auto back = finderEditor(item);
    back.setStationary(false);
    back.setNameLocked(false);
    fs().updateFinderAttributes(item, back);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), finderInfo("TEXTttxt", 0));
}

// Fields the platform cannot write fail the update before the comment is written; the
// same values assigned again are no change and pass.
struct FinderRefusedRow {
    friend void PrintTo(const FinderRefusedRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    std::function<void(MutableAppleAttributes &)> edit;
    // False marks an edit that assigns what the item already has; such an update must pass and
    // write the comment.
    bool refused;
};

class FinderRefusedTest : public AttributeUpdatesTest,
                          public ::testing::WithParamInterface<FinderRefusedRow> { };

TEST_P(FinderRefusedTest, FailsBeforeWriting)
{
    const FinderRefusedRow &row = GetParam();
    const Path item = createFile("file.txt", "x");
    auto editor = finderEditor(item);
    // The comment is a valid change and serves as the probe: if it is on disk afterwards, the
    // update got as far as writing.
    editor.setComments(QStringLiteral("note"));
    row.edit(editor);
    const int code = thrownCode([&] { fs().updateFinderAttributes(item, editor); });
    // thrownCode gives 0 when nothing was thrown, so the rows that pass are covered by the same
    // comparison.
    EXPECT_EQ(code, row.refused ? ENOTSUP : 0);
    EXPECT_EQ(commentOn("file.txt"),
        row.refused ? std::nullopt : std::optional<QString>(QStringLiteral("note")));
}

// Most of the rows come in pairs, a new value and the present one assigned again. This shows that
// the refusal depends on a difference from the item and not on the setter having been called.
INSTANTIATE_TEST_SUITE_P(Fields, FinderRefusedTest,
    ::testing::Values(FinderRefusedRow { "tags",
                          [](MutableAppleAttributes &e) {
                              e.setTags({ FinderTag { QStringLiteral("Work"), std::nullopt } });
                          },
                          true },
        FinderRefusedRow {
            "sameTags", [](MutableAppleAttributes &e) { e.setTags(e.tags()); }, false },
        FinderRefusedRow { "icon",
            [](MutableAppleAttributes &e) { e.setIconName(QStringLiteral("other")); }, true },
        FinderRefusedRow {
            "sameIcon", [](MutableAppleAttributes &e) { e.setIconName(e.iconName()); }, false },
        FinderRefusedRow {
            "kind", [](MutableAppleAttributes &e) { e.setKind(QStringLiteral("Other")); }, true },
        FinderRefusedRow { "lastBackupDate",
            [](MutableAppleAttributes &e) { e.setLastBackupDate(timestampFrom(1'600'000'000, 0)); },
            true },
        FinderRefusedRow { "noBackupDate",
            [](MutableAppleAttributes &e) { e.setLastBackupDate(std::nullopt); }, false }),
    [](const auto &info) { return std::string(info.param.label); });

// ---- Roll-back ----------------------------------------------------------------------------------

TEST_F(AttributeUpdatesTest, RestoringEditorsPutBackTheSavedValues)
{
    const Path item = createFile("file.txt", "x", { kAccessed, kModified },
        { { kFinderInfoName, finderInfo("TEXTttxt", FinderInfo::kStationery) } });
    setComment("file.txt", QStringLiteral("saved"));
    const auto savedBasic = fs().basicAttributes(item);
    const auto savedFinder = fs().finderAttributes(item);
    const auto infoBefore = rawAttribute(item.native(), kFinderInfoName);
    // Made before the apply: the Finder view reads its comment from disk when asked.
    const auto restoreBasic = MutableBasicAttributes::restoring(savedBasic);
    const auto restoreFinder = MutableAppleAttributes::restoring(savedFinder);
    // No setter has been called on either object, yet both report changes: restoring treats the
    // saved values as edits. That sets them apart from editors built from the same views, which
    // start without any.
    ASSERT_TRUE(restoreBasic.hasChanges() && restoreFinder.hasChanges());

    // The edits cover a date, both basic flags, the comment, both codes and a Finder flag, so the
    // roll-back has to put back values in the inode and in two attributes.
    auto basic = MutableBasicAttributes(savedBasic);
    basic.setLastModifiedDate(timestampFrom(1'700'000'000, 7));
    basic.setInvisible(true);
    basic.setExtensionHidden(true);
    auto finder = MutableAppleAttributes(savedFinder);
    finder.setComments(QStringLiteral("edited"));
    finder.setTypeCode(QStringLiteral("APPL"));
    finder.setCreatorCode(std::nullopt);
    finder.setStationary(false);
    fs().updateBasicAttributes(item, basic);
    fs().updateFinderAttributes(item, finder);
    // Without this check the comparison with the saved record at the end would also hold if the
    // edits had never been written.
    ASSERT_NE(rawAttribute(item.native(), kFinderInfoName), infoBefore);

    // The saved basic view alone restores nothing: it carries no edits.
    fs().updateBasicAttributes(item, *savedBasic);
    EXPECT_EQ(stampsOf(item.native()).modified, timestampFrom(1'700'000'000, 7));

    // The two restores share one record: the basic one brings back the invisible and extension
    // flags, the Finder one the codes and the stationery flag. Only after both can the bytes equal
    // the saved ones.
    fs().updateBasicAttributes(item, restoreBasic);
    fs().updateFinderAttributes(item, restoreFinder);
    EXPECT_EQ(stampsOf(item.native()).modified, kModified);
    EXPECT_EQ(stampsOf(item.native()).accessed, kAccessed);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), infoBefore);
    EXPECT_EQ(commentOn("file.txt"), QStringLiteral("saved"));
}

// A saved view handed back as it is writes its codes where the disk differs.
TEST_F(AttributeUpdatesTest, SavedFinderViewRestoresTheCodes)
{
    const Path item
        = createFile("file.txt", "x", {}, { { kFinderInfoName, finderInfo("TEXTttxt", 0) } });
    const auto saved = fs().finderAttributes(item);
    auto finder = MutableAppleAttributes(saved);
    // One code is replaced and the other cleared, so the restore has to handle a differing value
    // as well as a missing one.
    finder.setCreatorCode(QStringLiteral("R*ch"));
    finder.setTypeCode(std::nullopt);
    fs().updateFinderAttributes(item, finder);
    ASSERT_EQ(fs().finderAttributes(item)->creatorCode(), QStringLiteral("R*ch"));

    // A plain Finder view is compared with the disk and written where it differs, unlike a plain
    // basic view, which is ignored. Handing over an old Finder view is therefore not free of
    // effect.
    fs().updateFinderAttributes(item, *saved);
    EXPECT_EQ(rawAttribute(item.native(), kFinderInfoName), finderInfo("TEXTttxt", 0));
}

// ---- Locks, permissions, vanished items -----------------------------------------------------

TEST_F(AttributeUpdatesTest, LockingWritesTheOtherFieldsFirstAndUnlockingComesFirst)
{
    const Path item = createFile("file.txt", "x");
    // An immutable file cannot be deleted, not even by root. The guard is therefore in place
    // before anything can lock the file, and stays in scope through every way out of the test.
    ImmutableGuard guard { item.native() };
    if (!canLock(item.native()))
        GTEST_SKIP() << "locking needs CAP_LINUX_IMMUTABLE and a file system with inode flags";

    // The kernel refuses attribute changes on an immutable file. The comment can only be stored if
    // it is written before the lock is set, whatever the order of the setters.
    auto lock = finderEditor(item);
    lock.setLocked(true);
    lock.setComments(QStringLiteral("locked"));
    fs().updateFinderAttributes(item, lock);
    EXPECT_TRUE(isImmutable(item.native()));
    EXPECT_TRUE(fs().finderAttributes(item)->isLocked());
    EXPECT_EQ(commentOn("file.txt"), QStringLiteral("locked"));

    // Here the order must be the reverse: the file is still immutable when the update begins, so
    // the comment can be written only once the lock is off.
    auto unlock = finderEditor(item);
    unlock.setLocked(false);
    unlock.setComments(QStringLiteral("open"));
    fs().updateFinderAttributes(item, unlock);
    EXPECT_FALSE(isImmutable(item.native()));
    EXPECT_EQ(commentOn("file.txt"), QStringLiteral("open"));
}

TEST_F(AttributeUpdatesTest, LockingWithoutTheCapabilityFails)
{
    // Other users need search permission on the temporary folder to reach the file; without it the
    // update could fail for a reason that has nothing to do with locking.
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    const Path item = createFile("file.txt", "x");
    ImmutableGuard guard { item.native() };
    // Where the file system has no inode flags the lock fails for everyone.
    const bool lockable = ::geteuid() == 0 && canLock(item.native());
    auto editor = finderEditor(item);
    editor.setLocked(true);

    test::LogCapture log;
    int code = 0;
    // Only the update runs as the other user. Its result leaves through the captured variable, and
    // the checks follow afterwards.
    test::asUnprivilegedUser(
        [&] { code = thrownCode([&] { fs().updateFinderAttributes(item, editor); }); });
    // EPERM is certain only where locking would have worked for root. Elsewhere the cause depends
    // on the file system or the user, so any error code is accepted.
    if (lockable) {
        EXPECT_EQ(code, EPERM);
    } else {
        EXPECT_NE(code, 0);
    }
    EXPECT_EQ(log.matching("failed to save attributes. path=").size(), 1u);
    EXPECT_FALSE(isImmutable(item.native()));
}

TEST_F(AttributeUpdatesTest, LockingASymbolicLinkFails)
{
    createFile("target.txt", "x");
    const Path link = createSymlink("link", "target.txt");
    auto editor = finderEditor(link);
    editor.setLocked(true);
    EXPECT_EQ(thrownCode([&] { fs().updateFinderAttributes(link, editor); }), ENOTSUP);
    // Looks at the target: had the lock followed the link, the file behind it would now be
    // immutable.
    EXPECT_FALSE(isImmutable(at("target.txt")));
}

struct PermissionRow {
    friend void PrintTo(const PermissionRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    // The full mode given to chmod before the update, including set-ID and sticky bits; the
    // expected mode after it has the same form.
    mode_t before;
    int readWrite; // the six bits handed to the update
    mode_t after;
};

class PosixUpdateTest : public AttributeUpdatesTest,
                        public ::testing::WithParamInterface<PermissionRow> { };

TEST_P(PosixUpdateTest, KeepsTheBitsOutsideReadAndWrite)
{
    const PermissionRow &row = GetParam();
    const Path item = createFile("file", "x");
    // Set explicitly so that the starting mode does not depend on the umask of the process.
    ASSERT_EQ(::chmod(item.c_str(), row.before), 0);
    letChangeTimeAdvance(item.native());
    const Stamps before = stampsOf(item.native());

    MutablePosixFileAttributes values(*fs().posixAttributes(item));
    values.setPermissions(FilePermissions(row.readWrite));
    fs().updatePosixAttributes(item, values);

    struct stat st { };
    ASSERT_EQ(::lstat(item.c_str(), &st), 0);
    // The mask 07777 keeps the set-ID and sticky bits in the comparison and drops the file type.
    EXPECT_EQ(st.st_mode & 07777, row.after);
    // A mode that comes out the same must not be written at all, so the change time may move only
    // in rows where before and after differ.
    EXPECT_EQ(stampsOf(item.native()).changed != before.changed, row.before != row.after);
}

// The new mode is the read and write bits handed in plus the other bits already there. For 0755
// and 0600 that is 0600 | 0111 = 0711; for 06644 and 0666 it is 0666 | 06000 = 06666. In
// executeInValuesIgnored the value is 0755, its execute bits are dropped, and 0644 stays as it
// was.
INSTANTIATE_TEST_SUITE_P(Modes, PosixUpdateTest,
    ::testing::Values(PermissionRow { "executeBitsKept", 0755, 0600, 0711 },
        PermissionRow { "setIdAndStickyKept", 06644, 0666, 06666 },
        PermissionRow { "executeInValuesIgnored", 0644, 0644 | 0111, 0644 },
        PermissionRow { "unchanged", 0640, 0640, 0640 }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttributeUpdatesTest, PosixUpdateRefusesOwnerChangesAndLinks)
{
    const Path item = createFile("file", "x");
    MutablePosixFileAttributes owner(*fs().posixAttributes(item));
    // The refused owner is combined with a valid change of mode. The mode must still be 0644
    // afterwards, which shows that the refusal comes before any write.
    owner.setOwner(QStringLiteral("somebody-else"));
    owner.setPermissions(FilePermissions(0600));
    EXPECT_EQ(thrownCode([&] { fs().updatePosixAttributes(item, owner); }), ENOTSUP);
    struct stat st { };
    ASSERT_EQ(::lstat(item.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    const Path link = createSymlink("link", "file");
    MutablePosixFileAttributes linkValues(*fs().posixAttributes(link));
    linkValues.setPermissions(FilePermissions(0600));
    EXPECT_EQ(thrownCode([&] { fs().updatePosixAttributes(link, linkValues); }), ENOTSUP);
    // The file is checked and not the link, since a chmod through the link would have changed the
    // target.
    ASSERT_EQ(::lstat(item.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(AttributeUpdatesTest, VanishedItemFails)
{
    const Path item = createFile("file.txt", "x");
    // All views and editors are made while the file still exists; none could be read after the
    // unlink.
    auto basic = basicEditor(item);
    basic.setInvisible(true);
    auto finder = finderEditor(item);
    finder.setComments(QStringLiteral("note"));
    const auto savedFinder = fs().finderAttributes(item);
    MutablePosixFileAttributes posix(*fs().posixAttributes(item));
    ASSERT_EQ(::unlink(item.c_str()), 0);

    EXPECT_EQ(thrownCode([&] { fs().updateBasicAttributes(item, basic); }), ENOENT);
    EXPECT_EQ(thrownCode([&] { fs().updateFinderAttributes(item, finder); }), ENOENT);
    // This view and the POSIX values below carry no edits, yet both must fail. The update has to
    // look at the item before it may conclude that there is nothing to write.
    EXPECT_EQ(thrownCode([&] { fs().updateFinderAttributes(item, *savedFinder); }), ENOENT);
    EXPECT_EQ(thrownCode([&] { fs().updatePosixAttributes(item, posix); }), ENOENT);
}

} // namespace
} // namespace tarnwell
