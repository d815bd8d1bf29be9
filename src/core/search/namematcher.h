#pragma once
// A name option prepared for many names: the terms put in NFC and folded or lower-cased
// once, the expression's matcher made once. Names arrive as UTF-8 bytes and are normalised
// once each. Ignoring case, "contains" compares full case foldings and the other term
// tests compare lower-cased texts, both by the locale's rules; respecting case, NFC texts
// are compared as they are.
//
// One instance per thread: copies share the prepared terms and get their own matcher and
// scratch space. An expression match that runs past ICU's time limit counts as no match and
// is logged once for the option and all its copies.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/locid.h>

#include <QByteArrayView>
#include <QString>

#include "core/search/namesearchoption.h"

U_NAMESPACE_BEGIN
class BreakIterator;
class RegexMatcher;
U_NAMESPACE_END

namespace tarnwell {

class NameMatcher {
public:
    // ICU steps (each of the order of a millisecond) one name may take in an expression.
    static constexpr int kRegexTimeLimit = 50;

    NameMatcher(const NameSearchOption &option, bool ignoringCase,
        const icu::Locale &locale = icu::Locale::getDefault());
    NameMatcher(const NameMatcher &other);
    NameMatcher &operator=(const NameMatcher &) = delete;
    ~NameMatcher();

    // A name that is not UTF-8 is matched as the UI shows it, decoded with U+FFFD.
    bool matches(std::string_view utf8);
    bool matches(const QString &name);
    bool timedOut() const { return m_shared->timedOut.load(); }

private:
    struct Shared {
        int kind = 0; // NameSearchOption::index()
        bool orJoin = false;
        bool ignoringCase = false;
        bool turkic = false;
        icu::Locale locale;
        std::vector<std::string> terms; // non-empty, prepared as names are
        uint64_t length = 0;
        std::unique_ptr<SearchRegex> regex;
        std::atomic<bool> timedOut { false };
    };

    // The regex matcher and break iterator each instance needs for itself.
    void makeOwnParts();
    // The name in the form the terms were prepared in.
    std::string_view prepare(std::string_view utf8);
    bool regexMatches(std::string_view nfcName);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<icu::RegexMatcher> m_regex;
    std::unique_ptr<icu::BreakIterator> m_characters;
    std::string m_scratch;
    std::string m_decoded;
};

} // namespace tarnwell
