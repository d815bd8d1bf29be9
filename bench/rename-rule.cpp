// How much the renaming rule costs over the bare ICU calls it is built on. Over the same
// 100,000 generated names (deterministic), in one process and on one thread, it times the full
// rule with an expression replacement against a bare RegexMatcher::replaceAll loop with the
// same expression, and the full rule with a plain replacement against a bare
// UnicodeString::findAndReplace loop, and prints names per second and the two ratios, plus the
// plain-text figures for a find text that is in most names (the rule gives an unchanged name
// back without building a new one, so that line shows the cost of a changed name). The
// bare loops get their names already as ICU strings; the rule gets QStrings and returns a
// checked QString, as its callers do.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include <QString>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/rename/basicrenamingstrategy.h"

using namespace tarnwell;

namespace {

constexpr int kNames = 100000;
constexpr int kRounds = 9;

std::vector<QString> makeNames()
{
    static const char *const words[]
        = { "photo", "scan", "invoice", "report", "holiday", "draft", "final", "notes", "track",
              "caf\u00e9", "r\u00e9sum\u00e9", "meeting", "backup", "IMG", "Screenshot" };
    static const char *const extensions[]
        = { "jpeg", "jpg", "png", "pdf", "txt", "docx", "mp3", "tar.gz", "JPG", "" };
    uint64_t state = 0x9e3779b97f4a7c15ull;
    auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((state >> 33) % bound);
    };
    auto word = [&] { return QString::fromUtf8(words[next(std::size(words))]); };
    std::vector<QString> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i) {
        QString name;
        switch (next(5)) {
        case 0:
            name = word() + u'_' + QString::number(next(10000)) + u'_' + word();
            break;
        case 1:
            name = word() + u'_' + QString::number(next(1000));
            break;
        case 2:
            name = word() + u' ' + word() + u' ' + QString::number(next(100));
            break;
        case 3:
            name = word() + u'-' + word() + u'_' + QString::number(next(100000));
            break;
        default:
            name = QStringLiteral("IMG_") + QString::number(1000 + next(9000));
            break;
        }
        const char *extension = extensions[next(std::size(extensions))];
        if (*extension)
            name += u'.' + QString::fromUtf8(extension);
        names.push_back(name);
    }
    return names;
}

icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

// The best of kRounds, in names per second; rounds of the two loops alternate.
std::pair<double, double> race(
    const std::function<size_t()> &rule, const std::function<size_t()> &bare)
{
    using Clock = std::chrono::steady_clock;
    double bestRule = 0, bestBare = 0;
    size_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        sink += rule();
        auto t1 = Clock::now();
        sink += bare();
        auto t2 = Clock::now();
        bestRule = std::max(bestRule, kNames / std::chrono::duration<double>(t1 - t0).count());
        bestBare = std::max(bestBare, kNames / std::chrono::duration<double>(t2 - t1).count());
    }
    if (sink == 0)
        std::printf("(no output)\n");
    return { bestRule, bestBare };
}

// The rule replacing `find` by `with` everywhere against findAndReplace; counts in `differ`
// the names for which the two disagree.
std::pair<double, double> racePlain(const std::vector<QString> &names,
    const std::vector<icu::UnicodeString> &icuNames, const QString &find, const QString &with,
    int &differ)
{
    BasicRenamingStrategy rule;
    rule.setName(
        modification::Replace { find, with, ReplacementMode::all, MatchLocation::everywhere });
    const icu::UnicodeString icuFind = toIcu(find);
    const icu::UnicodeString icuWith = toIcu(with);
    for (size_t i = 0; i < names.size(); ++i) {
        icu::UnicodeString bare = icuNames[i];
        bare.findAndReplace(icuFind, icuWith);
        const auto ours = rule.apply(names[i]);
        if (!ours.ok() || *ours != fromIcu(bare))
            ++differ;
    }
    return race(
        [&] {
            size_t n = 0;
            for (const QString &name : names)
                n += size_t(rule.apply(name)->size());
            return n;
        },
        [&] {
            size_t n = 0;
            for (const icu::UnicodeString &name : icuNames) {
                icu::UnicodeString s = name;
                s.findAndReplace(icuFind, icuWith);
                n += size_t(s.length());
            }
            return n;
        });
}

} // namespace

int main()
{
    const std::vector<QString> names = makeNames();
    std::vector<icu::UnicodeString> icuNames;
    icuNames.reserve(names.size());
    for (const QString &n : names)
        icuNames.push_back(toIcu(n));

    // Expression: the rule against RegexMatcher::replaceAll.
    const QString pattern = QStringLiteral("([a-z]+)_([0-9]+)");
    const QString replacement = QStringLiteral("$2-$1");
    BasicRenamingStrategy regexRule;
    regexRule.setName(modification::Regex {
        RegularExpression::compile(pattern).value(), replacement, ReplacementMode::all });
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError {};
    std::unique_ptr<icu::RegexPattern> icuPattern(
        icu::RegexPattern::compile(toIcu(pattern), 0, parseError, status));
    std::unique_ptr<icu::RegexMatcher> matcher(icuPattern->matcher(status));
    const icu::UnicodeString icuReplacement = toIcu(replacement);

    int differ = 0;
    for (int i = 0; i < kNames; ++i) {
        matcher->reset(icuNames[size_t(i)]);
        const QString bare = fromIcu(matcher->replaceAll(icuReplacement, status));
        const auto ours = regexRule.apply(names[size_t(i)]);
        if (!ours.ok() || *ours != bare)
            ++differ;
    }

    const auto [regexOurs, regexBare] = race(
        [&] {
            size_t n = 0;
            for (const QString &name : names)
                n += size_t(regexRule.apply(name)->size());
            return n;
        },
        [&] {
            size_t n = 0;
            UErrorCode s = U_ZERO_ERROR;
            for (const icu::UnicodeString &name : icuNames) {
                matcher->reset(name);
                n += size_t(matcher->replaceAll(icuReplacement, s).length());
            }
            return n;
        });

    // Plain text: the rule against UnicodeString::findAndReplace. "draft" is in about one name
    // of ten, as a find text usually is; "_" is in most names, so nearly every name changes.
    const auto [plainOurs, plainBare]
        = racePlain(names, icuNames, QStringLiteral("draft"), QStringLiteral("final"), differ);
    const auto [everyOurs, everyBare]
        = racePlain(names, icuNames, QStringLiteral("_"), QStringLiteral("~"), differ);

    std::printf(
        "names: %d, rounds: %d (best of each), results that differ: %d\n", kNames, kRounds, differ);
    std::printf("expression  rule %10.0f names/s  bare replaceAll     %10.0f names/s  ratio %.2f "
                "(target 0.80)\n",
        regexOurs, regexBare, regexOurs / regexBare);
    std::printf("plain text  rule %10.0f names/s  bare findAndReplace %10.0f names/s  ratio %.2f "
                "(target 0.50)\n",
        plainOurs, plainBare, plainOurs / plainBare);
    std::printf("plain text, most names changed  rule %10.0f names/s  bare %10.0f names/s  "
                "ratio %.2f\n",
        everyOurs, everyBare, everyOurs / everyBare);
    return differ == 0 ? 0 : 1;
}
