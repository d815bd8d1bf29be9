/*
 * Keeps a multi-line text field acceptable to its validator by remembering the last accepted text
 * and putting it back when an edit is refused. All changes pass through onContentsChanged();
 * m_settingText marks those made by code, so that they are neither validated nor reported.
 */
#include "app/find/valuetextfield.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

namespace tarnwell::findwindow {

ValueTextField::ValueTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    connect(this, &QPlainTextEdit::textChanged, this, &ValueTextField::onContentsChanged);
}

QSize ValueTextField::sizeHint() const
{
    // Two lines show that there can be more than one term.
    const QFontMetrics metrics(font());
    const int margins = 2 * frameWidth() + static_cast<int>(2 * document()->documentMargin());
    return QSize(QPlainTextEdit::sizeHint().width(), 2 * metrics.lineSpacing() + margins);
}

void ValueTextField::setText(const QString &text)
{
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    // onContentsChanged() skipped this change, so the baseline is set here. The text is not
    // validated; the caller must pass one that fits.
    m_accepted = text;
    m_acceptedCursor = static_cast<int>(text.size());
    moveCursor(QTextCursor::End);
}

void ValueTextField::setValidator(const QValidator *validator)
{
    // The present text becomes the baseline unchecked, even if the new validator would refuse it.
    m_validator = validator;
    m_accepted = toPlainText();
    m_acceptedCursor = textCursor().position();
}

void ValueTextField::onContentsChanged()
{
    if (m_settingText)
        return;
    QString text = toPlainText();
    int position = textCursor().position();
    // Intermediate counts as accepted, so text on its way to being valid can be typed.
    if (m_validator && m_validator->validate(text, position) == QValidator::Invalid) {
        QApplication::beep();
        m_settingText = true;
        {
            const QSignalBlocker blocker(this);
            setPlainText(m_accepted);
        }
        QTextCursor cursor = textCursor();
        // The cursor returns to where it was after the last accepted edit: typing x after 12 gives
        // 12 again with the cursor at 2.
        cursor.setPosition(qMin(m_acceptedCursor, static_cast<int>(m_accepted.size())));
        setTextCursor(cursor);
        m_settingText = false;
        return;
    }
    // Read afresh, since validate() may have altered the local copies.
    m_accepted = toPlainText();
    m_acceptedCursor = textCursor().position();
    Q_EMIT textEdited();
}

QValidator::State RestrictiveIntegerFormatter::validate(QString &input, int &) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

bool RestrictiveIntegerFormatter::isPartialStringValid(const QString &text)
{
    if (text.isEmpty())
        return true;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Digits alone can still overflow: 18446744073709551615 passes, one more is refused.
    bool ok = false;
    text.toULongLong(&ok, 10);
    return ok;
}

} // namespace tarnwell::findwindow
