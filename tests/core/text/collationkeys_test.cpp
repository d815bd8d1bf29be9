// Sort keys compare as the user's locale collates: case and accents after the letters,
// canonically equivalent texts equal, digits as characters.

#include "core/text/collationkeys.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/text/locale.h"

namespace tarnwell {
namespace {

struct CollationRow {
    friend void PrintTo(const CollationRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char16_t *a;
    const char16_t *b;
    int expected; // the sign of compare(a, b)
};

class CollationKeysTest : public ::testing::TestWithParam<CollationRow> { };

TEST_P(CollationKeysTest, KeysCompareAsTheLocaleCollates)
{
    const ScopedLocaleOverride locale(QStringLiteral("en_US"));
    const CollationRow &row = GetParam();
    CollationKeys keys;
    keys.append(QString::fromUtf16(row.a));
    keys.append(QString::fromUtf16(row.b));
    const int result = keys.compare(0, 1);
    EXPECT_EQ((result > 0) - (result < 0), row.expected);
    const int reverse = keys.compare(1, 0);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -row.expected);
}

INSTANTIATE_TEST_SUITE_P(EnUs, CollationKeysTest,
    ::testing::Values(CollationRow { "LowerBeforeUpper", u"a", u"A", -1 },
        CollationRow { "CaseAfterLetter", u"A", u"b", -1 },
        CollationRow { "AccentAfterLetter", u"e", u"\u00e9", -1 },
        CollationRow { "AccentBeforeNextLetter", u"\u00e9", u"f", -1 },
        CollationRow { "ComposedEqualsDecomposed", u"caf\u00e9", u"cafe\u0301", 0 },
        CollationRow { "DigitsAsCharacters", u"file10", u"file9", -1 },
        CollationRow { "PrefixFirst", u"report", u"report 2", -1 },
        CollationRow { "Same", u"x.txt", u"x.txt", 0 }),
    [](const ::testing::TestParamInfo<CollationRow> &info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace tarnwell
