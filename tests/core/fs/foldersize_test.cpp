/*
 * Builds real folder trees on disk and compares what FolderSize::measure reports with sums worked
 * out while building them. Several trees are walked with one thread and again with more, since the
 * thread count must not change a total. Later tests measure while a DescriptorLimit is alive,
 * which leaves the walk few descriptors or just one. That limit holds for the whole process, so
 * those tests end its scope before they check the totals.
 */
#include "core/fs/foldersize.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fs/attributeviews.h"
#include "core/fs/filesystem.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"

namespace tarnwell {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// in the namespace of FileSize itself. A size cut short prints as "(7, 7, incomplete)".
void PrintTo(const FileSize &size, std::ostream *os)
{
    *os << "(" << size.actual << ", " << size.allocated
        << (size.incomplete ? ", incomplete)" : ")");
}

namespace {

class FolderSizeTest : public test::TempDir { };

TEST_F(FolderSizeTest, CountsTheDataOfRegularFilesOnly)
{
    createFile("top/a", QByteArray(10, 'a'));
    createFile("top/sub/b", QByteArray(20, 'b'));
    createFile("outside", QByteArray(1000, 'o'));
    // Following either link would show at once: both lead to "outside" and its 1000 bytes, the
    // second by way of the parent folder.
    createSymlink("top/linkToFile", "../outside");
    createSymlink("top/linkToFolder", "..");
    // Opening a FIFO to read can wait for a writer that never comes, so a walk that opened each
    // entry could hang here.
    ASSERT_EQ(::mkfifo(at("top/fifo").constData(), 0644), 0);
    ASSERT_EQ(::link(at("top/a").constData(), at("top/hardlink").constData()), 0);
    const FolderTotals totals = FolderSize::measure(at("top"), 1);
    EXPECT_EQ(totals.size, 40); // the hard link counts again, links and the FIFO not at all
    // The files are "a", "hardlink" and "sub/b", with 10 + 10 + 20 bytes; the folders are "top"
    // itself and "sub".
    EXPECT_EQ(totals.files, 3u);
    EXPECT_EQ(totals.folders, 2u);
}

TEST_F(FolderSizeTest, ResourceForksAddToBothCounts)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    createFile("top/forked", QByteArray(3, 'd'), {},
        { { "user.com.apple.ResourceFork", QByteArray(300, 'r') } });
    createFile("top/plain", QByteArray(4, 'd'), {},
        { { "user.com.apple.FinderInfo", QByteArray(32, '\0') } });
    createFile("top/sub/emptyFork", QByteArray(5, 'd'), {},
        { { "user.com.apple.ResourceFork", QByteArray() } });
    struct stat forked, plain, emptyFork;
    ASSERT_EQ(::stat(at("top/forked").constData(), &forked), 0);
    ASSERT_EQ(::stat(at("top/plain").constData(), &plain), 0);
    ASSERT_EQ(::stat(at("top/sub/emptyFork").constData(), &emptyFork), 0);
    // st_blocks counts units of 512 bytes, whatever the block size of the filesystem.
    const int64_t blocks = (forked.st_blocks + plain.st_blocks + emptyFork.st_blocks) * 512;
    const FolderTotals totals = FolderSize::measure(at("top"), 1);
    // 3 + 4 + 5 bytes of data and the fork's 300. The 32 bytes of FinderInfo are left out, and the
    // empty fork adds nothing.
    EXPECT_EQ(totals.size, 312); // other attributes add nothing
    // A fork adds its plain length to the allocated size, not rounded up to blocks.
    EXPECT_EQ(totals.allocated, blocks + 300);
    EXPECT_EQ(totals.files, 3u);
}

TEST_F(FolderSizeTest, EveryThreadCountsTheForksOfItsFiles)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Enough entries for helpers to join the walk; every seventh file has a fork.
    int64_t expected = 0;
    // 30 folders of 80 files, spread over the five parents d0 to d4.
    for (int d = 0; d < 30; ++d) {
        for (int f = 0; f < 80; ++f) {
            const int n = d * 80 + f;
            const QByteArray name = "top/d" + QByteArray::number(d / 6) + "/e"
                + QByteArray::number(d) + "/f" + QByteArray::number(f);
            if (n % 7 == 0) {
                createFile(name, QByteArray(n % 11, 'x'), {},
                    { { "user.com.apple.ResourceFork", QByteArray(1 + n % 97, 'r') } });
                // Data and fork together: file 7 has 7 bytes and a fork of 1 + 7, so it adds 15.
                // The added 1 keeps each fork from being empty, so that a missed one always lowers
                // the sum.
                expected += n % 11 + 1 + n % 97;
            } else {
                createFile(name, QByteArray(n % 11, 'x'));
                expected += n % 11;
            }
        }
    }
    for (int threads : { 1, 2, 8 })
        EXPECT_EQ(FolderSize::measure(at("top"), threads).size, expected) << threads;
}

// The folder to measure must be a real one: a link to a folder is not followed even as the
// starting point, or "link" would give the 3 bytes of "real/x".
TEST_F(FolderSizeTest, NotAFolderGivesZero)
{
    createFile("file", "abc");
    createFolder("real");
    createFile("real/x", "abc");
    createSymlink("link", "real");
    for (const char *item : { "file", "link", "missing" })
        EXPECT_EQ(FolderSize::measure(at(item)).size, 0) << item;
    // Cut at the NUL, the path would name the folder "real".
    const FolderTotals cut = FolderSize::measure(at("real") + QByteArray("\0y", 2));
    // "real" holds one file of 3 bytes, so a path cut short would show up here as 3 and 1.
    EXPECT_EQ(cut.size, 0);
    EXPECT_EQ(cut.files, 0u);
}

TEST_F(FolderSizeTest, SeveralThreadsAddUpToTheSameTotal)
{
    // Enough entries for helpers to join the walk.
    int64_t expected = 0;
    for (int d = 0; d < 40; ++d) {
        for (int f = 0; f < 80; ++f) {
            const QByteArray name = "top/d" + QByteArray::number(d / 8) + "/e"
                + QByteArray::number(d) + "/f" + QByteArray::number(f);
            createFile(name, QByteArray((d * 7 + f) % 50, 'x'));
            expected += (d * 7 + f) % 50;
        }
    }
    for (int threads : { 1, 2, 8 }) {
        const FolderTotals totals = FolderSize::measure(at("top"), threads);
        EXPECT_EQ(totals.size, expected) << threads;
        EXPECT_EQ(totals.files, 3200u) << threads;
        // "top", the five d folders and the forty e folders: 46.
        EXPECT_EQ(totals.folders, 1u + 5 + 40) << threads;
    }
}

TEST_F(FolderSizeTest, AStoppedWalkEndsWithoutEnteringAndSaysSo)
{
    for (int d = 0; d < 20; ++d)
        createFile("top/d" + QByteArray::number(d) + "/f", "abc");
    std::stop_source stop;
    // Stopped before the walk begins, so not even "top" may be entered or counted, whichever
    // thread looks first.
    stop.request_stop();
    for (int threads : { 1, 8 }) {
        const FolderTotals stopped = FolderSize::measure(at("top"), threads, stop.get_token());
        EXPECT_TRUE(stopped.stopped) << threads;
        EXPECT_EQ(stopped.folders, 0u) << threads;
        // The source is gone once the call ends, but its token can still be asked and just never
        // reports a stop.
        const FolderTotals whole
            = FolderSize::measure(at("top"), threads, std::stop_source().get_token());
        EXPECT_FALSE(whole.stopped) << threads;
        EXPECT_EQ(whole.size, 60) << threads;
    }
    // A folder measured through its view gives an unknown size; a file's is a snapshot.
    const auto &fs = *path("top").fileSystem();
    EXPECT_EQ(fs.basicAttributes(path("top"))->totalSize(stop.get_token()), FileSize::unknown());
    // The same stopped token does not matter here, as no walk is needed for a file.
    EXPECT_EQ(fs.basicAttributes(path("top/d0/f"))->totalSize(stop.get_token()).actual, 3);
}

TEST_F(FolderSizeTest, CarriesOnPastUnreadableFolders)
{
    createFile("top/readable", QByteArray(5, 'r'));
    createFile("top/closed/hidden", QByteArray(50, 'h'));
    ASSERT_EQ(::chmod(at("top/closed").constData(), 0), 0);
    // The other user must be able to pass through the test's root folder, or "top" could not be
    // reached at all.
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    const passwd *nobody = ::getpwnam("nobody");
    // Permission bits do not hold root back, so the closed folder would be read and give 55.
    if (geteuid() == 0 && nobody != nullptr) {
        // Root reads everything: look as an ordinary user.
        ASSERT_EQ(::seteuid(nobody->pw_uid), 0);
        const FolderTotals totals = FolderSize::measure(at("top"), 1);
        // The effective user belongs to the whole process, so root is taken back before the total
        // is checked; a failed check can then not leave later tests running as "nobody". Only the
        // effective id was changed, which is why this is allowed.
        ASSERT_EQ(::seteuid(0), 0);
        EXPECT_EQ(totals.size, 5);
    } else if (geteuid() != 0) {
        EXPECT_EQ(FolderSize::measure(at("top"), 1).size, 5);
    } else {
        GTEST_SKIP() << "no unprivileged user to read as";
    }
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

// Lowers the soft descriptor limit so that exactly `spare` more descriptors can be opened,
// while it lives. (New descriptors take the lowest free numbers below the limit.)
class DescriptorLimit {
public:
    // Counts upwards from 0 until it has passed `spare` unused numbers. With 0, 1 and 2 open and a
    // spare of 2, it passes 3 and 4 and ends at 5, so the limit becomes 5.
    explicit DescriptorLimit(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int number = 0;
        for (int free = 0; free < spare; ++number) {
            if (::fcntl(number, F_GETFD) < 0 && errno == EBADF)
                ++free;
        }
        rlimit lowered = m_saved;
        // Only the soft limit moves, so the destructor can raise it again without privileges.
        // Descriptors already open above the new limit stay open.
        lowered.rlim_cur = rlim_t(number);
        m_ok = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit()
    {
        if (m_ok) {
            EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &m_saved), 0);
        }
    }
    // To be checked before measuring: if the limit was not lowered, the test would pass without
    // having tried anything.
    bool ok() const { return m_ok; }

private:
    rlimit m_saved {};
    bool m_ok = false;
};

class FolderSizeLimits : public test::TempDir {
protected:
    // A chain of folders, each holding three folders of one file beside the next link: a
    // walk that keeps every folder open while some of its subfolders wait needs about one
    // descriptor per level. Gives the number of files.
    int64_t makeDeepTree(const QByteArray &top, int depth)
    {
        QByteArray at = top;
        int64_t files = 0;
        for (int level = 0; level < depth; ++level) {
            for (const char *leaf : { "/a", "/b", "/c" }) {
                createFile(at + leaf + "/file");
                ++files;
            }
            at += "/next";
        }
        // The last link of the chain holds a file of its own, hence the extra one in the count: a
        // depth of 80 gives 80 * 3 + 1 = 241 files.
        createFile(at + "/bottom");
        return files + 1;
    }
};

TEST_F(FolderSizeLimits, ADeepTreeIsCountedWholeWithFewDescriptors)
{
    const int64_t files = makeDeepTree("top", 80);
    for (int threads : { 1, 4 }) {
        FolderTotals totals;
        {
            // 24 descriptors for 80 levels: a walk that held one open per level would run out
            // before a third of the way down.
            DescriptorLimit limit(24);
            ASSERT_TRUE(limit.ok());
            totals = FolderSize::measure(at("top"), threads);
        }
        EXPECT_EQ(totals.files, uint64_t(files)) << threads;
        // "top", then "a", "b", "c" and "next" on each of the 80 levels: 321.
        EXPECT_EQ(totals.folders, 1u + 80 * 4) << threads;
        EXPECT_EQ(totals.skipped, 0u) << threads;
    }
}

TEST_F(FolderSizeLimits, EntriesPassedOverAreSaid)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime opens descriptors of its own (a pipe to test "
                    "memory), which this limit leaves none for";
#endif
    createFile("top/here", QByteArray(7, 'h'));
    createFile("top/sub/there", QByteArray(9, 't'));
    FolderTotals totals;
    FileSize viewed;
    {
        // Room for the folder itself and nothing more.
        DescriptorLimit limit(1);
        ASSERT_TRUE(limit.ok());
        totals = FolderSize::measure(at("top"), 1);
        viewed = path("top").fileSystem()->basicAttributes(path("top"))->totalSize();
    }
    // The one descriptor goes to "top". "here" is still counted, since its size can be had without
    // opening it, but "sub" cannot be opened and is the one entry skipped.
    EXPECT_EQ(totals.size, 7);
    EXPECT_EQ(totals.skipped, 1u);
    // The view has no count of skipped entries; it passes the shortfall on as the incomplete flag.
    EXPECT_EQ(viewed, (FileSize { 7, 7, true }));
    // The same tree without the limit gives 7 + 9 and no flag, so the shortfall came from the
    // limit alone.
    const FileSize whole = path("top").fileSystem()->basicAttributes(path("top"))->totalSize();
    EXPECT_EQ(whole, (FileSize { 16, 16, false }));
}

TEST_F(FolderSizeLimits, ABindMountInsideIsNotCountedAgain)
{
    createFile("top/data/one", QByteArray(10, '1'));
    createFile("top/data/two", QByteArray(20, '2'));
    createFolder("top/bound");
    test::ScratchMount bound = test::ScratchMount::bind(at("top/data"), at("top/bound"));
    if (!bound.ok())
        GTEST_SKIP() << bound.reason();
    // Both sides of a bind mount report the same device number, so comparing devices would not
    // tell them apart. Counted twice, the files would give 60 bytes and 4 files.
    const FolderTotals totals = FolderSize::measure(at("top"), 1);
    EXPECT_EQ(totals.size, 30);
    EXPECT_EQ(totals.files, 2u);
}

// Nearly all entries sit in a single folder, so sharing out the work by folders alone would leave
// the other threads idle.
TEST_F(FolderSizeLimits, OneLargeFolderAddsUpTheSameOnEveryThreadCount)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    int64_t expected = 0;
    for (int n = 0; n < 6000; ++n) {
        const QByteArray name = "top/f" + QByteArray::number(n);
        if (n % 13 == 0) {
            createFile(name, QByteArray(n % 17, 'x'), {},
                { { "user.com.apple.ResourceFork", QByteArray(1 + n % 31, 'r') } });
            // File 13 adds 13 bytes of data and a fork of 1 + 13, so 27.
            expected += n % 17 + 1 + n % 31;
        } else {
            createFile(name, QByteArray(n % 17, 'x'));
            expected += n % 17;
        }
    }
    createFile("top/sub/last", QByteArray(5, 'l'));
    for (int threads : { 1, 2, 8 }) {
        const FolderTotals totals = FolderSize::measure(at("top"), threads);
        EXPECT_EQ(totals.size, expected + 5) << threads;
        EXPECT_EQ(totals.files, 6001u) << threads;
        EXPECT_EQ(totals.folders, 2u) << threads;
    }
}

} // namespace
} // namespace tarnwell
