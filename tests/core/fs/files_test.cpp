/*
 * Checks the Files helpers on real items in a temporary folder: counting what lies below a folder,
 * the one-reading summary, comments, dates and the type of an item. Counting is covered by a table
 * of small trees, followed by tests for mounts, for counting without recursion and for stopping.
 * The summary is held against the separate views of the item's own file system, so the two must
 * change together. Tests that depend on extended attributes ask for them first, and the mount test
 * skips itself where mounting fails.
 */
#include "core/fs/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include "core/fs/filesystem.h"
#include "core/fs/finderinfo.h"
#include "core/fs/xattr.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"

namespace tarnwell {
namespace {

class FilesTest : public test::TempDir { };

// One tree below "top" and the counts expected for it. The label also names the test, so it may
// hold only letters, digits and underscores.
struct CountRow {
    friend void PrintTo(const CountRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    std::vector<const char *> files;
    std::vector<const char *> folders;
    // The target is stored in the link as written, so a relative one starts from the folder
    // holding the link: "sub/up" to ".." leads to "top".
    std::vector<std::pair<const char *, const char *>> links; // name, target
    // Files first, then folders.
    Files::Counts counts;
};

class CountContentsTest : public test::TempDir, public ::testing::WithParamInterface<CountRow> { };

TEST_P(CountContentsTest, CountsEveryItemBelowOnce)
{
    const CountRow row = GetParam();
    // "top" itself is not counted, which is why the empty row expects 0 and 0.
    createFolder("top");
    for (const char *f : row.folders)
        createFolder(QByteArray("top/") + f);
    for (const char *f : row.files)
        createFile(QByteArray("top/") + f);
    for (const auto &[name, target] : row.links)
        createSymlink(QByteArray("top/") + name, target);
    // Compared as an optional, so a count without an answer fails even the row of zeros.
    EXPECT_EQ(Files::countContents(path("top")), row.counts);
}

// In "deep", x, x/y and x/y/z make three folders around one file. In "twoLinksToOneFolder", real,
// one and two make three folders, while a and b are counted once, giving 2 and 3. A dangling link
// leads to no folder and so counts as a file.
INSTANTIATE_TEST_SUITE_P(Table, CountContentsTest,
    ::testing::Values(CountRow { "empty", {}, {}, {}, { 0, 0 } },
        CountRow { "twoFilesAndAFolderWithOne", { "a", "b", "sub/c" }, { "sub" }, {}, { 3, 1 } },
        CountRow { "deep", { "x/y/z/f" }, { "x/y/z" }, {}, { 1, 3 } },
        // A link to itself is no folder: it counts as a file.
        CountRow { "selfLink", { "a" }, {}, { { "loop", "loop" } }, { 2, 0 } },
        // A link to the folder above counts as a folder but is not entered again.
        CountRow { "parentLink", { "sub/a" }, { "sub" }, { { "sub/up", ".." } }, { 1, 2 } },
        CountRow { "linkToItself", { "sub/a" }, { "sub" }, { { "sub/here", "." } }, { 1, 2 } },
        // Two ways into one folder: both count, its contents once.
        CountRow { "twoLinksToOneFolder", { "real/a", "real/b" }, { "real" },
            { { "one", "real" }, { "two", "real" } }, { 2, 3 } },
        CountRow { "danglingLink", {}, {}, { { "gone", "missing" } }, { 1, 0 } }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FilesTest, CountContentsStaysOnTheFoldersFileSystem)
{
    // Three files, and three ways onto other mounts: a link to one (as a Wine prefix links
    // to "/"), a mount point inside, and a bind mount of a folder of the same device. Each
    // counts as a folder; none is entered.
    for (const char *f : { "top/a", "top/b", "top/c", "elsewhere/data/d1", "elsewhere/data/d2" })
        createFile(f);
    // Mount points must exist before anything is mounted on them.
    createFolder("other");
    createFolder("top/mnt");
    createFolder("top/bound");
    test::ScratchMount other(at("other"), "tmpfs");
    test::ScratchMount inside(at("top/mnt"), "tmpfs");
    // Both sides of a bind mount report the same device number, so comparing device numbers alone
    // would not reveal this boundary.
    test::ScratchMount bound = test::ScratchMount::bind(at("elsewhere/data"), at("top/bound"));
    // The mounts may be refused, for example without the privilege to mount. Skipping then gives
    // the reason instead of a false failure.
    for (const test::ScratchMount *m : { &other, &inside, &bound }) {
        if (!m->ok())
            GTEST_SKIP() << m->reason();
    }
    // Created only after mounting: files made earlier would lie hidden beneath the mount.
    createFile("other/o1");
    createFile("other/sub/o2");
    createFile("top/mnt/m1");
    createSymlink("top/link", at("other"));
    // The files are a, b and c; the folders are link, mnt and bound. Entering any of them would
    // raise the file count.
    EXPECT_EQ(Files::countContents(path("top")), (Files::Counts { 3, 3 }));
    // Asked about directly, a mounted folder is counted on its own file system.
    EXPECT_EQ(Files::countContents(path("top/link")), (Files::Counts { 2, 1 }));
}

TEST_F(FilesTest, CountContentsOfAFileOrMissingItemHasNoAnswer)
{
    createFile("file");
    // No value, as opposed to the zeros of an empty folder.
    EXPECT_EQ(Files::countContents(path("file")), std::nullopt);
    EXPECT_EQ(Files::countContents(path("missing")), std::nullopt);
}

TEST_F(FilesTest, CountContentsWithoutRecursingCountsOnlyFiles)
{
    createFile("top/a");
    createFile("top/sub/b");
    // Without recursion "sub" is not merely left unentered, it is not counted as a folder either.
    EXPECT_EQ(Files::countContents(path("top"), false), (Files::Counts { 1, 0 }));
}

TEST_F(FilesTest, AStoppedCountHasNoAnswer)
{
    createFile("top/a");
    createFile("top/sub/b");
    std::stop_source stop;
    // A token that nobody has stopped changes nothing: a and sub/b, plus the folder sub.
    EXPECT_EQ(Files::countContents(path("top"), true, stop.get_token()), (Files::Counts { 2, 1 }));
    stop.request_stop();
    // A stopped count returns no value, so a partial number cannot be taken for the total.
    EXPECT_EQ(Files::countContents(path("top"), true, stop.get_token()), std::nullopt);
}

TEST_F(FilesTest, ASummaryAgreesWithTheViews)
{
    // One reading gives what a list row shows: the same as asking the views one by one.
    createFile("plain.txt", QByteArray(5, 'x'));
    // The resource fork is kept in an extended attribute. Its 8 bytes count towards the size along
    // with the 3 of the data.
    createFile("fork", QByteArray(3, 'x'), {}, { { "user.com.apple.ResourceFork", "12345678" } });
    createFolder("folder");
    createSymlink("to-folder", "folder");
    createSymlink("to-file", "plain.txt");
    // Opening a pipe for reading normally waits for a writer, so a summary that opened the item's
    // contents could hang here.
    ASSERT_EQ(::mkfifo(at("pipe").constData(), 0600), 0);
    for (const char *name : { "plain.txt", "fork", "folder", "to-folder", "to-file", "pipe" }) {
        SCOPED_TRACE(name);
        const Path item = path(name);
        const auto summary = Files::summary(item);
        ASSERT_TRUE(summary);
        const auto basic = item.fileSystem()->basicAttributes(item);
        const auto finder = item.fileSystem()->finderAttributes(item);
        EXPECT_EQ(summary->isDirectory, item.fileSystem()->isDirectory(item));
        EXPECT_EQ(summary->modified, basic->lastModifiedDate());
        EXPECT_EQ(summary->creation, basic->creationDate());
        // Folders have no size of their own in the summary and get -1, and so does the link to a
        // folder, since isDirectory follows it.
        EXPECT_EQ(summary->byteCount, summary->isDirectory ? -1 : basic->totalSize().actual);
        // The view may have no kind to give; the summary stores an empty string in that case.
        EXPECT_EQ(summary->kind, finder->kind().value_or(QString()));
        EXPECT_EQ(summary->iconName, finder->iconName());
    }
    // 3 bytes of data and 8 of resource fork.
    EXPECT_EQ(Files::summary(path("fork"))->byteCount, 11);
    EXPECT_FALSE(Files::summary(path("missing")));
}

// A path cut at a NUL would name another item: the comment of "x\0y" is not that of "x".
TEST_F(FilesTest, CommentsOfAPathHoldingANulReachNothing)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path x = createFile("x", "kept");
    // Gives "x" a comment, so a path cut short would find something to read, replace or remove.
    Files::setComment(x, QStringLiteral("x's own"));
    const Path cut(x.fileSystem(), x.native() + QByteArray("\0y", 2));
    const test::TreeSnapshot before = test::snapshotTree(root());

    EXPECT_EQ(Files::comment(cut), std::nullopt);
    // These setters return nothing that is checked here; the snapshot and the comment read at the
    // end show that they changed nothing.
    Files::setComment(cut, QStringLiteral("replaced"));
    Files::setComment(cut, std::nullopt);
    const QString name = QString::fromLatin1(xattr::kFinderComment);
    const auto code = [](const auto &result) { return result.ok() ? 0 : result.error().code; };
    // The attribute functions beneath must refuse as well, both those taking a Path and those
    // taking raw bytes.
    EXPECT_EQ(code(xattr::read(cut, name)), EINVAL);
    EXPECT_EQ(code(xattr::readNoFollow(cut.native(), name)), EINVAL);
    EXPECT_EQ(code(xattr::write(cut, name, "bytes")), EINVAL);
    EXPECT_EQ(code(xattr::writeNoFollow(cut.native(), name, "bytes")), EINVAL);
    EXPECT_EQ(code(xattr::remove(cut, name)), EINVAL);
    EXPECT_EQ(code(xattr::listRaw(cut.native())), EINVAL);

    EXPECT_EQ(test::snapshotTree(root()), before);
    EXPECT_EQ(Files::comment(x), QStringLiteral("x's own"));
}

TEST_F(FilesTest, DatesComeFromTheBasicView)
{
    // The two times differ in both arguments, so swapped fields or a dropped second part would
    // fail.
    const Timestamp modified = timestampFrom(1'500'000'000, 1);
    const Timestamp accessed = timestampFrom(1'500'000'100, 2);
    // The pair takes the access time first, then the modification time.
    const Path file = createFile("dated", {}, { accessed, modified });
    const auto dates = Files::dates(file);
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(dates->modified, modified);
    EXPECT_EQ(dates->accessed, accessed);
    EXPECT_EQ(Files::dates(path("missing")), std::nullopt);
}

// The label is separate from the item because a name such as "Tool.app" holds a dot, which a test
// name may not.
struct TypeRow {
    friend void PrintTo(const TypeRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    const char *item;
    FileType type;
};

class FileTypeTest : public test::TempDir, public ::testing::WithParamInterface<TypeRow> { };

TEST_P(FileTypeTest, FirstMatchingKindWins)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Finder info is a block of 32 bytes, with flags in byte 8. Here the bit 0x80 marks an alias
    // and 0x20, set on a folder, a package.
    QByteArray alias(32, '\0');
    alias[8] = char(0x80);
    QByteArray bundle(32, '\0');
    bundle[8] = char(0x20);
    createFile("plain");
    createFile("alias", {}, {}, { { "user.com.apple.FinderInfo", alias } });
    createFolder("folder");
    createFolder("Tool.app");
    createFolder("bundle");
    // "bundle" has no telling extension, so only this attribute can make it a package. The array
    // holds NUL bytes, so its length is passed explicitly.
    ASSERT_EQ(::setxattr(
                  at("bundle").constData(), "user.com.apple.FinderInfo", bundle.constData(), 32, 0),
        0);
    createSymlink("link", "folder");
    EXPECT_EQ(Files::type(path(GetParam().item)), GetParam().type);
}

// The link reports itself and not the folder it leads to. A missing item falls back to the plain
// file type, so the type says nothing about existence.
INSTANTIATE_TEST_SUITE_P(Table, FileTypeTest,
    ::testing::Values(TypeRow { "file", "plain", FileType::file },
        TypeRow { "alias", "alias", FileType::alias },
        TypeRow { "folder", "folder", FileType::folder },
        TypeRow { "packageByExtension", "Tool.app", FileType::package },
        TypeRow { "packageByFlag", "bundle", FileType::package },
        TypeRow { "linkToFolder", "link", FileType::symlink },
        TypeRow { "missing", "missing", FileType::file }),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace tarnwell
