/*
 * Turns a QString pattern into a shared ICU pattern with its group count, or into an Error when
 * ICU refuses it. The separate escaping helper prepares plain text that can then stand inside a
 * pattern.
 */
#include "core/rename/regularexpression.h"

#include <cerrno>

namespace tarnwell {

Result<RegularExpression> RegularExpression::compile(const QString &pattern, bool caseInsensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError {};
    // Borrows the QString's buffer instead of copying it; the explicit length, with `false` for
    // "not NUL-terminated", lets a NUL inside the pattern count as a character.
    const icu::UnicodeString source(
        false, reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()));
    std::shared_ptr<const icu::RegexPattern> compiled(icu::RegexPattern::compile(
        source, caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
    if (U_FAILURE(status)) {
        // ICU counts from 0, the message from 1: offset 4 is shown as character 5.
        return Error { EINVAL,
            QStringLiteral("The regular expression is not valid (%1 at character %2)")
                .arg(QLatin1String(u_errorName(status)))
                .arg(parseError.offset + 1) };
    }
    // The pattern does not tell its group count; a matcher does.
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    if (U_FAILURE(status))
        return Error { ENOMEM, QStringLiteral("The regular expression cannot be used") };
    RegularExpression expression;
    expression.m_groupCount = matcher->groupCount();
    expression.m_compiled = std::move(compiled);
    expression.m_pattern = pattern;
    expression.m_caseInsensitive = caseInsensitive;
    return expression;
}

QString RegularExpression::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool asciiAlnum
            = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        // "a.b" becomes "a\.b"; surrogates are above 0x80 and pass through unescaped.
        if (u < 0x80 && !asciiAlnum)
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace tarnwell
