// The renaming rule as a table: one row per behaviour, from a rule's settings and a name to
// the new name or an error.
#include "core/rename/basicrenamingstrategy.h"

#include <cerrno>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QStringList>

// Rows name only the settings they change; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tarnwell {
namespace {

using Mode = ReplacementMode;
using Location = MatchLocation;

QString u8(const char *text) { return QString::fromUtf8(text); }

// Takes the replacement as a QString for text that a C string cannot carry: kNul would end a
// literal at once. For Mode::last, matches are taken from the left without overlap and the last of
// them is replaced, so "aa" to "x" in "aaa" matches at 0 only and gives "xa", not "ax".
NameModification replace(const char *find, const QString &replacement, Mode mode = Mode::all,
    Location location = Location::everywhere)
{
    // The values go in by position, so their order must follow the order of the fields in Replace.
    return modification::Replace { u8(find), replacement, mode, location };
}

// Lets rows write plain literals. Turning the replacement into a QString picks the overload above,
// so this does not call itself.
NameModification replace(const char *find, const char *replacement, Mode mode = Mode::all,
    Location location = Location::everywhere)
{
    return replace(find, u8(replacement), mode, location);
}

// Case is a property of the expression here and does not come from Rule::caseSensitive: "a"
// compiled without regard to case turns "BAnana" into "Bonono" although the rule itself is
// case-sensitive. A template number takes two digits only if that many groups exist: "$10" with
// one group is group 1 followed by 0, so "abc" becomes "ab0c", while with ten groups it is the
// tenth.
NameModification regex(const char *pattern, const char *replacementTemplate, Mode mode = Mode::all,
    bool caseInsensitive = false)
{
    auto expression = RegularExpression::compile(u8(pattern), caseInsensitive);
    // ADD_FAILURE works in a function that returns a value, where ASSERT would not compile.
    if (!expression)
        ADD_FAILURE() << "does not compile: " << pattern;
    // Matches are judged in the whole stem, not in a piece cut out of it. In "ab b" the last match
    // of "\\Bb" is the b after a, since the other b starts a word, so the result is "a# b". An
    // empty match counts too: "a*" in "baa" last matches at the end and gives "baa#".
    return modification::Regex { std::move(*expression), u8(replacementTemplate), mode };
}

// Entries are strings and not single QChars, because one character may take several code units.
QStringList characters(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out << u8(c);
    return out;
}

// The lists pair up by position and the pairs apply one after another: { a, b } to { b, c } first
// turns "aabb" into "bbbb" and then into "cccc". A character without a partner stays: { a, b, c }
// to { x, y } turns "abcabc" into "xycxyc".
NameModification replaceCharacters(
    std::initializer_list<const char *> find, std::initializer_list<const char *> replacement)
{
    return modification::ReplaceCharacters { characters(find), characters(replacement), false };
}

NameModification deleteCharacters(std::initializer_list<const char *> list)
{
    return modification::DeleteCharacters { characters(list) };
}

// The settings of one row. Rows fill it with designated initializers, which must follow the order
// of declaration, so moving a field here breaks the rows that name it. Left as it is, it describes
// a rule that gives names back unchanged.
struct Rule {
    NameModification name = modification::None {};
    std::optional<QString> prefix;
    std::optional<QString> suffix;
    // Keeps the last extension out of the name change and puts the suffix before it:
    // "archive.tar.gz" with "_x" becomes "archive.tar_x.gz". A leading dot starts no extension, so
    // ".profile" with "X" becomes ".profileX", while "notes." has an empty one and "1" gives
    // "notes1.". The case format still reaches the extension: upper turns "a.txt" with the prefix
    // "x_" into "X_A.TXT".
    bool preserveExtensions = true;
    // Governs plain replacement only. Character substitution stays exact with this off: a to x
    // turns "Aa" into "Ax".
    bool caseSensitive = true;
    // Counts characters as a reader sees them, with prefix, suffix and extension included, and
    // cuts only before the extension. With 8, "Photograph.jpeg" spends 5 on ".jpeg" and keeps 3,
    // giving "Pho.jpeg". In "longname.abcdefg" the extension alone takes all 8, so nothing is cut.
    // A flag or a joined emoji counts as one and is not split.
    std::optional<int> maxLength;
    std::optional<CaseFormat> caseFormat;
    // Fixed rather than taken from the machine, because case depends on it: upper turns "istanbul"
    // into "ISTANBUL" here but starts it with U+0130 in tr_TR.
    const char *locale = "en_US";
};

// One line of the table. The label becomes the test's name through rowName, so it has to stay
// unique after that change.
struct Row {
    const char *label;
    Rule rule;
    QString name;
    std::optional<QString> expected; // none: the rule gives an error for this name
};

// Passes on every setting, the empty ones too, so a row depends on the defaults in Rule and not on
// those of BasicRenamingStrategy.
std::unique_ptr<BasicRenamingStrategy> make(const Rule &rule)
{
    auto s = std::make_unique<BasicRenamingStrategy>(QLocale(QString::fromLatin1(rule.locale)));
    s->setName(rule.name);
    s->setPrefix(rule.prefix);
    s->setSuffix(rule.suffix);
    s->setPreserveExtensions(rule.preserveExtensions);
    s->setCaseSensitive(rule.caseSensitive);
    s->setMaxLength(rule.maxLength);
    s->setCaseFormat(rule.caseFormat);
    return s;
}

// GoogleTest finds this through the namespace of Row, so the two must stay together. Without it a
// failure would print the bytes of the struct.
void PrintTo(const Row &row, std::ostream *os) { *os << row.label; }

class RenamingRuleTest : public ::testing::TestWithParam<Row> { };

TEST_P(RenamingRuleTest, Apply)
{
    const Row &row = GetParam();
    const auto rule = make(row.rule);
    const Result<QString> result = rule->apply(row.name);
    if (row.expected) {
        // Fatal, because the next line reads the value, which a failed result does not have.
        ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
        EXPECT_EQ(*result, *row.expected) << "name " << row.name.toStdString();
        // A rule keeps no state: the same name gives the same answer again.
        const Result<QString> again = rule->apply(row.name);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*again, *row.expected);
    } else {
        // The streamed text is evaluated only when the assertion fails, and then the result does
        // hold a name.
        ASSERT_FALSE(result.ok()) << "gave " << result->toStdString();
        // Rows ask only that an error says something; particular codes are checked in the tests
        // below the table.
        EXPECT_FALSE(result.error().message.isEmpty());
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and no two alike.
// Other characters become underscores, so labels that differ only in those would clash: "a-b" and
// "a.b" both give "a_b".
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string out;
    for (const char *p = info.param.label; *p; ++p)
        out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

// These constants stand above kRows because objects in one file are initialised in the order of
// their definition, and the rows copy them.
const QString kLong = QString(300, QLatin1Char('x'));
// Built from a QChar to get a string of length 1. Decoded from a C string it would be empty, and
// the row would test removing the hyphen instead of putting a NUL in its place.
const QString kNul = QString(QChar(0));
// The limit on a name is 255 bytes of UTF-8, not characters. With the name "a", this and "ab" make
// 1 + 252 + 2 = 255, which passes; "abc" makes 256, which is refused.
const QString kEmoji63 = u8("\U0001F600").repeated(63); // 252 bytes in UTF-8

const Row kRows[] = {
    // The defaults give every name back.
    { "defaults_README", {}, u8("README"), u8("README") },
    { "defaults_dot_profile", {}, u8(".profile"), u8(".profile") },
    { "defaults_notes_dot", {}, u8("notes."), u8("notes.") },
    { "defaults_photo_jpeg", {}, u8("photo.jpeg"), u8("photo.jpeg") },

    // Extension split.
    { "suffix_without_extension", { .suffix = u8("-1") }, u8("README"), u8("README-1") },
    { "suffix_dot_profile_has_no_extension", { .suffix = u8("X") }, u8(".profile"),
        u8(".profileX") },
    { "suffix_before_last_extension", { .suffix = u8("_x") }, u8("archive.tar.gz"),
        u8("archive.tar_x.gz") },
    { "suffix_before_empty_extension", { .suffix = u8("1") }, u8("notes."), u8("notes1.") },
    { "extension_changed_when_not_preserved",
        { .name = replace("txt", "md"), .preserveExtensions = false }, u8("a.txt"), u8("a.md") },
    { "extension_kept_out_of_the_change", { .name = replace("txt", "md") }, u8("a.txt"),
        u8("a.txt") },

    // Plain replace: modes, locations, case.
    { "replace_all", { .name = replace("a", "o") }, u8("Banana.txt"), u8("Bonono.txt") },
    { "replace_first", { .name = replace("a", "o", Mode::first) }, u8("Banana.txt"),
        u8("Bonana.txt") },
    { "replace_last", { .name = replace("a", "o", Mode::last) }, u8("Banana.txt"),
        u8("Banano.txt") },
    { "replace_case_insensitive_first",
        { .name = replace("b", "o", Mode::first), .caseSensitive = false }, u8("Banana.txt"),
        u8("oanana.txt") },
    { "replace_case_sensitive_misses_other_case", { .name = replace("b", "o") }, u8("Banana"),
        u8("Banana") },
    { "replace_last_of_overlapping_takes_leftmost_matches",
        { .name = replace("aa", "x", Mode::last) }, u8("aaa"), u8("xa") },
    { "location_beginning", { .name = replace("ab", "x", Mode::all, Location::beginning) },
        u8("ab ab"), u8("x ab") },
    { "location_end", { .name = replace("ab", "x", Mode::all, Location::end) }, u8("ab ab"),
        u8("ab x") },
    { "location_everywhere", { .name = replace("ab", "x") }, u8("ab ab"), u8("x x") },
    { "location_end_before_a_final_line_break",
        { .name = replace("ab", "x", Mode::all, Location::end) }, u8("ab\n"), u8("x\n") },
    { "location_beginning_case_insensitive",
        { .name = replace("AB", "x", Mode::all, Location::beginning), .caseSensitive = false },
        u8("ab ab"), u8("x ab") },
    { "find_text_special_characters_are_literal", { .name = replace(" (1)", "") },
        u8("Report (1).pdf"), u8("Report.pdf") },
    { "find_text_with_backslash_E", { .name = replace("\\E.*", "-"), .preserveExtensions = false },
        u8("a\\E.*b"), u8("a-b") },
    { "find_text_with_backslash_E_case_insensitive",
        { .name = replace("\\E.*", "-"), .preserveExtensions = false, .caseSensitive = false },
        u8("a\\e.*b"), u8("a-b") },
    { "find_text_special_characters_case_insensitive",
        { .name = replace("[X]+", "y"), .caseSensitive = false }, u8("a[x]+b"), u8("ayb") },
    // Decomposed and precomposed text are one: a name from a Mac is decomposed.
    { "replace_nfc_find_in_nfd_name", { .name = replace("\u00e9", "e") }, u8("cafe\u0301 menu.txt"),
        u8("cafe menu.txt") },
    { "replace_nfd_find_in_nfc_name", { .name = replace("e\u0301", "e") }, u8("caf\u00e9 nfc.txt"),
        u8("cafe nfc.txt") },
    { "replace_keeps_the_rest_of_an_nfd_name_as_it_was",
        { .name = replace("\u00e9", "e", Mode::first) }, u8("e\u0301te\u0301"), u8("ete\u0301") },
    { "replace_nfd_name_without_a_match_keeps_it",
        { .name = replace("x", "y"), .suffix = u8("-s") }, u8("e\u0301te\u0301"),
        u8("e\u0301te\u0301-s") },
    { "replace_base_letter_leaves_an_accented_character_whole", { .name = replace("e", "x") },
        u8("cafe\u0301"), u8("cafe\u0301") },
    { "replace_nfc_find_in_nfd_name_case_insensitive",
        { .name = replace("\u00c9", "E"), .caseSensitive = false }, u8("cafe\u0301"), u8("cafE") },
    { "replace_nfc_find_at_the_end_of_an_nfd_name",
        { .name = replace("\u00e9", "e", Mode::all, Location::end) }, u8("e\u0301te\u0301"),
        u8("e\u0301te") },
    { "replace_inside_a_character_with_two_marks", { .name = replace("\u00e9", "e") },
        u8("e\u0301\u0301"), u8("e\u0301") },
    { "replacement_dollar_is_literal", { .name = replace("X", "$5") }, u8("Price X"),
        u8("Price $5") },
    { "replacement_backslash_is_literal", { .name = replace("X", "a\\1") }, u8("X"), u8("a\\1") },
    { "first_without_match_keeps_stem",
        { .name = replace("zz", "y", Mode::first), .prefix = u8("p-"), .suffix = u8("-s") },
        u8("a.txt"), u8("p-a-s.txt") },
    { "last_without_match_keeps_stem",
        { .name = replace("zz", "y", Mode::last), .prefix = u8("p-"), .suffix = u8("-s") },
        u8("a.txt"), u8("p-a-s.txt") },
    { "regex_last_without_match_keeps_stem",
        { .name = regex("[0-9]+", "#", Mode::last), .suffix = u8("-s") }, u8("a.txt"),
        u8("a-s.txt") },

    // Expression templates.
    { "template_whole_match", { .name = regex("[0-9]+", "<$0>") }, u8("a12b"), u8("a<12>b") },
    { "template_groups", { .name = regex("([a-z]+)_([0-9]+)", "$2-$1") },
        u8("photo_123_draft.jpeg"), u8("123-photo_draft.jpeg") },
    { "template_dollar_10_with_one_group", { .name = regex("(b)", "$10") }, u8("abc"), u8("ab0c") },
    { "template_dollar_10_with_ten_groups",
        { .name = regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "$10$1") }, u8("abcdefghij"), u8("ja") },
    { "template_group_beyond_count", { .name = regex("(b)", "[$2]") }, u8("abc"), u8("a[]c") },
    { "template_group_not_taking_part", { .name = regex("(x)?b", "[$1]") }, u8("abc"), u8("a[]c") },
    { "template_escaped_dollar", { .name = regex("(b)", "\\$1") }, u8("abc"), u8("a$1c") },
    { "template_escaped_backslash", { .name = regex("(b)", "\\\\$1") }, u8("abc"), u8("a\\bc") },
    { "template_trailing_backslash_dropped", { .name = regex("(b)", "x\\") }, u8("abc"),
        u8("axc") },
    { "template_dollar_without_digit", { .name = regex("(b)", "$x") }, u8("abc"), u8("a$xc") },
    { "template_in_first_mode", { .name = regex("([0-9])", "<$1>", Mode::first) }, u8("a1b2"),
        u8("a<1>b2") },
    { "template_in_last_mode", { .name = regex("([0-9])", "<$1>", Mode::last) }, u8("a1b2"),
        u8("a1b<2>") },
    { "expression_case_is_its_own", { .name = regex("a", "o", Mode::all, true) }, u8("BAnana"),
        u8("Bonono") },
    { "expression_first_may_match_empty", { .name = regex("a*", "#", Mode::first) }, u8("aab"),
        u8("#b") },
    { "expression_first_empty_match_inserts_once", { .name = regex("[0-9]*", "#", Mode::first) },
        u8("x12"), u8("#x12") },
    { "expression_last_empty_match_at_end", { .name = regex("a*", "#", Mode::last) }, u8("baa"),
        u8("baa#") },
    { "expression_first_word_boundary_keeps_context", { .name = regex("\\bb", "#", Mode::first) },
        u8("ab b"), u8("ab #") },
    { "expression_last_judges_boundaries_in_the_whole_stem",
        { .name = regex("\\Bb", "#", Mode::last) }, u8("ab b"), u8("a# b") },
    { "expression_all_with_empty_matches", { .name = regex("x*", "-") }, u8("ab"), u8("-a-b-") },

    // Character substitution and removal.
    { "replace_characters_chain", { .name = replaceCharacters({ "a", "b" }, { "b", "c" }) },
        u8("aabb"), u8("cccc") },
    { "replace_characters_shorter_list",
        { .name = replaceCharacters({ "a", "b", "c" }, { "x", "y" }) }, u8("abcabc"),
        u8("xycxyc") },
    { "replace_characters_is_case_exact",
        { .name = replaceCharacters({ "a" }, { "x" }), .caseSensitive = false }, u8("Aa"),
        u8("Ax") },
    { "replace_characters_nfc_in_nfd_name", { .name = replaceCharacters({ "\u00e9" }, { "e" }) },
        u8("cafe\u0301.txt"), u8("cafe.txt") },
    { "replace_characters_base_letter_is_not_accented_letter",
        { .name = replaceCharacters({ "e" }, { "x" }) }, u8("cafe\u0301e"), u8("cafe\u0301x") },
    { "delete_characters", { .name = deleteCharacters({ " ", "-" }) }, u8("my-file name.txt"),
        u8("myfilename.txt") },
    { "delete_nfc_character_from_nfd_name", { .name = deleteCharacters({ "\u00e9" }) },
        u8("cafe\u0301s.txt"), u8("cafs.txt") },

    // Length, in characters.
    { "max_length_keeps_extension", { .maxLength = 8 }, u8("Photograph.jpeg"), u8("Pho.jpeg") },
    { "max_length_not_cut_when_extension_too_long", { .maxLength = 8 }, u8("longname.abcdefg"),
        u8("longname.abcdefg") },
    { "max_length_without_extension", { .preserveExtensions = false, .maxLength = 8 },
        u8("Photograph.jpeg"), u8("Photogra") },
    { "max_length_counts_prefix_and_suffix",
        { .prefix = u8("pre_"), .suffix = u8("_suf"), .maxLength = 10 }, u8("name.txt"),
        u8("pre_na.txt") },
    { "max_length_counts_extension_characters", { .maxLength = 4 }, u8("abcdef.e\u0301"),
        u8("ab.e\u0301") },
    { "max_length_keeps_nfd_letter_whole", { .preserveExtensions = false, .maxLength = 4 },
        u8("cafe\u0301s"), u8("cafe\u0301") },
    { "max_length_keeps_zwj_emoji_whole", { .preserveExtensions = false, .maxLength = 1 },
        u8("\U0001F469\u200D\U0001F469\u200D\U0001F467ab"),
        u8("\U0001F469\u200D\U0001F469\u200D\U0001F467") },
    { "max_length_keeps_flag_whole", { .preserveExtensions = false, .maxLength = 1 },
        u8("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), u8("\U0001F1E9\U0001F1EA") },
    { "max_length_shorter_name_stays", { .maxLength = 20 }, u8("short.txt"), u8("short.txt") },

    // Case, in the rule's locale.
    { "upper_with_prefix_and_extension", { .prefix = u8("x_"), .caseFormat = CaseFormat::upper },
        u8("a.txt"), u8("X_A.TXT") },
    { "lower", { .caseFormat = CaseFormat::lower }, u8("MiXeD.JPG"), u8("mixed.jpg") },
    { "title_words", { .caseFormat = CaseFormat::title }, u8("hello WORLD.TXT"),
        u8("Hello World.txt") },
    { "turkish_upper_dotted_i", { .caseFormat = CaseFormat::upper, .locale = "tr_TR" },
        u8("istanbul"), u8("\u0130STANBUL") },
    { "turkish_lower_dotless_i", { .caseFormat = CaseFormat::lower, .locale = "tr_TR" }, u8("ILIK"),
        u8("\u0131l\u0131k") },
    { "english_upper_i", { .caseFormat = CaseFormat::upper }, u8("istanbul"), u8("ISTANBUL") },
    { "dutch_title_ij", { .caseFormat = CaseFormat::title, .locale = "nl_NL" }, u8("ijssel ijs"),
        u8("IJssel IJs") },
    { "german_upper_sharp_s", { .caseFormat = CaseFormat::upper, .locale = "de_DE" },
        u8("stra\u00dfe"), u8("STRASSE") },
    { "greek_lower_final_sigma", { .caseFormat = CaseFormat::lower, .locale = "el_GR" },
        u8("\u039f\u0394\u039f\u03a3 \u039f\u0394\u039f\u03a3"),
        u8("\u03bf\u03b4\u03bf\u03c2 \u03bf\u03b4\u03bf\u03c2") },
    { "greek_upper_drops_accents", { .caseFormat = CaseFormat::upper, .locale = "el_GR" },
        u8("\u03cc\u03b4\u03bf\u03c2"), u8("\u039f\u0394\u039f\u03a3") },

    // Results that cannot name an item.
    { "refused_empty", { .name = replace("abc", ""), .preserveExtensions = false }, u8("abc"),
        std::nullopt },
    { "refused_empty_by_length", { .preserveExtensions = false, .maxLength = 0 }, u8("abc"),
        std::nullopt },
    { "refused_dot", { .name = replace("x", ".") }, u8("x"), std::nullopt },
    { "refused_dot_dot", { .name = replace("x", "..") }, u8("x"), std::nullopt },
    { "refused_slash", { .name = replace("-", "/") }, u8("a-b.txt"), std::nullopt },
    { "refused_nul", { .name = replace("-", kNul) }, u8("a-b.txt"), std::nullopt },
    { "refused_too_long", { .suffix = kLong }, u8("a.txt"), std::nullopt },
    { "accepted_255_bytes", { .suffix = QString(254, QLatin1Char('x')) }, u8("a"),
        u8("a") + QString(254, QLatin1Char('x')) },
    { "refused_256_bytes_of_two_byte_letters", { .suffix = QString(127, QChar(0xe9)) },
        u8("\u00e9a"), std::nullopt },
    { "accepted_255_bytes_with_four_byte_emoji", { .suffix = kEmoji63 + u8("ab") }, u8("a"),
        u8("a") + kEmoji63 + u8("ab") },
    { "refused_256_bytes_with_four_byte_emoji", { .suffix = kEmoji63 + u8("abc") }, u8("a"),
        std::nullopt },
    { "accepted_255_bytes_with_two_byte_letters", { .suffix = QString(127, QChar(0xe9)) }, u8("a"),
        u8("a") + QString(127, QChar(0xe9)) },
};

// Uses rowName, so a failing row shows by its label and not by its index.
INSTANTIATE_TEST_SUITE_P(Table, RenamingRuleTest, ::testing::ValuesIn(kRows), rowName);

TEST(RenamingRuleTest, RunawayExpressionIsAnErrorForThatName)
{
    BasicRenamingStrategy rule;
    // The anchor fails at the closing b, and the nested repeats then offer a number of ways to
    // split the 40 letters that grows exponentially.
    rule.setName(regex("(a+)+$", "x"));
    const Result<QString> result = rule.apply(QString(40, QLatin1Char('a')) + u8("b"));
    ASSERT_FALSE(result.ok());
    // Giving up must differ from finding no match, which would return the name unchanged as a
    // success.
    EXPECT_EQ(result.error().code, ETIMEDOUT);
    // The rule still works for the next name.
    const Result<QString> next = rule.apply(u8("aa"));
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(*next, u8("x"));
}

// Compiling comes before a rule is made, so a bad pattern is reported here, with no name involved.
TEST(RenamingRuleTest, ExpressionThatDoesNotCompileIsAnError)
{
    const auto expression = RegularExpression::compile(u8("(a"));
    ASSERT_FALSE(expression.ok());
    EXPECT_EQ(expression.error().code, EINVAL);
}

// Changes one object between calls, so anything it built for its former settings would show up as
// a wrong name.
TEST(RenamingRuleTest, ChangingTheFindTextRebuildsTheRule)
{
    BasicRenamingStrategy rule;
    rule.setName(replace("a", "o"));
    EXPECT_EQ(*rule.apply(u8("Aa")), u8("Ao"));
    // Only the flag changes, not the find text: "Aa" gave "Ao" and must now give "oo".
    rule.setCaseSensitive(false);
    EXPECT_EQ(*rule.apply(u8("Aa")), u8("oo"));
    rule.setName(regex("([0-9])", "<$1>"));
    EXPECT_EQ(*rule.apply(u8("a1")), u8("a<1>"));
}

// Four threads use one rule without a lock. Each works on its own numbers, so a match that leaked
// from another thread would give a name that differs from the expected one.
TEST(RenamingRuleTest, ThreadsApplyingOneRuleDoNotShareMatchState)
{
    BasicRenamingStrategy rule;
    rule.setName(regex("([a-z]+)_([0-9]+)", "$2-$1"));
    // Well above the longest result, so no name is cut.
    rule.setMaxLength(40);
    std::vector<std::thread> threads;
    // Has its full size before the threads start, and each thread writes only its own element, so
    // it needs no lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the two references stay
        // valid because the threads are joined before the test ends.
        threads.emplace_back([&rule, &wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                // Gives each thread a range of its own: 0 to 1999 for the first, 100000 to 101999
                // for the second.
                const QString n = QString::number(t * 100000 + i);
                const Result<QString> r = rule.apply(u8("photo_") + n + u8("_x\u00e9.jpg"));
                if (!r.ok() || *r != n + u8("-photo_x\u00e9.jpg"))
                    ++wrong[size_t(t)];
            }
        });
    }
    // The counts may be read only after every join; destroying a thread not yet joined would also
    // end the process.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Calls changeCase directly, without a rule, so a failure here points at the case change and not
// at the steps around it.
TEST(CaseFormatTest, ChangeCaseUsesTheGivenLocale)
{
    EXPECT_EQ(
        changeCase(u8("i"), CaseFormat::upper, QLocale(QStringLiteral("tr_TR"))), u8("\u0130"));
    EXPECT_EQ(changeCase(u8("i"), CaseFormat::upper, QLocale(QStringLiteral("en_US"))), u8("I"));
    EXPECT_EQ(changeCase(u8("ab cd"), CaseFormat::title, QLocale::c()), u8("Ab Cd"));
}

} // namespace
} // namespace tarnwell
