/*
 * Keeps the loaded title apart from the shown one, so that each new lookup starts from the key or
 * the original text and not from a title already translated.
 */
#include "app/shell/localizablemenuitem.h"

#include "app/shell/localizablecontrols.h"
#include "core/text/localized.h"

namespace tarnwell {

LocalizableMenuItem::LocalizableMenuItem(QObject *parent)
    : QAction(parent)
{ }

LocalizableMenuItem::LocalizableMenuItem(const QString &title, QObject *parent)
    : QAction(title, parent)
{ }

void LocalizableMenuItem::setTable(const QString &table)
{
    m_table = presentOrNone(table);
    localize();
}

void LocalizableMenuItem::setKey(const QString &key)
{
    m_key = presentOrNone(key);
    localize();
}

void LocalizableMenuItem::awakeFromNib()
{
    m_originalTitle = text();
    localize();
}

// Keeps no original, so a second call would look up the translated text.
void LocalizableMenuItem::localizeLoaded(QAction &action)
{
    const QString key = action.property("key").toString();
    const QString lookup = key.isEmpty() ? action.text() : key;
    if (!lookup.isEmpty())
        action.setText(localized(lookup));
}

// Before awakeFromNib() and without a key there is nothing to look up, and the title stays.
void LocalizableMenuItem::localize()
{
    const std::optional<QString> lookup = m_key ? m_key : m_originalTitle;
    if (lookup)
        setText(localized(*lookup));
}

} // namespace tarnwell
