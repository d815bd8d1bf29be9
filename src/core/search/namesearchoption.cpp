/*
 * Inspects the variant inside a name option: its case name, its terms as a list or as one string,
 * its hash, and one-off tests that go through a temporary NameMatcher.
 */
#include "core/search/namesearchoption.h"

#include <QHashFunctions>

#include "core/search/namematcher.h"

namespace tarnwell {

QString rawValue(BooleanOperator op)
{
    return op == BooleanOperator::and_ ? QStringLiteral("and") : QStringLiteral("or");
}

QString NameSearchOption::caseName() const
{
    // Indexed by the variant's position, so the strings must keep the order of the alternatives in
    // Payload.
    static const char *const kNames[]
        = { "contains", "startsWith", "endsWith", "is", "matches", "length" };
    return QString::fromLatin1(kNames[m_payload.index()]);
}

QStringList NameSearchOption::terms() const
{
    return std::visit(
        [](const auto &p) -> QStringList {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Matches> || std::is_same_v<T, Length>)
                return {};
            else
                return p.value;
        },
        m_payload);
}

QString NameSearchOption::valueString() const
{
    if (const auto *m = std::get_if<Matches>(&m_payload))
        return m->pattern.pattern();
    if (const auto *l = std::get_if<Length>(&m_payload))
        return QString::number(l->value);
    // Terms {"a", "b"} become "a" and "b" on two lines.
    return terms().join(QLatin1Char('\n'));
}

bool NameSearchOption::hasTerms() const
{
    // Positions 4 and 5 are matches and length, which count as having something to test even for a
    // length of 0.
    if (index() >= 4)
        return true;
    for (const QString &t : terms()) {
        if (!t.isEmpty())
            return true;
    }
    return false;
}

bool NameSearchOption::test(const QString &name, bool ignoringCase) const
{
    return NameMatcher(*this, ignoringCase).matches(name);
}

bool NameSearchOption::test(const QString &name, bool ignoringCase, const icu::Locale &locale) const
{
    return NameMatcher(*this, ignoringCase, locale).matches(name);
}

size_t qHash(const NameSearchOption &option, size_t seed)
{
    QtPrivate::QHashCombine combine;
    // The case goes in first, so startsWith "a" and endsWith "a" feed different input to the hash.
    seed = combine(seed, option.index());
    const auto &payload = option.payload();
    if (const auto *m = std::get_if<NameSearchOption::Matches>(&payload))
        return combine(seed, qHash(m->pattern));
    if (const auto *l = std::get_if<NameSearchOption::Length>(&payload))
        return combine(seed, l->value);
    const QStringList terms = option.terms();
    seed = combine(seed, terms.size());
    for (const QString &t : terms)
        seed = combine(seed, t);
    // Equality compares joinUsing as well, so "and" and "or" over the same terms are hashed apart.
    if (const auto *c = std::get_if<NameSearchOption::Contains>(&payload))
        seed = combine(seed, rawValue(c->joinUsing));
    return seed;
}

} // namespace tarnwell
