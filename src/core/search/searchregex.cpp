/*
 * Turns a pattern and its stored option bits into an immutable ICU pattern, or into an error
 * worded for the user. Control runs through compile in one direction: check the bits, translate
 * them to ICU's flags, normalise the text, compile, and wrap the result, with an early return at
 * each step that can fail. The error text is built from ICU's status code and the position it
 * reports in the normalised text.
 */
#include "core/search/searchregex.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>

#include <QHashFunctions>

#include "core/text/localized.h"

namespace tarnwell {

namespace {

// What ICU found wrong with a pattern, as the user reads it.
QString compileErrorText(UErrorCode status, const UParseError &where, int32_t length)
{
    // QT_TRANSLATE_NOOP marks a literal for extraction and yields it untranslated, so `what` holds
    // the lookup key until localized() is called after the switch.
    const char *what = nullptr;
    switch (status) {
    case U_REGEX_RULE_SYNTAX:
        what = QT_TRANSLATE_NOOP("Localizable", "Syntax error");
        break;
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        what = QT_TRANSLATE_NOOP("Localizable", "Unknown backslash escape");
        break;
    case U_REGEX_PROPERTY_SYNTAX:
        what = QT_TRANSLATE_NOOP("Localizable", "Unknown Unicode property");
        break;
    case U_REGEX_UNIMPLEMENTED:
        what = QT_TRANSLATE_NOOP("Localizable", "Unsupported construct");
        break;
    case U_REGEX_MISMATCHED_PAREN:
        what = QT_TRANSLATE_NOOP("Localizable", "Unbalanced parentheses");
        break;
    case U_REGEX_NUMBER_TOO_BIG:
        what = QT_TRANSLATE_NOOP("Localizable", "Number too large");
        break;
    case U_REGEX_BAD_INTERVAL:
        what = QT_TRANSLATE_NOOP("Localizable", "Malformed {min,max} repetition");
        break;
    case U_REGEX_MAX_LT_MIN:
        what = QT_TRANSLATE_NOOP("Localizable", "In {min,max}, max is less than min");
        break;
    case U_REGEX_INVALID_BACK_REF:
        what = QT_TRANSLATE_NOOP("Localizable", "Reference to a group that does not exist");
        break;
    case U_REGEX_INVALID_FLAG:
        what = QT_TRANSLATE_NOOP("Localizable", "Unknown match flag");
        break;
    case U_REGEX_LOOK_BEHIND_LIMIT:
        what = QT_TRANSLATE_NOOP("Localizable", "Look-behind without a bounded length");
        break;
    case U_REGEX_MISSING_CLOSE_BRACKET:
        what = QT_TRANSLATE_NOOP("Localizable", "Missing ] after a set of characters");
        break;
    case U_REGEX_INVALID_RANGE:
        what = QT_TRANSLATE_NOOP("Localizable", "Character range out of order");
        break;
    case U_REGEX_PATTERN_TOO_BIG:
        what = QT_TRANSLATE_NOOP("Localizable", "Pattern too large");
        break;
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
        what = QT_TRANSLATE_NOOP("Localizable", "Invalid group name");
        break;
    default:
        // A status without its own wording returns here as ICU's symbolic name, with neither
        // translation nor position.
        return QString::fromUtf8(u_errorName(status));
    }
    QString text = localized(what);
    // ICU counts from 0 and the user from 1: with a length of 9, offset 4 reads "at character 5"
    // and offset 9 reads "at the end". A negative offset adds no position.
    if (where.offset >= length)
        text += QLatin1Char(' ') + localized(QT_TRANSLATE_NOOP("Localizable", "at the end"));
    else if (where.offset >= 0)
        text += QLatin1Char(' ')
            + localized(QT_TRANSLATE_NOOP("Localizable", "at character %1")).arg(where.offset + 1);
    return text;
}

} // namespace

Result<SearchRegex> SearchRegex::compile(const QString &pattern, uint32_t options)
{
    // The known bits make up 127, so 128 is refused. Dropping it silently would leave options()
    // reporting something the compiled pattern does not do.
    if ((options & ~kKnownOptions) != 0)
        return Error { EINVAL,
            QStringLiteral("unsupported regular expression options %1").arg(options) };
    // The stored bits are numbered differently from ICU's flags, so they can't be passed through:
    // stored 8 is dotMatchesLineSeparators, while 8 in ICU is UREGEX_MULTILINE.
    uint32_t flags = 0;
    if (options & caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & allowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & ignoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & dotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & anchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & useUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options & useUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;

    // Names are matched in NFC, so literal text in the pattern is put in NFC too.
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text(
        reinterpret_cast<const char16_t *>(pattern.utf16()), static_cast<int32_t>(pattern.size()));
    // ICU owns this shared instance, so it must not be deleted. It is used only after the status
    // check, because it can't be relied on after a failure.
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status))
        text = nfc->normalize(text, status);
    if (U_FAILURE(status))
        return Error { EINVAL, QString::fromUtf8(u_errorName(status)) };

    UParseError parseError {};
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(text, flags, parseError, status));
    // The length passed on is that of the normalised text, since that is what ICU parsed.
    if (U_FAILURE(status) || !compiled)
        return Error { EINVAL, compileErrorText(status, parseError, text.length()) };
    // The value keeps the pattern as typed, not its NFC form, so precomposed and decomposed
    // spellings of one pattern compare unequal.
    return SearchRegex(pattern, options, std::move(compiled));
}

// Hashes the same two fields that operator== compares; the two must change together, or equal
// values could hash differently.
size_t qHash(const SearchRegex &regex, size_t seed)
{
    return qHashMulti(seed, regex.pattern(), regex.options());
}

} // namespace tarnwell
