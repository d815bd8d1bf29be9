#pragma once
// A compiled regular expression for the name criterion: ICU's engine, the pattern text and
// the option bits as the name history stores them. Values compare and hash by pattern text
// and options. The compiled pattern is immutable and shared by copies; matching needs a
// matcher of one's own (see NameMatcher). Any thread.

#include <cstdint>
#include <memory>

#include <QString>

#include "core/util/result.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace tarnwell {

class SearchRegex {
public:
    // The stored option bits.
    enum Option : uint32_t {
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        anchorsMatchLines = 1u << 4,
        useUnixLineSeparators = 1u << 5,
        useUnicodeWordBoundaries = 1u << 6,
    };
    static constexpr uint32_t kKnownOptions = (1u << 7) - 1;

    // Fails with EINVAL and ICU's reason for a pattern that does not compile or for unknown
    // option bits.
    static Result<SearchRegex> compile(const QString &pattern, uint32_t options = 0);

    const QString &pattern() const { return m_pattern; }
    uint32_t options() const { return m_options; }
    const icu::RegexPattern &compiled() const { return *m_compiled; }

    friend bool operator==(const SearchRegex &a, const SearchRegex &b)
    {
        return a.m_pattern == b.m_pattern && a.m_options == b.m_options;
    }

private:
    SearchRegex(
        QString pattern, uint32_t options, std::shared_ptr<const icu::RegexPattern> compiled)
        : m_pattern(std::move(pattern))
        , m_options(options)
        , m_compiled(std::move(compiled))
    { }

    QString m_pattern;
    uint32_t m_options = 0;
    std::shared_ptr<const icu::RegexPattern> m_compiled;
};

size_t qHash(const SearchRegex &regex, size_t seed = 0);

} // namespace tarnwell
