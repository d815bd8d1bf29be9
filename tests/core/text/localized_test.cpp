#include "core/text/localized.h"

#include <gtest/gtest.h>

#include <QFile>

namespace tarnwell {
namespace {

struct LookupRow {
    friend void PrintTo(const LookupRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *key;
    const char *text;
};

class LocalizedTest : public ::testing::TestWithParam<LookupRow> { };

TEST_P(LocalizedTest, LooksInLocalizableThenDefaultThenGivesTheKey)
{
    const ScopedStringTables tables(
        { { "Both", "from Localizable" }, { "Main only", "main text" }, { "Same", "Same" } },
        { { "Both", "from Default" }, { "Default only", "default text" },
            { "Same", "default same" } });
    EXPECT_EQ(localized(GetParam().key), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Rows, LocalizedTest,
    ::testing::Values(LookupRow { "MainWins", "Both", "from Localizable" },
        LookupRow { "MainOnly", "Main only", "main text" },
        LookupRow { "DefaultOnly", "Default only", "default text" },
        // A main entry that gives back the key counts as missing.
        LookupRow { "MainGivesKey", "Same", "default same" },
        LookupRow { "Neither", "Nowhere", "Nowhere" }, LookupRow { "Empty", "", "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LocalizedResourcesTest, TablesAreLinkedIntoTheCoreLibrary)
{
    // An unknown key is its own text with the shipped tables, and looking it up is what makes
    // the resources available.
    EXPECT_EQ(localized("No such key in any table"), QStringLiteral("No such key in any table"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/strings/Localizable.json")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/strings/Default.json")));
}

TEST(LocalizedResourcesTest, ParseTableKeepsStringMembersOnly)
{
    const StringTable table
        = localization::parseTable(R"({"a": "A", "n": 3, "o": {}, "s": "\u00e9t\u00e9"})");
    EXPECT_EQ(table, (StringTable { { "a", "A" }, { "s", QString::fromUtf8("été") } }));
    EXPECT_TRUE(localization::parseTable("[1, 2]").isEmpty());
    EXPECT_TRUE(localization::parseTable("{not json").isEmpty());
}

} // namespace
} // namespace tarnwell
