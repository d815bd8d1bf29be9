/*
 * Checks that text kept as a file's Finder comment comes back unchanged, and that bytes which hold
 * no text root are read as having no comment. The round-trip tests write and read through Files,
 * then look at the raw attribute to check the stored form. The decode tests skip the disk and feed
 * FinderComment XML, binary, damaged and empty input. No comment is always an empty optional,
 * which is kept apart from a comment whose text is empty.
 */
#include "core/fs/findercomment.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <plist/plist.h>

#include "core/fs/files.h"
#include "core/fs/xattr.h"
#include "support/plistbytes.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// The pair holds the test's name and the text. The parameter interface is mixed in on its own
// because TempDir already supplies the test base class, and TestWithParam would bring in a second
// one.
class FinderCommentRoundTripTest
    : public test::TempDir,
      public ::testing::WithParamInterface<std::pair<const char *, QString>> { };

TEST_P(FinderCommentRoundTripTest, WrittenCommentReadsBackUnchanged)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path file = createFile("item");
    const QString text = GetParam().second;
    Files::setComment(file, text);
    const auto back = Files::comment(file);
    // Stops here on a missing comment, since the next line dereferences the optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);
    // A binary property list on disk, as the Finder writes it.
    const auto raw = xattr::read(file, QStringLiteral("com.apple.metadata:kMDItemFinderComment"));
    ASSERT_TRUE(raw.ok());
    EXPECT_TRUE(raw->startsWith("bplist00"));
}

// The "empty" row must come back as a present comment: a null QString is written as text of length
// zero, and Qt compares null and empty strings as equal.
INSTANTIATE_TEST_SUITE_P(Table, FinderCommentRoundTripTest,
    ::testing::Values(std::pair { "ascii", QStringLiteral("hello") },
        std::pair { "empty", QString() },
        std::pair { "nonAscii", QStringLiteral("Gr\u00FC\u00DFe \u2713") },
        // NFD: u followed by a combining diaeresis stays decomposed.
        std::pair { "decomposed", QStringLiteral("Gru\u0308\u00DFe") },
        std::pair { "multiLine", QStringLiteral("line one\nline two") }),
    [](const auto &info) { return std::string(info.param.first); });

TEST(FinderCommentTest, EncodesAsBinaryPropertyList)
{
    const auto bytes = FinderComment::encode(QStringLiteral("hello"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith("bplist00"));
}

// One input for the decoder; nullopt as the expected comment means the bytes must be refused.
struct DecodeRow {
    friend void PrintTo(const DecodeRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    QByteArray bytes;
    std::optional<QString> comment;
};

class FinderCommentDecodeTest : public ::testing::TestWithParam<DecodeRow> { };

TEST_P(FinderCommentDecodeTest, Decode)
{
    EXPECT_EQ(FinderComment::decode(GetParam().bytes), GetParam().comment);
}

// Leaves the plist element open, so each XML row appends its root value and the closing tag.
const QByteArray kXmlHead
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";

INSTANTIATE_TEST_SUITE_P(Table, FinderCommentDecodeTest,
    ::testing::Values(DecodeRow { "xmlString", kXmlHead + "<string>from XML</string></plist>",
                          QStringLiteral("from XML") },
        DecodeRow { "xmlNumber", kXmlHead + "<integer>42</integer></plist>", std::nullopt },
        DecodeRow { "xmlDictionary",
            kXmlHead + "<dict><key>a</key><string>b</string></dict></plist>", std::nullopt },
        DecodeRow { "empty", QByteArray(), std::nullopt },
        DecodeRow { "garbage", QByteArray("\x01\x02\x03 not a plist"), std::nullopt },
        DecodeRow { "magicOnly", QByteArray("bplist00"), std::nullopt }),
    [](const auto &info) { return std::string(info.param.label); });

TEST(FinderCommentTest, TruncatedBinaryReadsAsNoComment)
{
    const auto whole = FinderComment::encode(QStringLiteral("Gr\u00FC\u00DFe, a longer comment"));
    ASSERT_TRUE(whole.has_value());
    // Tries each proper prefix, from no bytes up to one byte short of the whole.
    for (qsizetype n = 0; n < whole->size(); ++n)
        EXPECT_EQ(FinderComment::decode(whole->left(n)), std::nullopt) << n;
}

TEST(FinderCommentTest, NumberAndDictionaryRootsInBinaryFormReadAsNoComment)
{
    EXPECT_EQ(FinderComment::decode(test::binaryPlist(plist_new_uint(7))), std::nullopt);
    plist_t dict = plist_new_dict();
    // The dictionary takes ownership of the new string node, so the string is not freed
    // separately.
    plist_dict_set_item(dict, "a", plist_new_string("b"));
    EXPECT_EQ(FinderComment::decode(test::binaryPlist(dict)), std::nullopt);
}

class FinderCommentFileTest : public test::TempDir { };

TEST_F(FinderCommentFileTest, AbsentTextRemovesTheComment)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path file = createFile("item");
    Files::setComment(file, std::nullopt); // nothing to remove: no visible effect
    EXPECT_EQ(Files::comment(file), std::nullopt);
    Files::setComment(file, QStringLiteral("note"));
    EXPECT_EQ(Files::comment(file), QStringLiteral("note"));
    Files::setComment(file, std::nullopt);
    EXPECT_EQ(Files::comment(file), std::nullopt);
    // Asks the system directly, with the "user." prefix that Linux needs. A size of 0 only queries
    // the length, so an attribute left behind empty would return 0 and fail here; a negative
    // result means it is gone.
    EXPECT_LT(
        ::getxattr(file.c_str(), "user.com.apple.metadata:kMDItemFinderComment", nullptr, 0), 0);
}

} // namespace
} // namespace tarnwell
