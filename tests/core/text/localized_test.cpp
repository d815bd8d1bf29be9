/*
 * Checks the order of a text lookup: main table, default table, then the key itself. One list of
 * rows drives two suites, one with a translator installed on the application and one with tables
 * built in code, so both must give the same answers.
 */
#include "core/text/localized.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace tarnwell {
namespace {

struct LookupRow {
    const char *name;
    const char *key;
    const char *text;
    friend void PrintTo(const LookupRow &row, std::ostream *os) { *os << row.name; }
};

const auto kLookupRows = ::testing::Values(LookupRow { "MainWins", "Both", "from Localizable" },
    LookupRow { "MainOnly", "Main only", "main text" },
    LookupRow { "DefaultOnly", "Default only", "default text" },
    // A main entry that gives back the key counts as missing.
    LookupRow { "MainGivesKey", "Same", "default same" },
    LookupRow { "Neither", "Nowhere", "Nowhere" }, LookupRow { "Empty", "", "" });

// The catalogue as lrelease builds it from tests/fixtures/translations/lookup_de.ts.
class LocalizedTest : public ::testing::TestWithParam<LookupRow> {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no row is compared without
    // the catalogue in place.
    void SetUp() override
    {
        ASSERT_TRUE(translator.load(QStringLiteral(TARNWELL_TEST_CATALOGUE)));
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    }
    // Ends the catalogue's effect with the test, before the translator itself is destroyed.
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }
    QTranslator translator;
};

TEST_P(LocalizedTest, LooksInLocalizableThenDefaultThenGivesTheKey)
{
    EXPECT_EQ(localized(GetParam().key), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LocalizedTest, kLookupRows,
    [](const auto &info) { return std::string(info.param.name); });

// The tests' stand-in for a catalogue answers the same way.
class ScopedStringTablesTest : public ::testing::TestWithParam<LookupRow> { };

TEST_P(ScopedStringTablesTest, AnswersLikeACatalogue)
{
    // "Same" maps to itself in the first list, counts as missing there and so comes out as
    // "default same" from the second.
    const ScopedStringTables tables(
        { { "Both", "from Localizable" }, { "Main only", "main text" }, { "Same", "Same" } },
        { { "Both", "from Default" }, { "Default only", "default text" },
            { "Same", "default same" } });
    EXPECT_EQ(localized(GetParam().key), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Tables, ScopedStringTablesTest, kLookupRows,
    [](const auto &info) { return std::string(info.param.name); });

TEST(LocalizedWithoutCatalogueTest, EveryKeyIsItsOwnText)
{
    EXPECT_EQ(localized("No such key in any table"), QStringLiteral("No such key in any table"));
    // Text outside ASCII must come back whole too, including a character that takes two UTF-16
    // units.
    EXPECT_EQ(localized(QString::fromUtf8("Caf\u00e9 \U0001F600")),
        QString::fromUtf8("Caf\u00e9 \U0001F600"));
}

} // namespace
} // namespace tarnwell
