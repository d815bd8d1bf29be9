// The attribute views of the default file system on a tree of real items.
#include "core/fs/defaultattributes.h"

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QMimeDatabase>

#include "core/fs/filesystem.h"
#include "core/fs/finderinfo.h"
#include "core/fs/mutableappleattributes.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

constexpr FileSize kUnknown { -1, -1 };

// Builds a Finder record for the extended attribute: up to eight bytes of codes, then the flags in
// bytes 8 and 9, the rest zero. The length cuts the record short to imitate damaged or old data:
// ("TEXTttxt", 0x0800, 9) gives the two codes and one 0x08 byte, and the low flag byte is missing.
QByteArray finderInfo(const QByteArray &first8, uint16_t flags, int length = 32)
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, first8.size(), first8);
    // The high byte goes first whatever the byte order of the machine, so 0x0800 puts 0x08 in byte
    // 8 and 0x00 in byte 9.
    bytes[8] = static_cast<char>(flags >> 8);
    bytes[9] = static_cast<char>(flags & 0xFF);
    return bytes.left(length);
}

// The expected text is asked of the MIME database instead of being spelled out, since comments are
// translated and depend on the installed database.
QString mimeComment(const char *type)
{
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(type)).comment();
}

int64_t allocatedOf(const QByteArray &path)
{
    // lstat measures the item itself, not a link's target. st_blocks counts units of 512 bytes
    // regardless of the file system's own block size, hence the fixed factor.
    struct stat st;
    EXPECT_EQ(::lstat(path.constData(), &st), 0);
    return static_cast<int64_t>(st.st_blocks) * 512;
}

// The four kinds exclude one another: for each row exactly one of the view's four type questions
// must answer true.
enum class Kind { file, folder, link, other };

// One item of the tree and what its views must say. The defaults describe an item without Finder
// data, so a row names only what differs. The rows use designated initializers, which must follow
// the order of declaration; moving a field here breaks rows that name it.
struct ViewRow {
    // GoogleTest finds this through the type's namespace and prints the item's name instead of a
    // dump of the struct's bytes.
    friend void PrintTo(const ViewRow &row, std::ostream *os) { *os << row.item; }
    const char *item;
    Kind kind;
    bool invisible = false;
    bool extensionHidden = false;
    bool alias = false;
    bool package = false;
    bool stationery = false;
    const char *typeCode = nullptr;
    const char *creatorCode = nullptr;
    // Links, the fifo and the socket leave this at -1, which is also what the views report for a
    // size that does not apply.
    int64_t totalActual = -1; // folders: the walked sum; files: both forks
    int64_t resourceFork = 0; // 0: no resourceSize
    const char *mime = nullptr; // kind text source; nullptr: "Unrecognized File Type"
};

// SetUp builds the whole tree again for each row, although a row looks at one item of it. Rows
// therefore cannot influence one another.
class AttributeViewsTest : public test::TempDir, public ::testing::WithParamInterface<ViewRow> {
protected:
    void SetUp() override
    {
        // The base comes first because the root folder must exist before anything is made in it.
        // The attribute check comes before the first tagged file, so an unsuitable file system
        // skips the test instead of failing it.
        TempDir::SetUp();
        if (!supportsUserXattrs())
            GTEST_SKIP() << "the temporary folder's file system has no user extended attributes";
        createFile("plain.txt", "hello");
        // Three data bytes and a fork of 100 give the row's total of 103, while dataSize must
        // still report 3.
        createFile("forked.bin", "abc", {},
            { { "user.com.apple.ResourceFork", QByteArray(100, 'r') },
                { "user.com.apple.FinderInfo", finderInfo("TEXTttxt", FinderInfo::kStationery) } });
        // Invisible by its leading dot alone, with no Finder record; flagged.txt below is the
        // opposite case, invisible by its flag alone.
        createFile(".dotted.txt", "x");
        createFile("flagged.txt", "x", {},
            { { "user.com.apple.FinderInfo",
                finderInfo({}, FinderInfo::kInvisible | FinderInfo::kExtensionHidden) } });
        createFile("alias", "x", {},
            { { "user.com.apple.FinderInfo", finderInfo({}, FinderInfo::kAlias) } });
        createFile("short.dat", "x", {},
            { { "user.com.apple.FinderInfo", finderInfo("TEXTttxt", 0x0800, 9) } });
        // Four bytes hold a type code but no creator code and no flags, so the row expects "TEXT"
        // and no creator.
        createFile("tiny.dat", "x", {}, { { "user.com.apple.FinderInfo", QByteArray("TEXT") } });
        createFolder("empty");
        // The expected sum of 35 is 10 bytes here, 20 in two.txt and 5 in its resource fork. The
        // link "up" leads back to "nested": a walk that followed it would count files again or
        // never end, and the link itself adds nothing.
        createFile("nested/a/one.txt", QByteArray(10, 'a'));
        createFile("nested/two.txt", QByteArray(20, 'b'), {},
            { { "user.com.apple.ResourceFork", QByteArray(5, 'r') } });
        createSymlink("nested/a/up", "..");
        // Has no Finder record, so the package answer must come from the folder itself; "bundled"
        // below has a plain name and relies on the flag.
        createFile("Thing.app/Contents/Info.plist", QByteArray(7, 'p'));
        createFolder("windowed");
        // The hex digits spell "TEXTttxt", the same bytes that give a file its two codes. The
        // temporary record lives until the end of the full expression, so the pointer stays valid
        // during the call.
        ASSERT_EQ(::setxattr(at("windowed").constData(), "user.com.apple.FinderInfo",
                      finderInfo(QByteArray::fromHex("5445585474747874"), 0).constData(), 32, 0),
            0);
        createFolder("bundled");
        ASSERT_EQ(::setxattr(at("bundled").constData(), "user.com.apple.FinderInfo",
                      finderInfo({}, FinderInfo::kHasBundle).constData(), 32, 0),
            0);
        // One link resolves and the other does not, yet their rows expect the same answers: the
        // views describe the link and never its target.
        createSymlink("link", "plain.txt");
        createSymlink("dangling", "missing");
        ASSERT_EQ(::mkfifo(at("fifo").constData(), 0644), 0);
        makeSocket("sock");
    }

    // Bound by a relative name from inside the folder: socket addresses hold only 108 bytes.
    void makeSocket(const char *name)
    {
        // The current folder belongs to the whole process. A descriptor to it is kept so that it
        // can be restored after the change below.
        const int here = ::open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(here, 0);
        ASSERT_EQ(::chdir(root().constData()), 0);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // The address starts zeroed and at most its size less one is copied, so the name stays
        // terminated.
        std::strncpy(addr.sun_path, name, sizeof addr.sun_path - 1);
        // The outcome is only stored here. An ASSERT at this point would return at once and leave
        // the process inside the temporary folder, so the check waits until the old folder is
        // restored.
        const int bound
            = fd >= 0 ? ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) : -1;
        // Closing the descriptor does not remove the bound name; the socket item stays in the
        // folder for the test to look at.
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(::fchdir(here), 0);
        ::close(here);
        ASSERT_EQ(bound, 0);
    }

    std::shared_ptr<FileSystem> fs() const { return path("").fileSystem(); }
};

// Asks for the three separate views and the combined one, then puts the same questions to the
// combined view as to the separate one, so the two cannot drift apart unnoticed.
TEST_P(AttributeViewsTest, EveryViewAnswersFromTheItem)
{
    const ViewRow row = GetParam();
    const Path item = path(row.item);
    const auto basic = fs()->basicAttributes(item);
    const auto posix = fs()->posixAttributes(item);
    const auto finder = fs()->finderAttributes(item);
    const auto all = fs()->allAttributes(item);
    // Stops here if a view is missing, since the loops below dereference the pointers.
    ASSERT_TRUE(basic && posix && finder && all);

    // The cast gives both pointers one type, without which the braced list could not be deduced.
    for (const BasicAttributeView *v :
        { basic.get(), static_cast<const BasicAttributeView *>(all.get()) }) {
        EXPECT_EQ(v->path(), item);
        EXPECT_EQ(v->isDirectory(), row.kind == Kind::folder);
        EXPECT_EQ(v->isSymbolicLink(), row.kind == Kind::link);
        EXPECT_EQ(v->isRegularFile(), row.kind == Kind::file);
        EXPECT_EQ(v->isOther(), row.kind == Kind::other);
        EXPECT_EQ(v->isInvisible(), row.invisible);
        EXPECT_EQ(v->isExtensionHidden(), row.extensionHidden);
        const FileSize total = v->totalSize();
        EXPECT_EQ(total.actual, row.totalActual);
        // The fork counts with its plain length, as it has no blocks of its own to report. For
        // forked.bin, if lstat reports 8 blocks, the allocated total is 4096 + 100 = 4196.
        if (row.kind == Kind::file)
            EXPECT_EQ(total.allocated, allocatedOf(item.native()) + row.resourceFork);
        else
            EXPECT_EQ(total.allocated, row.totalActual); // folders: the actual count stands in
    }

    for (const AppleAttributeView *v :
        { finder.get(), static_cast<const AppleAttributeView *>(all.get()) }) {
        EXPECT_EQ(v->isAlias(), row.alias);
        EXPECT_EQ(v->isPackage(), row.package);
        EXPECT_EQ(v->isStationary(), row.stationery);
        // A missing code must be nullopt, not an empty string; the same holds for the creator code
        // below.
        EXPECT_EQ(v->typeCode(),
            row.typeCode ? std::optional(QString::fromLatin1(row.typeCode)) : std::nullopt);
        EXPECT_EQ(v->creatorCode(),
            row.creatorCode ? std::optional(QString::fromLatin1(row.creatorCode)) : std::nullopt);
        EXPECT_EQ(
            v->kind(), row.mime ? mimeComment(row.mime) : QStringLiteral("Unrecognized File Type"));
        EXPECT_FALSE(v->iconName().isEmpty());
        EXPECT_FALSE(v->isLocked());
        EXPECT_FALSE(v->isNameLocked());
        EXPECT_EQ(v->lastBackupDate(), std::nullopt);
        // For a file the data size leaves the fork out on both counts: 103 - 100 = 3 bytes for
        // forked.bin, and the blocks of lstat alone. Other items have no separate data fork, so
        // the value equals the total.
        if (row.kind == Kind::file) {
            EXPECT_EQ(v->dataSize(),
                (FileSize { row.totalActual - row.resourceFork, allocatedOf(item.native()) }));
        } else {
            EXPECT_EQ(v->dataSize(), basic->totalSize());
        }
        // An item without a fork must report no value at all, which differs from a fork of zero
        // bytes.
        if (row.resourceFork > 0)
            EXPECT_EQ(v->resourceSize(), (FileSize { row.resourceFork, row.resourceFork }));
        else
            EXPECT_EQ(v->resourceSize(), std::nullopt);
    }
    EXPECT_EQ(all->permissions(), posix->permissions());
    EXPECT_EQ(all->owner(), posix->owner());
}

// Rows without a mime are files whose names the database does not recognise, and they expect the
// fallback text. A new item needs both a line in SetUp and a row here.
INSTANTIATE_TEST_SUITE_P(Tree, AttributeViewsTest,
    ::testing::Values(
        ViewRow { .item = "plain.txt", .kind = Kind::file, .totalActual = 5, .mime = "text/plain" },
        ViewRow { .item = "forked.bin",
            .kind = Kind::file,
            .stationery = true,
            .typeCode = "TEXT",
            .creatorCode = "ttxt",
            .totalActual = 103,
            .resourceFork = 100 },
        ViewRow { .item = ".dotted.txt",
            .kind = Kind::file,
            .invisible = true,
            .totalActual = 1,
            .mime = "text/plain" },
        ViewRow { .item = "flagged.txt",
            .kind = Kind::file,
            .invisible = true,
            .extensionHidden = true,
            .totalActual = 1,
            .mime = "text/plain" },
        ViewRow { .item = "alias", .kind = Kind::file, .alias = true, .totalActual = 1 },
        // Nine bytes: codes and the stationery byte are there, the rest reads as zero.
        ViewRow { .item = "short.dat",
            .kind = Kind::file,
            .stationery = true,
            .typeCode = "TEXT",
            .creatorCode = "ttxt",
            .totalActual = 1 },
        ViewRow { .item = "tiny.dat", .kind = Kind::file, .typeCode = "TEXT", .totalActual = 1 },
        ViewRow {
            .item = "empty", .kind = Kind::folder, .totalActual = 0, .mime = "inode/directory" },
        // A folder sums both forks of its files: two.txt's resource fork counts.
        ViewRow {
            .item = "nested", .kind = Kind::folder, .totalActual = 35, .mime = "inode/directory" },
        ViewRow { .item = "Thing.app",
            .kind = Kind::folder,
            .package = true,
            .totalActual = 7,
            .mime = "inode/directory" },
        ViewRow { .item = "bundled",
            .kind = Kind::folder,
            .package = true,
            .totalActual = 0,
            .mime = "inode/directory" },
        // A folder's first eight bytes are its window rectangle, never codes, even when they
        // happen to spell "TEXTttxt".
        ViewRow {
            .item = "windowed", .kind = Kind::folder, .totalActual = 0, .mime = "inode/directory" },
        ViewRow { .item = "link", .kind = Kind::link, .mime = "inode/symlink" },
        ViewRow { .item = "dangling", .kind = Kind::link, .mime = "inode/symlink" },
        ViewRow { .item = "fifo", .kind = Kind::other, .mime = "inode/fifo" },
        ViewRow { .item = "sock", .kind = Kind::other, .mime = "inode/socket" }),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, so two items must not differ merely in punctuation. ".dotted.txt" becomes
        // "_dotted_txt". The cast matters because isalnum is undefined for negative values.
        std::string name;
        for (const char *c = info.param.item; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Starts without the tree and without the attribute check of the fixture above; tests that store
// attributes ask for the support themselves.
class AttributeViewsItemTest : public test::TempDir { };

TEST_F(AttributeViewsItemTest, MissingItemHasNoViews)
{
    const Path missing = path("missing");
    const auto &fs = missing.fileSystem();
    EXPECT_EQ(fs->basicAttributes(missing), nullptr);
    EXPECT_EQ(fs->posixAttributes(missing), nullptr);
    EXPECT_EQ(fs->finderAttributes(missing), nullptr);
    EXPECT_EQ(fs->allAttributes(missing), nullptr);
}

TEST_F(AttributeViewsItemTest, TheKindOfANameWithoutADotIsTheMimeDatabases)
{
    // Names without an extension skip the database unless a dot-less pattern could match;
    // the kind must still be the database's own.
    const QMimeDatabase db;
    for (const char *name : { "Makefile", "README", "readme-first", "core", "ChangeLog", "notes~",
             "f0000001", "x", "GNUmakefile", "data%" }) {
        SCOPED_TRACE(name);
        const Path item = createFile(name);
        // MatchExtension judges by name alone, so the empty contents of the created file play no
        // part in the expected type.
        const QMimeType mime
            = db.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension);
        const auto finder = item.fileSystem()->finderAttributes(item);
        ASSERT_TRUE(finder);
        // For the default type the view replaces the database's comment with its own text, but the
        // icon name below still comes from the database.
        EXPECT_EQ(finder->kind(),
            mime.isDefault() ? QStringLiteral("Unrecognized File Type") : mime.comment());
        EXPECT_EQ(finder->iconName(), mime.iconName());
    }
}

TEST_F(AttributeViewsItemTest, DatesComeFromTheSnapshot)
{
    // The two dates differ in seconds and in nanoseconds, so swapped fields or a lost fraction
    // would show.
    const Timestamp modified = timestampFrom(1'600'000'000, 123'456'789);
    const Timestamp accessed = timestampFrom(1'650'000'000, 987'654'321);
    const Path file = createFile("dated", "x", { accessed, modified });
    const auto view = file.fileSystem()->basicAttributes(file);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->lastModifiedDate(), modified);
    EXPECT_EQ(view->lastAccessedDate(), accessed);
    struct statx sx { };
    ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx), 0);
    // Not every file system records a birth time. The mask tells whether the kernel filled it in,
    // and the view must then have no date instead of a zero one.
    if (sx.stx_mask & STATX_BTIME)
        EXPECT_EQ(view->creationDate(), timestampFrom(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec));
    else
        EXPECT_EQ(view->creationDate(), std::nullopt);
    // A snapshot: later changes on disk do not reach it.
    struct timespec ts[2] = { { 0, UTIME_OMIT }, { 5, 0 } };
    // Leaves the access time alone and moves the modification time to five seconds after the
    // epoch, far from the value the view holds.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), ts, 0), 0);
    EXPECT_EQ(view->lastModifiedDate(), modified);
}

TEST_F(AttributeViewsItemTest, PermissionsKeepOnlyReadAndWriteBits)
{
    const Path file = createFile("mode");
    struct Row {
        mode_t mode;
        int raw;
    };
    // The raw value is the mode masked with 0666. 0755 is 0x1ED and loses its execute bits to
    // become 0644, or 0x1A4; 04600 loses the set-user-ID bit and leaves 0x180; 0111 leaves
    // nothing.
    for (const Row row : { Row { 0755, 0x1A4 }, Row { 0644, 0x1A4 }, Row { 0777, 0x1B6 },
             Row { 0111, 0 }, Row { 04600, 0x180 } }) {
        ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
        const auto view = file.fileSystem()->posixAttributes(file);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->permissions().rawValue(), row.raw) << std::oct << row.mode;
    }
    const auto view = file.fileSystem()->posixAttributes(file);
    ASSERT_EQ(::chmod(file.c_str(), 0755), 0);
    const auto p = file.fileSystem()->posixAttributes(file)->permissions();
    EXPECT_TRUE(p.contains(FilePermissions::ownerRead | FilePermissions::ownerWrite
        | FilePermissions::groupRead | FilePermissions::globalRead));
    EXPECT_FALSE(p.contains(FilePermissions::ownerExecute));
}

TEST_F(AttributeViewsItemTest, OwnerAndGroupWithoutAccountsReadAsQuestionMarks)
{
    const Path file = createFile("orphan");
    // Relies on 54321 belonging to no user or group. Giving a file away needs privileges, so an
    // ordinary run skips here.
    if (::chown(file.c_str(), 54321, 54321) != 0)
        GTEST_SKIP() << "changing the owner needs root";
    const auto view = file.fileSystem()->posixAttributes(file);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->owner(), QStringLiteral("????"));
    EXPECT_EQ(view->group(), QStringLiteral("????"));
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    // A new view is taken after the change of owner, and now the ids have account names to resolve
    // to.
    const auto rootView = file.fileSystem()->posixAttributes(file);
    EXPECT_EQ(rootView->owner(), QStringLiteral("root"));
    EXPECT_EQ(rootView->group(), QStringLiteral("root"));
}

TEST_F(AttributeViewsItemTest, ImmutableFileReadsAsLocked)
{
    const Path file = createFile("locked");
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // Reads the present flags, adds the immutable bit and writes the sum back, so the file's other
    // flags are kept. The comma expression runs only if the read succeeded.
    const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!set) {
        ::close(fd);
        GTEST_SKIP() << "setting the immutable flag needs CAP_LINUX_IMMUTABLE and ext4 or the like";
    }
    const auto view = file.fileSystem()->finderAttributes(file);
    // The flag is cleared before any assertion can leave the test, because an immutable file
    // cannot be deleted and the folder's clean-up would fail. The view was made while the flag was
    // set, so isLocked below must answer from what it captured then.
    flags &= ~FS_IMMUTABLE_FL;
    EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    ::close(fd);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isLocked());
}

TEST_F(AttributeViewsItemTest, NameLockIsTheFinderFlagAndSurvivesARestoringUpdate)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const QByteArray record = finderInfo("TEXTttxt", FinderInfo::kNameLocked);
    const Path file
        = createFile("locked-name", "x", {}, { { "user.com.apple.FinderInfo", record } });
    const auto &fs = file.fileSystem();
    const auto finder = fs->finderAttributes(file);
    const auto all = fs->allAttributes(file);
    ASSERT_TRUE(finder && all);
    EXPECT_TRUE(finder->isNameLocked());
    EXPECT_TRUE(all->isNameLocked());

    // A roll-back writes every field of the saved view back; the flag must stay set.
    fs->updateFinderAttributes(file, MutableAppleAttributes::restoring(finder));
    char bytes[32] = {};
    // Comparing the length and all 32 bytes shows that the codes come through the update as well
    // as the flag.
    ASSERT_EQ(::getxattr(file.c_str(), "user.com.apple.FinderInfo", bytes, sizeof bytes), 32);
    EXPECT_EQ(QByteArray(bytes, 32), record);
}

TEST_F(AttributeViewsItemTest, DiskMembersReadAgainOnEveryCall)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path file = createFile("item");
    const auto view = file.fileSystem()->finderAttributes(file);
    ASSERT_TRUE(view);
    const QString name = QStringLiteral("com.apple.FinderInfo");
    // Callers use the name without the "user." prefix that Linux puts before it on disk, as the
    // calls to setxattr below do.
    EXPECT_FALSE(view->hasExtendedAttribute(name));
    EXPECT_EQ(view->extendedAttribute(name), std::nullopt);
    EXPECT_FALSE(view->isStationary());
    const QByteArray record = finderInfo({}, FinderInfo::kStationery);
    // Writes past the view, directly to the file. The same view object must then see the new
    // record, unlike the dates, which stay as they were when the view was made.
    ASSERT_EQ(::setxattr(file.c_str(), "user.com.apple.FinderInfo", record.constData(), 32, 0), 0);
    EXPECT_TRUE(view->hasExtendedAttribute(name));
    EXPECT_EQ(view->extendedAttribute(name), record);
    EXPECT_TRUE(view->isStationary());
    // 0xF7 in byte 8: every flag of that byte but stationery.
    const QByteArray notStationery = finderInfo({}, 0xF700);
    ASSERT_EQ(
        ::setxattr(file.c_str(), "user.com.apple.FinderInfo", notStationery.constData(), 32, 0), 0);
    EXPECT_FALSE(view->isStationary());
}

} // namespace
} // namespace tarnwell
