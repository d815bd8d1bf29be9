/*
 * Turns user input in three controls into one event that carries the whole criterion; clicks go
 * straight to onChange(), typing reaches it through the debouncer.
 */
#include "app/find/extensionrow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/find/findwindowevents.h"

namespace tarnwell::findwindow {

ExtensionRow::ExtensionRow(Outlets outlets, QObject *parent)
    : QObject(parent)
    , m_outlets(outlets)
{
    connect(m_outlets.enabledCheckbox, &QCheckBox::clicked, this,
        [this] { onChange(m_outlets.enabledCheckbox); });
    connect(m_outlets.typePopup, &QComboBox::activated, this,
        [this] { onChange(m_outlets.typePopup); });
    connect(
        m_outlets.valueField, &QLineEdit::textEdited, this, &ExtensionRow::controlTextDidChange);
}

void ExtensionRow::controlTextDidChange()
{
    m_debouncer.setHandler([this] { onChange(nullptr); });
    m_debouncer.renewInterval();
}

void ExtensionRow::flush() { m_debouncer.flush(); }

void ExtensionRow::onChange(QObject *sender)
{
    const QString text = m_outlets.valueField->text();
    // Typing or choosing a type derives the box from the text: "jpg" ticks it, an empty field
    // clears it. A click on the box itself is kept. setChecked() does not emit clicked, so this
    // causes no second round.
    if (sender != m_outlets.enabledCheckbox)
        m_outlets.enabledCheckbox->setChecked(!text.isEmpty());
    m_reactor.fire(ExtensionCriterionUpdated(
        m_outlets.enabledCheckbox->isChecked(), text, m_outlets.typePopup->currentIndex() == 1));
}

} // namespace tarnwell::findwindow
