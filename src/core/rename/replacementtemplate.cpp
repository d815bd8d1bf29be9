/*
 * Splits a replacement text into unescaped literal text and a list of pieces that point into it or
 * name a group. Text without a group reference ends up with no pieces, which is how expand() knows
 * to append it whole.
 */
#include "core/rename/replacementtemplate.h"

namespace tarnwell {

namespace {

int digitCount(int n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

} // namespace

ReplacementTemplate ReplacementTemplate::literal(const QString &text)
{
    ReplacementTemplate t;
    t.m_text = text;
    return t;
}

ReplacementTemplate ReplacementTemplate::parse(const QString &text, int groupCount)
{
    ReplacementTemplate t;
    t.m_text.reserve(text.size());
    // The digit limit settles where a number ends: with 9 groups "$12" is group 1 followed by "2",
    // with 12 groups it is group 12. It also keeps `group` from overflowing.
    const int maxDigits = digitCount(groupCount);
    bool hasGroup = false;
    int32_t literalStart = 0;
    auto closeLiteral = [&] {
        const auto length = int32_t(t.m_text.size()) - literalStart;
        // Pieces hold offsets, since m_text may move as it grows. Empty stretches, as between
        // "$1$2", get no piece.
        if (length > 0)
            t.m_pieces.push_back(Piece { -1, literalStart, length });
        literalStart = int32_t(t.m_text.size());
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            if (++i == n)
                break; // a trailing "\" is dropped
            t.m_text += text[i];
            // The next character is literal as a whole, surrogate pair included.
            if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
                t.m_text += text[++i];
            continue;
        }
        if (c == QLatin1Char('$') && i + 1 < n && isDigit(text[i + 1])) {
            int group = 0;
            int digits = 0;
            while (digits < maxDigits && i + 1 < n && isDigit(text[i + 1])) {
                group = group * 10 + (text[++i].unicode() - '0');
                ++digits;
            }
            closeLiteral();
            // A group beyond the count expands to nothing.
            if (group <= groupCount)
                t.m_pieces.push_back(Piece { group, 0, 0 });
            // Set even for a group that was dropped, so that the literal text around it is still
            // closed into pieces.
            hasGroup = true;
            continue;
        }
        t.m_text += c;
    }
    if (!hasGroup) {
        t.m_pieces.clear();
        return t;
    }
    closeLiteral();
    return t;
}

} // namespace tarnwell
