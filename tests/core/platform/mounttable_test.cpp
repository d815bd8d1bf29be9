// The mount table: parsing mountinfo lines, decoding udev's label names, choosing the name
// of a volume from a table written for the test, and following the real table as file
// systems come and go.

#include "core/platform/mounttable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// ---- Parsing -------------------------------------------------------------------------

struct ParseRow {
    friend void PrintTo(const ParseRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *line;
    bool parses;
    // The fields from here on have defaults, so a row for a line that must be rejected can end
    // after the parses flag.
    unsigned major = 0, minor = 0;
    const char *root = "";
    const char *mountPoint = "";
    const char *type = "";
    const char *source = "";
};

class ParseMountInfoTest : public ::testing::TestWithParam<ParseRow> { };

// A line that cannot be parsed gives an empty list and no error. For a good one the device is
// compared as a single number, so 98:0 has to equal makedev(98, 0).
TEST_P(ParseMountInfoTest, Line)
{
    const ParseRow row = GetParam();
    const auto entries = parseMountInfo(QByteArray(row.line) + "\n");
    if (!row.parses) {
        EXPECT_TRUE(entries.empty());
        return;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].device, makedev(row.major, row.minor));
    EXPECT_EQ(entries[0].root, QByteArray(row.root));
    EXPECT_EQ(entries[0].mountPoint, QByteArray(row.mountPoint));
    EXPECT_EQ(entries[0].type, QByteArray(row.type));
    EXPECT_EQ(entries[0].source, QByteArray(row.source));
}

// Escapes are a backslash and exactly three octal digits: \040 is a space and \134 a backslash, so
// /dev/sdb\0401 ends in a space and a 1. An escape with a wrong digit or too few digits stays as
// written. Any number of optional fields may stand before the lone dash, so type and source have
// to be found from the dash and not by a fixed position. 1048575 is the largest value a 20-bit
// minor number can hold.
INSTANTIATE_TEST_SUITE_P(Lines, ParseMountInfoTest,
    ::testing::Values(ParseRow { "Plain", "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw",
                          true, 0, 24, "/", "/dev/shm", "tmpfs", "tmpfs" },
        ParseRow { "OptionalFields",
            "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 shared:7 - ext3 /dev/root rw", true, 98, 0,
            "/mnt1", "/mnt2", "ext3", "/dev/root" },
        ParseRow { "EscapedSpaceAndBackslash",
            "40 28 8:17 / /media/My\\040Disk\\134x rw - vfat /dev/sdb\\0401 rw", true, 8, 17, "/",
            "/media/My Disk\\x", "vfat", "/dev/sdb 1" },
        ParseRow { "BadEscapeKept", "40 28 8:17 / /media/a\\9b rw - vfat /dev/sdb1 rw", true, 8, 17,
            "/", "/media/a\\9b", "vfat", "/dev/sdb1" },
        ParseRow { "EscapeCutShort", "40 28 8:17 / /media/a\\04 rw - vfat /dev/sdb1 rw", true, 8,
            17, "/", "/media/a\\04", "vfat", "/dev/sdb1" },
        ParseRow { "LargeMinor", "41 28 259:1048575 / /data rw - ext4 /dev/nvme0n1p9 rw", true, 259,
            1048575, "/", "/data", "ext4", "/dev/nvme0n1p9" },
        ParseRow { "TooFewFields", "26 24 0:24 / /dev/shm rw - tmpfs", false },
        ParseRow { "NoSeparator", "26 24 0:24 / /dev/shm rw shared:1 tmpfs tmpfs rw", false },
        ParseRow { "SeparatorAtTheEnd", "26 24 0:24 / /dev/shm rw a b c -", false },
        ParseRow { "DeviceNotANumber", "26 24 x:24 / /dev/shm rw - tmpfs tmpfs rw", false },
        ParseRow { "DeviceWithoutColon", "26 24 024 / /dev/shm rw - tmpfs tmpfs rw", false },
        ParseRow { "DeviceOverflowing", "26 24 99999999999:1 / /x rw - tmpfs tmpfs rw", false },
        ParseRow { "RelativeMountPoint", "26 24 0:24 / dev/shm rw - tmpfs tmpfs rw", false },
        ParseRow { "Empty", "", false }),
    [](const auto &info) { return std::string(info.param.name); });

// The bad line in the middle is dropped by itself; the line after it is still read.
TEST(ParseMountInfoTest, KeepsTheOrderOfTheLines)
{
    const auto entries = parseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                        "garbage\n"
                                        "2 1 0:5 / /proc rw - proc proc rw\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mountPoint, "/");
    EXPECT_EQ(entries[1].mountPoint, "/proc");
}

struct LabelRow {
    friend void PrintTo(const LabelRow &row, std::ostream *os) { *os << row.encoded; }
    const char *encoded;
    const char *decoded;
};

class DecodeUdevLabelTest : public ::testing::TestWithParam<LabelRow> { };

// The decoder returns bytes and reports no errors, so a malformed escape can only show up as
// unchanged text.
TEST_P(DecodeUdevLabelTest, Label)
{
    EXPECT_EQ(decodeUdevLabel(GetParam().encoded), QByteArray(GetParam().decoded));
}

// Here an escape is \x and two hexadecimal digits in either case: \x2f becomes a slash and \x5C a
// backslash. Malformed or shortened ones are kept, and UTF-8 bytes pass through. The literals with
// the umlaut are split before the final "e" because a C++ hex escape takes in every hex digit that
// follows and would swallow it.
INSTANTIATE_TEST_SUITE_P(Labels, DecodeUdevLabelTest,
    ::testing::Values(LabelRow { "USB\\x20Stick", "USB Stick" }, LabelRow { "a\\x2fb", "a/b" },
        LabelRow { "\\x5C", "\\" }, LabelRow { "bad\\xZZ", "bad\\xZZ" },
        LabelRow { "short\\x2", "short\\x2" },
        LabelRow { "Gr\xc3\xbc\xc3\x9f"
                   "e",
            "Gr\xc3\xbc\xc3\x9f"
            "e" },
        LabelRow { "", "" }));

// ---- Names from a table written for the test -----------------------------------------

class MountTableNameTest : public test::TempDir {
protected:
    // Returns nothing because ASSERT_TRUE needs a void function. The file is closed on return, so
    // the table is complete before a MountTable reads it.
    void writeTable(const QByteArray &text)
    {
        QFile f(QFile::decodeName(at("mountinfo")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // "<id> 1 <major>:<minor> <root> <point> rw - <type> <source> rw"
    QByteArray line(const char *device, const QByteArray &root, const QByteArray &point,
        const char *type = "vfat")
    {
        // For "8:17", "/" and "/m" this gives "9 1 8:17 / /m rw - vfat /dev/x rw". Nothing is
        // escaped here, so a caller whose mount point has a space must write \040 itself.
        return QByteArray("9 1 ") + device + " " + root + " " + point + " rw - " + type
            + " /dev/x rw\n";
    }
};

TEST_F(MountTableNameTest, LastComponentOfTheMountPointElseTheHostName)
{
    createFolder("Backup Disk");
    createFolder("whole");
    createFolder("bound");
    // The entry for the subfolder /sub comes before the one for the whole of device 0:50. Taking
    // the first match would therefore give "bound".
    writeTable(line("0:1", "/", "/") + line("8:2", "/", at("Backup\\040Disk"))
        + line("0:50", "/sub", at("bound")) + line("0:50", "/", at("whole")));
    // The folder no-labels is never made, so names can come only from the table or the host.
    MountTable table(at("mountinfo"), at("no-labels"));
    EXPECT_EQ(table.volumeName(makedev(0, 1), "/etc"), QSysInfo::machineHostName());
    EXPECT_EQ(table.volumeName(makedev(8, 2), at("Backup Disk/f")), QStringLiteral("Backup Disk"));
    // The mount of the whole file system names a device mounted twice.
    EXPECT_EQ(table.volumeName(makedev(0, 50), at("bound/f")), QStringLiteral("whole"));
}

// Devices 0:61 to 0:63 are not in the table, so the lookup has to go by path. This happens in
// practice on Btrfs, where files in a subvolume report a device number that mountinfo does not
// list.
TEST_F(MountTableNameTest, ADeviceNoMountListsIsNamedByTheMountHoldingThePath)
{
    createFolder("vol/deeper/sub");
    createSymlink("vol/deeper/dangling", "nowhere");
    writeTable(line("0:1", "/", "/") + line("0:60", "/", at("vol")));
    MountTable table(at("mountinfo"), at("no-labels"));
    EXPECT_EQ(table.volumeName(makedev(0, 61), at("vol/deeper/sub")), QStringLiteral("vol"));
    // The link's target does not exist, so the search must work from where the link itself stands.
    EXPECT_EQ(table.volumeName(makedev(0, 62), at("vol/deeper/dangling")), QStringLiteral("vol"));
    // This path begins with the same letters as the mount point "vol" but is not below it.
    // Comparing plain text instead of whole components would wrongly give "vol".
    EXPECT_EQ(
        table.volumeName(makedev(0, 63), at("volume-next-door")), QSysInfo::machineHostName());
}

TEST_F(MountTableNameTest, LabelFromTheUdevLinks)
{
    createFolder("labels");
    createFolder("media/usb");
    // Making a device node needs privileges, hence the skip. The node carries the number 8:17,
    // which ties the label link to the mount of that device.
    if (::mknod(at("sdb1").constData(), S_IFBLK | 0600, makedev(8, 17)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    // The link's name is the encoded label and its target leads to the device. The second link
    // leads nowhere and must not spoil the lookup.
    createSymlink("labels/USB\\x20Stick", "../sdb1");
    createSymlink("labels/Dangling", "../nowhere");
    writeTable(line("8:17", "/", at("media/usb")) + line("8:18", "/", at("media")));
    MountTable table(at("mountinfo"), at("labels"));
    EXPECT_EQ(table.volumeName(makedev(8, 17), at("media/usb/f")), QStringLiteral("USB Stick"));
    // No link leads to 8:18, so the last component of its mount point is used.
    EXPECT_EQ(table.volumeName(makedev(8, 18), at("media/f")), QStringLiteral("media"));
}

// Without a table there is no answer at all, not even the host name that "/" gets when it is
// listed.
TEST_F(MountTableNameTest, NoTableNoName)
{
    MountTable table(at("missing"), at("labels"));
    EXPECT_FALSE(table.volumeName(makedev(8, 1), "/").has_value());
}

// ---- The real table ------------------------------------------------------------------

class VolumeNameTest : public test::TempDir {
protected:
    // Goes through the default file system object, so the real mount table is used and anything
    // remembered between calls is part of the test.
    std::optional<QString> volumeOf(const QByteArray &relative)
    {
        return FileSystems::defaultFileSystem()->volumeName(path(relative));
    }
};

TEST_F(VolumeNameTest, FollowsFileSystemsAsTheyComeAndGo)
{
    createFolder("First");
    createFolder("Second");
    // The name depends on the machine, so it is recorded here to compare with after the unmount.
    const auto outside = volumeOf("First");
    ASSERT_TRUE(outside.has_value());
    {
        // The mount lasts until the end of this block, and the check after the block relies on it
        // being gone.
        test::ScratchMount first(at("First"), "tmpfs");
        if (!first.ok())
            GTEST_SKIP() << first.reason();
        createFile("First/file");
        EXPECT_EQ(volumeOf("First/file"), QStringLiteral("First"));
        EXPECT_EQ(volumeOf("First"), QStringLiteral("First"));
    }
    // The path is the same as before but the mount is gone, so an answer remembered for the path
    // would be stale.
    EXPECT_EQ(volumeOf("First"), outside);
    // A new tmpfs is likely to get the device number the first one had.
    test::ScratchMount second(at("Second"), "tmpfs");
    // If names were remembered by device number alone, a reused number would bring back "First"
    // here.
    ASSERT_TRUE(second.ok()) << second.reason();
    createSymlink("Second/dangling", "nowhere");
    EXPECT_EQ(volumeOf("Second/dangling"), QStringLiteral("Second"));
}

TEST_F(VolumeNameTest, LabelOfALoopMountedImage)
{
    createFolder("mnt");
    auto image
        = test::ScratchMount::ext4Image(at("image"), at("mnt"), QStringLiteral("Tarnwell Disk"));
    if (!image.ok())
        GTEST_SKIP() << image.reason();
    // The label wins over the last component of the mount point, which would be "mnt".
    EXPECT_EQ(volumeOf("mnt"), QStringLiteral("Tarnwell Disk"));
    // mkfs.ext4 makes lost+found in every new file system, so there is a path inside the image
    // without writing to it.
    EXPECT_EQ(volumeOf("mnt/lost+found"), QStringLiteral("Tarnwell Disk"));
}

} // namespace
} // namespace tarnwell
