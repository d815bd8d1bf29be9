/*
 * Checks that the formatter cuts text to a number of characters as a reader sees them, and that a
 * value which is not text gives no result at all. Rows in one table feed a single parameterized
 * test, which builds a new formatter for each row from its maximum length.
 */
#include "core/text/limitedlengthformatter.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct CutRow {
    const char *name;
    int maxLength;
    QVariant value;
    std::optional<QString> expected;
    friend void PrintTo(const CutRow &row, std::ostream *os) { *os << row.name; }
};

class LimitedLengthFormatterTest : public ::testing::TestWithParam<CutRow> { };

TEST_P(LimitedLengthFormatterTest, CutsTextToItsLength)
{
    const CutRow &row = GetParam();
    // A null QString equals an empty one, so the rows that expect QString() accept either, but
    // std::nullopt, meaning no result, does not match them.
    EXPECT_EQ(LimitedLengthFormatter(row.maxLength).string(row.value), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, LimitedLengthFormatterTest,
    ::testing::Values(
        CutRow { "longerIsCut", 3, QStringLiteral("Tarnwell"), QStringLiteral("Tar") },
        CutRow { "exactlyAsLongIsKept", 3, QStringLiteral("abc"), QStringLiteral("abc") },
        CutRow { "shorterIsKept", 10, QStringLiteral("abc"), QStringLiteral("abc") },
        CutRow { "emptyIsKept", 2, QString(), QString() },
        // "e" with a combining acute, then a character outside the BMP: two characters.
        CutRow { "charactersAreNotSplit", 2, QString::fromUtf8("e\u0301\U0001F600x"),
            QString::fromUtf8("e\u0301\U0001F600") },
        CutRow { "zeroLengthGivesEmptyText", 0, QStringLiteral("abc"), QString() },
        CutRow { "aNumberIsNotText", 3, QVariant(12345), std::nullopt },
        CutRow { "nothingIsNotText", 3, QVariant(), std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
