// Predicting the renames of a batch that a taken name would refuse: a table of batches over
// folders given by hand, and the folders read from disk, case-sensitive and (on a file
// system that folds case, or one made to answer as such) case-insensitive.
#include "core/rename/namecollisions.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using Collision = NameCollision;

// The flag has to be set before the loop, because nameKey depends on it: where case is ignored,
// "readme" and "README" get the same key.
FolderEntries folder(std::initializer_list<const char *> names, bool caseInsensitive = false)
{
    FolderEntries entries;
    entries.caseInsensitive = caseInsensitive;
    for (const char *name : names)
        entries.keys.insert(entries.nameKey(QString::fromUtf8(name)));
    return entries;
}

// One step of a batch; the batch runs in the order in which the steps are listed.
struct Rename {
    const char *item; // under /f
    const char *newName; // null: the rule gives it none
};

// A batch and the folder as it is before any rename. The expected list has one result for each
// step, in the same order.
struct CollisionCase {
    const char *label;
    std::vector<Rename> batch;
    FolderEntries entries; // of /f
    std::vector<Collision> expected;
    // Defined inside the struct, where GoogleTest finds it through the argument's type, so that a
    // failure shows the label.
    friend void PrintTo(const CollisionCase &c, std::ostream *os) { *os << c.label; }
};

class NameCollisionTest : public ::testing::TestWithParam<CollisionCase> { };

TEST_P(NameCollisionTest, MarksTheRenamesATakenNameWouldRefuse)
{
    const CollisionCase &c = GetParam();
    QList<Path> items;
    std::vector<std::optional<QString>> newNames;
    for (const Rename &r : c.batch) {
        items << Path(QByteArray("/f/") + r.item);
        // A null becomes an empty optional instead of being left out, since items and newNames
        // match by index.
        newNames.push_back(r.newName ? std::optional(QString::fromUtf8(r.newName)) : std::nullopt);
    }
    // Only /f is given, and by hand, so the table needs nothing on disk.
    const FolderEntriesMap entries { { Path("/f"), c.entries } };
    EXPECT_EQ(findNameCollisions(items, newNames, entries), c.expected);
}

// same marks every rename in the batch that shares its new name, the first one included; taken
// marks a name that an item still holds when its turn comes.
const auto none = Collision::none, same = Collision::sameNewName, taken = Collision::existingItem;

INSTANTIATE_TEST_SUITE_P(Batches, NameCollisionTest,
    ::testing::Values(CollisionCase { "freeNames", { { "a.txt", "x.txt" }, { "b.txt", "y.txt" } },
                          folder({ "a.txt", "b.txt" }), { none, none } },
        CollisionCase { "twoGetTheSameName", { { "a.txt", "x.txt" }, { "b.txt", "x.txt" } },
            folder({ "a.txt", "b.txt" }), { same, same } },
        CollisionCase { "ontoAnItemOutsideTheBatch", { { "a.txt", "c.txt" } },
            folder({ "a.txt", "c.txt" }), { taken } },
        // An item the rule leaves alone, or cannot name, keeps its name.
        CollisionCase { "ontoAnItemTheRuleLeavesAlone",
            { { "a.txt", "b.txt" }, { "b.txt", "b.txt" } }, folder({ "a.txt", "b.txt" }),
            { taken, none } },
        CollisionCase { "ontoAnItemWhoseNameTheRuleCannotWorkOut",
            { { "a.txt", "b.txt" }, { "b.txt", nullptr } }, folder({ "a.txt", "b.txt" }),
            { taken, none } },
        // Renamed in the order given: b.txt has gone by the time a.txt takes its name.
        CollisionCase { "nameFreedEarlierInTheBatch",
            { { "b.txt", "z.txt" }, { "a.txt", "b.txt" } }, folder({ "a.txt", "b.txt" }),
            { none, none } },
        CollisionCase { "nameFreedLaterInTheBatch", { { "a.txt", "b.txt" }, { "b.txt", "z.txt" } },
            folder({ "a.txt", "b.txt" }), { taken, none } },
        CollisionCase { "swappedNames", { { "a.txt", "b.txt" }, { "b.txt", "a.txt" } },
            folder({ "a.txt", "b.txt" }), { taken, taken } },
        CollisionCase { "caseCountsWhereTheFolderKeepsIt",
            { { "a.txt", "README" }, { "b.txt", "x.TXT" }, { "c.txt", "x.txt" } },
            folder({ "a.txt", "b.txt", "c.txt", "readme" }), { none, none, none } },
        CollisionCase { "caseIsIgnoredWhereTheFolderIgnoresIt",
            { { "a.txt", "README" }, { "b.txt", "x.TXT" }, { "c.txt", "x.txt" } },
            folder({ "a.txt", "b.txt", "c.txt", "readme" }, true), { taken, same, same } },
        // Renaming to another case of its own name names the same entry there.
        CollisionCase { "changeOfCaseAloneWhereTheFolderIgnoresCase", { { "a.txt", "A.TXT" } },
            folder({ "a.txt" }, true), { none } },
        CollisionCase { "decomposedAndComposedAreOneWhereTheFolderIgnoresCase",
            { { "a.txt", "cafe\xcc\x81.txt" } }, folder({ "a.txt", "CAF\xc3\x89.txt" }, true),
            { taken } }),
    [](const auto &info) { return std::string(info.param.label); });

// All four items become x. Those in /f and /g are alone in their folders and are free to go, while
// the two in /h meet each other.
TEST(NameCollisionsTest, FoldersAreApartAndUnreadFoldersStillCompareTheBatch)
{
    const QList<Path> items { Path("/f/a"), Path("/g/b"), Path("/h/c"), Path("/h/d") };
    const std::vector<std::optional<QString>> newNames(4, QStringLiteral("x"));
    // /h has no entries here, as if it could not be listed; its two renames can then be checked
    // only against each other.
    const FolderEntriesMap entries { { Path("/f"), folder({ "a" }) },
        { Path("/g"), folder({ "b" }) } };
    EXPECT_EQ(
        findNameCollisions(items, newNames, entries), (std::vector { none, none, same, same }));
}

// In /f, d and c both become x, so both are marked. In /f/d, a becomes b, which exists, while z
// becomes y, which is free. The folder d is renamed first in the batch, yet its contents are still
// looked up under /f/d.
TEST(NameCollisionsTest, AFolderAndItsOwnEntriesAreMarkedInTheirOwnFolders)
{
    // Renamed entries first; each is compared within the folder that holds it.
    const QList<Path> items { Path("/f/d"), Path("/f/d/a"), Path("/f/c"), Path("/f/d/z") };
    const std::vector<std::optional<QString>> newNames { QStringLiteral("x"), QStringLiteral("b"),
        QStringLiteral("x"), QStringLiteral("y") };
    const FolderEntriesMap entries { { Path("/f"), folder({ "c", "d" }) },
        { Path("/f/d"), folder({ "a", "b", "z" }) } };
    EXPECT_EQ(
        findNameCollisions(items, newNames, entries), (std::vector { same, taken, same, none }));
}

// DefaultFileSystem, except that lookups ignore case as vfat's do.
class CaseFoldingFileSystem final : public FileSystem {
public:
    QString separator() const override { return real().separator(); }
    Path rootPath() const override { return real().rootPath(); }
    // Lists the parent and compares folded names, so "README" is found where the folder holds
    // "Readme". The path must have a parent.
    bool exists(const Path &path) const override
    {
        const auto listing = real().contentsOf(*path.parent());
        // A parent that cannot be listed holds nothing as far as lookups go.
        if (!listing)
            return false;
        for (const Path &entry : *listing) {
            if (entry.displayName().toCaseFolded() == path.displayName().toCaseFolded())
                return true;
        }
        return false;
    }
    Result<void> createFile(const Path &path) override { return real().createFile(path); }
    void createDirectory(const Path &path) override { real().createDirectory(path); }
    bool isDirectory(const Path &path) const override { return real().isDirectory(path); }
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &path) const override
    {
        return real().basicAttributes(path);
    }
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path &path) const override
    {
        return real().posixAttributes(path);
    }
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &path) const override
    {
        return real().finderAttributes(path);
    }
    std::shared_ptr<const FullAttributeView> allAttributes(const Path &path) const override
    {
        return real().allAttributes(path);
    }
    std::optional<QString> volumeName(const Path &path) const override
    {
        return real().volumeName(path);
    }
    Result<TransferNotes> copy(const Path &source, const Path &destination) override
    {
        return real().copy(source, destination);
    }
    Result<TransferNotes> move(const Path &source, const Path &destination) override
    {
        return real().move(source, destination);
    }
    void updateBasicAttributes(const Path &path, const BasicAttributeView &values) override
    {
        real().updateBasicAttributes(path, values);
    }
    void updatePosixAttributes(const Path &path, const PosixFileAttributeView &values) override
    {
        real().updatePosixAttributes(path, values);
    }
    void updateFinderAttributes(const Path &path, const AppleAttributeView &values) override
    {
        real().updateFinderAttributes(path, values);
    }
    // Listings keep the spelling on disk and show both b.txt and B.TXT if both are there; only
    // exists ignores case.
    std::optional<std::vector<Path>> contentsOf(const Path &directory) const override
    {
        return real().contentsOf(directory);
    }

private:
    // Returns a reference that is not const, so the const methods and the changing ones can all
    // forward through it.
    static FileSystem &real() { return *FileSystems::defaultFileSystem(); }
};

class FolderEntriesTest : public test::TempDir { };

// Needs a temporary folder that keeps case, as b.txt and B.TXT would otherwise be a single file.
TEST_F(FolderEntriesTest, EachFolderIsListedOnceWithTheCaseRuleOfItsFileSystem)
{
    createFile("one/a.txt");
    createFile("one/Readme");
    createFile("two/b.txt");
    createFile("two/B.TXT");
    const std::atomic<bool> running { false };
    // Two of the four paths share the folder one and the folder gone does not exist, so two
    // entries come back.
    const FolderEntriesMap read = readFolderEntries(
        { path("one/a.txt"), path("two/b.txt"), path("one/Readme"), path("gone/c") }, running);
    ASSERT_EQ(read.size(), 2) << "a folder that cannot be listed is left out";
    const FolderEntries &one = read.value(path("one"));
    EXPECT_FALSE(one.caseInsensitive);
    // Where case counts, the keys are the names just as they are spelled.
    EXPECT_EQ(one.keys, (QSet<QByteArray> { "a.txt", "Readme" }));
    EXPECT_FALSE(read.value(path("two")).caseInsensitive);

    // The same folder, where lookups ignore case; a folder that lists both spellings of a
    // name cannot ignore case, whatever its lookups say.
    const auto folding = std::make_shared<CaseFoldingFileSystem>();
    // The paths carry the folding file system with them, so the check for case goes through its
    // exists.
    const FolderEntriesMap folded = readFolderEntries(
        { Path(folding, at("one/a.txt")), Path(folding, at("two/b.txt")) }, running);
    // The key needs the same file system as the paths that were read, not just the same bytes.
    const FolderEntries &foldedOne = folded.value(Path(folding, at("one")));
    EXPECT_TRUE(foldedOne.caseInsensitive);
    EXPECT_TRUE(foldedOne.keys.contains(foldedOne.nameKey(QStringLiteral("README"))));
    // Finding b.txt under another case proves nothing here, because the folder really lists B.TXT
    // as well.
    EXPECT_FALSE(folded.value(Path(folding, at("two"))).caseInsensitive);
}

// Repeats the check with a file system that folds case itself, and is skipped where such a mount
// or such a folder cannot be had.
TEST_F(FolderEntriesTest, AFolderThatFoldsCaseIsReadAsSuch)
{
    const QByteArray mount = at("mounted");
    // The mount point has to exist before anything can be mounted on it.
    ASSERT_EQ(::mkdir(mount.constData(), 0755), 0);
    test::ScratchMount scratch(mount, "tmpfs", "casefold");
    if (!scratch.ok())
        GTEST_SKIP() << scratch.reason();
    const QByteArray folder = mount + "/folder";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // Folding can be turned on only for an empty folder, so this comes before the file is made.
    if (!test::ScratchMount::foldCase(folder))
        GTEST_SKIP() << "no case folding on this tmpfs";
    createFile("mounted/folder/Name.txt");
    const std::atomic<bool> running { false };
    const FolderEntriesMap read = readFolderEntries({ Path(folder + "/Name.txt") }, running);
    EXPECT_TRUE(read.value(Path(folder)).caseInsensitive);
    // Unmounted within the test, since a folder in use as a mount point cannot be removed with the
    // temporary one.
    EXPECT_TRUE(scratch.unmount());
}

} // namespace
} // namespace tarnwell
