#pragma once
// Cuts text for display to at most maxLength characters (user-perceived characters, so a
// letter with its combining marks or a pair of surrogates is never split). Values that are
// not text give nothing. Display only: edited text is taken back as it is. Any thread.

#include <optional>

#include <QString>
#include <QVariant>

namespace tarnwell {

class LimitedLengthFormatter {
public:
    explicit LimitedLengthFormatter(int maxLength)
        : m_maxLength(maxLength)
    { }

    int maxLength() const { return m_maxLength; }

    // Text longer than maxLength gives its first maxLength characters, shorter text is given
    // back unchanged; anything that is not text gives none.
    std::optional<QString> string(const QVariant &value) const;
    QString string(const QString &text) const;

    static QString objectValue(const QString &text) { return text; }

private:
    int m_maxLength;
};

} // namespace tarnwell
