/*
 * Blocks each route by which a user could toggle the check box, while setChecked() still works.
 */
#include "app/shell/immutablebutton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tarnwell {

ImmutableButton::ImmutableButton(QWidget *parent)
    : QCheckBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

ImmutableButton::ImmutableButton(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// With no point counting as a hit, the button logic never sees a click.
bool ImmutableButton::hitButton(const QPoint &) const { return false; }

// Accepted, so the click stops here and does not reach the parent.
void ImmutableButton::mousePressEvent(QMouseEvent *event) { event->accept(); }

void ImmutableButton::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

// Ignored, so the key goes on to the parent, which may use it.
void ImmutableButton::keyPressEvent(QKeyEvent *event) { event->ignore(); }

void ImmutableButton::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

} // namespace tarnwell
