/*
 * Both setters store the new value before looking the text up, so localize() sees the new key;
 * clearing the key makes the text now showing the lookup key.
 */
#include "app/shell/localizedtextfield.h"

#include "app/shell/localizablecontrols.h"
#include "core/text/localized.h"

namespace tarnwell {

LocalizedTextField::LocalizedTextField(QWidget *parent)
    : QLabel(parent)
{ }

void LocalizedTextField::setTable(const QString &table)
{
    m_table = presentOrNone(table);
    if (m_table)
        localize();
}

void LocalizedTextField::setKey(const QString &key)
{
    m_key = presentOrNone(key);
    localize();
}

void LocalizedTextField::awakeFromNib() { localize(); }

void LocalizedTextField::localize() { setText(localized(m_key.value_or(text()))); }

} // namespace tarnwell
