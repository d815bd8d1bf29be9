/*
 * Checks how a name option decides whether a file name fits, and how options and search
 * descriptors compare and hash. A table sends its rows through the option's own test(), a prepared
 * NameMatcher and a copy of that matcher, and expects one answer from all of them. The plain tests
 * cover text forms, equality, options without usable terms, refused expressions and a regular
 * expression that runs out of time. The last one turns to the descriptor, which holds such an
 * option next to the other criteria.
 */
#include "core/search/namesearchoption.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <QSet>

#include "core/search/namematcher.h"
#include "core/search/searchdescriptor.h"
#include "support/logcapture.h"

namespace tarnwell {
namespace {

using Opt = NameSearchOption;
constexpr auto And = BooleanOperator::and_;
constexpr auto Or = BooleanOperator::or_;

// The two look alike but differ as QStrings, 4 code units against 5, so rows that pair them pass
// only if matching honours canonical equivalence.
const QString kCafeNfc = QString::fromUtf8("caf\xc3\xa9"); // é precomposed
const QString kCafeNfd = QString::fromUtf8("cafe\xcc\x81"); // e + combining acute

// Lets a table row hold an expression option in one piece. The patterns given must compile; the
// check is an EXPECT because gtest's ASSERT needs a function that returns void.
Opt regex(const char *pattern, uint32_t options = 0)
{
    auto r = SearchRegex::compile(QString::fromUtf8(pattern), options);
    EXPECT_TRUE(r.ok()) << pattern;
    return Opt::matches(r.value());
}

// The label ends up in the generated test name, so it must be unique in the table and use only
// letters, digits or underscores. The locale is last and has a default, so that rows may leave it
// out.
struct TestRow {
    const char *label;
    Opt option;
    bool ignoringCase;
    QString name;
    bool expected;
    const char *locale = "en_US";
};

void PrintTo(const TestRow &row, std::ostream *os) { *os << row.label; }

class NameTestTable : public ::testing::TestWithParam<TestRow> { };

TEST_P(NameTestTable, Test)
{
    const TestRow &row = GetParam();
    EXPECT_EQ(row.option.test(row.name, row.ignoringCase, icu::Locale(row.locale)), row.expected)
        << row.label << " name=" << row.name.toStdString();
    // A prepared matcher and its copies answer the same.
    NameMatcher prepared(row.option, row.ignoringCase, icu::Locale(row.locale));
    // Copied before the first match, so its answer cannot come from anything the original stored
    // while matching.
    NameMatcher copy(prepared);
    EXPECT_EQ(prepared.matches(row.name), row.expected);
    EXPECT_EQ(copy.matches(row.name), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Criteria, NameTestTable,
    ::testing::Values(
        // and / or, empty lists and empty terms
        TestRow { "andAllContained", Opt::contains({ "a", "b" }, And), false, "cab", true },
        TestRow { "andOneMissing", Opt::contains({ "a", "b" }, And), false, "ca", false },
        TestRow { "orOneSuffices", Opt::contains({ "x", "b" }, Or), false, "cab", true },
        TestRow { "orNoneContained", Opt::contains({ "x", "y" }, Or), false, "cab", false },
        TestRow { "andNoTerms", Opt::contains({}, And), false, "anything", true },
        TestRow { "orNoTerms", Opt::contains({}, Or), false, "anything", false },
        TestRow { "startsNoTerms", Opt::startsWith({}), false, "anything", false },
        TestRow {
            "orEmptyTermMatchesNothing", Opt::contains({ "zz", "" }, Or), true, "report", false },
        TestRow { "andEmptyTermIgnored", Opt::contains({ "rep", "" }, And), true, "report", true },
        TestRow { "startsEmptyTerm", Opt::startsWith({ "" }), true, "report", false },
        TestRow { "endsTrailingNewline", Opt::endsWith({ ".txt", "" }), true, "report.pdf", false },
        TestRow { "isEmptyTerm", Opt::is({ "" }), false, "x", false },
        // case rules
        TestRow { "startsIgnoringCase", Opt::startsWith({ "REP" }), true, "report.txt", true },
        TestRow { "startsRespectingCase", Opt::startsWith({ "REP" }), false, "report.txt", false },
        TestRow { "endsIgnoringCase", Opt::endsWith({ ".TXT" }), true, "notes.txt", true },
        TestRow { "endsRespectingCase", Opt::endsWith({ ".TXT" }), false, "notes.txt", false },
        TestRow { "containsRespectingCase", Opt::contains({ "Read" }), false, "readme", false },
        TestRow { "containsIgnoringCase", Opt::contains({ "Read" }), true, "readme", true },
        TestRow { "isOneOfTerms", Opt::is({ "Read Me", "x" }), false, "x", true },
        TestRow { "isIgnoringCase", Opt::is({ "Read Me", "x" }), true, "read me", true },
        TestRow { "isRespectingCase", Opt::is({ "Read Me", "x" }), false, "read me", false },
        TestRow { "containsFoldsSharpS",
            Opt::contains({ QString::fromUtf8("stra\xc3\x9f"
                                              "e") }),
            true, "STRASSE.txt", true },
        TestRow { "containsNonAsciiIgnoringCase",
            Opt::contains({ QString::fromUtf8("\xc3\x89T\xc3\x89") }), true,
            QString::fromUtf8("l'\xc3\xa9t\xc3\xa9"), true },
        // canonical equivalence, both directions, every option
        TestRow {
            "containsNfcTermNfdName", Opt::contains({ kCafeNfc }), false, kCafeNfd + ".txt", true },
        TestRow { "containsNfdTermNfcName", Opt::contains({ kCafeNfd }), true,
            "LE " + kCafeNfc.toUpper(), true },
        TestRow {
            "startsNfcTermNfdName", Opt::startsWith({ kCafeNfc }), false, kCafeNfd + "s", true },
        TestRow { "startsNfdTermNfcNameIgnoringCase", Opt::startsWith({ kCafeNfd.toUpper() }), true,
            kCafeNfc + "s", true },
        TestRow { "endsNfcTermNfdName", Opt::endsWith({ QString::fromUtf8("\xc3\xa9") }), false,
            kCafeNfd, true },
        TestRow { "endsNfdTermNfcNameIgnoringCase",
            Opt::endsWith({ QString::fromUtf8("E\xcc\x81") }), true, kCafeNfc, true },
        TestRow { "isNfcTermNfdName", Opt::is({ kCafeNfc }), false, kCafeNfd, true },
        TestRow {
            "isNfdTermNfcNameIgnoringCase", Opt::is({ kCafeNfd }), true, kCafeNfc.toUpper(), true },
        TestRow { "matchesNfcPatternNfdName", regex("^caf\xc3\xa9$"), false, kCafeNfd, true },
        TestRow { "matchesNfdPatternNfcName", regex("^cafe\xcc\x81$"), false, kCafeNfc, true },
        TestRow { "lengthNfdName", Opt::length(4), false, kCafeNfd, true },
        TestRow { "lengthNfdNameTooShort", Opt::length(5), false, kCafeNfd, false },
        // lengths in user-perceived characters
        TestRow { "lengthAscii", Opt::length(3), false, "abc", true },
        TestRow {
            "lengthAccented", Opt::length(3), false, QString::fromUtf8("\xc3\xa9t\xc3\xa9"), true },
        TestRow { "lengthTooShort", Opt::length(3), false, "ab", false },
        TestRow { "lengthEmojiFamilyIsOne", Opt::length(2), false,
            QString::fromUtf8(
                "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"),
            false },
        TestRow { "lengthCrLfIsOne", Opt::length(4), false, "a\r\nb", false },
        // expressions carry their own case option
        TestRow { "matchesCaseInsensitiveOption", regex("^read", SearchRegex::caseInsensitive),
            false, "README", true },
        TestRow { "matchesIgnoringCaseArgumentIgnored", regex("^read"), true, "README", false },
        TestRow { "matchesAnywhere", regex("me$"), false, "README.me", true },
        TestRow { "matchesLiteralOption", regex("a.b", SearchRegex::ignoreMetacharacters), false,
            "axb", false },
        // Turkish and Azeri rules come from the locale
        TestRow { "turkishDotlessI", Opt::contains({ QString::fromUtf8("\xc4\xb1") }), true,
            "KIRMIZI", true, "tr_TR" },
        TestRow { "englishDotlessI", Opt::contains({ QString::fromUtf8("\xc4\xb1") }), true,
            "KIRMIZI", false, "en_US" },
        TestRow {
            "turkishCapitalIIsNotI", Opt::startsWith({ "i" }), true, "Izmir", false, "tr_TR" },
        TestRow { "turkishDottedCapital", Opt::is({ "istanbul" }), true,
            QString::fromUtf8("\xc4\xb0STANBUL"), true, "tr_TR" },
        TestRow { "englishDottedCapital", Opt::is({ "istanbul" }), true,
            QString::fromUtf8("\xc4\xb0STANBUL"), false, "en_US" },
        TestRow { "azeriDotlessI", Opt::endsWith({ QString::fromUtf8("\xc4\xb1") }), true, "ALI",
            true, "az_AZ" }),
    [](const auto &info) { return std::string(info.param.label); });

// Terms are joined with a newline in the order given, so { "x", "y" } becomes "x\ny". For an
// expression only the pattern appears: the caseInsensitive option in the fifth row leaves no
// trace.
TEST(NameSearchOptionTest, CaseNamesAndValueStrings)
{
    struct Row {
        Opt option;
        const char *caseName;
        const char *valueString;
    } rows[] = {
        { Opt::contains({ "a", "b" }, Or), "contains", "a\nb" },
        { Opt::startsWith({ "x" }), "startsWith", "x" },
        { Opt::endsWith({ "x", "y" }), "endsWith", "x\ny" },
        { Opt::is({ "Read Me" }), "is", "Read Me" },
        { regex("^r.*d$", SearchRegex::caseInsensitive), "matches", "^r.*d$" },
        { Opt::length(12), "length", "12" },
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.option.caseName(), QLatin1String(r.caseName));
        EXPECT_EQ(r.option.valueString(), QString::fromUtf8(r.valueString));
    }
}

// Equality takes in the kind of option, the operator, the order of the terms and, for an
// expression, its options as well as its pattern. So is({ "a", "b" }) and is({ "b", "a" }) are
// unequal although they accept the same names.
TEST(NameSearchOptionTest, EqualOptionsHashAlike)
{
    struct Row {
        Opt a;
        Opt b;
        bool equal;
    } rows[] = {
        { Opt::contains({ "a", "b" }, And), Opt::contains({ "a", "b" }, And), true },
        { Opt::contains({ "a", "b" }, And), Opt::contains({ "a", "b" }, Or), false },
        { Opt::contains({ "a" }), Opt::startsWith({ "a" }), false },
        { Opt::is({ "a", "b" }), Opt::is({ "b", "a" }), false },
        { Opt::endsWith({ "a" }), Opt::endsWith({ "a" }), true },
        { regex("^x", SearchRegex::caseInsensitive), regex("^x", SearchRegex::caseInsensitive),
            true },
        { regex("^x", SearchRegex::caseInsensitive), regex("^x"), false },
        { regex("^x"), regex("^y"), false },
        { Opt::length(3), Opt::length(3), true },
        { Opt::length(3), Opt::length(4), false },
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.a == r.b, r.equal)
            << r.a.caseName().toStdString() << " " << r.a.valueString().toStdString();
        // Hashes are compared for equal pairs alone: unequal options may collide, so expecting
        // different hashes could fail by chance.
        if (r.equal) {
            EXPECT_EQ(qHash(r.a), qHash(r.b));
        }
    }
    // The third entry repeats the first and the second differs only in its operator, so two
    // elements remain.
    QSet<Opt> set { Opt::contains({ "a" }, And), Opt::contains({ "a" }, Or),
        Opt::contains({ "a" }, And) };
    EXPECT_EQ(set.size(), 2);
}

// One non-empty term is enough for hasTerms(), as in { "", "x" }, and an empty list counts the
// same as a list of empty strings. A length has something to test even at 0, which is a real value
// and not a sign of being unset.
TEST(NameSearchOptionTest, OnlyEmptyTermsTestNothing)
{
    EXPECT_FALSE(Opt::contains({ "" }, Or).hasTerms());
    EXPECT_FALSE(Opt::startsWith({ "", "" }).hasTerms());
    EXPECT_FALSE(Opt::is({}).hasTerms());
    EXPECT_TRUE(Opt::is({ "", "x" }).hasTerms());
    EXPECT_TRUE(Opt::length(0).hasTerms());
}

TEST(NameSearchOptionTest, BadExpressionsAreRefused)
{
    EXPECT_FALSE(SearchRegex::compile("(unclosed").ok());
    // The pattern "x" is valid by itself, so this refusal comes from the option bit.
    EXPECT_FALSE(SearchRegex::compile("x", 1u << 20).ok());
}

// The nested quantifier can split 40 letters into groups in 2^39 ways, and the closing "!" makes
// each of them fail at the end anchor, so plain backtracking would practically never finish. The
// time limit turns this into an ordinary false.
TEST(NameSearchOptionTest, RunawayExpressionIsNoMatchLoggedOnce)
{
    test::LogCapture log;
    NameMatcher matcher(regex("^(a+)+$"), false);
    NameMatcher copy(matcher);
    const QString name = QString(40, QLatin1Char('a')) + "!";
    EXPECT_FALSE(matcher.matches(name));
    EXPECT_FALSE(copy.matches(name));
    EXPECT_TRUE(matcher.timedOut());
    // The original and the copy both met the runaway name, yet one line is expected, so a copy
    // must not log the time-out again.
    EXPECT_EQ(log.matching("time limit").size(), 1u);
    EXPECT_TRUE(copy.matches(QString("aaa"))); // still usable after a time-out
}

TEST(SearchDescriptorTest, EqualityAndHashing)
{
    SearchDescriptor fresh;
    EXPECT_FALSE(fresh.name || fresh.extension || fresh.invisible || fresh.isPackage || fresh.type);
    EXPECT_FALSE(fresh.includePackageContents);

    SearchDescriptor a;
    a.name = NameCriterion { false, Opt::contains({ "report" }), false };
    a.type = TypeDescriptor::file(FileKind::stationery, true);
    a.invisible = false;
    SearchDescriptor b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Unset and false are different values: false asks for visible items, while nullopt does not
    // ask about visibility.
    b.invisible = std::nullopt;
    EXPECT_NE(a, b);
    // Starts again from a, so that the negation of the type is the sole difference in the next
    // comparison.
    b = a;
    b.type = TypeDescriptor::file(FileKind::stationery, false);
    EXPECT_NE(a, b);
    EXPECT_NE(TypeDescriptor::directory(), TypeDescriptor::file(FileKind::normal));
    EXPECT_EQ(qHash(TypeDescriptor::directory()), qHash(TypeDescriptor::directory()));
}

} // namespace
} // namespace tarnwell
