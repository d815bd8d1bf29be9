// file:// addresses made from a path's bytes and read back to them.
#include "core/fs/fileurl.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct UrlRow {
    const char *name;
    QByteArray path;
    QByteArray encoded; // the address as it goes to peers
    friend void PrintTo(const UrlRow &row, std::ostream *os) { *os << row.name; }
};

class FileUrlTest : public ::testing::TestWithParam<UrlRow> { };

TEST_P(FileUrlTest, CarriesTheBytesThereAndBack)
{
    const QUrl url = fileUrlOf(Path(GetParam().path));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toEncoded(), GetParam().encoded);
    EXPECT_EQ(nativePathOf(url), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Names, FileUrlTest,
    ::testing::Values(UrlRow { "plain", "/tmp/a.txt", "file:///tmp/a.txt" },
        UrlRow { "space", "/tmp/a b", "file:///tmp/a%20b" },
        UrlRow { "percentThatLooksEscaped", "/tmp/pct%41", "file:///tmp/pct%2541" },
        UrlRow { "notUtf8", "/tmp/\xff\xfe", "file:///tmp/%FF%FE" },
        UrlRow { "newline", "/tmp/a\nb", "file:///tmp/a%0Ab" },
        UrlRow { "hashAndQuestionMark", "/tmp/a#b?c", "file:///tmp/a%23b%3Fc" },
        UrlRow { "utf8", "/tmp/caf\xc3\xa9", "file:///tmp/caf%C3%A9" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileUrlReadTest, TakesTheAddressAsItsSenderEncodedIt)
{
    // A peer may leave characters unescaped that we would escape.
    EXPECT_EQ(nativePathOf(QUrl::fromEncoded("file:///tmp/a%20b/c+d")), QByteArray("/tmp/a b/c+d"));
    EXPECT_EQ(nativePathOf(QUrl::fromEncoded("file://localhost/tmp/%C3%A9")),
        QByteArray("/tmp/\xc3\xa9"));
}

} // namespace
} // namespace tarnwell
