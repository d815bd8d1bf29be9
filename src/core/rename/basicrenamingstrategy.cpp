// The per-name path avoids recompiling, re-encoding and copying: the name is read in place through
// a read-only ICU alias, the new name is built in a buffer on the stack and becomes one QString, an
// unchanged name is given back shared, and each thread keeps its matcher and break iterator.
#include "core/rename/basicrenamingstrategy.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <QVarLengthArray>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>

#include "core/fs/path.h"
#include "core/rename/replacementtemplate.h"

namespace tarnwell {

namespace {

// Steps of the ICU match engine one match may take (roughly a tenth of a second here).
constexpr int32_t kMatchTimeLimit = 500;

bool isPrintableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }

// Characters after which "$" also matches, so the plain end-of-stem test would differ.
bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

icu::UnicodeString alias(QStringView text)
{
    return icu::UnicodeString(
        false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString nfc(QStringView text)
{
    // Lone characters below the combining marks are their own NFC form.
    if (text.size() == 1 && text[0].unicode() < 0x300)
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString source = alias(text);
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status))
        return text.toString();
    status = U_ZERO_ERROR;
    const icu::UnicodeString normal = normalizer->normalize(source, status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar *>(normal.getBuffer()), normal.length());
}

// The first `needle` (not empty) in `text` at or after `from`: a vectorised scan for its first
// character, then a comparison, which beats a general string search on names.
qsizetype findText(QStringView text, QStringView needle, qsizetype from = 0)
{
    const QChar first = needle.front();
    const QStringView rest = needle.mid(1);
    const qsizetype last = text.size() - needle.size();
    for (qsizetype i = text.indexOf(first, from); i >= 0 && i <= last;
         i = text.indexOf(first, i + 1)) {
        if (text.mid(i + 1, rest.size()) == rest)
            return i;
    }
    return -1;
}

Error matchError(UErrorCode status)
{
    if (status == U_REGEX_TIME_OUT)
        return Error { ETIMEDOUT, QStringLiteral("time limit exceeded") };
    return Error { EINVAL,
        QStringLiteral("The regular expression failed on this name (%1)")
            .arg(QLatin1String(u_errorName(status))) };
}

// Whether `name` is all ASCII and whether it holds "/" or NUL, four characters at a time:
// names are short, and this runs for every name the rule gives.
void scanName(const QString &name, bool &ascii, bool &forbidden)
{
    constexpr uint64_t kOnes = 0x0001000100010001ull;
    constexpr uint64_t kHigh = 0x8000800080008000ull;
    constexpr uint64_t kSlashes = kOnes * u'/';
    auto hasZeroLane = [](uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    const char16_t *p = reinterpret_cast<const char16_t *>(name.constData());
    const char16_t *const end = p + name.size();
    uint64_t all = 0;
    bool bad = false;
    for (; end - p >= 4; p += 4) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        all |= v;
        bad |= hasZeroLane(v) | hasZeroLane(v ^ kSlashes);
    }
    for (; p != end; ++p) {
        all |= *p;
        bad |= (*p == u'/') | (*p == 0);
    }
    ascii = (all & 0xff80ff80ff80ff80ull) == 0;
    forbidden = bad;
}

// Whether the UTF-8 form of `name` fits in the usual NAME_MAX, counted without making it; a
// lone surrogate leaves the answer to Path::isValidName.
bool fitsNameMax(const QString &name)
{
    qsizetype bytes = 0;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && name[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return Path::isValidName(name);
        } else {
            bytes += 3;
        }
    }
    return bytes <= 255;
}

// Path::isValidName without its UTF-8 copy for the common all-ASCII name.
Result<void> checkName(const QString &name)
{
    bool ascii = true;
    bool forbidden = false;
    scanName(name, ascii, forbidden);
    const bool special
        = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
    const bool valid = !forbidden && !special && (ascii ? name.size() <= 255 : fitsNameMax(name));
    if (valid)
        return {};
    if (name.isEmpty())
        return Error { EINVAL, QStringLiteral("The new name is empty") };
    if (forbidden || special)
        return Error { EINVAL,
            QStringLiteral("The new name \u201c%1\u201d is not allowed")
                .arg(QString(name).replace(QChar(0), QChar(0xfffd))) };
    return Error { ENAMETOOLONG, QStringLiteral("The new name is too long") };
}

} // namespace

// The new name while it is built: appends go to a buffer on the stack, and one QString is
// made at the end.
struct BasicRenamingStrategy::NameBuffer {
    QVarLengthArray<char16_t, 512> data;

    NameBuffer &operator+=(QStringView text)
    {
        data.append(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
        return *this;
    }
    NameBuffer &operator+=(QChar c)
    {
        data.append(c.unicode());
        return *this;
    }
    QStringView view() const { return QStringView(data.constData(), data.size()); }
    qsizetype size() const { return data.size(); }
    void truncate(qsizetype size) { data.resize(size); }
};

// The stem as a plain replace searches it: the stem itself or, when that is not in NFC, its
// NFC form made segment by segment (cut where ICU says normalisation starts afresh), so that
// the text outside the matches can be copied from the stem as it was.
struct BasicRenamingStrategy::Source {
    struct Segment {
        qsizetype start; // in `text`
        qsizetype originalStart, originalEnd;
    };

    explicit Source(QStringView stem)
        : text(stem)
        , original(stem)
    { }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    // Makes `text` the NFC form of the stem where that differs from the stem.
    void normalize()
    {
        if (std::all_of(
                original.begin(), original.end(), [](QChar ch) { return ch.unicode() < 0x300; }))
            return;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status) || nfc->quickCheck(alias(original), status) == UNORM_YES)
            return;
        auto codePointAt = [this](qsizetype i, qsizetype &length) {
            const QChar high = original[i];
            if (high.isHighSurrogate() && i + 1 < original.size()
                && original[i + 1].isLowSurrogate()) {
                length = 2;
                return QChar::surrogateToUcs4(high, original[i + 1]);
            }
            length = 1;
            return char32_t(high.unicode());
        };
        status = U_ZERO_ERROR;
        for (qsizetype i = 0, length = 0; i < original.size();) {
            qsizetype end = i;
            codePointAt(end, length);
            end += length;
            while (end < original.size() && !nfc->hasBoundaryBefore(codePointAt(end, length)))
                end += length;
            const icu::UnicodeString segment
                = nfc->normalize(alias(original.mid(i, end - i)), status);
            if (U_FAILURE(status))
                return;
            segments.push_back(Segment { normal.size(), i, end });
            normal.append(QStringView(
                reinterpret_cast<const QChar *>(segment.getBuffer()), segment.length()));
            i = end;
        }
        text = normal;
    }

    // Appends text[from, to): a segment wholly inside as the stem has it, a segment that a match
    // cuts in NFC.
    void copy(NameBuffer &out, qsizetype from, qsizetype to) const;

    QStringView text; // what is searched
    QStringView original;
    QString normal;
    std::vector<Segment> segments; // empty while `text` is the stem itself
};

struct BasicRenamingStrategy::Compiled {
    enum class Kind { none, replace, regex, replaceCharacters, deleteCharacters };
    Kind kind = Kind::none;
    std::optional<Error> error;

    ReplacementMode mode = ReplacementMode::all;
    MatchLocation location = MatchLocation::everywhere;
    // Plain-text replace searched directly, without the expression, when this is set.
    bool literalSearch = false;
    QString find;
    std::optional<RegularExpression> expression;
    ReplacementTemplate replacement = ReplacementTemplate::literal({});

    // Character lists in NFC, and the replacements as given.
    std::vector<QString> from;
    std::vector<QString> to;
    std::vector<QString> toNfc;

    // The calling thread's scratch state (matcher, character iterator).
    Worker &worker() const;

    // Declared last: dropped before the expression their matchers refer to.
    mutable std::mutex lock;
    mutable std::atomic<std::thread::id> firstThread {};
    mutable std::unique_ptr<Worker> firstWorker;
    mutable std::vector<std::unique_ptr<Worker>> otherWorkers;
};

void BasicRenamingStrategy::Source::copy(NameBuffer &out, qsizetype from, qsizetype to) const
{
    if (segments.empty()) {
        out += text.mid(from, to - from);
        return;
    }
    auto it = std::upper_bound(segments.begin(), segments.end(), from,
        [](qsizetype at, const Segment &segment) { return at < segment.start; });
    if (it != segments.begin())
        --it;
    for (; it != segments.end() && it->start < to; ++it) {
        const qsizetype end = it + 1 == segments.end() ? text.size() : (it + 1)->start;
        if (from <= it->start && end <= to) {
            out += original.mid(it->originalStart, it->originalEnd - it->originalStart);
        } else {
            const qsizetype a = std::max(from, it->start), b = std::min(to, end);
            out += text.mid(a, b - a);
        }
    }
}

struct BasicRenamingStrategy::Worker {
    std::thread::id thread;
    std::unique_ptr<icu::RegexMatcher> matcher;
    std::unique_ptr<icu::BreakIterator> characters;
    std::vector<int32_t> groups;

    icu::RegexMatcher *matcherFor(const RegularExpression &expression, UErrorCode &status)
    {
        if (!matcher) {
            matcher.reset(expression.icuPattern().matcher(status));
            if (U_FAILURE(status)) {
                matcher.reset();
                return nullptr;
            }
            matcher->setTimeLimit(kMatchTimeLimit, status);
        }
        return matcher.get();
    }

    // The character iterator over `text`, which must outlive its use.
    icu::BreakIterator *charactersOf(QStringView text)
    {
        UErrorCode status = U_ZERO_ERROR;
        if (!characters) {
            characters.reset(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status)) {
                characters.reset();
                return nullptr;
            }
        }
        UText ut = UTEXT_INITIALIZER;
        utext_openUChars(&ut, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
        characters->setText(&ut, status); // keeps a shallow clone of `ut`
        utext_close(&ut);
        return U_SUCCESS(status) ? characters.get() : nullptr;
    }

    // Calls `each` with every character of `text` in order.
    template <typename Each> void forEachCharacter(QStringView text, Each &&each)
    {
        icu::BreakIterator *it = charactersOf(text);
        if (!it) {
            each(text);
            return;
        }
        int32_t start = it->first();
        for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
            each(text.mid(start, end - start));
            start = end;
        }
    }

    qsizetype characterCount(QStringView text)
    {
        if (std::all_of(text.begin(), text.end(), isPrintableAscii))
            return text.size();
        qsizetype count = 0;
        forEachCharacter(text, [&](QStringView) { ++count; });
        return count;
    }

    // Keeps the first `count` characters of `text`.
    void truncate(NameBuffer &text, qsizetype count)
    {
        if (text.size() <= count)
            return;
        const QStringView view = text.view();
        // A printable ASCII character never joins its neighbours.
        if (std::all_of(view.begin(), view.begin() + count + 1, isPrintableAscii)) {
            text.truncate(count);
            return;
        }
        icu::BreakIterator *it = charactersOf(view);
        if (!it)
            return;
        int32_t end = it->first();
        for (qsizetype i = 0; i < count; ++i) {
            const int32_t next = it->next();
            if (next == icu::BreakIterator::DONE)
                return;
            end = next;
        }
        text.truncate(end);
    }
};

BasicRenamingStrategy::BasicRenamingStrategy(const QLocale &locale)
    : m_locale(icuLocale(locale))
{ }

BasicRenamingStrategy::~BasicRenamingStrategy() = default;

void BasicRenamingStrategy::setName(NameModification name)
{
    std::lock_guard guard(m_lock);
    m_name = std::move(name);
    m_ready.store(nullptr, std::memory_order_release);
    m_compiled.reset();
}

void BasicRenamingStrategy::setCaseSensitive(bool caseSensitive)
{
    std::lock_guard guard(m_lock);
    m_caseSensitive = caseSensitive;
    m_ready.store(nullptr, std::memory_order_release);
    m_compiled.reset();
}

bool BasicRenamingStrategy::validate() const
{
    if (m_maxLength && *m_maxLength <= 0)
        return false;
    return !compiled().error.has_value();
}

const BasicRenamingStrategy::Compiled &BasicRenamingStrategy::compiled() const
{
    if (const Compiled *ready = m_ready.load(std::memory_order_acquire))
        return *ready;
    std::lock_guard guard(m_lock);
    if (!m_compiled) {
        auto c = std::make_unique<Compiled>();
        if (const auto *r = std::get_if<modification::Replace>(&m_name)) {
            c->kind = Compiled::Kind::replace;
            c->mode = r->mode;
            c->location = r->location;
            // Names are searched in NFC, so the find text is put in NFC too.
            c->find = nfc(r->find);
            c->replacement = ReplacementTemplate::literal(r->replacement);
            QString pattern = RegularExpression::escaped(c->find);
            if (r->location == MatchLocation::beginning)
                pattern.prepend(QLatin1Char('^'));
            else if (r->location == MatchLocation::end)
                pattern.append(QLatin1Char('$'));
            auto compiled = RegularExpression::compile(pattern, !m_caseSensitive);
            if (compiled)
                c->expression = std::move(*compiled);
            else
                c->error = compiled.error();
            // Code-unit search gives the same matches as the escaped expression when case
            // counts and the find text cannot match half of a surrogate pair.
            c->literalSearch = m_caseSensitive && !c->find.isEmpty()
                && !c->find.front().isLowSurrogate() && !c->find.back().isHighSurrogate();
        } else if (const auto *x = std::get_if<modification::Regex>(&m_name)) {
            c->kind = Compiled::Kind::regex;
            c->mode = x->mode;
            c->expression = x->expression;
            c->replacement
                = ReplacementTemplate::parse(x->replacementTemplate, x->expression.groupCount());
        } else if (const auto *rc = std::get_if<modification::ReplaceCharacters>(&m_name)) {
            c->kind = Compiled::Kind::replaceCharacters;
            const qsizetype pairs = std::min(rc->find.size(), rc->replacement.size());
            for (qsizetype i = 0; i < pairs; ++i) {
                c->from.push_back(nfc(rc->find[i]));
                c->to.push_back(rc->replacement[i]);
                c->toNfc.push_back(nfc(rc->replacement[i]));
            }
        } else if (const auto *dc = std::get_if<modification::DeleteCharacters>(&m_name)) {
            c->kind = Compiled::Kind::deleteCharacters;
            for (const QString &character : dc->characters)
                c->from.push_back(nfc(character));
        }
        m_compiled = std::move(c);
    }
    m_ready.store(m_compiled.get(), std::memory_order_release);
    return *m_compiled;
}

BasicRenamingStrategy::Worker &BasicRenamingStrategy::Compiled::worker() const
{
    const auto thread = std::this_thread::get_id();
    // The first thread to ask (the GUI thread, in practice) finds its worker without a lock.
    if (firstThread.load(std::memory_order_acquire) == thread)
        return *firstWorker;
    std::lock_guard guard(lock);
    if (!firstWorker) {
        firstWorker = std::make_unique<Worker>();
        firstThread.store(thread, std::memory_order_release);
        return *firstWorker;
    }
    for (const auto &w : otherWorkers) {
        if (w->thread == thread)
            return *w;
    }
    // Threads that ended leave their worker behind; a later thread with the same id reuses it.
    auto w = std::make_unique<Worker>();
    w->thread = thread;
    otherWorkers.push_back(std::move(w));
    return *otherWorkers.back();
}

Result<BasicRenamingStrategy::Stem> BasicRenamingStrategy::changeStem(
    NameBuffer &out, QStringView stem, const Compiled &c, bool mayKeepName) const
{
    using Kind = Compiled::Kind;
    switch (c.kind) {
    case Kind::none:
        return keepStem(out, stem, mayKeepName);
    case Kind::replace: {
        Source source(stem);
        source.normalize();
        const QStringView text = source.text;
        // "$" also matches before a final line terminator, which the plain search would miss.
        if (c.literalSearch
            && !(
                c.location == MatchLocation::end && !text.empty() && isLineTerminator(text.back())))
            return replaceText(out, source, c, mayKeepName);
        return replaceMatches(out, source, c, mayKeepName);
    }
    case Kind::regex:
        return replaceMatches(out, Source(stem), c, mayKeepName);
    case Kind::replaceCharacters:
        replaceCharacters(out, stem, c);
        return Stem::appended;
    case Kind::deleteCharacters:
        deleteCharacters(out, stem, c);
        return Stem::appended;
    }
    return Stem::appended;
}

BasicRenamingStrategy::Stem BasicRenamingStrategy::keepStem(
    NameBuffer &out, QStringView stem, bool mayKeepName)
{
    if (mayKeepName)
        return Stem::unchanged;
    out += stem;
    return Stem::appended;
}

BasicRenamingStrategy::Stem BasicRenamingStrategy::replaceText(
    NameBuffer &out, const Source &source, const Compiled &c, bool mayKeepName)
{
    const QStringView stem = source.text;
    const QStringView find(c.find);
    const QString &replacement = c.replacement.text();
    qsizetype at = -1;
    switch (c.location) {
    case MatchLocation::beginning:
        at = stem.startsWith(find) ? 0 : -1;
        break;
    case MatchLocation::end:
        at = stem.endsWith(find) ? stem.size() - find.size() : -1;
        break;
    case MatchLocation::everywhere:
        at = findText(stem, find);
        if (at >= 0 && c.mode == ReplacementMode::all) {
            qsizetype from = 0;
            for (qsizetype i = at; i >= 0; i = findText(stem, find, from)) {
                source.copy(out, from, i);
                out += replacement;
                from = i + find.size();
            }
            source.copy(out, from, stem.size());
            return Stem::appended;
        }
        // The last of the non-overlapping matches found from the left.
        if (c.mode == ReplacementMode::last) {
            for (qsizetype i = at; i >= 0; i = findText(stem, find, i + find.size()))
                at = i;
        }
        break;
    }
    if (at < 0)
        return keepStem(out, source.original, mayKeepName);
    source.copy(out, 0, at);
    out += replacement;
    source.copy(out, at + find.size(), stem.size());
    return Stem::appended;
}

Result<BasicRenamingStrategy::Stem> BasicRenamingStrategy::replaceMatches(
    NameBuffer &out, const Source &stem, const Compiled &c, bool mayKeepName)
{
    Worker &w = c.worker();
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher *m = w.matcherFor(*c.expression, status);
    if (!m)
        return matchError(status);
    const icu::UnicodeString input = alias(stem.text);
    m->reset(input);
    const bool found = m->find(status);
    if (U_FAILURE(status))
        return matchError(status);
    if (!found)
        return keepStem(out, stem.original, mayKeepName);
    switch (c.mode) {
    case ReplacementMode::all:
        return replaceEveryMatch(out, stem, c, *m);
    case ReplacementMode::first:
        replaceCurrentMatch(out, stem, c, *m);
        return Stem::appended;
    case ReplacementMode::last:
        return replaceLastMatch(out, stem, c, w);
    }
    return Stem::appended;
}

Result<BasicRenamingStrategy::Stem> BasicRenamingStrategy::replaceEveryMatch(
    NameBuffer &out, const Source &stem, const Compiled &c, icu::RegexMatcher &m)
{
    UErrorCode status = U_ZERO_ERROR;
    auto currentGroup = [&](int n, int32_t &start, int32_t &end) {
        start = m.start(n, status);
        end = m.end(n, status);
        return start >= 0;
    };
    int32_t from = 0;
    for (bool found = true; found; found = m.find(status)) {
        const int32_t start = m.start(status);
        stem.copy(out, from, start);
        c.replacement.expand(out, stem.text, currentGroup);
        from = m.end(status);
    }
    if (U_FAILURE(status))
        return matchError(status);
    stem.copy(out, from, stem.text.size());
    return Stem::appended;
}

void BasicRenamingStrategy::replaceCurrentMatch(
    NameBuffer &out, const Source &stem, const Compiled &c, icu::RegexMatcher &m)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t start = m.start(status);
    const int32_t end = m.end(status);
    stem.copy(out, 0, start);
    c.replacement.expand(out, stem.text, [&](int n, int32_t &groupStart, int32_t &groupEnd) {
        groupStart = m.start(n, status);
        groupEnd = m.end(n, status);
        return groupStart >= 0;
    });
    stem.copy(out, end, stem.text.size());
}

Result<BasicRenamingStrategy::Stem> BasicRenamingStrategy::replaceLastMatch(
    NameBuffer &out, const Source &stem, const Compiled &c, Worker &w)
{
    // Remember the groups of every match, then splice the last one.
    icu::RegexMatcher &m = *w.matcher;
    UErrorCode status = U_ZERO_ERROR;
    const int groups = m.groupCount();
    w.groups.resize(size_t(2 * (groups + 1)));
    for (bool found = true; found; found = m.find(status)) {
        for (int n = 0; n <= groups; ++n) {
            w.groups[size_t(2 * n)] = m.start(n, status);
            w.groups[size_t(2 * n + 1)] = m.end(n, status);
        }
    }
    if (U_FAILURE(status))
        return matchError(status);
    stem.copy(out, 0, w.groups[0]);
    c.replacement.expand(out, stem.text, [&](int n, int32_t &start, int32_t &end) {
        start = w.groups[size_t(2 * n)];
        end = w.groups[size_t(2 * n + 1)];
        return start >= 0;
    });
    stem.copy(out, w.groups[1], stem.text.size());
    return Stem::appended;
}

void BasicRenamingStrategy::replaceCharacters(NameBuffer &out, QStringView stem, const Compiled &c)
{
    c.worker().forEachCharacter(stem, [&](QStringView character) {
        const QString normal = nfc(character);
        QStringView current = character;
        QStringView currentNfc = normal;
        for (size_t i = 0; i < c.from.size(); ++i) {
            if (currentNfc == c.from[i]) {
                current = c.to[i];
                currentNfc = c.toNfc[i];
            }
        }
        out += current;
    });
}

void BasicRenamingStrategy::deleteCharacters(NameBuffer &out, QStringView stem, const Compiled &c)
{
    c.worker().forEachCharacter(stem, [&](QStringView character) {
        const QString normal = nfc(character);
        if (std::find(c.from.begin(), c.from.end(), normal) == c.from.end())
            out += character;
    });
}

Result<QString> BasicRenamingStrategy::apply(const QString &name) const
{
    const Compiled &c = compiled();
    if (c.error)
        return *c.error;

    // The extension follows the last "."; a leading "." starts no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool keepExtension = dot > 0 && m_preserveExtensions;
    const QStringView whole(name);
    const QStringView stem = keepExtension ? whole.left(dot) : whole;
    const QStringView extension = keepExtension ? whole.mid(dot + 1) : QStringView();

    // With only a stem change, a stem that stays as it is gives back the name itself, shared.
    const bool mayKeepName = !m_prefix && !m_suffix && !m_maxLength && !m_caseFormat;
    NameBuffer out;
    if (m_prefix)
        out += *m_prefix;
    const Result<Stem> changed = changeStem(out, stem, c, mayKeepName);
    if (!changed)
        return changed.error();
    if (*changed == Stem::unchanged) {
        if (auto valid = checkName(name); !valid)
            return valid.error();
        return name;
    }
    if (m_suffix)
        out += *m_suffix;

    if (keepExtension) {
        if (m_maxLength) {
            // A cut that would leave nothing before the extension is not made.
            const qsizetype keep
                = qsizetype(*m_maxLength) - c.worker().characterCount(extension) - 1;
            if (keep > 0)
                c.worker().truncate(out, keep);
        }
        out += QLatin1Char('.');
        out += extension;
    } else if (m_maxLength) {
        c.worker().truncate(out, std::max<qsizetype>(*m_maxLength, 0));
    }

    QString result;
    if (m_caseFormat) {
        icu::UnicodeString text(
            reinterpret_cast<const UChar *>(out.data.constData()), int32_t(out.size()));
        changeCase(text, *m_caseFormat, m_locale);
        result = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    } else {
        result = out.view().toString();
    }
    if (auto valid = checkName(result); !valid)
        return valid.error();
    return result;
}

} // namespace tarnwell
