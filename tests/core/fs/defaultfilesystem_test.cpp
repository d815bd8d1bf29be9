// The item operations of the default file system on real files in a temporary folder:
// existence, creating files and folders, the folder test, listing and the root path.

#include "core/fs/defaultfilesystem.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/fs/filesystems.h"
#include "core/fs/mutableappleattributes.h"
#include "core/fs/mutablebasicattributes.h"
#include "core/fs/mutableposixfileattributes.h"
#include "support/treesnapshot.h"
#include "support/asuser.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using test::LogCapture;

class DefaultFileSystemTest : public test::TempDir {
protected:
    // The tests share one default instance, the same one that the paths of a listing and the root
    // path are compared with further down.
    FileSystem &fs() { return *FileSystems::defaultFileSystem(); }

    // Directory reading promises no order, so the names are sorted bytewise before comparing.
    // Expected lists must be written in that order too, which puts ".hidden" before "dangling".
    std::vector<QByteArray> names(const std::vector<Path> &paths)
    {
        std::vector<QByteArray> out;
        for (const Path &p : paths)
            out.push_back(p.name());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What exists() and isDirectory() say about each kind of item (and about nothing at all).
struct KindRow {
    // GoogleTest finds this friend by argument lookup and prints the item's name in a failure,
    // where it would otherwise dump the struct's bytes.
    friend void PrintTo(const KindRow &row, std::ostream *os) { *os << row.name; }
    // Serves both as the path below the temporary folder and as the source of the test's name.
    const char *name;
    // True for a dangling link as well: the link itself is the item, whatever its target.
    bool exists;
    // Follows links, so a link to a folder answers true and a dangling one false.
    bool isDirectory;
};

class DefaultFileSystemKindTest : public DefaultFileSystemTest,
                                  public ::testing::WithParamInterface<KindRow> { };

TEST_P(DefaultFileSystemKindTest, ExistsAndIsDirectory)
{
    // Each row builds the whole set and asks about one name. "missing" and "missing/below" are
    // deliberately left uncreated.
    createFile("file", "x");
    createFolder("folder");
    createSymlink("link-to-folder", "folder");
    createSymlink("link-to-file", "file");
    createSymlink("dangling", "nowhere");
    const KindRow row = GetParam();
    EXPECT_EQ(fs().exists(path(row.name)), row.exists);
    EXPECT_EQ(fs().isDirectory(path(row.name)), row.isDirectory);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefaultFileSystemKindTest,
    ::testing::Values(KindRow { "file", true, false }, KindRow { "folder", true, true },
        KindRow { "link-to-folder", true, true }, KindRow { "link-to-file", true, false },
        KindRow { "dangling", true, false }, KindRow { "missing", false, false },
        KindRow { "missing/below", false, false }),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "missing/below" becomes "missing_below". Two rows must not end up with the same name
        // after this.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), '-', '_');
        std::replace(n.begin(), n.end(), '/', '_');
        return n;
    });

TEST_F(DefaultFileSystemTest, CreateFileNeverTruncates)
{
    ASSERT_TRUE(fs().createFile(path("new")).ok());
    EXPECT_TRUE(fs().exists(path("new")));
    EXPECT_EQ(readFile("new"), QByteArray());

    createFile("kept", "contents");
    // An existing file is an error and not a quiet success. Reading it back afterwards shows that
    // the refused call left the contents alone.
    const auto again = fs().createFile(path("kept"));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, EEXIST);
    EXPECT_EQ(readFile("kept"), QByteArray("contents"));

    // Nor through a dangling link: that would create the link's target.
    createSymlink("dangling", "target");
    EXPECT_FALSE(fs().createFile(path("dangling")).ok());
    EXPECT_FALSE(fs().exists(path("target")));

    // Unlike createDirectory(), createFile() makes no parent folders.
    EXPECT_EQ(fs().createFile(path("missing/new")).error().code, ENOENT);
}

TEST_F(DefaultFileSystemTest, CreateDirectoryMakesParentsAndAcceptsAnExistingFolder)
{
    // One call makes "a", "a/b" and "a/b/c".
    fs().createDirectory(path("a/b/c"));
    EXPECT_TRUE(fs().isDirectory(path("a/b/c")));
    EXPECT_NO_THROW(fs().createDirectory(path("a/b")));
    createSymlink("link", "a");
    // A link to a folder is accepted as a parent: "link/b/d" resolves to "a/b/d", so the new
    // folder must appear under "a".
    EXPECT_NO_THROW(fs().createDirectory(path("link/b/d")));
    EXPECT_TRUE(fs().isDirectory(path("a/b/d")));
}

TEST_F(DefaultFileSystemTest, CreateDirectoryThrowsWhereAFileStands)
{
    createFile("file", "x");
    // The two rows fail for different reasons: "file" is itself occupied (EEXIST), while
    // "file/below" would need a file as its parent (ENOTDIR).
    for (const char *where : { "file", "file/below" }) {
        try {
            fs().createDirectory(path(where));
            // Reached only if nothing was thrown. ADD_FAILURE does not end the test, so the second
            // row still runs.
            ADD_FAILURE() << where << " did not throw";
        } catch (const FileSystemError &e) {
            EXPECT_EQ(e.error().code, std::string(where) == "file" ? EEXIST : ENOTDIR) << where;
        }
    }
    EXPECT_EQ(readFile("file"), QByteArray("x"));
}

TEST_F(DefaultFileSystemTest, ContentsOfListsEveryEntryOnTheReceiversFileSystem)
{
    createFile("dir/.hidden");
    createFile("dir/plain");
    createFolder("dir/sub");
    createSymlink("dir/dangling", "nowhere");
    // Capturing starts after the setup, so the check at the end concerns the listing alone.
    LogCapture log;
    const auto listed = fs().contentsOf(path("dir"));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(names(*listed), (std::vector<QByteArray> { ".hidden", "dangling", "plain", "sub" }));
    for (const Path &p : *listed) {
        // Entries are full paths, the folder's path joined with the name, and they can be passed
        // straight back to the file system.
        EXPECT_EQ(p.native(), at("dir/" + p.name()));
        EXPECT_EQ(p.fileSystem(), FileSystems::defaultFileSystem());
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DefaultFileSystemTest, ContentsOfTheRootHasNoDoubledSeparator)
{
    const auto listed = fs().contentsOf(fs().rootPath());
    ASSERT_TRUE(listed.has_value());
    // Without this the loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(listed->empty());
    for (const Path &p : *listed)
        EXPECT_FALSE(p.native().startsWith("//")) << p.native().constData();
}

TEST_F(DefaultFileSystemTest, ContentsOfAnEmptyFolderIsAnEmptyList)
{
    createFolder("empty");
    LogCapture log;
    const auto listed = fs().contentsOf(path("empty"));
    // An empty folder gives a list holding nothing, which callers can tell from the missing value
    // that a failed listing gives.
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DefaultFileSystemTest, ContentsOfANonFolderIsNoneWithoutALogLine)
{
    createFile("file", "x");
    createSymlink("dangling", "nowhere");
    LogCapture log;
    // A file, a link without a target and a missing item are ordinary answers here, so they give
    // no value and stay quiet, unlike the unreadable folder in the next test.
    for (const char *which : { "file", "dangling", "missing" })
        EXPECT_FALSE(fs().contentsOf(path(which)).has_value()) << which;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DefaultFileSystemTest, ContentsOfAnUnreadableFolderIsNoneWithOneErrorLine)
{
    createFile("locked/inside");
    // The unprivileged user must reach the folder, but not read it.
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    // Mode 0311 leaves search permission but gives nobody read permission, so the folder can be
    // reached but its entries cannot be listed.
    ASSERT_EQ(::chmod(at("locked").constData(), 0311), 0);
    LogCapture log;
    std::optional<std::vector<Path>> listed;
    // Root passes over permission bits, so the listing has to run as another user. The result is
    // stored outside the lambda to be checked afterwards.
    test::asUnprivilegedUser([&] { listed = fs().contentsOf(path("locked")); });
    EXPECT_FALSE(listed.has_value());
    const auto lines = log.lines();
    // Must be an ASSERT, because the lines below index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_EQ(lines[0].message, "failed to get directory contents. error=Permission denied");
    EXPECT_EQ(lines[0].function, "contentsOf");
}

// readContents() returns the reason where contentsOf() only returns no value. It logs nothing,
// even for the locked folder.
TEST_F(DefaultFileSystemTest, ReadContentsSaysWhyAFolderCannotBeListed)
{
    createFile("file", "x");
    createSymlink("dangling", "nowhere");
    createFile("locked/inside");
    createFile("open/inside");
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    ASSERT_EQ(::chmod(at("locked").constData(), 0311), 0);
    LogCapture log;
    const struct {
        const char *item;
        int error; // 0: listed
    } cases[] = { { "file", ENOTDIR }, { "dangling", ENOENT }, { "missing", ENOENT },
        { "locked", EACCES }, { "open", 0 } };
    test::asUnprivilegedUser([&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.item);
            const auto listed = fs().readContents(path(c.item));
            // An ASSERT inside the lambda leaves only the lambda. It has to hold before error() or
            // the list is used, since a result carries one or the other.
            ASSERT_EQ(listed.ok(), c.error == 0);
            if (c.error != 0)
                EXPECT_EQ(listed.error(), Error::fromErrno(c.error));
            else
                EXPECT_EQ(listed->size(), 1u);
        }
    });
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DefaultFileSystemTest, VolumeNameOfAMissingItemIsNone)
{
    EXPECT_FALSE(fs().volumeName(path("missing")).has_value());
}

// A path cut at a NUL would name another item: "x\0y" must not reach "x".
TEST_F(DefaultFileSystemTest, EveryOperationRefusesAPathHoldingANul)
{
    createFile("x", "kept");
    createFolder("d/inner");
    // The explicit length of 2 keeps the NUL; built from the bare literal, the array would be
    // empty. For "x" the path ends in the bytes x, NUL, y, which a C call would read as plain "x".
    const auto cut = [this](const char *relative) {
        return Path(FileSystems::defaultFileSystem(), at(relative) + QByteArray("\0y", 2));
    };
    // Compared again at the end, so a change that slipped through a refused call shows up even
    // where its error code looked right.
    const test::TreeSnapshot before = test::snapshotTree(root());

    // "x" and "d" really exist, so a path cut short would answer true or return a value in these
    // checks.
    EXPECT_FALSE(fs().exists(cut("x")));
    EXPECT_FALSE(fs().isDirectory(cut("d")));
    EXPECT_FALSE(fs().contentsOf(cut("d")).has_value());
    EXPECT_FALSE(fs().volumeName(cut("x")).has_value());
    EXPECT_EQ(fs().basicAttributes(cut("x")), nullptr);
    EXPECT_EQ(fs().posixAttributes(cut("x")), nullptr);
    EXPECT_EQ(fs().finderAttributes(cut("x")), nullptr);
    EXPECT_EQ(fs().allAttributes(cut("x")), nullptr);

    // Turns a result into a plain number, 0 for success, so that an unexpected success shows up as
    // 0 against EINVAL.
    const auto code = [](const auto &r) { return r.ok() ? 0 : r.error().code; };
    EXPECT_EQ(code(fs().createFile(cut("new"))), EINVAL);
    // Source and destination are each tried with the NUL while the other path is good, so checking
    // only one of them would not pass.
    EXPECT_EQ(code(fs().copy(cut("x"), path("copy"))), EINVAL);
    EXPECT_EQ(code(fs().copy(path("x"), cut("copy"))), EINVAL);
    EXPECT_EQ(code(fs().move(cut("x"), path("moved"))), EINVAL);
    EXPECT_EQ(code(fs().move(path("x"), cut("moved"))), EINVAL);
    EXPECT_EQ(code(fs().move(cut("d"), path("moved"))), EINVAL);

    // The same idea for calls that report by throwing: 0 means that nothing was thrown. Exceptions
    // of other types are not caught here.
    const auto thrownCode = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const FileSystemError &e) {
            return e.error().code;
        }
        return 0;
    };
    EXPECT_EQ(thrownCode([&] { fs().createDirectory(cut("newdir")); }), EINVAL);
    // Editors made from the real item, handed over with the cut path.
    MutableBasicAttributes basic(fs().basicAttributes(path("x")));
    // Each editor holds a real change, so an update that reached "x" would alter the tree and not
    // pass unnoticed as a no-op.
    basic.setLastModifiedDate(Timestamp(std::chrono::seconds(1000000000)));
    EXPECT_EQ(thrownCode([&] { fs().updateBasicAttributes(cut("x"), basic); }), EINVAL);
    MutablePosixFileAttributes posix(*fs().posixAttributes(path("x")));
    posix.setPermissions(FilePermissions(0600));
    EXPECT_EQ(thrownCode([&] { fs().updatePosixAttributes(cut("x"), posix); }), EINVAL);
    MutableAppleAttributes finder(fs().finderAttributes(path("x")));
    finder.setComments(QStringLiteral("note"));
    EXPECT_EQ(thrownCode([&] { fs().updateFinderAttributes(cut("x"), finder); }), EINVAL);

    EXPECT_EQ(test::snapshotTree(root()), before);
}

TEST(DefaultFileSystemRootTest, RootPathOfAnyFileSystemIsOnTheDefault)
{
    // A second instance, distinct from the default one, whose root path must nevertheless belong
    // to the default.
    const auto other = std::make_shared<DefaultFileSystem>();
    for (const FileSystem *asked :
        { static_cast<FileSystem *>(other.get()), FileSystems::defaultFileSystem().get() }) {
        const Path root = asked->rootPath();
        EXPECT_EQ(root.native(), "/");
        EXPECT_EQ(root.fileSystem(), FileSystems::defaultFileSystem());
    }
}

} // namespace
} // namespace tarnwell
