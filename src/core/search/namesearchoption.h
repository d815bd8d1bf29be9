#pragma once
// The name criterion's option: which test a name must pass (contains, starts with, ends
// with, is, matches an expression, is at least so long) and the terms it tests with.
// Values compare and hash by case and payload; `test` prepares the option for one call.
// To test many names, prepare a NameMatcher once. Any thread.
//
// Empty terms (an empty field, a trailing newline) take part in no test: they match no
// name and never stop an "and" from holding. An option whose terms are all empty tests
// nothing (hasTerms() is false) and the search leaves the name criterion off.

#include <cstdint>
#include <variant>

#include <QString>
#include <QStringList>

#include "core/search/searchregex.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace tarnwell {

enum class BooleanOperator { and_, or_ };
QString rawValue(BooleanOperator op); // "and", "or"

class NameSearchOption {
public:
    struct Contains {
        QStringList value;
        BooleanOperator joinUsing = BooleanOperator::and_;
        friend bool operator==(const Contains &, const Contains &) = default;
    };
    struct StartsWith {
        QStringList value;
        friend bool operator==(const StartsWith &, const StartsWith &) = default;
    };
    struct EndsWith {
        QStringList value;
        friend bool operator==(const EndsWith &, const EndsWith &) = default;
    };
    struct Is {
        QStringList value;
        friend bool operator==(const Is &, const Is &) = default;
    };
    struct Matches {
        SearchRegex pattern;
        friend bool operator==(const Matches &, const Matches &) = default;
    };
    struct Length {
        uint64_t value = 0;
        friend bool operator==(const Length &, const Length &) = default;
    };
    using Payload = std::variant<Contains, StartsWith, EndsWith, Is, Matches, Length>;

    NameSearchOption(Payload payload)
        : m_payload(std::move(payload))
    { }
    static NameSearchOption contains(QStringList terms, BooleanOperator op = BooleanOperator::and_)
    {
        return NameSearchOption(Contains { std::move(terms), op });
    }
    static NameSearchOption startsWith(QStringList terms)
    {
        return NameSearchOption(StartsWith { std::move(terms) });
    }
    static NameSearchOption endsWith(QStringList terms)
    {
        return NameSearchOption(EndsWith { std::move(terms) });
    }
    static NameSearchOption is(QStringList terms)
    {
        return NameSearchOption(Is { std::move(terms) });
    }
    static NameSearchOption matches(SearchRegex regex)
    {
        return NameSearchOption(Matches { std::move(regex) });
    }
    static NameSearchOption length(uint64_t atLeast)
    {
        return NameSearchOption(Length { atLeast });
    }

    const Payload &payload() const { return m_payload; }
    // Position of the case: contains 0, startsWith 1, endsWith 2, is 3, matches 4, length 5.
    int index() const { return static_cast<int>(m_payload.index()); }
    QString caseName() const;
    QString valueString() const;
    // The terms of the four term cases; empty for matches and length.
    QStringList terms() const;
    // False for a term case whose terms are all empty (or absent).
    bool hasTerms() const;

    // Whether `name` passes, in the current locale.
    bool test(const QString &name, bool ignoringCase) const;
    bool test(const QString &name, bool ignoringCase, const icu::Locale &locale) const;

    friend bool operator==(const NameSearchOption &, const NameSearchOption &) = default;

private:
    Payload m_payload;
};

size_t qHash(const NameSearchOption &option, size_t seed = 0);

} // namespace tarnwell

template <> struct std::hash<tarnwell::NameSearchOption> {
    size_t operator()(const tarnwell::NameSearchOption &o) const noexcept { return qHash(o); }
};
