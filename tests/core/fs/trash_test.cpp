/*
 * Runs trash::moveToTrash on real files and, where the machine allows it, real mounts, and checks
 * both the moved item and the .trashinfo record written beside it. TrashTest points XDG_DATA_HOME
 * into a temporary tree, so the home trash of each test lies there too. The parameterised fixtures
 * build on it with rows that vary the item's name, the trash at the top of a mount, or the way a
 * trash folder was tampered with. Tests usually build a tree, make the move, then compare the
 * returned path, the record and the places that had to stay empty. Those that need a mount or the
 * immutable flag skip themselves when it cannot be had.
 */
#include "core/fs/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>

#include "support/locking.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"

namespace tarnwell {
namespace {

// Base of all fixtures here. The derived ones add only a row type through WithParamInterface, so
// every parameterised test runs with the same redirected home trash and the same helpers.
class TrashTest : public test::TempDir {
protected:
    void SetUp() override
    {
        // The temporary folder has to exist before at() can name a path in it, so the base runs
        // first here and last in TearDown.
        TempDir::SetUp();
        m_previous = qgetenv("XDG_DATA_HOME");
        // Not made yet: the trash must not fall back to the working directory.
        qputenv("XDG_DATA_HOME", at("data/share"));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_previous);
        TempDir::TearDown();
    }
    bool exists(const QByteArray &relative) const
    {
        struct stat st { };
        // lstat looks at the entry itself: a dangling link still counts as existing, and a link is
        // not taken for its target.
        return ::lstat(at(relative).constData(), &st) == 0;
    }
    // The record's bytes, read by bytes (QFile cannot open names that are not text).
    QByteArray record(const QByteArray &relative) const
    {
        // Going through c_str() copies the text into the QByteArray before the temporary snapshot
        // is destroyed; the copy ends at the first NUL byte.
        return test::snapshotTree(at(relative))[""].c_str();
    }
    // The cast settles which overload of QByteArray::number is used, whatever integer type uid_t
    // is.
    QByteArray uidText() const { return QByteArray::number(static_cast<qulonglong>(::geteuid())); }
    int entries(const QByteArray &relative) const
    {
        // Hidden and System make dot files and dangling links count as well. A folder that does
        // not exist also gives 0, so a zero shows that nothing was put there, not that the folder
        // was made.
        const auto contents
            = QDir(QFile::decodeName(at(relative)))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return int(contents.size());
    }

private:
    QByteArray m_previous;
};

// The "Path=" line of a record as a snapshot shows it ("file <bytes> mode=...").
QByteArray pathLine(const QByteArray &snapshot)
{
    // In "file [Trash Info]\nPath=x.txt\nDeletionDate=..." the match starts at 17, the value at 17
    // + 6 = 23 and the closing newline is at 28, so 28 - 17 - 6 = 5 bytes are taken: "x.txt". The
    // second search begins at start + 1, or it would find the newline that opens the match.
    const qsizetype start = snapshot.indexOf("\nPath=");
    if (start < 0)
        return {};
    return snapshot.mid(start + 6, snapshot.indexOf('\n', start + 1) - start - 6);
}

// Neither data/share nor Trash exists at the start, so the move has to create the whole chain,
// with both files and info, before it can put anything there.
TEST_F(TrashTest, MakesTheHomeTrashWhenItsFolderIsMissing)
{
    createFile("item", "x");
    // Kept for the last check, which looks for files/item under the working directory, where a
    // relative path would have led.
    const QString before = QDir::currentPath();
    const auto where = trash::moveToTrash(path("item"));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    EXPECT_EQ(where->native(), at("data/share/Trash/files/item"));
    EXPECT_EQ(readFile("data/share/Trash/files/item"), "x");
    EXPECT_TRUE(exists("data/share/Trash/info/item.trashinfo"));
    EXPECT_FALSE(QFile::exists(before + "/files/item"));
}

// Three refusals with different causes: an item that does not exist, the root, which has no name
// to file it under, and a path with a NUL byte in it.
TEST_F(TrashTest, RefusesWhatIsNotThereAndWhatNamesNothing)
{
    createFile("x", "kept");
    const auto missing = trash::moveToTrash(path("missing"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_FALSE(trash::moveToTrash(Path(QByteArrayLiteral("/"))).ok());
    // The explicit length 2 keeps the NUL, which a plain literal would end at. System calls read a
    // path only up to that byte, so they would see the existing file "x" and trash the wrong item;
    // hence the checks below that x is still in place and has no entry in the trash.
    const auto cut = trash::moveToTrash(Path(at("x") + QByteArray("\0y", 2)));
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().code, EINVAL);
    EXPECT_EQ(readFile("x"), "kept");
    EXPECT_FALSE(exists("data/share/Trash/files/x"));
}

// Names as they are written into the record: every byte that is not plainly safe in a URL
// is percent-encoded, so peers read back exactly the bytes of the name.
struct RecordRow {
    // Doubles as the test's name suffix, so it may hold only letters, digits and underscores, and
    // must differ from row to row.
    const char *label;
    QByteArray name;
    // Written out by hand rather than computed, so that the encoder is not checked against itself.
    QByteArray encoded;
};

// Found by GoogleTest through argument-dependent lookup; failures then show the label instead of a
// dump of the row's bytes.
void PrintTo(const RecordRow &row, std::ostream *out) { *out << row.label; }

class TrashRecordTest : public TrashTest, public ::testing::WithParamInterface<RecordRow> { };

// Checks the whole record for each name, from its header to the newline after the date. The date
// has to be local time, so the test sets a zone of its own and works out the expected time from
// UTC.
TEST_P(TrashRecordTest, WritesThePathEncodedFromTheBytesAndTheLocalDate)
{
    // The zone is put back right after the move, before the first ASSERT, because a failing ASSERT
    // returns from the test and would leave the zone changed for the tests that follow.
    const QByteArray previousZone = qgetenv("TZ");
    // Five and a half hours east of UTC, whatever the machine's zone.
    qputenv("TZ", "TST-5:30");
    ::tzset();
    const RecordRow &row = GetParam();
    createFile("in/" + row.name, "contents");
    // Five and a half hours are 5 * 3600 + 1800 = 19800 seconds. The clock is read before and
    // after the move since a second may tick over in between; the record may then carry either
    // time.
    const auto earliest = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    const auto where = trash::moveToTrash(path("in/" + row.name));
    const auto latest = QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800);
    qputenv("TZ", previousZone);
    ::tzset();
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    EXPECT_EQ(where->native(), at("data/share/Trash/files/" + row.name));
    EXPECT_FALSE(exists("in/" + row.name));
    EXPECT_TRUE(record("data/share/Trash/files/" + row.name).startsWith("file contents "));

    const QByteArray text = record("data/share/Trash/info/" + row.name + ".trashinfo");
    // Only the folder part goes through encodeRecordPath, as the temporary path differs between
    // runs. The name itself is compared with the literal from the row.
    const QByteArray prefix = "file [Trash Info]\nPath=" + trash::encodeRecordPath(at("in/"))
        + row.encoded + "\nDeletionDate=";
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    // A date such as 2024-05-01T12:00:00 is 19 characters long. The expected strings come from UTC
    // times and end in "Z", so they are cut to the same length.
    const QByteArray date = text.mid(prefix.size(), 19);
    EXPECT_TRUE(date == earliest.toString(Qt::ISODate).left(19).toLatin1()
        || date == latest.toString(Qt::ISODate).left(19).toLatin1())
        << date.toStdString() << " at " << earliest.toString(Qt::ISODate).toStdString();
    // After the date come one newline and then the snapshot's own " mode=" text, seven bytes in
    // all, which shows that the record ends there with no further keys.
    EXPECT_EQ(text.mid(prefix.size() + 19, 7), "\n mode=");
    ::unlink(at("data/share/Trash/files/" + row.name).constData());
    ::unlink(at("data/share/Trash/info/" + row.name + ".trashinfo").constData());
}

// The percent_escape row shows why "%" itself is encoded: left as "pct%41.txt", the name would be
// decoded to "pctA.txt". The not_text row holds a byte that is not valid UTF-8, and the utf8 row
// expects one escape for each byte, not for each character.
INSTANTIATE_TEST_SUITE_P(Names, TrashRecordTest,
    ::testing::Values(RecordRow { "plain", "plain.txt", "plain.txt" },
        RecordRow { "percent_escape", "pct%41.txt", "pct%2541.txt" },
        RecordRow { "newline", "line\nbreak.txt", "line%0Abreak.txt" },
        RecordRow {
            "space_ampersand_percent", "with space & 100%.txt", "with%20space%20%26%20100%25.txt" },
        RecordRow { "quote_backslash", "say \"hi\" \\ bye", "say%20%22hi%22%20%5C%20bye" },
        RecordRow { "not_text", "bad-\xff-name", "bad-%FF-name" },
        RecordRow { "utf8", "caf\xc3\xa9", "caf%C3%A9" }),
    [](const auto &info) { return std::string(info.param.label); });

// Numbering starts at 2 and goes on until both the record and the item name are free. Here
// same.txt is taken by the first item and same.txt.2 by the leftover, so the second item becomes
// same.txt.3.
TEST_F(TrashTest, ItemsOfOneNameAndLeftoversGetNamesOfTheirOwn)
{
    createFile("a/same.txt", "first");
    createFile("b/same.txt", "second");
    // An entry without its record, left by someone else: it is kept, and so is its name.
    createFile("data/share/Trash/files/same.txt.2", "leftover");
    const auto first = trash::moveToTrash(path("a/same.txt"));
    const auto second = trash::moveToTrash(path("b/same.txt"));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first->native(), at("data/share/Trash/files/same.txt"));
    EXPECT_EQ(second->native(), at("data/share/Trash/files/same.txt.3"));
    EXPECT_EQ(readFile("data/share/Trash/files/same.txt"), "first");
    EXPECT_EQ(readFile("data/share/Trash/files/same.txt.2"), "leftover");
    EXPECT_EQ(readFile("data/share/Trash/files/same.txt.3"), "second");
    // The record reserved for the taken name went again.
    EXPECT_FALSE(exists("data/share/Trash/info/same.txt.2.trashinfo"));
    // The record keeps the original name, same.txt, although the entry in the trash is called
    // same.txt.3; without that, a restore would bring the item back under the numbered name.
    EXPECT_EQ(pathLine(record("data/share/Trash/info/same.txt.3.trashinfo")),
        trash::encodeRecordPath(at("b/same.txt")));
}

// The name has 240 + 4 + 4 = 248 bytes and is valid by itself, but ".trashinfo" adds 10 and 258 is
// over the usual limit of 255. So at most 245 bytes of it can be kept, for the item and its record
// alike.
TEST_F(TrashTest, ANameTooLongForItsRecordIsShortened)
{
    const QByteArray name = QByteArray(240, 'n') + "\xc3\xa9\xc3\xa9.txt"; // 249 bytes
    createFile(name, "long");
    const auto where = trash::moveToTrash(path(name));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    const QByteArray kept = where->name();
    EXPECT_LE(kept.size() + 10, 255);
    EXPECT_TRUE(name.startsWith(kept));
    // Half of a two-byte character would decode to the replacement character and encode back to
    // three other bytes, so the round trip is equal only when the cut falls between characters.
    EXPECT_TRUE(QString::fromUtf8(kept).toUtf8() == kept) << "a character was cut in two";
    // Shortening applies to the name in the trash only; the path in the record stays complete.
    EXPECT_EQ(pathLine(record("data/share/Trash/info/" + kept + ".trashinfo")),
        trash::encodeRecordPath(at(name)));
}

// Nothing can be renamed out of an immutable folder, not even by root, so the move fails while the
// trash itself is writable. A record left behind would list an item that is not in the trash.
TEST_F(TrashTest, TheRecordGoesWhenTheMoveFails)
{
    createFile("locked/item", "stays");
    // The flag needs both privileges and support from the file system, so this is tried before the
    // test relies on it.
    if (!test::canLock(at("locked")))
        GTEST_SKIP() << "cannot set the immutable flag here";
    ASSERT_TRUE(test::lock(at("locked")));
    const test::ImmutableGuard guard { at("locked") };
    const auto where = trash::moveToTrash(path("locked/item"));
    EXPECT_FALSE(where.ok());
    EXPECT_EQ(readFile("locked/item"), "stays");
    EXPECT_EQ(entries("data/share/Trash/info"), 0);
    EXPECT_EQ(entries("data/share/Trash/files"), 0);
}

// Asks for the mount point itself, its parent and an item two levels above. Each is refused with
// EBUSY and a message naming the mount, so the user can tell what is in the way.
TEST_F(TrashTest, RefusesAnItemWithAMountAtOrBelowIt)
{
    createFile("item/sub/mnt/.keep");
    createFile("item/own.txt", "own");
    test::ScratchMount mount(at("item/sub/mnt"), "tmpfs");
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    // Written only now, after mounting, so that it lies on the tmpfs and not in the folder
    // underneath.
    createFile("item/sub/mnt/precious.txt", "on the mount");
    for (const char *relative : { "item", "item/sub", "item/sub/mnt" }) {
        const auto where = trash::moveToTrash(path(relative));
        ASSERT_FALSE(where.ok()) << relative;
        EXPECT_EQ(where.error().code, EBUSY) << relative;
        EXPECT_TRUE(where.error().message.contains(QFile::decodeName(at("item/sub/mnt"))))
            << where.error().message.toStdString();
    }
    EXPECT_EQ(readFile("item/sub/mnt/precious.txt"), "on the mount");
    EXPECT_EQ(readFile("item/own.txt"), "own");
    // The refusal comes before any record is left in the home trash.
    EXPECT_EQ(entries("data/share/Trash/info"), 0);
    // An item beside the mount, and one on it, still go.
    EXPECT_TRUE(trash::moveToTrash(path("item/own.txt")).ok());
    EXPECT_TRUE(trash::moveToTrash(path("item/sub/mnt/precious.txt")).ok());
}

// Where an item on another mount goes, by what stands at the top of that mount.
struct TopDirRow {
    const char *label;
    const char *shared; // how ".Trash" is made: "", "sticky", "plain", "link"
    // True expects ".Trash/$uid" inside the shared folder, false the user's own ".Trash-$uid"
    // beside it.
    bool usesShared;
};

void PrintTo(const TopDirRow &row, std::ostream *out) { *out << row.label; }

class TrashTopDirTest : public TrashTest, public ::testing::WithParamInterface<TopDirRow> { };

// The shared .Trash is used only if it is a real folder with the sticky bit; otherwise the item
// goes to .Trash-$uid on the same mount. The home trash exists and must stay unused in every row.
TEST_P(TrashTopDirTest, AnItemOnAnotherMountGoesToThatMountsTrash)
{
    createFolder("data/share");
    createFolder("mnt");
    createFolder("elsewhere");
    test::ScratchMount mount(at("mnt"), "tmpfs", "mode=0755");
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    // Held as a std::string so that the comparisons below look at the text and not at pointers.
    const std::string shared = GetParam().shared;
    if (shared == "sticky" || shared == "plain") {
        createFolder("mnt/.Trash");
        // Set by chmod, since the mode given when a folder is created is reduced by the umask. The
        // two modes differ only in the sticky bit.
        ASSERT_EQ(::chmod(at("mnt/.Trash").constData(), shared == "sticky" ? 01777 : 0777), 0);
    } else if (shared == "link") {
        // The target is sticky and open, as a good shared trash would be, so being a link is the
        // only reason left to turn it down.
        ASSERT_EQ(::chmod(at("elsewhere").constData(), 01777), 0);
        createSymlink("mnt/.Trash", at("elsewhere"));
    }
    createFile("mnt/dir/x.txt", "on the mount");
    const test::TreeSnapshot before = test::snapshotTree(at("mnt/dir/x.txt"));

    const auto where = trash::moveToTrash(path("mnt/dir/x.txt"));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    const QByteArray folder
        = GetParam().usesShared ? "mnt/.Trash/" + uidText() : "mnt/.Trash-" + uidText();
    EXPECT_EQ(where->native(), at(folder + "/files/x.txt"));
    EXPECT_EQ(test::snapshotTree(where->native()), before);
    // On a mount's own trash the path is relative to the top of the mount, so it stays right when
    // the disk is mounted elsewhere.
    EXPECT_EQ(pathLine(record(folder + "/info/x.txt.trashinfo")), "dir/x.txt");
    struct stat st { };
    ASSERT_EQ(::lstat(at(folder).constData(), &st), 0);
    // Folders the move makes for the user are closed to everybody else, also inside a .Trash that
    // all may write to.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(exists("data/share/Trash/files/x.txt"));
    EXPECT_EQ(entries("elsewhere"), 0);
}

INSTANTIATE_TEST_SUITE_P(SharedTrash, TrashTopDirTest,
    ::testing::Values(TopDirRow { "none", "", false }, TopDirRow { "sticky", "sticky", true },
        TopDirRow { "not_sticky", "plain", false }, TopDirRow { "a_link", "link", false }),
    [](const auto &info) { return std::string(info.param.label); });

// Both sides of a bind mount share one device number, so comparing st_dev would take the item to
// be on the home's file system. A rename between the two still fails with EXDEV; the trash
// therefore has to be looked for at the top of the bind mount.
TEST_F(TrashTest, ABindMountOfTheHomesFileSystemIsAnotherMountToo)
{
    createFolder("data/share");
    createFile("source/x.txt", "bound");
    createFolder("bound");
    test::ScratchMount mount = test::ScratchMount::bind(at("source"), at("bound"));
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    const auto where = trash::moveToTrash(path("bound/x.txt"));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    EXPECT_EQ(where->native(), at("bound/.Trash-" + uidText() + "/files/x.txt"));
    EXPECT_EQ(pathLine(record("bound/.Trash-" + uidText() + "/info/x.txt.trashinfo")), "x.txt");
    mount.unmount();
}

// A plain file occupies the name of the user's trash folder, so none can be made on the mount. The
// move must then fail with the item in place, instead of turning into a copy to the home trash.
TEST_F(TrashTest, NeverCopiesIntoTheHomeTrashWhenTheMountHasNoTrash)
{
    createFolder("data/share");
    createFolder("mnt");
    test::ScratchMount mount(at("mnt"), "tmpfs");
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    createFile("mnt/.Trash-" + uidText(), "a file where the trash would be");
    createFile("mnt/x.txt", "stays");
    const auto where = trash::moveToTrash(path("mnt/x.txt"));
    ASSERT_FALSE(where.ok());
    EXPECT_EQ(readFile("mnt/x.txt"), "stays");
    EXPECT_EQ(entries("data/share/Trash/files"), 0);
    EXPECT_EQ(entries("data/share/Trash/info"), 0);
}

// Items at or below a trash folder: going into the Trash again would give them a record
// pointing into the trash and orphan the record that knows where they came from.
struct InTrashRow {
    const char *label;
    QByteArray item; // "UID" stands for the user's id
    // Set for rows whose item lies on the tmpfs; the others run without a mount and so are not
    // skipped where mounting is not allowed.
    bool onMount;
};

void PrintTo(const InTrashRow &row, std::ostream *out) { *out << row.label; }

class TrashInTrashTest : public TrashTest, public ::testing::WithParamInterface<InTrashRow> { };

// Covers the trash folder, its files and info parts and single entries in them, for the home trash
// and those on a mount, including one that carries another user's id.
TEST_P(TrashInTrashTest, RefusesWhatIsAlreadyInATrashFolder)
{
    const InTrashRow &row = GetParam();
    createFile("data/share/Trash/files/a", "trashed");
    createFile("data/share/Trash/info/a.trashinfo", "[Trash Info]\nPath=/somewhere/a\n");
    // Declared outside the block so that the mount lasts until the end of the test, yet is made
    // only for rows that need it.
    std::optional<test::ScratchMount> mount;
    if (row.onMount) {
        createFolder("mnt");
        mount.emplace(at("mnt"), "tmpfs", "mode=0755");
        if (!mount->ok())
            GTEST_SKIP() << mount->reason();
        createFile("mnt/.Trash-" + uidText() + "/files/x", "trashed");
        createFile("mnt/.Trash-" + uidText() + "/info/x.trashinfo", "[Trash Info]\nPath=x\n");
        createFile("mnt/.Trash/" + uidText() + "/info/y.trashinfo", "[Trash Info]\nPath=y\n");
        ASSERT_EQ(::chmod(at("mnt/.Trash").constData(), 01777), 0);
        createFile("mnt/.Trash-4242/files/z", "someone else's");
    }
    const test::TreeSnapshot before = test::snapshotTree(root());

    // Replaces in a copy, as the row is const and shared.
    const QByteArray item = QByteArray(row.item).replace("UID", uidText());
    const auto where = trash::moveToTrash(path(item));
    ASSERT_FALSE(where.ok()) << where->native().constData();
    EXPECT_EQ(where.error().code, EINVAL);
    // A path with a NUL byte is refused with EINVAL too, so the code alone would not show which
    // rule applied.
    EXPECT_TRUE(where.error().message.contains(QStringLiteral("trash folder")))
        << where.error().message.toStdString();
    EXPECT_EQ(test::snapshotTree(root()), before);
}

INSTANTIATE_TEST_SUITE_P(Items, TrashInTrashTest,
    ::testing::Values(InTrashRow { "home_trash", "data/share/Trash", false },
        InTrashRow { "home_files", "data/share/Trash/files", false },
        InTrashRow { "home_info", "data/share/Trash/info", false },
        InTrashRow { "home_trashed_item", "data/share/Trash/files/a", false },
        InTrashRow { "home_record", "data/share/Trash/info/a.trashinfo", false },
        InTrashRow { "own_trash", "mnt/.Trash-UID", true },
        InTrashRow { "own_trashed_item", "mnt/.Trash-UID/files/x", true },
        InTrashRow { "own_info", "mnt/.Trash-UID/info", true },
        InTrashRow { "shared_trash", "mnt/.Trash", true },
        InTrashRow { "shared_users_info", "mnt/.Trash/UID/info", true },
        InTrashRow { "another_users_item", "mnt/.Trash-4242/files/z", true }),
    [](const auto &info) { return std::string(info.param.label); });

// Trash folders at the top of a mount that someone else has tampered with: the item goes
// only into a folder of the user's own that nobody else may write to, never through a link.
enum class Planting {
    ownTrashOpenToOthers,
    ownFilesLinked,
    ownInfoLinked,
    sharedUsersFolderOpenToOthers,
    sharedUsersFilesLinked,
};

// One way of tampering and its outcome: a bad .Trash-$uid ends in refusal, a bad folder inside the
// shared .Trash only rules that one out.
struct PlantedRow {
    const char *label;
    Planting planting;
    bool refused; // else the item goes into ".Trash-$uid"
};

void PrintTo(const PlantedRow &row, std::ostream *out) { *out << row.label; }

class TrashPlantedTest : public TrashTest, public ::testing::WithParamInterface<PlantedRow> { };

// Each case builds a trash with both its parts present and a single thing wrong, so the outcome
// can be put down to that alone.
TEST_P(TrashPlantedTest, NeverMovesOrRecordsIntoAFolderOthersControl)
{
    const PlantedRow &row = GetParam();
    createFolder("data/share");
    createFolder("mnt");
    test::ScratchMount mount(at("mnt"), "tmpfs", "mode=0755");
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    // Another user's folder on the same mount, where the links point.
    createFolder("mnt/victim");
    // Open to all, so that a move following the planted link would succeed and show up in the
    // victim folder instead of failing on permissions.
    ASSERT_EQ(::chmod(at("mnt/victim").constData(), 01777), 0);
    const QByteArray own = "mnt/.Trash-" + uidText();
    const QByteArray shared = "mnt/.Trash/" + uidText();
    switch (row.planting) {
    case Planting::ownTrashOpenToOthers:
        createFolder(own + "/files");
        createFolder(own + "/info");
        ASSERT_EQ(::chmod(at(own).constData(), 0777), 0);
        break;
    case Planting::ownFilesLinked:
        createFolder(own + "/info");
        createSymlink(own + "/files", at("mnt/victim"));
        break;
    case Planting::ownInfoLinked:
        createFolder(own + "/files");
        createSymlink(own + "/info", at("mnt/victim"));
        break;
    case Planting::sharedUsersFolderOpenToOthers:
        createFolder(shared + "/files");
        createFolder(shared + "/info");
        ASSERT_EQ(::chmod(at(shared).constData(), 0777), 0);
        break;
    case Planting::sharedUsersFilesLinked:
        createFolder(shared + "/info");
        createSymlink(shared + "/files", at("mnt/victim"));
        break;
    }
    if (row.planting == Planting::sharedUsersFolderOpenToOthers
        || row.planting == Planting::sharedUsersFilesLinked) {
        // Without the sticky bit the shared .Trash would be passed over as a whole, and the
        // tampered folder inside it would not be tested.
        ASSERT_EQ(::chmod(at("mnt/.Trash").constData(), 01777), 0);
    }
    createFile("mnt/dir/x.txt", "on the mount");
    const test::TreeSnapshot item = test::snapshotTree(at("mnt/dir/x.txt"));

    const auto where = trash::moveToTrash(path("mnt/dir/x.txt"));
    // Checked before the outcomes part ways, because the link must not be followed in either of
    // them.
    EXPECT_EQ(entries("mnt/victim"), 0);
    if (row.refused) {
        ASSERT_FALSE(where.ok()) << where->native().constData();
        EXPECT_EQ(test::snapshotTree(at("mnt/dir/x.txt")), item);
        return;
    }
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    EXPECT_EQ(where->native(), at(own + "/files/x.txt"));
    EXPECT_EQ(pathLine(record(own + "/info/x.txt.trashinfo")), "dir/x.txt");
}

INSTANTIATE_TEST_SUITE_P(Plantings, TrashPlantedTest,
    ::testing::Values(
        PlantedRow { "own_trash_open_to_others", Planting::ownTrashOpenToOthers, true },
        PlantedRow { "own_files_a_link", Planting::ownFilesLinked, true },
        PlantedRow { "own_info_a_link", Planting::ownInfoLinked, true },
        PlantedRow {
            "shared_users_folder_open_to_others", Planting::sharedUsersFolderOpenToOthers, false },
        PlantedRow { "shared_users_files_a_link", Planting::sharedUsersFilesLinked, false }),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace tarnwell
