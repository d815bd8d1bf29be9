#include "app/shell/launcharguments.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct ArgumentRow {
    const char *name;
    QByteArray argument;
    QList<QByteArray> expected;
    friend void PrintTo(const ArgumentRow &row, std::ostream *os) { *os << row.name; }
};

class LaunchArgumentsTest : public ::testing::TestWithParam<ArgumentRow> { };

TEST_P(LaunchArgumentsTest, Normalises)
{
    EXPECT_EQ(launchItemPaths({ GetParam().argument }, "/home/user"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LaunchArgumentsTest,
    ::testing::Values(ArgumentRow { "relativePath", "docs/a.txt", { "/home/user/docs/a.txt" } },
        ArgumentRow { "relativeWithDots", "./x/../y", { "/home/user/y" } },
        ArgumentRow { "dot", ".", { "/home/user" } },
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
    const QList<QByteArray> expected = { "/b", "/home/user/a", "/c d" };
    EXPECT_EQ(launchItemPaths({ "/b", "a", "file:///c%20d" }, "/home/user"), expected);
}

} // namespace
} // namespace tarnwell
