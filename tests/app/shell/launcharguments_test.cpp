/*
 * Checks how command line arguments become absolute paths of items, given the folder they are
 * relative to. Plain rows first cover paths and file addresses that need no disk, then real
 * folders and links show what ".." means after a link. Paths and addresses must agree: the folder
 * part is resolved through links, while the last component stays the link itself. Paths are
 * compared as bytes throughout, since a file name need not be valid UTF-8.
 */
#include "app/shell/launcharguments.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/printers.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

struct ArgumentRow {
    const char *name;
    QByteArray argument;
    // An empty list means the argument is dropped without a path taking its place.
    QList<QByteArray> expected;
    friend void PrintTo(const ArgumentRow &row, std::ostream *os) { *os << row.name; }
};

class LaunchArgumentsTest : public ::testing::TestWithParam<ArgumentRow> { };

TEST_P(LaunchArgumentsTest, Normalises)
{
    EXPECT_EQ(launchItemPaths({ GetParam().argument }, "/home/user"), GetParam().expected);
}

// Escapes decode to raw bytes, so "%FF" becomes the single byte 0xFF. "%00" is refused because no
// path can contain a NUL. An address naming another host or a relative path gives nothing, while
// "a:b" is still an ordinary file name.
INSTANTIATE_TEST_SUITE_P(Arguments, LaunchArgumentsTest,
    ::testing::Values(ArgumentRow { "relativePath", "docs/a.txt", { "/home/user/docs/a.txt" } },
        ArgumentRow { "absolutePath", "/etc/hosts", { "/etc/hosts" } },
        ArgumentRow { "uriWithEscapedSpace", "file:///tmp/a%20b.txt", { "/tmp/a b.txt" } },
        ArgumentRow { "uriWithLocalhost", "file://localhost/tmp/x", { "/tmp/x" } },
        ArgumentRow { "uriWithBytesThatAreNoUtf8", "file:///tmp/%FF", { "/tmp/\xff" } },
        ArgumentRow { "uriWithOneSlash", "file:/tmp/x", { "/tmp/x" } },
        ArgumentRow { "uriWithRelativePath", "file:docs/a.txt", {} },
        ArgumentRow { "uriOfAnotherHost", "file://elsewhere/tmp/x", {} },
        ArgumentRow { "uriOfAnotherScheme", "https://example.com/x", {} },
        ArgumentRow { "nameWithColonIsAPath", "a:b", { "/home/user/a:b" } },
        ArgumentRow { "uriWithNul", "file:///tmp/a%00b", {} }, ArgumentRow { "empty", "", {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LaunchArgumentsOrderTest, KeepsTheOrderGiven)
{
    // Mixes an absolute path, a relative one and an address, so handling one kind ahead of the
    // others would show up as a changed order.
    const QList<QByteArray> expected = { "/b", "/home/user/a", "/c d" };
    EXPECT_EQ(launchItemPaths({ "/b", "a", "file:///c%20d" }, "/home/user"), expected);
}

// Relative arguments resolved as the kernel resolves them, on real folders and links:
// work/dest is a link to far/inner, so "dest/.." is far, not work.
class LaunchArgumentsOnDiskTest : public test::TempDir {
protected:
    // Both folders hold a plain.txt, so resolving ".." wrongly would still find an existing file;
    // the path alone tells the two apart.
    void SetUp() override
    {
        TempDir::SetUp();
        createFile("work/plain.txt");
        createFile("far/plain.txt");
        createFolder("far/inner");
        createSymlink("work/dest", at("far/inner"));
        createSymlink("work/link.txt", "plain.txt");
    }
};

TEST_F(LaunchArgumentsOnDiskTest, ResolvesTheFolderPartAndKeepsTheLastComponent)
{
    struct Case {
        const char *argument;
        QByteArray expected; // relative to the temporary folder; empty for the argument as given
    };
    const Case cases[] = {
        { "dest/../plain.txt", "far/plain.txt" }, { "./dest/../plain.txt", "far/plain.txt" },
        { "plain.txt", "work/plain.txt" },
        { "./link.txt", "work/link.txt" }, // the link itself, not its target
        { "dest", "work/dest" }, { "dest/..", "far" }, { ".", "work" },
        { "../work/./plain.txt", "work/plain.txt" },
        { "missing/../plain.txt", "" }, // nothing there: not taken as "plain.txt"
    };
    const QByteArray working = at("work");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        // An empty expectation stands for the working folder joined with the untouched argument,
        // such as work/missing/../plain.txt, which keeps its dots.
        const QByteArray expected
            = c.expected.isEmpty() ? working + '/' + c.argument : at(c.expected);
        EXPECT_EQ(launchItemPaths({ c.argument }, working), QList<QByteArray> { expected });
    }
    // An absolute path with dots is resolved the same way; one without is kept as given.
    EXPECT_EQ(launchItemPaths({ working + "/dest/../plain.txt" }, "/"),
        QList<QByteArray> { at("far/plain.txt") });
    // The last component is a link here: following it would give far/inner.
    EXPECT_EQ(launchItemPaths({ working + "/dest" }, "/"), QList<QByteArray> { working + "/dest" });
}

TEST_F(LaunchArgumentsOnDiskTest, FileAddressesResolveLikePaths)
{
    const QByteArray working = at("work");
    // Slashes are left unescaped and dots never need escaping, so "dest/.." reaches the code under
    // test as real path components. The working folder starts with a slash, which gives the
    // address its third one.
    const auto address = [&](const QByteArray &relative) {
        return "file://" + (working + '/' + relative).toPercentEncoding("/");
    };
    const struct {
        const char *relative;
        QByteArray expected;
    } cases[] = {
        { "dest/../plain.txt", at("far/plain.txt") }, // after the link, as the kernel goes
        { "./link.txt", working + "/link.txt" }, // the link itself
        { "dest/..", at("far") },
        { "plain.txt", working + "/plain.txt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(launchItemPaths({ address(c.relative) }, "/"), QList<QByteArray> { c.expected });
    }
}

} // namespace
} // namespace tarnwell
