/*
 * Keeps the binding beside its formatted text, so the value is never parsed back from the display.
 */
#include "app/shell/dropkeyfield.h"

#include <QSignalBlocker>

#include "app/shell/dropkeyformatter.h"

namespace tarnwell {

DropKeyField::DropKeyField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
}

void DropKeyField::setObjectValue(std::optional<DropKeys> value)
{
    m_value = std::move(value);
    // Setting a value from code emits no textChanged.
    const QSignalBlocker blocker(this);
    setText(DropKeyFormatter::string(m_value).value_or(QString()));
}

} // namespace tarnwell
