// Copy and move measured against the real `cp -a` and `mv` on the same trees: data extents and
// holes, hard links, owners, set-id bits, nanosecond times and user attributes must come out
// as theirs do. Then what the peers do not promise: a folder written into during a move, a
// failed copy of a tree deeper than PATH_MAX, a copy into a bind mount of its own subfolder,
// a power cut right after a move, kills at random points, and a file system that cannot
// promise not to replace on rename.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "core/fs/filecopy.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "support/asuser.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"

namespace tarnwell {
namespace {

FileSystem &fs() { return *FileSystems::defaultFileSystem(); }

// ---- What both results are compared by --------------------------------------------------

std::string dataExtents(int fd, off_t size)
{
    // Builds one half-open range per run of data, so a file's holes can be compared as text.
    // SEEK_DATA finds the next data at or after `at`, and SEEK_HOLE its end, which is where the
    // next search starts. An empty file gives an empty string.
    std::string out;
    for (off_t at = 0; at < size;) {
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        // No data past `at`: the rest of the file is a hole, which ends the list without an entry
        // of its own.
        if (data < 0)
            break;
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        out += " [" + std::to_string(data) + "," + std::to_string(hole) + ")";
        at = hole;
    }
    return out;
}

std::string timeText(const struct timespec &t)
{
    // The nanoseconds are not zero-padded, so this is text to compare and not a decimal number: 5
    // s and 1 ns gives "5.1", 5 s and 100,000,000 ns gives "5.100000000". Different times still
    // give different texts.
    return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
}

// Relative path to a description of the entry: kind, mode, owner and group, both times to
// the nanosecond (the access time of files and special files), the data's digest with its extents
// and allocated blocks, the hard-link group (the first name of the inode), a link's target, and the
// user attributes. Each entry is looked at before it is read, and read without moving its access
// time.
using Snapshot = std::map<std::string, std::string>;

// Adds the entry at `path` to `out` under `relative`, then calls itself for the children of a
// folder. `firstNames` is shared by the whole walk, so that a second name of an inode can point
// back to the first. A path that cannot be looked at adds nothing, so the snapshot of a missing
// item is an empty map.
void describe(const QByteArray &path, const std::string &relative, Snapshot &out,
    std::map<std::pair<dev_t, ino_t>, std::string> &firstNames)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return;
    std::string text;
    char mode[16];
    // The mask keeps the set-id and sticky bits beside the permissions: 04755 comes out as "4755"
    // and 0644 as "0644".
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    text += std::string(S_ISDIR(st.st_mode) ? "folder"
                    : S_ISLNK(st.st_mode)   ? "link"
                    : S_ISREG(st.st_mode)   ? "file"
                                            : "special")
        + " mode=" + (S_ISLNK(st.st_mode) ? std::string("-") : std::string(mode))
        + " owner=" + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid)
        + " mtime=" + timeText(st.st_mtim);
    // Listing a folder or reading a link moves its access time as the copy reads it.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        text += " atime=" + timeText(st.st_atim);
    // Folders are left out because their link count may reflect their subfolders and not other
    // names.
    if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
        // emplace inserts just the first name of an inode and reports it as new. In the hard-link
        // tree below, "a/shared" gets "self" while "b/again" and "b/c/third" both get "a/shared".
        // No inode number enters the text, so trees on different devices can compare equal.
        const auto [it, first] = firstNames.emplace(std::pair(st.st_dev, st.st_ino), relative);
        text += " links=" + (first ? std::string("self") : it->second);
    }
    if (S_ISREG(st.st_mode)) {
        // O_NOATIME is granted to the file's owner or a privileged process. If the open fails, the
        // entry still gets its line, with the digest of no bytes and "?" for the extents.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NOATIME | O_CLOEXEC);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        char buffer[65536];
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
            digest.addData(QByteArrayView(buffer, n));
        // Size and digest alone would be the same for a file whose holes were written out as
        // zeros. The block count and the extents tell the two apart.
        text += " size=" + std::to_string(st.st_size) + " sha1="
            + digest.result().toHex().toStdString() + " blocks=" + std::to_string(st.st_blocks)
            + " extents=" + (fd >= 0 ? dataExtents(fd, st.st_size) : "?");
        if (fd >= 0)
            ::close(fd);
    }
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        // readlink does not end the target with a zero byte, so the length it returns sets the
        // string's end. A failure gives an empty target.
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        text += " -> " + std::string(target, n > 0 ? size_t(n) : 0);
    }
    text += test::userAttributes(path);
    out[relative] = text;
    // The kind comes from lstat, so a symbolic link to a folder ends here too and the walk stays
    // inside the tree.
    if (!S_ISDIR(st.st_mode))
        return;
    // The names are gathered and the folder closed before going down, so the walk does not hold a
    // descriptor open for each level.
    std::vector<QByteArray> names;
    if (DIR *dir = ::opendir(path.constData())) {
        while (const struct dirent *e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir gives names in an order of the file system's choosing. Sorting makes the walk the
    // same in two equal trees, and with it which name of a hard-linked inode counts as the first.
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names)
        describe(path + "/" + name,
            relative.empty() ? name.toStdString() : relative + "/" + name.toStdString(), out,
            firstNames);
}

// Each call starts with an empty table of inodes, so hard links are described by names within this
// tree alone. The item itself stands under the empty name, and where it lies does not show in the
// result. That lets results under different names be compared directly.
Snapshot snapshot(const QByteArray &path)
{
    Snapshot out;
    std::map<std::pair<dev_t, ino_t>, std::string> firstNames;
    describe(path, "", out, firstNames);
    return out;
}

// Runs a command to its end and returns its exit code. A program that does not start, crashes or
// takes longer than two minutes gives -1, which no caller takes for success. The list needs at
// least the program's name.
int runPeer(const QStringList &command)
{
    QProcess p;
    // The command's own messages go to the test's output, where they explain a failing exit code.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(120000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString text(const QByteArray &path) { return QFile::decodeName(path); }

// ---- Trees ------------------------------------------------------------------------------

void writeFile(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    // O_EXCL makes a name that already exists a failure, so a tree is not built over the remains
    // of another.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0) << path.constData() << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    // The mode given to open is cut by the umask: 0664 under a umask of 022 would become 0644.
    // chmod sets the mode exactly.
    ASSERT_EQ(::chmod(path.constData(), mode), 0);
}

// Gives the two times different values, so a copy that swapped them or set both from one would
// show. For 1,234,567,890 s and 123,456,789 ns the access time becomes 1,234,566,890 s and
// 41,152,263 ns. A symbolic link gets the times itself and not its target.
void setTimes(const QByteArray &path, long seconds, long nanoseconds)
{
    const struct timespec ts[2] = { { seconds - 1000, nanoseconds / 3 }, { seconds, nanoseconds } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), ts, AT_SYMLINK_NOFOLLOW), 0)
        << path.constData();
}

// The entry lies in storage that getpwnam owns and a later lookup may overwrite. It is null where
// the system has no such user.
const struct passwd *nobody() { return ::getpwnam("nobody"); }

bool asRoot() { return ::geteuid() == 0; }

// One kind of tree to copy or move. `build` creates it at `item`, which must not exist yet, and
// reports trouble through fatal assertions. Those return from `build` alone, so the caller has to
// check for failures before it goes on. The two flags tell a test when to skip the row.
struct TreeRow {
    const char *name;
    void (*build)(const QByteArray &item);
    bool needsRoot;
    bool needsAttributes;
};

// GoogleTest finds this by argument type when it prints a parameter, and shows the row's name in
// place of its raw bytes.
void PrintTo(const TreeRow &row, std::ostream *os) { *os << row.name; }

// The order counts: a test further down picks the user attributes tree by its index, 5. New rows
// belong at the end, or that index has to move with them.
const TreeRow kTrees[] = {
    { "SparseFile",
        [](const QByteArray &item) {
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
            const int fd = ::open((item + "/sparse").constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
            const QByteArray middle(64 * 1024, 'm');
            // 64 KiB of data at 32 MiB, after four bytes at the start. Where holes are kept in
            // units of 4096 bytes, dataExtents gives " [0,4096) [33554432,33619968)".
            ASSERT_EQ(
                ::pwrite(fd, middle.constData(), size_t(middle.size()), 32 << 20), middle.size());
            // Extends the file to 64 MiB without writing, which leaves a hole at its end. A copy
            // that only writes the data it finds would come out short here.
            ASSERT_EQ(::ftruncate(fd, 64 << 20), 0);
            ::close(fd);
            setTimes(item + "/sparse", 1'500'000'000, 1);
        },
        false, false },
    { "HardLinksAcrossSubfolders",
        [](const QByteArray &item) {
            // Parents come before their children, the empty name being the item itself.
            for (const char *folder : { "", "/a", "/b", "/b/c" })
                ASSERT_EQ(::mkdir((item + folder).constData(), 0755), 0);
            writeFile(item + "/a/shared", QByteArray(256 * 1024, 's'));
            ASSERT_EQ(::link((item + "/a/shared").constData(), (item + "/b/again").constData()), 0);
            ASSERT_EQ(
                ::link((item + "/a/shared").constData(), (item + "/b/c/third").constData()), 0);
            writeFile(item + "/b/pair", "p");
            // This pair has one name in a subfolder and one at the top. The walk reaches "b/pair"
            // before "pair", so the link spans a step back up the tree.
            ASSERT_EQ(::link((item + "/b/pair").constData(), (item + "/pair").constData()), 0);
            writeFile(item + "/single", "1");
        },
        false, false },
    { "OwnerOtherThanRoot",
        [](const QByteArray &item) {
            const struct passwd *user = nobody();
            ASSERT_NE(user, nullptr);
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
            ASSERT_EQ(::mkdir((item + "/theirs").constData(), 0750), 0);
            writeFile(item + "/theirs/file", "f", 0640);
            ASSERT_EQ(::symlink("file", (item + "/theirs/link").constData()), 0);
            writeFile(item + "/group only", "g", 0664);
            for (const char *name : { "", "/theirs", "/theirs/file" })
                ASSERT_EQ(::lchown((item + name).constData(), user->pw_uid, user->pw_gid), 0);
            // lchown gives away the link itself. chown would follow it to the file, and the link
            // would stay root's.
            ASSERT_EQ(::lchown((item + "/theirs/link").constData(), user->pw_uid, user->pw_gid), 0);
            // Owner and group differ here, so a copy that carries over just one of them does not
            // match.
            ASSERT_EQ(::lchown((item + "/group only").constData(), 0, user->pw_gid), 0);
        },
        true, false },
    { "SetIdBits",
        [](const QByteArray &item) {
            const struct passwd *user = nobody();
            ASSERT_NE(user, nullptr);
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
            writeFile(item + "/setuid", "u", 0755);
            writeFile(item + "/setgid", "g", 0755);
            ASSERT_EQ(::mkdir((item + "/shared folder").constData(), 0775), 0);
            // The owner is set before the modes because Linux clears the set-id bits of an
            // executable file when its owner changes, for root as well. In the other order the
            // files would be left with plain 0755.
            for (const char *name : { "/setuid", "/setgid", "/shared folder" })
                ASSERT_EQ(::chown((item + name).constData(), user->pw_uid, user->pw_gid), 0);
            ASSERT_EQ(::chmod((item + "/setuid").constData(), 04755), 0);
            ASSERT_EQ(::chmod((item + "/setgid").constData(), 02755), 0);
            ASSERT_EQ(::chmod((item + "/shared folder").constData(), 02775), 0);
        },
        true, false },
    { "NanosecondTimes",
        [](const QByteArray &item) {
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
            ASSERT_EQ(::mkdir((item + "/folder").constData(), 0700), 0);
            writeFile(item + "/folder/file", "t");
            ASSERT_EQ(::symlink("folder/file", (item + "/link").constData()), 0);
            // A fifo has to be made anew and not read: opening one for reading waits until a
            // writer comes.
            ASSERT_EQ(::mkfifo((item + "/fifo").constData(), 0600), 0);
            // All entries exist before the first time is set, since making an entry moves the
            // modification time of its folder. The values cover both ends of the nanosecond range,
            // 1 and 999,999,999.
            setTimes(item + "/folder/file", 1'234'567'890, 123'456'789);
            setTimes(item + "/link", 1'111'111'111, 999'999'999);
            setTimes(item + "/fifo", 1'000'000'001, 1);
            setTimes(item + "/folder", 1'300'000'000, 500'000'001);
            setTimes(item, 1'400'000'000, 7);
        },
        false, false },
    { "UserAttributes",
        [](const QByteArray &item) {
            ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
            writeFile(item + "/mac file", "m");
            const QByteArray fork(3000, 'r');
            // The value holds zero bytes, so its length of 16 is given outright; taken as a C
            // string it would end after 8.
            ASSERT_EQ(::setxattr((item + "/mac file").constData(), "user.com.apple.FinderInfo",
                          "TEXTttxt\0\0\0\0\0\0\0\0", 16, 0),
                0);
            ASSERT_EQ(::setxattr((item + "/mac file").constData(), "user.com.apple.ResourceFork",
                          fork.constData(), size_t(fork.size()), 0),
                0);
            // This one sits on the folder, so the row covers attributes of folders as well as of
            // files.
            ASSERT_EQ(
                ::setxattr(item.constData(), "user.xdg.origin.url", "https://e.example/", 18, 0),
                0);
        },
        false, true },
};

// Two trees built a moment apart: the times the clock gave `to` are made those of `from`.
// (Each side needs a source of its own, since reading one moves its access times.)
void matchTimes(const QByteArray &from, const QByteArray &to)
{
    // The snapshot serves as the list of relative paths, and its descriptions go unused. Each path
    // must exist in `to` as well, or the assertion fails.
    for (const auto &[relative, description] : snapshot(from)) {
        const QByteArray tail
            = relative.empty() ? QByteArray() : "/" + QByteArray(relative.c_str());
        struct stat st;
        ASSERT_EQ(::lstat((from + tail).constData(), &st), 0);
        // Access time first, then modification time, the order utimensat expects.
        const struct timespec times[2] = { st.st_atim, st.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, (to + tail).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

// Where the result goes and by which operation: CopyHere stays under the test's root, while the
// other two write below `m_shm`.
enum class Way { CopyHere, CopyAcross, MoveAcross };
const char *wayName(Way way)
{
    return way == Way::CopyHere ? "CopyHere" : way == Way::CopyAcross ? "CopyAcross" : "MoveAcross";
}

class PeerFixture : public test::CrossDeviceDir {
protected:
    // A test's hook may hold references to its local variables, which are gone by now. It is
    // removed before the base class cleans up.
    void TearDown() override
    {
        filecopy::setMoveStepHookForTesting({});
        test::CrossDeviceDir::TearDown();
    }
};

// Each test gets one tree and one way of transferring it, as a pair.
class PeerTest : public PeerFixture,
                 public ::testing::WithParamInterface<std::tuple<TreeRow, Way>> { };

TEST_P(PeerTest, ComesOutAsThePeersDo)
{
    const auto &[row, way] = GetParam();
    if (row.needsRoot && !asRoot())
        GTEST_SKIP() << "needs root to give items to another user";
    if (row.needsAttributes && (!supportsUserXattrs() || !test::takesUserAttributes(m_shm)))
        GTEST_SKIP() << "a file system here has no user extended attributes";
    // The same tree is built twice, one for this library and one for the peer, so neither reads a
    // source the other has already touched.
    for (const char *side : { "ours", "theirs" }) {
        ASSERT_EQ(::mkdir(at(side).constData(), 0755), 0);
        row.build(at(side) + "/item");
    }
    // A fatal assertion in `build` returned from that function alone. This check stops the test
    // before it compares half-built trees.
    if (HasFatalFailure())
        return;
    matchTimes(at("ours/item"), at("theirs/item"));
    // The sources must match before anything is transferred. After this, a difference between the
    // results comes from the transfers.
    ASSERT_EQ(snapshot(at("theirs/item")), snapshot(at("ours/item")));
    // Both results go into the same folder, because block counts and extents depend on the file
    // system that holds them.
    const QByteArray out = way == Way::CopyHere ? root() : m_shm;
    const QByteArray ours = out + "/ours-result";
    const QByteArray theirs = out + "/theirs-result";
    const auto expected = snapshot(at("ours/item"));

    const Path destination(ours);
    const auto done = way == Way::MoveAcross ? fs().move(path("ours/item"), destination)
                                             : fs().copy(path("ours/item"), destination);
    ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    // No notes means the library reports nothing as lost or left behind.
    EXPECT_TRUE(done->isEmpty());
    const QStringList peer = way == Way::MoveAcross
        ? QStringList { QStringLiteral("mv"), text(at("theirs/item")), text(theirs) }
        : QStringList { QStringLiteral("cp"), QStringLiteral("-a"), text(at("theirs/item")),
              text(theirs) };
    ASSERT_EQ(runPeer(peer), 0);

    EXPECT_EQ(snapshot(ours), snapshot(theirs));
    if (way == Way::MoveAcross) {
        EXPECT_FALSE(QFile::exists(text(at("ours/item"))));
        EXPECT_FALSE(QFile::exists(text(at("theirs/item"))));
    } else {
        // Just the number of entries is compared: reading the files for the copy may have moved
        // their access times, which the descriptions contain.
        EXPECT_EQ(snapshot(at("ours/item")).size(), expected.size());
    }
    // Nothing beside the result.
    EXPECT_EQ(QDir(text(out))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(QStringLiteral(".tarnwell")),
        QStringList());
}

// Six trees by three ways make eighteen tests, named like "SparseFile_CopyHere". GoogleTest
// requires such names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Trees, PeerTest,
    ::testing::Combine(::testing::ValuesIn(kTrees),
        ::testing::Values(Way::CopyHere, Way::CopyAcross, Way::MoveAcross)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "_" + wayName(std::get<1>(info.param));
    });

TEST_F(PeerFixture, ACopyWhereAttributesCannotGoHasTheDataCpGives)
{
    if (!supportsUserXattrs())
        GTEST_SKIP() << "the build tree has no user extended attributes";
    const QByteArray ramfs = at("ramfs");
    ASSERT_EQ(::mkdir(ramfs.constData(), 0755), 0);
    test::ScratchMount mounted(ramfs, "ramfs");
    if (!mounted.ok())
        GTEST_SKIP() << mounted.reason();
    for (const char *side : { "ours", "theirs" }) {
        ASSERT_EQ(::mkdir(at(side).constData(), 0755), 0);
        // Row 5 of the table is the tree with user attributes, on the folder and on the file in
        // it.
        kTrees[5].build(at(side) + "/item");
    }
    // The two trees are made one after the other, and may be a clock tick apart.
    matchTimes(at("ours/item"), at("theirs/item"));
    const auto copied = fs().copy(path("ours/item"), Path(ramfs + "/ours"));
    ASSERT_TRUE(copied.ok()) << copied.error().message.toStdString();
    ASSERT_EQ(runPeer({ QStringLiteral("cp"), QStringLiteral("-a"), text(at("theirs/item")),
                  text(ramfs + "/theirs") }),
        0);
    EXPECT_EQ(snapshot(ramfs + "/ours"), snapshot(ramfs + "/theirs"));
    // Named, each item with what it lacks.
    std::map<QByteArray, QList<QByteArray>> lacking;
    // The notes are keyed by source path and their attribute names sorted, so the order in which
    // the copy reports them does not matter.
    for (const TransferNote &note : *copied) {
        EXPECT_EQ(note.kind, TransferNote::Kind::AttributesNotKept);
        auto names = note.attributes;
        std::sort(names.begin(), names.end());
        lacking[note.item.native()] = names;
    }
    // Two items lack something: the folder its one attribute, the file its two. The paths are
    // those of the source, not of the copy.
    const std::map<QByteArray, QList<QByteArray>> expected {
        { at("ours/item"), { "user.xdg.origin.url" } },
        { at("ours/item/mac file"),
            { "user.com.apple.FinderInfo", "user.com.apple.ResourceFork" } },
    };
    EXPECT_EQ(lacking, expected);
    // The mount has to be gone before the fixture removes the folder it stands on.
    EXPECT_TRUE(mounted.unmount());
}

TEST_F(PeerFixture, AUserWhoMayNotGiveItemsAwayKeepsTheirGroupAsCpDoes)
{
    if (!asRoot())
        GTEST_SKIP() << "needs root to set up another user's items";
    const struct passwd *user = nobody();
    ASSERT_NE(user, nullptr);
    // Root's file in the user's group, and the user's own file; the destination folder hands
    // its group (root's) to what is made in it, so only setting the group keeps it.
    const auto build = [user](const QByteArray &source) {
        ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
        writeFile(source + "/roots", "r", 0755);
        writeFile(source + "/users", "u", 0755);
        ASSERT_EQ(::chown((source + "/roots").constData(), 0, user->pw_gid), 0);
        ASSERT_EQ(::chown((source + "/users").constData(), user->pw_uid, user->pw_gid), 0);
        ASSERT_EQ(::chmod((source + "/roots").constData(), 02755), 0);
        ASSERT_EQ(::chmod((source + "/users").constData(), 06755), 0);
    };
    const QByteArray source = at("source");
    build(source);
    build(at("source2"));
    matchTimes(source, at("source2"));
    const QByteArray into = at("into");
    ASSERT_EQ(::mkdir(into.constData(), 0755), 0);
    // The user owns the destination and so may write into it, while its group stays root's. The
    // set-group-ID bit set next makes new entries take that group 0.
    ASSERT_EQ(::chown(into.constData(), user->pw_uid, 0), 0);
    ASSERT_EQ(::chmod(into.constData(), 02775), 0);
    // The unprivileged user must be able to pass through the test's root to reach source and
    // destination.
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);

    // Starts out as an error, so the assertion below fails if the copy was not run.
    Result<TransferNotes> copied = Error {};
    test::asUnprivilegedUser([&] { copied = fs().copy(Path(source), Path(into + "/ours")); });
    ASSERT_TRUE(copied.ok()) << copied.error().message.toStdString();
    ASSERT_EQ(runPeer({ QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                  QStringLiteral("--"), QStringLiteral("cp"), QStringLiteral("-a"),
                  text(at("source2")), text(into + "/theirs") }),
        0);
    const auto ours = snapshot(into + "/ours");
    EXPECT_EQ(ours, snapshot(into + "/theirs"));
    struct stat st;
    ASSERT_EQ(::lstat((into + "/ours/roots").constData(), &st), 0);
    // The folder would have given the copy group 0. The user's group here shows that the copy set
    // it.
    EXPECT_EQ(st.st_gid, user->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "no set-id bits on an item given to someone else";
    ASSERT_EQ(::lstat((into + "/ours/users").constData(), &st), 0);
    // The user owned this file before and owns the copy too, so nothing changed hands and 06755
    // stays whole. "roots" changed owner, from root to the user, and went from 02755 to 0755.
    EXPECT_EQ(st.st_mode & 07777, 06755u);
}

// The extents of a file, as FIEMAP gives them: physical start and whether they are shared.
std::vector<std::pair<uint64_t, bool>> physicalExtents(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    constexpr unsigned kExtents = 32;
    // FIEMAP writes its extents right behind the header, so one buffer holds both: 32 bytes of
    // header and 32 extents of 56 bytes make 1824. The vector zeroes it, which also makes the
    // query start at offset 0.
    std::vector<char> buffer(sizeof(struct fiemap) + kExtents * sizeof(struct fiemap_extent));
    auto *map = reinterpret_cast<struct fiemap *>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    // Writes out pending data first. Blocks not yet allocated would have no physical address to
    // compare.
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    std::vector<std::pair<uint64_t, bool>> out;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
        // Counts the extents the kernel filled in, at most the 32 there is room for. A failed open
        // or ioctl gives an empty list.
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i)
            out.emplace_back(map->fm_extents[i].fe_physical,
                (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) != 0);
    }
    ::close(fd);
    return out;
}

TEST_F(PeerFixture, AFileIsClonedWhereTheFileSystemSharesExtentsAsCpDoes)
{
    if (!asRoot() || QStandardPaths::findExecutable(QStringLiteral("mkfs.xfs")).isEmpty())
        GTEST_SKIP() << "needs root and mkfs.xfs to mount an XFS image";
    QFile image(text(at("xfs.img")));
    // Resizing gives the image its 320 MiB without writing them, so it takes up blocks as the file
    // system inside is used.
    ASSERT_TRUE(image.open(QIODevice::WriteOnly) && image.resize(320 << 20));
    image.close();
    ASSERT_EQ(runPeer({ QStringLiteral("mkfs.xfs"), QStringLiteral("-q"), image.fileName() }), 0);
    const QByteArray disk = at("xfs");
    ASSERT_EQ(::mkdir(disk.constData(), 0755), 0);
    test::ScratchMount mounted = test::ScratchMount::loopImage(at("xfs.img"), disk);
    if (!mounted.ok())
        GTEST_SKIP() << mounted.reason();
    writeFile(disk + "/original", QByteArray(1 << 20, 'x'));
    ASSERT_TRUE(fs().copy(Path(disk + "/original"), Path(disk + "/ours")).ok());
    ASSERT_EQ(runPeer({ QStringLiteral("cp"), QStringLiteral("-a"), text(disk + "/original"),
                  text(disk + "/theirs") }),
        0);
    // Read after both copies, since an extent is flagged as shared once another file refers to it.
    const auto original = physicalExtents(disk + "/original");
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(original.front().second) << "cp shares the original's blocks";
    // Equal lists mean the same physical blocks. A copy made by writing the bytes again would hold
    // the same data at other addresses.
    EXPECT_EQ(physicalExtents(disk + "/ours"), original);
    EXPECT_EQ(physicalExtents(disk + "/theirs"), original);
    EXPECT_TRUE(mounted.unmount());
}

// ---- A move never takes what it did not copy --------------------------------------------

TEST_F(PeerFixture, WhatChangesDuringAMoveStaysWhereItIs)
{
    const QByteArray item = at("item");
    ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((item + "/sub").constData(), 0755), 0);
    writeFile(item + "/sub/log", "line 1\n");
    writeFile(item + "/sub/done", "kept");
    writeFile(item + "/other", "o");
    // Puts the log's modification time far in the past, so that the append below is sure to change
    // it, however coarse the clock.
    setTimes(item + "/sub/log", 1'500'000'000, 0);
    // Another program writes while the copy stands complete under its temporary name.
    filecopy::setMoveStepHookForTesting([&](filecopy::MoveStep step) -> Result<void> {
        // The hook is called for other steps as well. An empty result lets the move go on.
        if (step != filecopy::MoveStep::Copied)
            return {};
        // The line reaches the file when `log` is destroyed at the end of the hook, at the latest.
        // The move then goes on to a source that has changed.
        QFile log(text(item + "/sub/log"));
        EXPECT_TRUE(log.open(QIODevice::Append));
        log.write("line 2\n");
        writeFile(item + "/sub/saved", "new");
        EXPECT_EQ(::mkdir((item + "/new folder").constData(), 0755), 0);
        writeFile(item + "/new folder/inside", "i");
        return {};
    });
    // Items that stay behind do not make the move fail: it succeeds and names them in its notes.
    const auto moved = fs().move(Path(item), Path(m_shm + "/item"));
    ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();

    // The destination holds what was copied.
    EXPECT_EQ(test::snapshotTree(m_shm + "/item").count("sub/saved"), 0u);
    QFile arrived(text(m_shm + "/item/sub/log"));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    EXPECT_EQ(arrived.readAll(), QByteArray("line 1\n"));
    // The source keeps, under its own name, all that changed or appeared, and only that.
    const auto left = test::snapshotTree(item);
    std::vector<std::string> names;
    for (const auto &[name, description] : left)
        names.push_back(name);
    // "other" and "sub/done" did not change and are gone. "sub" and the item itself remain since
    // they still hold something.
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "", "new folder", "new folder/inside", "sub", "sub/log", "sub/saved" }));
    QFile kept(text(item + "/sub/log"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("line 1\nline 2\n"));
    // And the move names them.
    QStringList stays;
    // Three notes for five remaining entries below the item: a new folder is named once, without
    // "inside", and "sub" is not named because it did not change hands with the writer but merely
    // holds what stayed.
    for (const TransferNote &note : *moved) {
        EXPECT_EQ(note.kind, TransferNote::Kind::ChangedDuringMove);
        stays << note.item.toString();
    }
    stays.sort();
    EXPECT_EQ(stays,
        (QStringList {
            text(item + "/new folder"), text(item + "/sub/log"), text(item + "/sub/saved") }));
}

TEST_F(PeerFixture, AMoveIsDurableBeforeTheSourceGoes)
{
    if (!asRoot())
        GTEST_SKIP() << "needs root to mount and shut down an ext4 image";
    const QByteArray disk = at("disk");
    ASSERT_EQ(::mkdir(disk.constData(), 0755), 0);
    // Optional, so that the first mount can be replaced by a second one of the same image after
    // the shutdown.
    std::optional<test::ScratchMount> mounted
        = test::ScratchMount::journaledExt4Image(at("disk.img"), disk, 64);
    if (!mounted->ok())
        GTEST_SKIP() << mounted->reason();
    const QByteArray source = m_shm + "/batch";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    constexpr int kFiles = 200;
    // Size and letter depend on the number: file 27 holds 4123 times "b". A file cut short, filled
    // with zeros or holding another's data is not counted as whole.
    for (int i = 0; i < kFiles; ++i)
        writeFile(
            source + "/file" + QByteArray::number(i), QByteArray(4096 + i, char('a' + i % 26)));
    // Nothing is synced between the move and the shutdown, so what survives is what the move
    // itself saw to, or what happened to be written in time.
    ASSERT_TRUE(fs().move(Path(source), Path(disk + "/batch")).ok());
    // The power goes at once: what the file system had not written is lost.
    {
        const int fd = ::open(disk.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        constexpr unsigned long kShutdown = _IOR('X', 125, uint32_t);
        uint32_t noLogFlush = 2;
        const int rc = ::ioctl(fd, kShutdown, &noLogFlush);
        ::close(fd);
        if (rc != 0)
            GTEST_SKIP() << "the file system cannot be shut down: " << std::strerror(errno);
    }
    ASSERT_TRUE(mounted->unmount());
    // Mounting the image again makes ext4 recover from its journal, as after a real power cut.
    mounted.emplace(test::ScratchMount::loopImage(at("disk.img"), disk));
    ASSERT_TRUE(mounted->ok()) << mounted->reason();
    int whole = 0;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(text(disk + "/batch/file" + QByteArray::number(i)));
        if (file.open(QIODevice::ReadOnly)
            && file.readAll() == QByteArray(4096 + i, char('a' + i % 26)))
            ++whole;
    }
    // The source is already gone, so each file missing here would be lost for good.
    EXPECT_EQ(whole, kFiles);
    EXPECT_FALSE(QFile::exists(text(source)));
    EXPECT_TRUE(mounted->unmount());
}

// ---- A failed copy leaves nothing ---------------------------------------------------------

// Removes a tree that may be deeper than PATH_MAX, which QDir cannot.
void removeDeep(const QByteArray &path)
{
    // rm goes down the tree by descriptors and not by full paths. With -f a missing path is no
    // error, so callers need not check first.
    runPeer({ QStringLiteral("rm"), QStringLiteral("-rf"), text(path) });
}

TEST_F(PeerFixture, AFailedCopyOfATreeDeeperThanPathMaxLeavesNothing)
{
    // Folders of 100-byte names, 60 deep: 6,000 bytes of path, with one file at the bottom
    // that the unprivileged user cannot read.
    const QByteArray top = at("deep");
    ASSERT_EQ(::mkdir(top.constData(), 0755), 0);
    int fd = ::open(top.constData(), O_RDONLY | O_DIRECTORY);
    const QByteArray name(100, 'd');
    // Each folder is made and opened relative to its parent's descriptor. A full path would grow
    // to 60 times 101 bytes, 6060, and the kernel takes no path longer than 4096.
    for (int level = 0; level < 60; ++level) {
        ASSERT_EQ(::mkdirat(fd, name.constData(), 0755), 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    // Mode 0000 shuts out the owner too, but not root, which is why the copy below runs as an
    // unprivileged user.
    const int secret = ::openat(fd, "secret", O_WRONLY | O_CREAT, 0000);
    ASSERT_GE(secret, 0);
    ::close(secret);
    ::close(fd);
    const QByteArray target = at("target");
    ASSERT_EQ(::mkdir(target.constData(), 0755), 0);
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    if (asRoot()) {
        ASSERT_EQ(::chown(target.constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    }
    Result<TransferNotes> copied = Error {};
    test::asUnprivilegedUser([&] { copied = fs().copy(Path(top), Path(target + "/copy")); });
    ASSERT_FALSE(copied.ok());
    // The error is the one that stopped the copy, and clearing up the deep partial copy afterwards
    // must not replace it.
    EXPECT_EQ(copied.error().code, EACCES) << copied.error().message.toStdString();
    // Hidden entries count too, so a temporary whose name begins with a dot would show.
    EXPECT_EQ(QDir(text(target)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    removeDeep(top);
    removeDeep(target);
}

TEST_F(PeerFixture, ACopyIntoABindMountOfItsOwnSubfolderIsRefused)
{
    const QByteArray top = at("top");
    for (const char *folder : { "", "/sub", "/sub/inner" })
        ASSERT_EQ(::mkdir((top + folder).constData(), 0755), 0);
    writeFile(top + "/sub/inner/file", "f");
    const QByteArray bound = at("bound");
    ASSERT_EQ(::mkdir(bound.constData(), 0755), 0);
    // "bound" now shows the contents of "top/sub". The destination "bound/copy" is therefore
    // "top/sub/copy", inside the source, though the two paths have nothing in common.
    test::ScratchMount mount = test::ScratchMount::bind(top + "/sub", bound);
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto &[name, description] : test::snapshotTree(top))
            out.push_back(name);
        return out;
    };
    const auto before = names();
    const auto copied = fs().copy(Path(top), Path(bound + "/copy"));
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.error().code, EINVAL);
    EXPECT_TRUE(mount.unmount());
    // Compared after the unmount and through the original path, so an entry made by way of the
    // bind mount would appear under "sub".
    EXPECT_EQ(names(), before);
    removeDeep(top); // should it have recursed after all
}

// ---- Kills at random points ---------------------------------------------------------------

class KillTest : public PeerFixture, public ::testing::WithParamInterface<bool> { };

// A tree of a few hundred small files and one large one, so a kill lands in the middle of
// data as well as between entries.
void buildTree(const QByteArray &item)
{
    ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
    // Eight folders of 40 files make 320 files of 8 KiB, about 2.5 MiB, beside the 16 MiB of the
    // large file.
    for (int folder = 0; folder < 8; ++folder) {
        const QByteArray sub = item + "/folder" + QByteArray::number(folder);
        ASSERT_EQ(::mkdir(sub.constData(), 0755), 0);
        for (int file = 0; file < 40; ++file)
            writeFile(
                sub + "/file" + QByteArray::number(file), QByteArray(8192, char('a' + file % 26)));
    }
    writeFile(item + "/large", QByteArray(16 << 20, 'L'));
}

// Runs the operation in a child process, killed after `delay` unless it ends first.
void runKilled(
    bool move, const QByteArray &from, const QByteArray &to, std::chrono::microseconds delay)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves by _exit, which skips destructors and exit handlers. Otherwise it could
        // run the parent's cleanup and remove the folders still under test.
        const Path source(from);
        const auto done = move ? fs().move(source, Path(to)) : fs().copy(source, Path(to));
        ::_exit(done.ok() ? 0 : 1);
    }
    // The kill's point in time is what the test draws; nothing is awaited here.
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    // Until it is waited for, a child that ended early keeps its process id, so the kill cannot
    // hit another process. How the child ended is not judged, as both outcomes are allowed.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

std::vector<QString> entriesOf(const QByteArray &folder)
{
    const QStringList names
        = QDir(text(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return std::vector<QString>(names.begin(), names.end());
}

TEST_P(KillTest, LeavesAWholeItemOrOneThatSaysWhatItIs)
{
    const bool move = GetParam();
    const QByteArray source = at("item");
    const QByteArray into = m_shm;
    // The name beside the source that a partly removed item carries.
    const QByteArray aside = at(filecopy::partlyMovedName("item"));
    createFile("marker", "m");
    buildTree(source);
    // How long one whole run takes, to spread the kills over it.
    const auto started = std::chrono::steady_clock::now();
    // This run is not killed. Its duration sets the range for the delays, so kills fall from the
    // first moment up to about the end.
    const Path probe(into + "/probe");
    ASSERT_TRUE((move ? fs().move(Path(source), probe) : fs().copy(Path(source), probe)).ok());
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    removeDeep(into + "/probe");
    // A move has taken the source away, a copy has not.
    if (!QFile::exists(text(source)))
        buildTree(source);
    // Taken from the tree the first round will use, and taken again whenever the tree is rebuilt.
    auto whole = test::snapshotTree(source);

    // A fixed seed repeats the same draws, but the delays scale with `span`, so the kills still
    // land at different points from run to run.
    std::mt19937 random(12345);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, span.count())(random));
        runKilled(move, source, into + "/item", delay);
        const bool arrived = QFile::exists(text(into + "/item"));
        // Whatever came to be under the real names is whole.
        if (arrived) {
            EXPECT_EQ(test::snapshotTree(into + "/item"), whole);
        }
        // Both may exist after a killed move: the destination had its real name before the source
        // was touched. Under its own name the source must then still be complete.
        if (QFile::exists(text(source))) {
            EXPECT_EQ(test::snapshotTree(source), whole);
        } else {
            EXPECT_TRUE(arrived) << "the item exists whole somewhere";
        }
        // A source left partly removed says so, and only beside a whole destination.
        EXPECT_TRUE(arrived || !QFile::exists(text(aside)));
        // Besides the item, the folder may hold just temporaries, recognised by their prefix.
        for (const QString &name : entriesOf(into))
            EXPECT_TRUE(
                name == QLatin1String("item") || name.startsWith(QLatin1String(".tarnwell-")))
                << name.toStdString();
        // The next operation into the folder clears the temporaries the killed one left.
        removeDeep(into + "/item");
        // A small copy into the same folder stands for the next operation. With the item removed
        // above, its own result must be all that is left.
        ASSERT_TRUE(fs().copy(Path(at("marker")), Path(into + "/marker")).ok());
        EXPECT_EQ(entriesOf(into), std::vector<QString> { QStringLiteral("marker") })
            << "temporaries of the killed process are gone";
        ASSERT_EQ(::unlink((into + "/marker").constData()), 0);
        // As it was for the next round.
        if (!QFile::exists(text(source))) {
            // A move that got as far as the source leaves it gone or under the aside name. Both
            // cases start over with a new tree.
            removeDeep(aside);
            buildTree(source);
            whole = test::snapshotTree(source);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, KillTest, ::testing::Values(false, true),
    [](const auto &info) { return std::string(info.param ? "Move" : "Copy"); });

// ---- A file system that cannot promise not to replace -------------------------------------

TEST_F(PeerFixture, RenamesWhereTheFileSystemCannotPromiseNotToReplace)
{
    // bindfs answers EINVAL to renameat2(RENAME_NOREPLACE), as FUSE servers without rename2 do.
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        GTEST_SKIP() << "bindfs is not installed";
    const QByteArray backing = at("backing");
    const QByteArray fuse = at("fuse");
    ASSERT_EQ(::mkdir(backing.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(fuse.constData(), 0755), 0);
    if (runPeer({ QStringLiteral("bindfs"), text(backing), text(fuse) }) != 0)
        GTEST_SKIP() << "bindfs cannot mount here";
    // Unmounts on each way out of the test from here on, a failed assertion included, and before
    // the fixture clears its folders. MNT_DETACH takes the mount away even while something still
    // uses it.
    struct Unmount {
        QByteArray folder;
        ~Unmount() { ::umount2(folder.constData(), MNT_DETACH); }
    } unmount { fuse };
    ASSERT_EQ(::mkdir((fuse + "/folder").constData(), 0755), 0);
    writeFile(fuse + "/folder/inside", "i");
    ASSERT_EQ(::mkdir((fuse + "/taken").constData(), 0755), 0);
    writeFile(fuse + "/file", "f");
    // Checks the premise: if this rename worked, the moves below would not show how the library
    // gets by without the flag.
    ASSERT_NE(::renameat2(AT_FDCWD, (fuse + "/file").constData(), AT_FDCWD,
                  (fuse + "/x").constData(), RENAME_NOREPLACE),
        0);
    ASSERT_EQ(errno, EINVAL) << "this bindfs renames without replacing: nothing to show";

    EXPECT_TRUE(fs().move(Path(fuse + "/folder"), Path(fuse + "/renamed")).ok());
    EXPECT_TRUE(fs().move(Path(fuse + "/file"), Path(fuse + "/file renamed")).ok());
    // Read from the backing folder, so the comparison does not depend on what the FUSE mount
    // reports.
    const auto before = test::snapshotTree(backing);
    // An empty folder is what plain rename(2) would replace.
    const auto onto = fs().move(Path(fuse + "/renamed"), Path(fuse + "/taken"));
    ASSERT_FALSE(onto.ok());
    // The taken name is refused, and the snapshot after it shows that neither folder was touched.
    EXPECT_EQ(onto.error().code, EEXIST);
    EXPECT_EQ(test::snapshotTree(backing), before);
    EXPECT_EQ(before.count("renamed/inside"), 1u);
    EXPECT_EQ(before.count("file renamed"), 1u);
}

} // namespace
} // namespace tarnwell
