/*
 * Checks the three steps of emptying the trash: trashFolders finds the folders, countItems counts
 * what they hold, and emptyFolders deletes it and reports what it had to leave. The trees are
 * built in a temporary folder, with links, closed permissions and mounts placed where a careless
 * deletion would reach other data. Most tests compare the report with what is really left on disk,
 * and files outside the trash must survive. Tests about permissions do their work through
 * asUnprivilegedUser, since root is not held back by mode bits.
 */
#include "core/fs/trashcan.h"

#include <algorithm>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/asuser.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"

namespace tarnwell::trash {
namespace {

// One line for each item left, with its path and reason, used as the message of failed checks.
std::string describe(const EmptyingOutcome &outcome)
{
    std::string out;
    for (const LeftItem &item : outcome.left)
        out += item.path.toStdString() + ": " + item.reason.message.toStdString() + "\n";
    return out;
}

// Helpers for building trash folders that look like those of a mount or of another user. mountAt
// makes an entry for a plain folder, so finding trashes can be tested without mounting anything.
class TrashCanTest : public test::TempDir {
protected:
    QByteArray uidText() const { return QByteArray::number(static_cast<qulonglong>(::geteuid())); }
    MountEntry mountAt(const QByteArray &relative) const
    {
        MountEntry entry;
        entry.mountPoint = at(relative);
        entry.root = "/";
        return entry;
    }
    void makeSticky(const QByteArray &relative) const
    {
        // The mode is set apart from creation because the umask would reduce it. A failing ASSERT
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(::chmod(at(relative).constData(), 01777), 0);
    }
    bool exists(const QByteArray &relative) const
    {
        struct stat st { };
        return ::lstat(at(relative).constData(), &st) == 0;
    }
    // Hands the entry to the user asUnprivilegedUser runs as ("nobody" under root).
    void giveToUnprivilegedUser(const char *relative) const
    {
        // Without root the test's own user already owns what it created, so there is nothing to
        // hand over.
        if (::geteuid() != 0)
            return;
        const passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        // lchown changes a link itself and not its target. It does not descend into folders, so
        // callers list every entry of the tree.
        ASSERT_EQ(::lchown(at(relative).constData(), nobody->pw_uid, nobody->pw_gid), 0)
            << relative;
    }
};

// The order is part of the result: the home trash first, then for each mount the shared folder
// before the user's own. The mount listed twice adds nothing the second time, and "none", which
// does not exist, is passed over without an error.
TEST_F(TrashCanTest, FindsHomeAndMountTrashesButNotLinkedOrUnguardedOnes)
{
    createFolder("home/Trash/files");
    createFolder("mnt/.Trash-" + uidText() + "/files");
    createFolder("mnt/.Trash/" + uidText() + "/files");
    makeSticky("mnt/.Trash");
    // A shared trash that is not sticky, and a per-user trash that is only a link.
    createFolder("open/.Trash/" + uidText() + "/files");
    // Gives the link a target that looks like a real trash, so that it can be rejected only for
    // being a link.
    createFolder("elsewhere/files");
    createFolder("linked");
    createSymlink("linked/.Trash-" + uidText(), at("elsewhere"));

    const auto folders = trashFolders(at("home/Trash"),
        { mountAt("mnt"), mountAt("open"), mountAt("linked"), mountAt("mnt"), mountAt("none") },
        ::geteuid());
    const std::vector<QByteArray> expected { at("home/Trash"), at("mnt/.Trash/" + uidText()),
        at("mnt/.Trash-" + uidText()) };
    EXPECT_EQ(folders, expected);
}

// The bind mount makes one folder reachable by two paths that differ as text. Unless they are
// recognised as the same folder, the single item would be counted twice.
TEST_F(TrashCanTest, AFileSystemMountedTwiceGivesItsTrashOnce)
{
    createFolder("disk/.Trash-" + uidText() + "/files");
    createFolder("again");
    test::ScratchMount bound = test::ScratchMount::bind(at("disk"), at("again"));
    if (!bound.ok())
        GTEST_SKIP() << bound.reason();
    createFile("disk/.Trash-" + uidText() + "/files/x", "x");
    const auto folders
        = trashFolders(at("home/Trash"), { mountAt("disk"), mountAt("again") }, ::geteuid());
    EXPECT_EQ(folders, std::vector<QByteArray> { at("disk/.Trash-" + uidText()) });
    EXPECT_EQ(countItems(folders).items, 1);
}

// One trash is closed at the top and one only at its files folder, with a readable one between
// them in the list. A failure must neither stop the work on the next folder nor hide behind it.
TEST_F(TrashCanTest, UnreadableFoldersAreReportedAndTheOthersCountedAndEmptied)
{
    ASSERT_EQ(::chmod(root().constData(), 0755), 0) << "so the user can reach the trash";
    createFile("Trash/files/a", "a");
    createFile("Trash/info/a.trashinfo", "[Trash Info]\n");
    createFile("Closed/files/b", "b");
    createFolder("ClosedFiles/files");
    for (const char *relative :
        { "Trash", "Trash/files", "Trash/info", "Trash/files/a", "Trash/info/a.trashinfo", "Closed",
            "Closed/files", "Closed/files/b", "ClosedFiles", "ClosedFiles/files" })
        giveToUnprivilegedUser(relative);
    ASSERT_EQ(::chmod(at("Closed").constData(), 0), 0);
    ASSERT_EQ(::chmod(at("ClosedFiles/files").constData(), 0), 0);
    const std::vector<QByteArray> folders { at("Closed"), at("Trash"), at("ClosedFiles") };

    // Optionals, so that the check after the call can tell a result from a callback that did not
    // run to its end.
    std::optional<ItemCount> count;
    std::optional<EmptyingOutcome> emptied;
    test::asUnprivilegedUser([&] {
        count = countItems(folders);
        emptied = emptyFolders(folders);
    });
    ASSERT_TRUE(count && emptied);
    EXPECT_EQ(count->items, 1);
    ASSERT_EQ(count->unreadable.size(), 2u);
    // Problems are reported in the order of the folders and at the path that could not be read:
    // the trash itself for the first, its files folder for the other.
    EXPECT_EQ(count->unreadable[0].path, at("Closed"));
    EXPECT_EQ(count->unreadable[0].reason.code, EACCES);
    EXPECT_EQ(count->unreadable[1].path, at("ClosedFiles/files"));
    EXPECT_FALSE(exists("Trash/files/a")) << "the readable trash is emptied";
    EXPECT_FALSE(exists("Trash/info/a.trashinfo"));
    std::vector<QByteArray> left;
    for (const LeftItem &item : emptied->left)
        left.push_back(item.path);
    EXPECT_EQ(left, (std::vector<QByteArray> { at("Closed"), at("ClosedFiles/files") }))
        << describe(*emptied);
    // Opened again so that the file inside can be read, which shows that the closed trash was left
    // untouched.
    ASSERT_EQ(::chmod(at("Closed").constData(), 0700), 0);
    EXPECT_EQ(readFile("Closed/files/b"), "b");
}

// A trash that was not made yet is an empty one: it counts as 0 without an unreadable entry, and
// emptying an empty list succeeds.
TEST_F(TrashCanTest, NoFoldersWhenNothingExists)
{
    EXPECT_TRUE(trashFolders(at("home/Trash"), { mountAt("mnt") }, ::geteuid()).empty());
    const auto count = countItems({ at("home/Trash") });
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count.items, 0);
    EXPECT_TRUE(emptyFolders({}).ok());
}

// A link in the trash is an item by itself: it is counted once and removed, while the file or
// folder it points to stays.
TEST_F(TrashCanTest, CountsAndEmptiesWithoutFollowingLinks)
{
    createFile("outside/keep.txt", "precious");
    createFile("outside/folder/inner.txt", "also precious");
    createFile("home/Trash/files/a.txt", "a");
    createFile("home/Trash/info/a.txt.trashinfo", "[Trash Info]\n");
    createFile("home/Trash/files/folder/deep/b.txt", "b");
    createFile("home/Trash/files/locked/c.txt", "c");
    // Deleting an entry needs write permission on its folder, so for an ordinary user c.txt can go
    // only after the folder is made writable.
    ASSERT_EQ(::chmod(at("home/Trash/files/locked").constData(), 0555), 0);
    createSymlink("home/Trash/files/link", at("outside/keep.txt"));
    createSymlink("home/Trash/files/folderlink", at("outside/folder"));
    createFile("home/Trash/directorysizes", "1 2 folder\n");
    createFile("mnt/.Trash-" + uidText() + "/files/x", "x");
    const std::vector<QByteArray> folders { at("home/Trash"), at("mnt/.Trash-" + uidText()) };

    const auto before = countItems(folders);
    ASSERT_TRUE(before.ok()) << describe({ before.unreadable, false });
    // Only direct entries of files count: a.txt, folder, locked, link and folderlink in the home
    // trash make 5, and x on the mount makes 6. What lies deeper, the records and directorysizes
    // add nothing.
    EXPECT_EQ(before.items, 6);

    const auto emptied = emptyFolders(folders);
    ASSERT_TRUE(emptied.ok()) << describe(emptied);

    const auto after = countItems(folders);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.items, 0);
    EXPECT_FALSE(exists("home/Trash/info/a.txt.trashinfo"));
    EXPECT_FALSE(exists("home/Trash/directorysizes"));
    // The files and info folders stay, ready for the next item; only their contents go.
    EXPECT_TRUE(exists("home/Trash/files"));
    EXPECT_TRUE(exists("home/Trash/info"));
    EXPECT_EQ(readFile("outside/keep.txt"), "precious");
    EXPECT_EQ(readFile("outside/folder/inner.txt"), "also precious");
}

// Here the trash folder itself is the link. It is not followed, and both calls report a problem,
// so a count of 0 is not mistaken for an empty trash.
TEST_F(TrashCanTest, TrashFolderThatIsALinkIsNotEmptied)
{
    createFile("outside/files/keep.txt", "precious");
    createSymlink("Trash", at("outside"));
    EXPECT_FALSE(emptyFolders({ at("Trash") }).ok());
    const ItemCount count = countItems({ at("Trash") });
    EXPECT_EQ(count.items, 0);
    EXPECT_FALSE(count.ok());
    EXPECT_EQ(readFile("outside/files/keep.txt"), "precious");
}

// Two nested folders lack write permission: inner blocks the removal of c.txt, and locked blocks
// the removal of inner. As the user owns both, emptying has to make each writable on its way down.
TEST_F(TrashCanTest, ReadOnlyFoldersOfTheUserAreEmptiedToo)
{
    ASSERT_EQ(::chmod(root().constData(), 0755), 0) << "so the user can reach the trash";
    createFile("Trash/files/locked/inner/c.txt", "c");
    createFile("Trash/info/locked.trashinfo", "[Trash Info]\n");
    for (const char *relative :
        { "Trash", "Trash/files", "Trash/info", "Trash/files/locked", "Trash/files/locked/inner",
            "Trash/files/locked/inner/c.txt", "Trash/info/locked.trashinfo" })
        giveToUnprivilegedUser(relative);
    ASSERT_EQ(::chmod(at("Trash/files/locked/inner").constData(), 0555), 0);
    ASSERT_EQ(::chmod(at("Trash/files/locked").constData(), 0555), 0);

    std::optional<EmptyingOutcome> emptied;
    test::asUnprivilegedUser([&] { emptied = emptyFolders({ at("Trash") }); });
    ASSERT_TRUE(emptied.has_value());
    EXPECT_TRUE(emptied->ok()) << describe(*emptied);
    EXPECT_FALSE(exists("Trash/files/locked"));
    EXPECT_FALSE(exists("Trash/info/locked.trashinfo"));
}

// Two mounts lie in the trash, one deep inside an item and one that is an item itself. Everything
// around them goes, but they stay with their contents, and so do the folders leading to them and
// the records of both items.
TEST_F(TrashCanTest, EmptyingLeavesEveryMountInTheTrashWithAllBelowIt)
{
    createFile("outside/keep.txt", "precious");
    createFile("Trash/files/plain.txt", "goes");
    createFile("Trash/info/plain.txt.trashinfo", "[Trash Info]\n");
    createFile("Trash/files/folder/loose.txt", "goes");
    createFolder("Trash/files/folder/sub/mnt");
    createFile("Trash/info/folder.trashinfo", "[Trash Info]\n");
    createFolder("Trash/files/bound");
    createFile("Trash/info/bound.trashinfo", "[Trash Info]\n");
    createFile("Trash/info/orphan.trashinfo", "[Trash Info]\n");
    test::ScratchMount tmpfs(at("Trash/files/folder/sub/mnt"), "tmpfs");
    if (!tmpfs.ok())
        GTEST_SKIP() << tmpfs.reason();
    test::ScratchMount bound = test::ScratchMount::bind(at("outside"), at("Trash/files/bound"));
    if (!bound.ok())
        GTEST_SKIP() << bound.reason();
    // Written after mounting so that it lies on the tmpfs; the snapshots that follow record both
    // mounted trees for the comparison at the end.
    createFile("Trash/files/folder/sub/mnt/deep/on-tmpfs.txt", "precious too");
    const test::TreeSnapshot mounted = test::snapshotTree(at("Trash/files/folder/sub/mnt"));
    const test::TreeSnapshot outside = test::snapshotTree(at("outside"));

    EmptyingControl control;
    const EmptyingOutcome outcome = emptyFolders({ at("Trash") }, &control);
    EXPECT_FALSE(outcome.stopped);
    ASSERT_EQ(outcome.left.size(), 2u) << describe(outcome);
    EXPECT_EQ(outcome.left[0].reason.code, EBUSY);
    EXPECT_EQ(outcome.left[1].reason.code, EBUSY);
    std::vector<QByteArray> left { outcome.left[0].path, outcome.left[1].path };
    // Sorted because the two may be reported in either order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
        (std::vector<QByteArray> { at("Trash/files/bound"), at("Trash/files/folder/sub/mnt") }));
    // Equals the number of direct entries in Trash/files, which are plain.txt, folder and bound,
    // although two of them are still there afterwards.
    EXPECT_EQ(control.itemsDone.load(), 3);

    EXPECT_EQ(test::snapshotTree(at("Trash/files/folder/sub/mnt")), mounted);
    EXPECT_EQ(test::snapshotTree(at("outside")), outside);
    EXPECT_EQ(readFile("outside/keep.txt"), "precious");
    // What is left stays listed; the rest is gone.
    EXPECT_TRUE(exists("Trash/info/folder.trashinfo"));
    EXPECT_TRUE(exists("Trash/info/bound.trashinfo"));
    EXPECT_FALSE(exists("Trash/files/plain.txt"));
    EXPECT_FALSE(exists("Trash/info/plain.txt.trashinfo"));
    EXPECT_FALSE(exists("Trash/files/folder/loose.txt"));
    // A record without an item is cleared away too, unlike those of the two items that stay.
    EXPECT_FALSE(exists("Trash/info/orphan.trashinfo"));
    // The two left are bound and folder, the latter now holding only the way to its mount.
    EXPECT_EQ(countItems({ at("Trash") }).items, 2);
}

// The whole files folder is a mount, so it is reported once as a whole and not item by item. The
// record of x has to stay as well, or the item could no longer be put back where it came from.
TEST_F(TrashCanTest, AMountedTrashPartIsLeftWhole)
{
    createFolder("Trash/files");
    createFile("Trash/info/x.trashinfo", "[Trash Info]\n");
    test::ScratchMount tmpfs(at("Trash/files"), "tmpfs");
    if (!tmpfs.ok())
        GTEST_SKIP() << tmpfs.reason();
    createFile("Trash/files/x", "precious");
    const EmptyingOutcome outcome = emptyFolders({ at("Trash") });
    ASSERT_EQ(outcome.left.size(), 1u) << describe(outcome);
    EXPECT_EQ(outcome.left[0].path, at("Trash/files"));
    EXPECT_EQ(readFile("Trash/files/x"), "precious");
    EXPECT_TRUE(exists("Trash/info/x.trashinfo"));
}

// The stop flag is set before the call, so not even directorysizes may be touched. Being stopped
// is told apart from failing: stopped is true while ok() holds, since nothing was tried and left.
TEST_F(TrashCanTest, AStoppedEmptyingLeavesWhatItDidNotReach)
{
    createFile("Trash/files/a", "a");
    createFile("Trash/info/a.trashinfo", "[Trash Info]\n");
    createFile("Trash/files/b/c", "c");
    createFile("Trash/info/b.trashinfo", "[Trash Info]\n");
    createFile("Trash/directorysizes", "1 2 b\n");
    const test::TreeSnapshot before = test::snapshotTree(at("Trash"));
    EmptyingControl control;
    control.stop = true;
    const EmptyingOutcome outcome = emptyFolders({ at("Trash") }, &control);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.ok()) << describe(outcome);
    EXPECT_EQ(test::snapshotTree(at("Trash")), before);
}

} // namespace
} // namespace tarnwell::trash
