/*
 * Shortens text by walking its grapheme boundaries and counting those, not UTF-16 units.
 */
#include "core/text/limitedlengthformatter.h"

#include <QTextBoundaryFinder>

namespace tarnwell {

QString LimitedLengthFormatter::string(const QString &text) const
{
    if (m_maxLength <= 0)
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        // With a limit of 2, "abc" stops at position 2 and gives "ab"; running out of boundaries
        // first means the text already fits.
        if (++count == m_maxLength)
            return text.left(graphemes.position());
    }
    return text;
}

std::optional<QString> LimitedLengthFormatter::string(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return string(value.toString());
}

} // namespace tarnwell
