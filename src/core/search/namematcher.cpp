/*
 * Brings each name into the same form as the search terms and then compares the two as bytes. The
 * constructor stores the settings, prepares the terms by them and builds the instance's own regex
 * matcher or break iterator. After that the shared block is only read, apart from the atomic
 * time-out flag. matches() passes the name through prepare(), which writes to scratch strings of
 * the instance, so one instance must not serve two threads at once; another thread takes a copy.
 */
#include "core/search/namematcher.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>

#include "core/search/searchtext.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// These values must equal NameSearchOption::index(), which is the order of its variant. The order
// counts here too: prepare() takes everything from kMatches up as a kind without terms.
enum Kind { kContains = 0, kStartsWith = 1, kEndsWith = 2, kIs = 3, kMatches = 4, kLength = 5 };

void asciiLower(std::string_view in, std::string &out)
{
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        out[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
}

} // namespace

NameMatcher::NameMatcher(
    const NameSearchOption &option, bool ignoringCase, const icu::Locale &locale)
    : m_shared(std::make_shared<Shared>())
{
    Shared &s = *m_shared;
    s.kind = option.index();
    s.ignoringCase = ignoringCase;
    s.locale = locale;
    s.turkic = searchtext::isTurkic(locale);
    const auto &payload = option.payload();
    if (const auto *c = std::get_if<NameSearchOption::Contains>(&payload))
        s.orJoin = c->joinUsing == BooleanOperator::or_;
    if (const auto *m = std::get_if<NameSearchOption::Matches>(&payload))
        s.regex = std::make_unique<SearchRegex>(m->pattern);
    if (const auto *l = std::get_if<NameSearchOption::Length>(&payload))
        s.length = l->value;
    // The settings above must be in place by now, because prepare() reads the kind, case rule and
    // locale from the shared block.
    for (const QString &term : option.terms()) {
        if (term.isEmpty())
            continue;
        const QByteArray utf8 = term.toUtf8();
        // The string made here is a copy: the view may point into m_scratch, which the next term
        // overwrites.
        s.terms.emplace_back(prepare(std::string_view(utf8.constData(), size_t(utf8.size()))));
    }
    makeOwnParts();
}

NameMatcher::NameMatcher(const NameMatcher &other)
    : m_shared(other.m_shared)
{
    makeOwnParts();
}

// If ICU cannot supply the matcher, m_regex stays null and regexMatches() answers false for every
// name.
void NameMatcher::makeOwnParts()
{
    if (m_shared->kind == kMatches) {
        UErrorCode status = U_ZERO_ERROR;
        m_regex.reset(m_shared->regex->compiled().matcher(status));
        if (U_FAILURE(status))
            m_regex.reset();
        else
            m_regex->setTimeLimit(kRegexTimeLimit, status);
    }
    if (m_shared->kind == kLength)
        m_characters = searchtext::characterBreaks(m_shared->locale);
}

NameMatcher::~NameMatcher() = default;

// The result points into the argument or into m_scratch, so it holds until the next call and no
// longer than the argument.
std::string_view NameMatcher::prepare(std::string_view utf8)
{
    const Shared &s = *m_shared;
    const bool ascii = searchtext::isAscii(utf8);
    if (!ascii && !searchtext::isValidUtf8(utf8)) {
        m_decoded = searchtext::withReplacementCharacters(utf8);
        utf8 = m_decoded;
    }
    // Expressions and lengths get the name with its case kept, whatever ignoringCase says. ASCII
    // is already in NFC and needs no copy.
    if (!s.ignoringCase || s.kind >= kMatches) {
        if (ascii)
            return utf8;
        m_scratch = searchtext::nfc(utf8);
        return m_scratch;
    }
    // Under Turkic rules "I" lowers to a dotless letter outside ASCII, so such names take the full
    // path below.
    if (ascii && !s.turkic) {
        asciiLower(utf8, m_scratch);
        return m_scratch;
    }
    const std::string composed = searchtext::nfc(utf8);
    m_scratch = s.kind == kContains ? searchtext::fold(composed, s.turkic)
                                    : searchtext::lower(composed, s.locale);
    return m_scratch;
}

bool NameMatcher::regexMatches(std::string_view nfcName)
{
    if (!m_regex)
        return false;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(nfcName.data(), static_cast<int32_t>(nfcName.size())));
    m_regex->reset(text);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = m_regex->find(status);
    // The matcher must not keep pointing at the local text.
    m_regex->reset(icu::UnicodeString());
    if (status == U_REGEX_TIME_OUT) {
        // exchange() lets just one of the copies sharing the flag write the log line.
        if (!m_shared->timedOut.exchange(true)) {
            TW_LOG_WARNING("regular expression ran past its time limit; counted as no match. "
                           "pattern={}",
                m_shared->regex->pattern());
        }
        return false;
    }
    return U_SUCCESS(status) && found;
}

bool NameMatcher::matches(std::string_view utf8)
{
    const Shared &s = *m_shared;
    switch (s.kind) {
    case kMatches:
        return regexMatches(prepare(utf8));
    case kLength:
        return m_characters && searchtext::graphemeCount(prepare(utf8), *m_characters) >= s.length;
    default:
        break;
    }
    // With no terms left, an "and" holds for every name; the other tests need a hit and fail.
    if (s.terms.empty())
        return s.kind == kContains && !s.orJoin;
    const std::string_view name = prepare(utf8);
    for (const std::string &term : s.terms) {
        bool hit = false;
        switch (s.kind) {
        case kContains:
            hit = name.find(term) != std::string_view::npos;
            break;
        case kStartsWith:
            hit = name.starts_with(term);
            break;
        case kEndsWith:
            hit = name.ends_with(term);
            break;
        default:
            hit = name == term;
            break;
        }
        // An "and" is settled by its first miss, the rest by their first hit. For "ab" and "c",
        // "abd" fails at "c", while "abc" runs through to the final return.
        if (s.kind == kContains && !s.orJoin) {
            if (!hit)
                return false;
        } else if (hit) {
            return true;
        }
    }
    return s.kind == kContains && !s.orJoin;
}

bool NameMatcher::matches(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    return matches(std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace tarnwell
