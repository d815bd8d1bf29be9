#pragma once
// The replacement text of the renaming rule, parsed once per rule. In a template "\" makes the
// next character literal (a trailing "\" is dropped), "$" takes as many digits as the group
// count has and stands for that group ("$0" the whole match; a group beyond the count or one
// that did not take part gives empty text), and "$" without a digit is a literal "$". A
// literal replacement keeps every character as it is. Immutable after parsing; any thread.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

namespace tarnwell {

class ReplacementTemplate {
public:
    // The text as a template of an expression with `groupCount` groups.
    static ReplacementTemplate parse(const QString &text, int groupCount);
    // The text taken literally.
    static ReplacementTemplate literal(const QString &text);

    bool isLiteral() const { return m_pieces.empty(); }
    // The whole replacement when isLiteral().
    const QString &text() const { return m_text; }

    // Appends the replacement to `out` (a QString or any text buffer taking `+= QStringView`).
    // `group(n, start, end)` gives the range of group n in
    // `subject`, or false when the group did not take part in the match.
    template <typename Out, typename GroupRange>
    void expand(Out &out, QStringView subject, GroupRange &&group) const
    {
        if (m_pieces.empty()) {
            out += QStringView(m_text);
            return;
        }
        for (const Piece &piece : m_pieces) {
            if (piece.group < 0) {
                out += QStringView(m_text).mid(piece.start, piece.length);
                continue;
            }
            int32_t start = -1;
            int32_t end = -1;
            if (group(piece.group, start, end) && start >= 0 && end >= start)
                out += subject.mid(start, end - start);
        }
    }

private:
    struct Piece {
        int group; // -1: the literal text m_text[start, start + length)
        int32_t start;
        int32_t length;
    };

    // Unescaped literal text; the pieces refer to it. No pieces: the whole text is literal.
    QString m_text;
    std::vector<Piece> m_pieces;
};

} // namespace tarnwell
