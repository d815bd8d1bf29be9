// The name history: menu titles of entries, the stored JSON form read back, and what makes
// a stored history unreadable.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/find/historyentry.h"
#include "core/platform/userdefaults.h"

namespace tarnwell::findwindow {
namespace {

// The pattern passed in must compile: a failed EXPECT_TRUE is recorded but does not stop the
// function, and the result is dereferenced right after it.
SearchRegex regex(const QString &pattern, uint32_t options = 0)
{
    Result<SearchRegex> compiled = SearchRegex::compile(pattern, options);
    EXPECT_TRUE(compiled);
    return *compiled;
}

struct TitleCase {
    // GoogleTest finds this overload through the argument's type and prints the row's name in
    // failure messages instead of its raw bytes.
    friend void PrintTo(const TitleCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // The braces of an entry hold, in order, the case-sensitive flag, the options and the negate
    // flag.
    HistoryEntry entry;
    const char *title;
};

class HistoryTitleTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(HistoryTitleTest, Describes)
{
    EXPECT_EQ(GetParam().entry.description(), QString::fromUtf8(GetParam().title));
}

using O = NameSearchOption;
// The order counts: titles list the values as they stand here, and the stored entries must come
// back in the same order.
const QStringList ab { QStringLiteral("a"), QStringLiteral("b") };

// The wording depends on the kind of option as well as on the number of values. Starts with and
// ends with say "any of" even for the single value ".txt", while contains drops the "all of" or
// "any of" part for one value and gives Contains "x". Is equal to names only the first value,
// without quotes, so "Read Me" and "x" give Is equal to Read Me. The case-sensitive suffix follows
// the entry's flag, for patterns too.
INSTANTIATE_TEST_SUITE_P(Entries, HistoryTitleTest,
    ::testing::Values(TitleCase { "StartsWithTwoCaseSensitive", { true, O::startsWith(ab), false },
                          R"(Starts with any of "a","b" (case-sensitive))" },
        TitleCase { "ContainsOne", { false, O::contains({ QStringLiteral("x") }), false },
            R"(Contains "x")" },
        TitleCase { "ContainsAll", { false, O::contains(ab, BooleanOperator::and_), false },
            R"(Contains all of "a","b")" },
        TitleCase { "ContainsAny", { false, O::contains(ab, BooleanOperator::or_), false },
            R"(Contains any of "a","b")" },
        TitleCase { "NotContains", { false, O::contains(ab, BooleanOperator::or_), true },
            R"(Does not contain any of "a","b")" },
        TitleCase { "NotEndsWith", { true, O::endsWith({ QStringLiteral(".txt") }), true },
            R"(Does not end with any of ".txt" (case-sensitive))" },
        TitleCase { "Is",
            { false, O::is({ QStringLiteral("Read Me"), QStringLiteral("x") }), false },
            "Is equal to Read Me" },
        TitleCase { "IsNot", { false, O::is({ QStringLiteral("x") }), true }, "Is not equal to x" },
        TitleCase { "Matches", { false, O::matches(regex(QStringLiteral("^re"))), false },
            R"(Matches pattern "^re")" },
        TitleCase { "DoesNotMatch", { true, O::matches(regex(QStringLiteral("^re"))), true },
            R"(Does not match pattern "^re" (case-sensitive))" },
        TitleCase { "Length", { false, O::length(3), false }, "Has length at least 3" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NameHistoryTest, StoredEntriesReadBackEqual)
{
    // One entry for each kind of option the titles above describe, with both flags varied and one
    // value outside ASCII, so that a lost flag or a wrong text encoding makes the comparison fail.
    const std::vector<HistoryEntry> entries {
        { true, O::contains(ab, BooleanOperator::or_), false },
        { false, O::startsWith({ QStringLiteral("é") }), true },
        { false, O::endsWith(ab), false },
        { false, O::is({ QStringLiteral("x") }), true },
        { false, O::matches(regex(QStringLiteral("^read"), SearchRegex::caseInsensitive)), false },
        { false, O::length(12), false },
    };
    const QByteArray json = namehistory::encode(entries);
    Result<std::vector<HistoryEntry>> read = namehistory::decode(json);
    // This has to be an assertion that stops the test, since the next line dereferences the
    // result.
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, entries);
    // Reading back would still succeed if encode and decode changed their spelling together, but
    // histories already stored would not. These two checks therefore pin the stored text itself:
    // or_ is written as "or", and the caseInsensitive option as the number 1.
    EXPECT_TRUE(json.contains(R"("joinType":"or")"));
    EXPECT_TRUE(json.contains(R"("regexOptions":1)"));
}

struct UnreadableCase {
    friend void PrintTo(const UnreadableCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *json;
};

class UnreadableHistoryTest : public ::testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableHistoryTest, ReadsAsNoHistory)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
    // The text is written straight to the key, going round encode, which takes only entries. The
    // write must succeed, or the history would be empty because nothing was stored and the check
    // below would prove nothing.
    ASSERT_TRUE(
        defaults.setValue(QLatin1String(namehistory::kKey), QString::fromUtf8(GetParam().json)));
    // The caller of load sees no error for an unreadable history, just an empty list.
    EXPECT_TRUE(namehistory::load(defaults).empty());
}

// Each holds one good entry before the bad one: a bad entry empties the whole history.
INSTANTIATE_TEST_SUITE_P(Stored, UnreadableHistoryTest,
    ::testing::Values(
        UnreadableCase { "UnsupportedType",
            R"([{"caseSensitive":false,"negate":false,"options":{"type":"is","value":["a"]}},)"
            R"({"caseSensitive":false,"negate":false,"options":{"type":"similar","value":["a"]}}])" },
        UnreadableCase { "PatternThatDoesNotCompile",
            R"([{"caseSensitive":false,"negate":false,"options":{"type":"is","value":["a"]}},)"
            R"({"caseSensitive":false,"negate":false,"options":{"type":"matches","value":["("]}}])" },
        UnreadableCase { "MissingNegate",
            R"([{"caseSensitive":false,"negate":false,"options":{"type":"is","value":["a"]}},)"
            R"({"caseSensitive":false,"options":{"type":"is","value":["a"]}}])" },
        UnreadableCase { "NotJson", "[{" }),
    [](const auto &info) { return std::string(info.param.name); });

// Unlike an unknown type or a missing negate flag, these oddities get a fallback value and do not
// fail the decode, so all three entries must survive.
TEST(NameHistoryTest, OddButReadableValues)
{
    // Any join type but "and" joins with or; an unreadable or missing length is 0.
    Result<std::vector<HistoryEntry>> read = namehistory::decode(
        R"([{"caseSensitive":false,"negate":false,"options":{"type":"contains","value":["a","b"],"joinType":"xor"}},)"
        R"({"caseSensitive":false,"negate":false,"options":{"type":"length","value":["many"]}},)"
        R"({"caseSensitive":false,"negate":false,"options":{"type":"length","value":[]}}])");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].options, O::contains(ab, BooleanOperator::or_));
    EXPECT_EQ((*read)[1].options, O::length(0));
    EXPECT_EQ((*read)[2].options, O::length(0));
}

TEST(NameHistoryTest, StoresEachEntryOnceNewestFirst)
{
    // Declared before the defaults, so it is destroyed after them and the folder outlives the
    // object that uses the file in it.
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
    const HistoryEntry a { false, O::startsWith({ QStringLiteral("a") }), false };
    const HistoryEntry b { false, O::startsWith({ QStringLiteral("b") }), false };
    // The list is given newest first. The first occurrence of an entry keeps its place and later
    // ones are dropped, so a, b, a is stored as a, b.
    namehistory::store(defaults, { a, b, a });
    EXPECT_EQ(namehistory::load(defaults), (std::vector<HistoryEntry> { a, b }));
    namehistory::clear(defaults);
    // Clearing leaves no value under the key, which differs from storing an empty list.
    EXPECT_FALSE(defaults.value(QLatin1String(namehistory::kKey)));
}

} // namespace
} // namespace tarnwell::findwindow
