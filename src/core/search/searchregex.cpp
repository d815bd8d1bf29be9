/*
 * Translates a pattern and its option bits into a compiled ICU expression, or returns an EINVAL
 * error with a text saying why, and hashes the result by its source.
 */
#include "core/search/searchregex.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>

#include <QHashFunctions>

namespace tarnwell {

Result<SearchRegex> SearchRegex::compile(const QString &pattern, uint32_t options)
{
    // A bit outside the known set fails the whole call instead of being dropped silently.
    if ((options & ~kKnownOptions) != 0)
        return Error { EINVAL,
            QStringLiteral("unsupported regular expression options %1").arg(options) };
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
    // One status runs through both ICU steps, so a single check after them catches a failure of
    // either.
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status))
        text = nfc->normalize(text, status);
    if (U_FAILURE(status))
        return Error { EINVAL, QString::fromUtf8(u_errorName(status)) };

    UParseError parseError {};
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(text, flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        return Error { EINVAL,
            QStringLiteral("%1 at offset %2")
                .arg(QString::fromUtf8(u_errorName(status)))
                .arg(parseError.offset) };
    }
    // Keeps the pattern as given, not its NFC form.
    return SearchRegex(pattern, options, std::move(compiled));
}

size_t qHash(const SearchRegex &regex, size_t seed)
{
    // Leaves out the compiled object, so two separate compilations of the same pattern and options
    // hash alike.
    return qHashMulti(seed, regex.pattern(), regex.options());
}

} // namespace tarnwell
