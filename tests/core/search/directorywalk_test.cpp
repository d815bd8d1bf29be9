/*
 * Checks the folder walk against two independent references: a plain recursive readdir walk
 * written here and the system's find command. The fixtures build awkward trees on disk, then
 * remove with direct system calls what a path-based cleanup may not reach, before the base class
 * clears the rest. Tests drive the walk either directly, with repeated search calls that share one
 * SearchState until the status is done, or through executeSearch, which hands batches to a
 * callback while run() is working. Results are sorted or keyed by path before comparison, so no
 * test depends on arrival order.
 */
#include "core/search/directorywalk.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "core/fs/finderinfo.h"
#include "core/fs/package.h"
#include "core/search/namesearchoption.h"
#include "core/search/searchengine.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using namespace catalog;

QByteArray finderInfoWithFlags(uint16_t flags)
{
    FinderInfo info;
    info.setFlag(flags, true);
    return info.encode();
}

// The "user." prefix is needed on Linux, where ordinary processes may set extended attributes on
// files and folders only in that namespace.
const QByteArray kFinderInfoName = "user.com.apple.FinderInfo";

// A tree with every oddity the walk must handle. Items that the temporary folder's file
// system cannot hold (user attributes, a mount) are left out with a note.
class WalkFixture : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        // Probed before anything is created, because the flagged items below and the note at the
        // end depend on it.
        m_xattrs = supportsUserXattrs();
        createFile("a.txt");
        createFile("Report.PDF");
        createFile("sub/deeper/quarterly-report.txt");
        createFile("sub/deeper/notes.md");
        createFile(".dotfile");
        createFile(".hiddenfolder/inside.txt");
        createFile(".hiddenfolder/nested/report-hidden.txt");
        createFile("Tool.app/Contents/Info.plist");
        createFile("Tool.app/Contents/MacOS/tool");
        createFile("Tool.app/Contents/report.txt");
        // The same word composed (c3 a9) and decomposed (e, then cc 81). The bytes differ, so
        // these are two names, and the nfdTermFindsBoth row searches for them with the decomposed
        // spelling.
        createFile("caf\xc3\xa9-nfc.txt");
        createFile("cafe\xcc\x81-nfd.txt");
        // Names that are not UTF-8, made with plain calls (QDir would re-encode them).
        ::close(::open(at("bad\xff"
                          "name.txt")
                           .constData(),
            O_WRONLY | O_CREAT, 0644));
        // The literal is split because a hex escape takes as many hex digits as follow:
        // "\xfefolder" would read the f of "folder" as part of the escape.
        ASSERT_EQ(::mkdir(at("bad\xfe"
                             "folder")
                              .constData(),
                      0755),
            0);
        ::close(::open(at("bad\xfe"
                          "folder/child.txt")
                           .constData(),
            O_WRONLY | O_CREAT, 0644));
        createFolder("empty");
        createSymlink("link-to-file", "a.txt");
        // The links are traps for a walk that follows them: this one would list sub twice, "loop"
        // points to itself, "sub/deeper/up" leads back to the root, and "absolute" leaves the
        // tree.
        createSymlink("link-to-folder", "sub");
        createSymlink("dangling", "no-such-item");
        createSymlink("loop", "loop");
        createSymlink("sub/deeper/up", "../..");
        createSymlink("absolute", "/etc");
        // Neither a regular file nor a folder, so it is matched as a file. Opening a fifo for
        // reading blocks until a writer comes, so a walk that opened it would hang.
        ASSERT_EQ(::mkfifo(at("fifo").constData(), 0644), 0);
        // 700 files in one folder exceed the largest batch of 500 used in the table, so a walk
        // that returns files has to stop inside the folder and resume. Multiples of 3 from 0 to
        // 699 give 234 .txt files.
        for (int i = 0; i < 700; ++i)
            createFile("many/f" + QByteArray::number(i) + (i % 3 == 0 ? ".txt" : ".dat"));
        if (m_xattrs) {
            createFile("FlaggedInvisible.txt", {}, {},
                { { kFinderInfoName, finderInfoWithFlags(FinderInfo::kInvisible) } });
            createFolder("FlaggedFolder");
            // Carries no flag itself. With kSkipInvisibles it must still be missing from the
            // results, because its parent is pruned with everything below it.
            createFile("FlaggedFolder/under-flagged.txt");
            setFlags("FlaggedFolder", FinderInfo::kInvisible);
            // The name has no extension, so the kHasBundle flag is what can make this folder a
            // package, while Tool.app has only its name to go by.
            createFolder("Bundle");
            createFile("Bundle/in-bundle.txt");
            setFlags("Bundle", FinderInfo::kHasBundle);
        }
        makeDeepChain();
        // A mount point inside, where the process may mount (root in CI).
        createFolder("mnt");
        // Mounting needs privileges. When it is refused, "mnt" stays an ordinary empty folder and
        // the checks on the other file system are left out.
        m_mounted = ::mount("tmpfs", at("mnt").constData(), "tmpfs", 0, "size=1m") == 0;
        if (m_mounted)
            createFile("mnt/on-other-fs.txt");
        else
            std::cerr << "note: no mount point in the fixture (mount refused)\n";
        if (!m_xattrs)
            std::cerr << "note: no Finder flags in the fixture (no user attributes here)\n";
    }

    void TearDown() override
    {
        // Unmounted before the base class removes the tree, since a mount point cannot be removed
        // with rmdir. MNT_DETACH lets this succeed even if something still holds the file system
        // open.
        if (m_mounted) {
            EXPECT_EQ(::umount2(at("mnt").constData(), MNT_DETACH), 0);
        }
        // Must come before the base TearDown: the lower folders cannot be named by a full path, so
        // they are taken apart through descriptors.
        removeDeepChain();
        // Names QDir cannot encode: removed here.
        ::unlink(at("bad\xff"
                    "name.txt")
                     .constData());
        ::unlink(at("bad\xfe"
                    "folder/child.txt")
                     .constData());
        ::rmdir(at("bad\xfe"
                   "folder")
                    .constData());
        TempDir::TearDown();
    }

    void setFlags(const QByteArray &relative, uint16_t flags)
    {
        const QByteArray info = finderInfoWithFlags(flags);
        // The attribute is written whole, so flags set earlier on the same item are replaced, not
        // combined. The item must already exist.
        ASSERT_EQ(::setxattr(at(relative).constData(), kFinderInfoName.constData(),
                      info.constData(), size_t(info.size()), 0),
            0);
    }

    // Folders whose full paths pass PATH_MAX, made relative to descriptors.
    void makeDeepChain()
    {
        // One descriptor moves down the chain and its parent is closed after each step. The kernel
        // is only ever given a single 200-byte name, under the usual limit of 255, so the total
        // path length does not matter here.
        int fd = ::open(root().constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        const std::string name(200, 'd');
        for (int i = 0; i < kDeep; ++i) {
            ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            ASSERT_GE(next, 0);
            fd = next;
        }
        const int f = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
        ::close(f);
        ::close(fd);
    }

    void removeDeepChain()
    {
        const std::string name(200, 'd');
        // Unlike when the chain is made, the descriptors stay open, because removing a folder
        // needs the descriptor of its parent.
        std::vector<int> fds { ::open(root().constData(), O_RDONLY | O_DIRECTORY) };
        for (int i = 0; i < kDeep; ++i) {
            const int next = ::openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY);
            // A chain that was only partly made ends here, and what exists of it is still removed.
            if (next < 0)
                break;
            fds.push_back(next);
        }
        ::unlinkat(fds.back(), "bottom.txt", 0);
        // From the bottom up, as a folder must be empty to be removed. The loop stops at 1 because
        // fds[0] is the root, which the base class owns.
        for (size_t i = fds.size() - 1; i > 0; --i) {
            ::close(fds[i]);
            ::unlinkat(fds[i - 1], name.c_str(), AT_REMOVEDIR);
        }
        ::close(fds[0]);
    }

    // Each level adds 201 bytes (slash and name), so level 21 ends at 4221 bytes plus the root,
    // past the Linux PATH_MAX of 4096 for any root. Level 22 therefore lies below the first
    // overlong folder and would show up if the walk entered it.
    static constexpr int kDeep = 22;
    bool m_xattrs = false;
    bool m_mounted = false;
};

// One result in comparable form. hasFullPath takes part in the comparison, so the walk must agree
// with the reference on which paths are too long as well as on the paths themselves.
struct Found {
    QByteArray path;
    bool hasFullPath;
    friend bool operator<(const Found &a, const Found &b)
    {
        return std::tie(a.path, a.hasFullPath) < std::tie(b.path, b.hasFullPath);
    }
    friend bool operator==(const Found &, const Found &) = default;
};

// The walk's rules, one folder at a time, with plain readdir and lstat.
void referenceWalk(int dirFd, const QByteArray &path, dev_t rootDev, uint32_t options,
    const QByteArray &term, std::vector<Found> &out)
{
    // The stream takes over dirFd, and closedir at the end closes it, so callers hand over a fresh
    // descriptor and must not close it themselves.
    DIR *dir = ::fdopendir(dirFd);
    ASSERT_NE(dir, nullptr);
    std::vector<std::pair<QByteArray, QByteArray>> enter;
    while (dirent *d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st { };
        ASSERT_EQ(::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW), 0);
        const bool isFolder = S_ISDIR(st.st_mode);
        const bool isLink = S_ISLNK(st.st_mode);
        const QByteArray full = path + "/" + name;
        // PATH_MAX counts the terminating NUL, so the longest usable path has 4095 bytes.
        const bool valid = full.size() < PATH_MAX;
        // Skipping here, before the item is recorded or queued, drops the whole subtree:
        // ".hiddenfolder" also hides "nested/report-hidden.txt".
        if ((options & kSkipInvisibles) && name.startsWith('.'))
            continue;
        uint16_t flags = 0;
        // The attribute is read by full path, so an overlong path keeps flags at 0. Links are left
        // out so that a target's flags are not taken for the link's own.
        if (valid && !isLink) {
            if (auto info = readFinderInfo(full))
                flags = info->flags();
        }
        if ((options & kSkipInvisibles) && (flags & FinderInfo::kInvisible))
            continue;
        // Whatever is not a folder counts as a file, including links to folders and the fifo,
        // because the stat above does not follow links.
        bool returned = (options & (isFolder ? kMatchFolders : kMatchFiles)) != 0;
        // The term is tested only when the path fits. An overlong folder is returned without a
        // name test, so the 200-letter "d" folder belongs to the expected set even for the term
        // "REPORT".
        if (returned && valid && !term.isEmpty())
            returned = NameSearchOption::contains({ QString::fromUtf8(term) })
                           .test(QString::fromUtf8(name), true);
        if (returned)
            out.push_back({ full, valid });
        // Decides on entering only; the item itself has already been recorded. A mount point
        // reports the device of the mounted file system, so it is listed but its contents are not.
        if (isFolder && valid && st.st_dev == rootDev
            && !((options & kSkipPackages) && isPackageFolder(name, flags)))
            enter.emplace_back(name, full);
    }
    for (const auto &[name, full] : enter) {
        // Opened relative to the parent, which must stay open until the recursion returns. A
        // folder that cannot be opened keeps its own entry and adds nothing below it.
        const int fd
            = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd >= 0)
            referenceWalk(fd, full, rootDev, options, term, out);
    }
    ::closedir(dir);
}

struct WalkRow {
    const char *label;
    uint32_t options;
    const char *term; // with the name search attribute
    uint32_t maxMatches;
};

// Makes the test framework print the label in failure messages in place of the raw bytes of the
// row. It is found by argument lookup, so it must stay in the namespace of WalkRow.
void PrintTo(const WalkRow &row, std::ostream *os) { *os << row.label; }

class WalkTable : public WalkFixture,
                  public ::testing::WithParamInterface<std::tuple<WalkRow, int>> { };

TEST_P(WalkTable, SameSetAsTheReference)
{
    const auto &[row, threads] = GetParam();
    struct stat rootSt { };
    ASSERT_EQ(::stat(root().constData(), &rootSt), 0);
    std::vector<Found> expected;
    // The reference uses the device of the root to recognise mount points, hence the stat before
    // it.
    referenceWalk(::open(root().constData(), O_RDONLY | O_DIRECTORY), root(), rootSt.st_dev,
        row.options, row.term, expected);
    std::sort(expected.begin(), expected.end());

    DirectoryWalkCatalog walk(threads);
    SearchBlock block;
    CatalogResults results;
    block.results = &results;
    block.maxMatches = row.maxMatches;
    block.returnAttributes |= kAttrFinderInfo;
    const auto packed = pack(QString::fromUtf8(row.term));
    // The block is given raw pointers into these buffers, so both packed and empty must outlive
    // the last search call.
    const PackedBlock empty = emptyBlock();
    if (*row.term) {
        block.searchAttributes = kAttrName;
        block.searchParams1 = packed->bytes.get();
        block.sizeOfSearchParams1 = packed->size;
    } else {
        block.searchParams1 = empty.bytes.get();
        block.sizeOfSearchParams1 = empty.size;
    }
    block.searchParams2 = empty.bytes.get();
    block.sizeOfSearchParams2 = empty.size;

    SearchState state;
    std::vector<Found> got;
    // kStart is set for the first call only. Later calls continue from what state holds; starting
    // again each time would repeat the first batch.
    uint32_t options = row.options | kStart;
    for (int call = 0;; ++call) {
        // Turns a walk that never reports done into a failure instead of a hang. The bound is far
        // above the number of items, even at one match per call.
        ASSERT_LT(call, 100000);
        const CatalogResult r = walk.search(root(), block, options, state);
        ASSERT_NE(r.status, CatalogStatus::failed) << r.error;
        EXPECT_LE(results.size(), row.maxMatches);
        for (const CatalogMatch &m : results.matches) {
            const QByteArray path = results.path(m).toByteArray();
            got.push_back({ path, m.hasFullPath });
            // The name must be the last component of the path, for overlong paths too:
            // "/r/sub/notes.md" gives "notes.md".
            EXPECT_EQ(results.name(m), QByteArrayView(path).sliced(path.lastIndexOf('/') + 1));
        }
        if (r.status == CatalogStatus::done)
            break;
        options &= ~kStart;
    }
    std::sort(got.begin(), got.end());
    // Equal neighbours in sorted order mean an item was returned twice, for example after a bad
    // resume between batches. Checked separately to give a clearer message than the list
    // comparison.
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "a duplicate";
    EXPECT_EQ(got, expected);
    // Guards against a row that passes because both sides found nothing.
    EXPECT_FALSE(got.empty());
}

// Eight rows with one and with eight threads make 16 tests. A batch size of 1 forces a stop after
// each match, and 37 puts the stops at uneven places.
INSTANTIATE_TEST_SUITE_P(Walk, WalkTable,
    ::testing::Combine(
        ::testing::Values(WalkRow { "everything", kMatchFolders | kMatchFiles, "", 500 },
            WalkRow { "smallBatches", kMatchFolders | kMatchFiles, "", 1 },
            WalkRow { "skipInvisible", kMatchFolders | kMatchFiles | kSkipInvisibles, "", 500 },
            WalkRow { "skipPackages", kMatchFolders | kMatchFiles | kSkipPackages, "", 37 },
            WalkRow { "foldersOnly", kMatchFolders, "", 500 },
            WalkRow { "filesOnly", kMatchFiles | kSkipInappropriate, "", 500 },
            WalkRow {
                "partialName", kMatchFolders | kMatchFiles | kMatchPartialNames, "REPORT", 500 },
            WalkRow { "nfdTermFindsBoth", kMatchFiles | kMatchPartialNames, "cafe\xcc\x81", 500 }),
        ::testing::Values(1, 8)),
    [](const auto &info) {
        // Gives names such as "everything_8threads". The framework accepts only letters, digits
        // and underscores, so labels must not contain spaces or dashes.
        return std::string(std::get<0>(info.param).label) + "_"
            + std::to_string(std::get<1>(info.param)) + "threads";
    });

TEST_F(WalkFixture, OddItemsComeBackAsTheirOwnKind)
{
    DirectoryWalkCatalog walk(4);
    SearchBlock block;
    CatalogResults results;
    block.results = &results;
    const PackedBlock empty = emptyBlock();
    block.searchParams1 = block.searchParams2 = empty.bytes.get();
    block.sizeOfSearchParams1 = block.sizeOfSearchParams2 = empty.size;
    SearchState state;
    std::map<QByteArray, CatalogMatch> byPath;
    uint32_t options = kStart | kMatchFiles | kMatchFolders;
    for (;;) {
        const CatalogResult r = walk.search(root(), block, options, state);
        ASSERT_NE(r.status, CatalogStatus::failed);
        // Collected across calls, because results is used again for the next batch.
        for (const CatalogMatch &m : results.matches)
            byPath[results.path(m).toByteArray()] = m;
        if (r.status == CatalogStatus::done)
            break;
        options &= ~kStart;
    }
    // A missing item makes map::at throw, which fails the test rather than comparing against a
    // default match.
    auto item = [&](const QByteArray &rel) { return byPath.at(at(rel)); };
    EXPECT_TRUE(item("link-to-folder").isSymlink);
    EXPECT_FALSE(item("link-to-folder").isFolder);
    EXPECT_TRUE(item("loop").isSymlink);
    EXPECT_FALSE(item("fifo").isFolder);
    EXPECT_TRUE(item("sub").isFolder);
    // Names are bytes, whether UTF-8 or not.
    EXPECT_TRUE(item("bad\xff"
                     "name.txt")
                    .hasFullPath);
    EXPECT_TRUE(item("bad\xfe"
                     "folder")
                    .isFolder);
    EXPECT_TRUE(item("bad\xfe"
                     "folder/child.txt")
                    .hasFullPath);
    EXPECT_EQ(byPath.count(at("link-to-folder/deeper")), 0u); // links are not followed
    if (m_mounted) {
        EXPECT_TRUE(item("mnt").isFolder);
        EXPECT_EQ(byPath.count(at("mnt/on-other-fs.txt")), 0u);
    }
    int longPaths = 0;
    for (const auto &[path, m] : byPath) {
        if (path.size() >= PATH_MAX) {
            EXPECT_FALSE(m.hasFullPath);
            ++longPaths;
        }
    }
    EXPECT_EQ(longPaths, 1); // the first folder past the limit, not entered
}

TEST_F(WalkFixture, MissingRootFailsTheFirstCall)
{
    createFile("tree/file", "x");
    // Cut at the NUL, the second root would name the folder "tree".
    const std::pair<QByteArray, int> roots[]
        = { { at("no-such-folder"), ENOENT }, { at("tree") + QByteArray("\0y", 2), EINVAL } };
    for (const auto &[root, error] : roots) {
        DirectoryWalkCatalog walk(2);
        SearchBlock block;
        CatalogResults results;
        block.results = &results;
        SearchState state;
        const CatalogResult r = walk.search(root, block, kStart | kMatchFiles, state);
        EXPECT_EQ(r.status, CatalogStatus::failed);
        EXPECT_EQ(r.error, error);
        EXPECT_TRUE(results.empty());
    }
}

TEST_F(WalkFixture, CancelEndsTheWalkAfterTheBatchInHand)
{
    SearchDescriptor all;
    all.includePackageContents = true;
    SearchEnvironment env;
    env.catalog = std::make_shared<DirectoryWalkCatalog>(8);
    env.output = [](std::string_view) {};
    std::vector<qsizetype> batches;
    int completions = 0;
    // Declared before the call so that the callback can reach it by reference. It is assigned by
    // the time run() delivers a batch.
    std::shared_ptr<SearchOperation> op;
    op = executeSearch(
        path(""), all,
        [&](const PathBatch &batch) {
            // With more than 700 items and at most 500 per batch, an uncancelled search would
            // deliver at least two batches, so a single one shows that the cancel took effect.
            batches.push_back(batch.size());
            op->cancel();
        },
        env);
    op->setCompletionHandler([&] { ++completions; });
    op->run();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_GE(batches[0], 1);
    EXPECT_LE(batches[0], 500);
    // A cancelled search still completes, and does so once.
    EXPECT_EQ(completions, 1);
}

TEST_F(WalkFixture, TwoSearchesRunAtOnce)
{
    // Builds an operation of its own and writes only to the vector it is given, so the two threads
    // share nothing in the test itself but the fixture's tree.
    auto runOne = [this](std::vector<QByteArray> &out) {
        SearchDescriptor d;
        d.name = NameCriterion { false, NameSearchOption::endsWith({ ".txt" }), false };
        d.includePackageContents = true;
        SearchEnvironment env;
        env.output = [](std::string_view) {};
        auto op = executeSearch(
            path(""), d,
            [&out](const PathBatch &batch) {
                for (qsizetype i = 0; i < batch.size(); ++i)
                    out.push_back(batch.native(i).toByteArray());
            },
            env);
        op->run();
    };
    std::vector<QByteArray> a, b;
    std::thread ta([&] { runOne(a); });
    std::thread tb([&] { runOne(b); });
    ta.join();
    tb.join();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // The "many" folder alone supplies 234 .txt files. This keeps two equally empty or truncated
    // lists from passing as equal.
    EXPECT_GT(a.size(), 200u);
    EXPECT_NE(std::find(a.begin(), a.end(), at("Tool.app/Contents/report.txt")), a.end());
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST_F(WalkFixture, StandardOutputLines)
{
    struct statfs fs { };
    ASSERT_EQ(::statfs(root().constData(), &fs), 0);
    int32_t id[2];
    // Copied as raw bytes because the name of the member inside fsid_t is up to the C library.
    std::memcpy(id, &fs.f_fsid, sizeof id);
    // Expected once per search, since the deep chain yields exactly one folder past the limit and
    // nothing below it is visited.
    const std::string lost = "failed to get full path. filesystemId=fsid_t(val: ("
        + std::to_string(id[0]) + ", " + std::to_string(id[1]) + "))\n";

    struct Row {
        const char *label;
        QByteArray root;
        SearchDescriptor criteria;
        std::string expected;
    };
    SearchDescriptor visible;
    visible.invisible = false;
    SearchDescriptor named;
    named.name = NameCriterion { false, NameSearchOption::contains({ "name" }), false };
    named.includePackageContents = true;
    const Row rows[] = {
        // The first folder past PATH_MAX.
        { "visibleOnly", root(), visible, "skipping packages\nskipping invisible\n" + lost },
        { "named", root(), named, lost },
        { "missingRoot", at("missing"), SearchDescriptor {},
            "skipping packages\nsearchfs() function failed with error 2 - \"No such file or "
            "directory\"\n" },
    };
    for (const Row &row : rows) {
        int completions = 0;
        // No environment is passed, unlike in the other tests, so the lines go to the real
        // standard output, where the capture around run() picks them up.
        auto op = executeSearch(Path(row.root), row.criteria, [](const PathBatch &) {});
        op->setCompletionHandler([&] { ++completions; });
        ::testing::internal::CaptureStdout();
        op->run();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.expected) << row.label;
        EXPECT_EQ(completions, 1);
    }
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST_F(WalkFixture, MountPointIsNotEnteredThroughALinkedRoot)
{
    if (!m_mounted)
        GTEST_SKIP() << "no mount point in the fixture (mount refused)";
    // The link makes the root its own alias. The walk must follow it as the starting point, but
    // the "self" entry it then meets inside is an ordinary link and must not be entered, or the
    // walk would never end.
    createSymlink("self", ".");
    std::vector<QByteArray> found;
    SearchDescriptor all;
    all.includePackageContents = true;
    SearchEnvironment env;
    env.output = [](std::string_view) {};
    auto op = executeSearch(
        path("self"), all,
        [&](const PathBatch &batch) {
            for (qsizetype i = 0; i < batch.size(); ++i)
                found.push_back(batch.native(i).toByteArray());
        },
        env);
    op->run();
    // Paths keep the root as it was given, with "self/" in front. The mount point is listed while
    // the file on it is not, just as with a direct root.
    EXPECT_NE(std::find(found.begin(), found.end(), at("self/mnt")), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), at("self/sub/deeper/notes.md")), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), at("self/mnt/on-other-fs.txt")), found.end());
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

// Names that are not UTF-8, as old archives and other systems leave them, in folders that
// are not UTF-8 either. Made and removed with plain calls: QDir would re-encode them.
class NonUtf8Tree : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        // Parents stand before their children, because mkdir makes only the last component.
        for (const char *folder : { "caf\xe9", "caf\xe9/inner\xff", "ok", "ok/.hid\xfe" })
            ASSERT_EQ(::mkdir(at(folder).constData(), 0755), 0) << folder;
        for (const char *file :
            { "bad\xff.txt", "\xc3\x28", "caf\xe9/report\xfe.txt", "caf\xe9/inner\xff/deep.txt",
                "ok/.hid\xfe/under.txt", "ok/plain.txt", "ok/Report.md" }) {
            // O_EXCL makes the setup fail if two of these names end up as the same file.
            const int fd = ::open(at(file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << file;
            ::close(fd);
        }
    }

    void TearDown() override
    {
        removeInside(::open(root().constData(), O_RDONLY | O_DIRECTORY));
        TempDir::TearDown();
    }

    static void removeInside(int fd)
    {
        // The stream owns fd from here on, including descriptors passed by the recursive call, and
        // closedir releases it.
        DIR *dir = ::fdopendir(fd);
        ASSERT_NE(dir, nullptr);
        while (const dirent *d = ::readdir(dir)) {
            const std::string name = d->d_name;
            if (name == "." || name == "..")
                continue;
            if (d->d_type == DT_DIR) {
                // The child is emptied first, since unlinkat with AT_REMOVEDIR removes only empty
                // folders.
                removeInside(::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY));
                EXPECT_EQ(::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR), 0);
            } else {
                EXPECT_EQ(::unlinkat(::dirfd(dir), name.c_str(), 0), 0);
            }
        }
        ::closedir(dir);
    }

    // Paths below the root, sorted.
    std::vector<std::string> search(const SearchDescriptor &criteria, std::string *output = nullptr)
    {
        std::vector<std::string> found;
        SearchEnvironment env;
        // Output is discarded unless the caller asks for it, which keeps the lines off the test's
        // own standard output.
        env.output = [output](std::string_view line) {
            if (output)
                *output += line;
        };
        auto op = executeSearch(
            path(""), criteria,
            [this, &found](const PathBatch &batch) {
                for (qsizetype i = 0; i < batch.size(); ++i)
                    found.push_back(relative(batch.path(i).native()));
            },
            env);
        op->run();
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string relative(const QByteArray &path) const
    {
        EXPECT_TRUE(path.startsWith(root() + '/')) << path.toStdString();
        // Drops the root and the slash after it: with root "/tmp/x", "/tmp/x/ok/plain.txt" becomes
        // "ok/plain.txt".
        return path.sliced(root().size() + 1).toStdString();
    }

    std::vector<std::string> find(const QStringList &expression)
    {
        QProcess find;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // In the C locale find matches names byte by byte. In a UTF-8 locale, a pattern such as
        // "*" may fail on bytes that are not valid characters.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        find.setProcessEnvironment(environment);
        find.start(QStringLiteral("find"),
            QStringList { QFile::decodeName(root()), QStringLiteral("-xdev"),
                QStringLiteral("-mindepth"), QStringLiteral("1") }
                + expression);
        EXPECT_TRUE(find.waitForFinished(30000));
        EXPECT_EQ(find.exitCode(), 0) << find.readAllStandardError().toStdString();
        std::vector<std::string> lines;
        // Splitting at newlines is enough because no name in this tree contains one.
        for (const QByteArray &line : find.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                lines.push_back(relative(line));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(NonUtf8Tree, FoundAsFindFindsThem)
{
    // find receives the root as a QString, so a root that does not survive decoding and encoding
    // would send it to a different path.
    ASSERT_TRUE(QFile::encodeName(QFile::decodeName(root())) == root());
    struct Row {
        const char *label;
        SearchDescriptor criteria;
        QStringList find;
    };
    auto criteria = [](auto change) {
        SearchDescriptor d;
        d.includePackageContents = true;
        change(d);
        return d;
    };
    const Row rows[] = {
        { "everything", criteria([](SearchDescriptor &) {}), {} },
        { "visibleOnly", criteria([](SearchDescriptor &d) { d.invisible = false; }),
            { "-name", ".*", "-prune", "-o", "-print" } },
        { "extensionTxt", criteria([](SearchDescriptor &d) {
             d.extension = ExtensionCriterion { "txt", false };
         }),
            { "-name", "?*.txt" } },
        { "nameContainsReport", criteria([](SearchDescriptor &d) {
             d.name = NameCriterion { false, NameSearchOption::contains({ "report" }), false };
         }),
            { "-iname", "*report*" } },
        { "foldersOnly",
            criteria([](SearchDescriptor &d) { d.type = TypeDescriptor::directory(); }),
            { "-type", "d" } },
    };
    for (const Row &row : rows) {
        std::string output;
        const std::vector<std::string> ours = search(row.criteria, &output);
        EXPECT_EQ(ours, find(row.find)) << row.label;
        EXPECT_FALSE(ours.empty()) << row.label;
        // Names that are not UTF-8 must still give full paths; the message is meant for paths that
        // are too long.
        EXPECT_EQ(output.find("failed to get full path"), std::string::npos) << row.label;
    }
}

TEST_F(NonUtf8Tree, NamesMatchAsDecodedWithReplacementCharacters)
{
    auto named = [](NameSearchOption option) {
        SearchDescriptor d;
        d.name = NameCriterion { false, std::move(option), false };
        return d;
    };
    const QString replacement(QChar(0xFFFD));
    // Only an item's own name is tested. "deep.txt" and "under.txt" are absent although the
    // folders above them contain invalid bytes. The list is in unsigned byte order, which puts
    // "\xc3" after "ok".
    EXPECT_EQ(search(named(NameSearchOption::contains({ replacement }))),
        (std::vector<std::string> { "bad\xff.txt", "caf\xe9", "caf\xe9/inner\xff",
            "caf\xe9/report\xfe.txt", "ok/.hid\xfe", "\xc3\x28" }));
    // The single byte e9 decodes to exactly one replacement character, so the whole name equals
    // "caf" plus U+FFFD.
    EXPECT_EQ(search(named(NameSearchOption::is({ "caf" + replacement }))),
        (std::vector<std::string> { "caf\xe9" }));
    // The upper-case term finds both "report" and "Report", so matching ignores case even when the
    // rest of the name is not valid UTF-8.
    EXPECT_EQ(search(named(NameSearchOption::startsWith({ "REPORT" }))),
        (std::vector<std::string> { "caf\xe9/report\xfe.txt", "ok/Report.md" }));
}

} // namespace
} // namespace tarnwell
