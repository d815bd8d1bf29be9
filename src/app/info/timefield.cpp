#include "app/info/timefield.h"

#include <utility>

#include <QKeyEvent>

namespace tarnwell {

namespace {
// Keys pressed on their way to a character, such as Shift before ":".
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}
} // namespace

void TimeField::keyPressEvent(QKeyEvent *event)
{
    if (isModifierKey(event->key())) {
        QTimeEdit::keyPressEvent(event);
        return;
    }
    const int section = currentSectionIndex();
    const QString text = event->text();
    // A separator reaches focusNextPrevChild() from here, with the flag still standing.
    QTimeEdit::keyPressEvent(event);
    m_movedOnByTyping
        = text.size() == 1 && text.front().isDigit() && currentSectionIndex() != section;
}

void TimeField::focusInEvent(QFocusEvent *event)
{
    m_movedOnByTyping = false;
    QTimeEdit::focusInEvent(event);
}

bool TimeField::focusNextPrevChild(bool next)
{
    if (next && std::exchange(m_movedOnByTyping, false))
        return true;
    m_movedOnByTyping = false;
    return QTimeEdit::focusNextPrevChild(next);
}

} // namespace tarnwell
