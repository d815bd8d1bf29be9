// Copy and move through the default file system on real files: nothing is ever replaced,
// copies keep what the file system records, a folder is never copied into itself, and a
// move across file systems either completes or leaves the source whole with nothing behind.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/fs/filecopy.h"
#include "core/fs/filesystems.h"
#include "core/fs/filesystem.h"
#include "support/asuser.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"

namespace tarnwell::filecopy {
// Declared in the enum's own namespace, since GoogleTest finds the function by the namespace of
// its argument.
void PrintTo(MoveStep step, std::ostream *os)
{
    *os << (step == MoveStep::Copied ? "copied" : "renamed into place");
}
} // namespace tarnwell::filecopy

namespace tarnwell {
namespace {

using test::snapshotTree;
using test::takesUserAttributes;

FileSystem &fs() { return *FileSystems::defaultFileSystem(); }

enum class Operation { Move, Copy };
void PrintTo(Operation op, std::ostream *os) { *os << (op == Operation::Move ? "move" : "copy"); }

// Lets one test body cover both operations where the same rule binds them.
Result<TransferNotes> run(Operation op, const Path &from, const Path &to)
{
    return op == Operation::Move ? fs().move(from, to) : fs().copy(from, to);
}

// Two distinct dates with odd nanoseconds: a copy that swapped access and modification dates, or
// rounded them to seconds, would not match.
const Timestamp kOld = timestampFrom(1'000'000'000, 123'456'789);
const Timestamp kOlder = timestampFrom(900'000'000, 987'654'321);

// Access time comes first, as utimensat expects. The no-follow flag dates a link itself, which
// also makes this work for links that lead nowhere.
void setTimes(const QByteArray &path, Timestamp accessed, Timestamp modified)
{
    const struct timespec ts[2] = { toTimespec(accessed), toTimespec(modified) };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), ts, AT_SYMLINK_NOFOLLOW), 0)
        << path.constData();
}

// ---- Nothing is replaced -------------------------------------------------------------

class NoReplaceTest;

struct NoReplaceRow {
    friend void PrintTo(const NoReplaceRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // get the fixture as an argument.
    void (*setUp)(NoReplaceTest &); // makes "a" and "b"
};

// The using declarations make the helpers public here, because the table's lambdas are not members
// of the fixture.
class NoReplaceTest : public test::TempDir,
                      public ::testing::WithParamInterface<std::tuple<NoReplaceRow, Operation>> {
public:
    // The fixture's helpers, for the rows.
    using test::TempDir::at;
    using test::TempDir::createFile;
    using test::TempDir::createFolder;
    using test::TempDir::createSymlink;
};

// A bare rename(2) would not keep this rule: it replaces a file or an empty folder without a word.
// Both operations must instead report EEXIST and leave the whole root folder as the snapshot
// recorded it.
TEST_P(NoReplaceTest, FailsWithEveryItemAsItWas)
{
    const auto &[row, op] = GetParam();
    row.setUp(*this);
    const auto before = snapshotTree(root());
    const auto result = run(op, path("a"), path("b"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EEXIST) << result.error().message.toStdString();
    EXPECT_EQ(snapshotTree(root()), before);
}

const NoReplaceRow kNoReplaceRows[] = {
    { "FileOntoFile",
        [](NoReplaceTest &f) {
            f.createFile("a", "source");
            f.createFile("b", "destination");
        } },
    { "FolderOntoEmptyFolder",
        [](NoReplaceTest &f) {
            // The destination is empty on purpose, since rename(2) refuses a full folder by itself
            // but replaces an empty one.
            f.createFile("a/inside", "source");
            f.createFolder("b");
        } },
    { "FileOntoFolder",
        [](NoReplaceTest &f) {
            f.createFile("a", "source");
            f.createFolder("b");
        } },
    { "FolderOntoFile",
        [](NoReplaceTest &f) {
            f.createFolder("a");
            f.createFile("b", "destination");
        } },
    { "FileOntoDanglingLink",
        [](NoReplaceTest &f) {
            f.createFile("a", "source");
            // A check that followed the link would find nothing and take the name for free, yet
            // the link is an item that must survive.
            f.createSymlink("b", "nowhere");
        } },
    { "HardLinkAlias",
        [](NoReplaceTest &f) {
            f.createFile("a", "shared");
            // With two names for one file, rename(2) reports success and does nothing, so this
            // case would otherwise look like a completed move.
            ASSERT_EQ(::link(f.at("a").constData(), f.at("b").constData()), 0);
        } },
};

// Six rows times two operations give twelve tests, named like "FileOntoFile_Move".
INSTANTIATE_TEST_SUITE_P(Cases, NoReplaceTest,
    ::testing::Combine(
        ::testing::ValuesIn(kNoReplaceRows), ::testing::Values(Operation::Move, Operation::Copy)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Operation::Move ? "_Move" : "_Copy");
    });

// ---- Copy ----------------------------------------------------------------------------

class CopyTest : public test::TempDir {
protected:
    // A folder with a file, a read-only subfolder, an inner link and a dangling link, each
    // with its own mode, dates and attributes.
    void makeTree()
    {
        // Contents come first, then modes, then dates. Creating an entry changes its folder's
        // modification date, so dates set earlier would be lost.
        createFile("top/file", "contents", { kOlder, kOld },
            { { "user.com.apple.FinderInfo", QByteArray(32, '\x01') }, { "user.note", "n" } });
        ASSERT_EQ(::chmod(at("top/file").constData(), 0640), 0);
        createFile("top/sub/inner", "inner", { kOlder, kOlder });
        createSymlink("top/link", "file");
        createSymlink("top/sub/dangling", "../nowhere");
        setTimes(at("top/link"), kOlder, kOld);
        ASSERT_EQ(::setxattr(at("top").constData(), "user.folder", "f", 1, 0), 0);
        // Without write permission an ordinary user can no longer add entries, so this waits until
        // the subfolder is filled. A copy meets the same problem: it can set this mode only after
        // filling its own subfolder.
        ASSERT_EQ(::chmod(at("top/sub").constData(), 0500), 0);
        ASSERT_EQ(::chmod(at("top").constData(), 0750), 0);
        setTimes(at("top/sub"), kOlder, kOlder);
        setTimes(at("top"), kOlder, kOld);
    }
};

TEST_F(CopyTest, TreeKeepsModesDatesAttributesAndLinks)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    makeTree();
    ASSERT_TRUE(fs().copy(path("top"), path("copy")).ok());
    // The access date the source had before the copy read it (taken before any snapshot,
    // since reading the source moves it on).
    struct stat st;
    // The link count and size are of no interest here; the check is that the copy has the source's
    // old access date and not the moment it was written.
    ASSERT_EQ(::stat(at("copy/file").constData(), &st), 0);
    EXPECT_EQ(timestampFrom(st.st_atim), kOlder);
    ASSERT_EQ(::lstat(at("copy").constData(), &st), 0);
    EXPECT_EQ(timestampFrom(st.st_mtim), kOld);
    // The mask drops the file type bits and keeps the permissions with the three special bits.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    const auto copied = snapshotTree(at("copy"));
    // The snapshot counts the top folder too: top, file, sub, sub/inner, link and sub/dangling
    // make six. The fixed number guards against two equally incomplete snapshots comparing equal.
    EXPECT_EQ(copied.size(), 6u);
    EXPECT_EQ(copied, snapshotTree(at("top")));
}

TEST_F(CopyTest, SingleItems)
{
    createFile("file", "bytes", { kOlder, kOld });
    createSymlink("dangling", "nowhere");
    // A fifo has to be made anew at the destination: opening one to read its contents would wait
    // for a writer that never comes.
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0604), 0);
    for (const char *name : { "file", "dangling", "fifo" }) {
        const QByteArray copy = QByteArray(name) + "-copy";
        ASSERT_TRUE(fs().copy(path(name), path(copy)).ok()) << name;
        EXPECT_EQ(snapshotTree(at(copy)), snapshotTree(at(name))) << name;
    }
}

struct IntoItselfRow {
    friend void PrintTo(const IntoItselfRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *destination;
};

// Builds on the copy fixture but runs the move as well, as both must refuse the same destinations.
class CopyIntoItselfTest : public CopyTest, public ::testing::WithParamInterface<IntoItselfRow> { };

TEST_P(CopyIntoItselfTest, IsRefusedWithNothingMade)
{
    createFile("top/sub/inner", "x");
    // Through this link "alias/sub/copy" lies inside "top" although its text does not begin with
    // "top/". The refusal must therefore look at the real folders and not just compare paths.
    createSymlink("alias", "top");
    const auto before = snapshotTree(root());
    for (Operation op : { Operation::Copy, Operation::Move }) {
        const auto result = run(op, path("top"), path(GetParam().destination));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, EINVAL);
        // The snapshot covers the whole root, so a half-made folder would show. It is checked
        // after each operation, which also gives the move an unchanged tree to start from.
        EXPECT_EQ(snapshotTree(root()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, CopyIntoItselfTest,
    ::testing::Values(IntoItselfRow { "Child", "top/copy" },
        IntoItselfRow { "Grandchild", "top/sub/copy" },
        IntoItselfRow { "ThroughALink", "alias/sub/copy" }),
    [](const auto &info) { return std::string(info.param.name); });

// "top-copy" begins with the letters of "top" but lies beside it, so a comparison of bare string
// prefixes would wrongly refuse it.
TEST_F(CopyTest, BesideItselfIsFine)
{
    createFile("top/inner", "x");
    ASSERT_TRUE(fs().copy(path("top"), path("top-copy")).ok());
    EXPECT_EQ(readFile("top-copy/inner"), QByteArray("x"));
}

TEST_F(CopyTest, AFailedCopyLeavesNothingBehind)
{
    // The unprivileged user can read all but one file deep in the tree.
    createFile("top/a", "a");
    createFile("top/sub/b", "b");
    createFile("top/sub/secret", "s");
    createFolder("target");
    // The unprivileged user must be able to pass through the root folder to reach the source and
    // the target.
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    ASSERT_EQ(::chmod(at("top/sub/secret").constData(), 0000), 0);
    // Root ignores file permissions, so the copy has to run as another user for the unreadable
    // file to matter. The target is handed to that user, otherwise the copy would already fail on
    // creating its top folder.
    if (::geteuid() == 0) {
        const struct passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(at("target").constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    Result<TransferNotes> result = Error {};
    test::asUnprivilegedUser([&] { result = fs().copy(path("top"), path("target/copy")); });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EACCES);
    // The snapshot of an empty folder has one entry, the folder itself. Anything copied before the
    // unreadable file was met must have been removed again.
    EXPECT_EQ(snapshotTree(at("target")).size(), 1u) << "only the empty target folder";
}

// ---- Move ----------------------------------------------------------------------------

class MoveTest : public test::TempDir { };

// The snapshot under the new name must equal the one taken under the old, so contents, links and
// recorded details survive the rename.
TEST_F(MoveTest, RenamesInPlace)
{
    createFile("file", "bytes", { kOlder, kOld }, {});
    createFile("folder/inner", "x");
    createSymlink("dangling", "nowhere");
    for (const char *name : { "file", "folder", "dangling" }) {
        const auto before = snapshotTree(at(name));
        const QByteArray renamed = QByteArray(name) + " renamed";
        ASSERT_TRUE(fs().move(path(name), path(renamed)).ok()) << name;
        EXPECT_FALSE(fs().exists(path(name))) << name;
        EXPECT_EQ(snapshotTree(at(renamed)), before) << name;
    }
}

TEST_F(MoveTest, ChangeOfCaseOnly)
{
    createFile("name", "x");
    ASSERT_TRUE(fs().move(path("name"), path("NAME")).ok());
    // Looks for the name as the folder lists it. Asking whether "name" exists would prove nothing
    // where the file system ignores case.
    EXPECT_EQ(snapshotTree(root()).count("NAME"), 1u);
    EXPECT_EQ(snapshotTree(root()).count("name"), 0u);
}

TEST_F(MoveTest, IntoAnotherFolder)
{
    createFile("file", "bytes");
    createFolder("folder");
    ASSERT_TRUE(fs().move(path("file"), path("folder/file")).ok());
    EXPECT_EQ(readFile("folder/file"), QByteArray("bytes"));
    EXPECT_FALSE(fs().exists(path("file")));
}

TEST_F(MoveTest, AMissingSourceIsAnError)
{
    EXPECT_EQ(fs().move(path("missing"), path("other")).error().code, ENOENT);
    EXPECT_EQ(fs().copy(path("missing"), path("other")).error().code, ENOENT);
    // Neither attempt may leave a destination behind when the source cannot be found.
    EXPECT_FALSE(fs().exists(path("other")));
}

// A scratch file system mounted inside the temporary folder for the test; skipped where
// this process may not mount.
class MountedTest : public test::TempDir {
protected:
    // At "mounted"; false (and the test skipped) where it cannot be mounted.
    bool mountScratch(
        const char *type, const char *options = "", const QByteArray &where = "mounted")
    {
        // The parent of the mount folder must already exist, because mkdir makes one level only. A
        // test that mounts at "outer/mounted" therefore creates something in "outer" first.
        m_mount = at(where);
        EXPECT_EQ(::mkdir(m_mount.constData(), 0755), 0);
        // Held in an optional so that the object outlives this call even if mounting failed: the
        // skip message asks it for the reason, and TearDown unmounts it.
        m_scratch.emplace(m_mount, type, options);
        return m_scratch->ok();
    }

    void TearDown() override
    {
        // The file system must be unmounted before the base class removes the folder, as a mount
        // point in use cannot be deleted. A test skipped in its body passes through here as well.
        if (m_scratch) {
            EXPECT_TRUE(m_scratch->unmount());
        }
        test::TempDir::TearDown();
    }

    QByteArray m_mount;
    std::optional<test::ScratchMount> m_scratch;
};

// A macro and not a function, since GTEST_SKIP returns from the function it stands in; inside a
// helper it would end the helper and let the test run on. The do-while makes it a single
// statement.
#define MOUNT_OR_SKIP(...)                                                                         \
    do {                                                                                           \
        if (!mountScratch(__VA_ARGS__))                                                            \
            GTEST_SKIP() << m_scratch->reason();                                                   \
    } while (0)

TEST_F(MountedTest, ChangeOfCaseOnAFileSystemThatIgnoresCase)
{
    MOUNT_OR_SKIP("tmpfs", "casefold");
    const QByteArray folder = m_mount + "/folder";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // Case folding can be switched on only for an empty folder, so this comes before the files are
    // created.
    if (!test::ScratchMount::foldCase(folder))
        GTEST_SKIP() << "no case folding on this tmpfs";
    createFile("mounted/folder/name", "x");
    createFile("mounted/folder/other", "y");
    // Here "NAME" already resolves to the source itself. The move must recognise that it is the
    // same entry and not report the destination as taken.
    ASSERT_TRUE(fs().move(Path(folder + "/name"), Path(folder + "/NAME")).ok());
    const auto after = snapshotTree(folder);
    EXPECT_EQ(after.count("NAME"), 1u);
    EXPECT_EQ(after.count("name"), 0u);
    // Onto another item that differs only in case is still an error.
    EXPECT_EQ(fs().move(Path(folder + "/NAME"), Path(folder + "/OTHER")).error().code, EEXIST);
    EXPECT_EQ(snapshotTree(folder), after);
}

TEST_F(MountedTest, AttributesWhereTheyCannotGo)
{
    // A copy arrives without them and says which; a move, which would lose them, is refused.
    TARNWELL_REQUIRE_USER_XATTRS();
    MOUNT_OR_SKIP("ramfs");
    // The test would prove nothing on a file system that stores the attributes after all, so this
    // is confirmed first.
    ASSERT_FALSE(takesUserAttributes(m_mount)) << "the scratch file system was to have none";
    const QByteArray info(32, '\x02');
    createFile("tagged", "x", {},
        { { "user.com.apple.FinderInfo", info }, { "user.com.apple.ResourceFork", "r" } });
    createFile("folder/tagged", "y", {}, { { "user.com.apple.FinderInfo", info } });
    createFile("folder/plain", "z");
    const QList<QByteArray> both { "user.com.apple.FinderInfo", "user.com.apple.ResourceFork" };
    const QList<QByteArray> one { "user.com.apple.FinderInfo" };
    struct Row {
        const char *name;
        QByteArray leftBehind; // the source entry named
        QList<QByteArray> attributes;
    };
    // The first row loses two attributes of a single file. The second loses one deep in a folder,
    // where "folder/plain" has none and must not be mentioned.
    for (const Row &row :
        { Row { "tagged", "tagged", both }, Row { "folder", "folder/tagged", one } }) {
        SCOPED_TRACE(row.name);
        const auto before = snapshotTree(at(row.name));
        const auto scratchBefore = snapshotTree(m_mount);
        const Path target = path(QByteArray("mounted/") + row.name);
        // The move runs before the copy to the same target. If the refused move left anything
        // under that name, the copy below would fail as well.
        const auto moved = fs().move(path(row.name), target);
        ASSERT_FALSE(moved.ok());
        EXPECT_EQ(moved.error().code, ENOTSUP);
        EXPECT_TRUE(moved.error().message.contains(QStringLiteral("extended attributes")))
            << moved.error().message.toStdString();
        EXPECT_EQ(snapshotTree(at(row.name)), before);
        // Compared with the count from the start of this round and not with a fixed number, since
        // the copy made in the first round is still there in the second.
        EXPECT_EQ(snapshotTree(m_mount).size(), scratchBefore.size())
            << "nothing left on the scratch volume";

        const auto copied = fs().copy(path(row.name), target);
        ASSERT_TRUE(copied.ok()) << copied.error().message.toStdString();
        ASSERT_EQ(copied->size(), 1);
        EXPECT_EQ(copied->at(0).kind, TransferNote::Kind::AttributesNotKept);
        // The note names the source item that had the attributes, not its copy on the scratch
        // volume.
        EXPECT_EQ(copied->at(0).item.native().toStdString(), at(row.leftBehind).toStdString());
        auto names = copied->at(0).attributes;
        // Sorted because the order in which a file system lists attributes is not fixed; the
        // expected lists are already in sorted order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, row.attributes);
        EXPECT_EQ(snapshotTree(at(row.name)), before);
    }
    EXPECT_EQ(readFile("mounted/tagged"), QByteArray("x"));
    EXPECT_EQ(readFile("mounted/folder/tagged"), QByteArray("y"));
    // Without attributes to lose the move goes through.
    createFile("plain", "p");
    // Shows that the refusal depends on the attributes themselves and not on the kind of file
    // system at the destination.
    ASSERT_TRUE(fs().move(path("plain"), path("mounted/plain")).ok());
    EXPECT_EQ(readFile("mounted/plain"), QByteArray("p"));
    EXPECT_FALSE(fs().exists(path("plain")));
}

TEST_F(MountedTest, AMountPointIsNeverEmptiedByAMove)
{
    // A file system mounted inside the folder being moved to another volume.
    createFile("outer/keep", "k");
    MOUNT_OR_SKIP("tmpfs", "", "outer/mounted");
    createFile("outer/mounted/precious", "p");
    char shm[] = "/dev/shm/tarnwell-test-XXXXXX";
    // mkdtemp replaces the X characters in the array, so it must be writable, and the same array
    // then serves as the path.
    ASSERT_NE(::mkdtemp(shm), nullptr);
    const auto before = snapshotTree(at("outer"));
    // /dev/shm is a file system of its own, so a rename cannot do this. The move would have to
    // copy the tree and then delete the source, including what belongs to the inner mount; it must
    // give up with EBUSY instead.
    const auto result = fs().move(path("outer"), Path(QByteArray(shm) + "/outer"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EBUSY);
    EXPECT_EQ(snapshotTree(at("outer")), before);
    EXPECT_EQ(snapshotTree(shm).size(), 1u);
    // This folder lies outside the temporary folder, so the fixture does not remove it.
    EXPECT_TRUE(QDir(QString::fromLocal8Bit(shm)).removeRecursively());
}

// ---- Across file systems -------------------------------------------------------------

class CrossDeviceTest : public test::CrossDeviceDir {
protected:
    void SetUp() override
    {
        test::CrossDeviceDir::SetUp();
        // A skip or failure in the base's SetUp returns only from that function, so it has to be
        // noticed here before m_shm is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!test::takesUserAttributes(m_shm) || !supportsUserXattrs())
            GTEST_SKIP() << "/dev/shm or the build tree has no user extended attributes";
    }

    void TearDown() override
    {
        // The hook is set through a free function and would outlive the test object. Clearing it
        // here also covers a test that ended early at a failed assertion.
        filecopy::setMoveStepHookForTesting({});
        test::CrossDeviceDir::TearDown();
    }

    // A tree on /dev/shm to move into the build tree.
    QByteArray makeSource()
    {
        const QByteArray top = m_shm + "/top";
        EXPECT_EQ(::mkdir(top.constData(), 0700), 0);
        EXPECT_EQ(::mkdir((top + "/sub").constData(), 0755), 0);
        const int fd = ::open((top + "/sub/file").constData(), O_WRONLY | O_CREAT | O_EXCL, 0640);
        EXPECT_EQ(::write(fd, "payload", 7), 7);
        EXPECT_EQ(::fsetxattr(fd, "user.com.apple.FinderInfo", "TEXTttxt", 8, 0), 0);
        ::close(fd);
        EXPECT_EQ(::symlink("sub/file", (top + "/link").constData()), 0);
        EXPECT_EQ(
            ::setxattr(top.constData(), "user.com.apple.metadata:_kMDItemUserTags", "t", 1, 0), 0);
        // Dates come last, once every entry is made, because each new entry changes the date of
        // the folder that holds it.
        setTimes(top + "/sub/file", kOlder, kOld);
        setTimes(top + "/sub", kOlder, kOlder);
        setTimes(top, kOlder, kOld);
        return top;
    }
};

TEST_F(CrossDeviceTest, AttributesArriveAndTheSourceIsGone)
{
    const QByteArray source = makeSource();
    const auto before = snapshotTree(source);
    ASSERT_TRUE(fs().move(Path(source), path("top")).ok());
    EXPECT_EQ(snapshotTree(at("top")), before);
    EXPECT_FALSE(fs().exists(Path(source)));
    // The source has four entries: top, sub, sub/file and link. The root folder adds its own, so
    // five are expected, and a forgotten temporary would make six.
    EXPECT_EQ(snapshotTree(root()).size(), before.size() + 1) << "no temporary left beside";
}

// The file goes out to /dev/shm and returns under another name. Comparing both stops with the
// first snapshot shows that neither direction loses dates or attributes.
TEST_F(CrossDeviceTest, BothWaysForASingleFile)
{
    createFile("file", "bytes", { kOlder, kOld }, { { "user.x", "y" } });
    const auto before = snapshotTree(at("file"));
    ASSERT_TRUE(fs().move(path("file"), Path(m_shm + "/file")).ok());
    EXPECT_EQ(snapshotTree(m_shm + "/file"), before);
    ASSERT_TRUE(fs().move(Path(m_shm + "/file"), path("back")).ok());
    EXPECT_EQ(snapshotTree(at("back")), before);
    EXPECT_FALSE(fs().exists(path("file")));
    EXPECT_FALSE(fs().exists(Path(m_shm + "/file")));
}

TEST_F(CrossDeviceTest, OntoAnExistingItemIsRefused)
{
    const QByteArray source = makeSource();
    createFolder("top");
    const auto before = snapshotTree(source);
    const auto result = fs().move(Path(source), path("top"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EEXIST);
    EXPECT_EQ(snapshotTree(source), before);
    // The two entries are the root folder and the empty "top" that was there before, so no partial
    // copy remains beside it.
    EXPECT_EQ(snapshotTree(root()).size(), 2u);
}

class CrossDeviceFailureTest : public CrossDeviceTest,
                               public ::testing::WithParamInterface<filecopy::MoveStep> { };

TEST_P(CrossDeviceFailureTest, LeavesTheSourceWholeAndNothingBehind)
{
    const QByteArray source = makeSource();
    const auto before = snapshotTree(source);
    const filecopy::MoveStep failAt = GetParam();
    // The hook is called as the move passes its steps and can make it fail there. It returns EIO
    // at the chosen step and lets the other pass, so the move stops at a known point.
    filecopy::setMoveStepHookForTesting([failAt](filecopy::MoveStep step) -> Result<void> {
        if (step == failAt)
            return Error::fromErrno(EIO);
        return {};
    });
    const auto result = fs().move(Path(source), path("top"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EIO);
    EXPECT_EQ(snapshotTree(source), before);
    // One entry is the root folder itself. After RenamedIntoPlace the copy already has its final
    // name, so the move must take away a finished "top" and not just a temporary.
    EXPECT_EQ(snapshotTree(root()).size(), 1u) << "nothing left in the destination folder";
}

// One failure before the copy receives its final name and one after it, since the two need
// different things undone.
INSTANTIATE_TEST_SUITE_P(Steps, CrossDeviceFailureTest,
    ::testing::Values(filecopy::MoveStep::Copied, filecopy::MoveStep::RenamedIntoPlace),
    [](const auto &info) {
        return info.param == filecopy::MoveStep::Copied ? "Copied" : "RenamedIntoPlace";
    });

} // namespace
} // namespace tarnwell
