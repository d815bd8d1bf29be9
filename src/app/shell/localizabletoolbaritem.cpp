#include "app/shell/localizabletoolbaritem.h"

#include "app/shell/localizablecontrols.h"
#include "core/text/localized.h"

namespace tarnwell {

namespace {

// What a lookup by the key, else by the kept text, gives; none when both are absent.
std::optional<QString> lookUp(const std::optional<QString> &key, const std::optional<QString> &kept)
{
    if (key)
        return localized(*key);
    if (kept)
        return localized(*kept);
    return std::nullopt;
}

// Qt's tool tip and icon text fall back to the text with mnemonics and an ellipsis removed.
QString fallbackToolTip(QString text)
{
    text.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&')
            text.remove(i, 1);
    }
    return text.trimmed();
}

} // namespace

LocalizableToolBarItem::LocalizableToolBarItem(QObject *parent)
    : QAction(parent)
{ }

std::optional<QString> LocalizableToolBarItem::itemToolTip() const
{
    const QString tip = toolTip();
    if (tip.isEmpty() || tip == fallbackToolTip(text()))
        return std::nullopt;
    return tip;
}

void LocalizableToolBarItem::setTable(const QString &table)
{
    m_table = presentOrNone(table);
    localizeValues();
}

void LocalizableToolBarItem::setLabelKey(const QString &key)
{
    m_labelKey = presentOrNone(key);
    setLabel(lookUp(m_labelKey, m_originalLabel).value_or(QString()));
}

void LocalizableToolBarItem::setPaletteLabelKey(const QString &key)
{
    m_paletteLabelKey = presentOrNone(key);
    setPaletteLabel(lookUp(m_paletteLabelKey, m_originalPaletteLabel).value_or(QString()));
}

void LocalizableToolBarItem::setToolTipKey(const QString &key)
{
    m_toolTipKey = presentOrNone(key);
    setToolTip(lookUp(m_toolTipKey, m_originalToolTip).value_or(QString()));
}

void LocalizableToolBarItem::awakeFromNib()
{
    m_originalLabel = label() == fallbackToolTip(text()) ? std::nullopt : presentOrNone(label());
    m_originalPaletteLabel = presentOrNone(paletteLabel());
    m_originalToolTip = itemToolTip();
    localizeValues();
}

void LocalizableToolBarItem::localizeLoaded(QAction &action)
{
    const auto key
        = [&action](const char *name) { return presentOrNone(action.property(name).toString()); };
    const QString text = action.text();
    const bool ownLabel = action.iconText() != fallbackToolTip(text);
    const bool ownToolTip
        = !action.toolTip().isEmpty() && action.toolTip() != fallbackToolTip(text);
    const std::optional<QString> label
        = lookUp(key("labelKey"), ownLabel ? presentOrNone(action.iconText()) : std::nullopt);
    const std::optional<QString> toolTip
        = lookUp(key("toolTipKey"), ownToolTip ? presentOrNone(action.toolTip()) : std::nullopt);
    if (const auto palette = lookUp(key("paletteLabelKey"), presentOrNone(text)))
        action.setText(*palette);
    if (label)
        action.setIconText(*label);
    if (toolTip)
        action.setToolTip(*toolTip);
}

void LocalizableToolBarItem::localizeValues()
{
    const auto toolTipText = lookUp(m_toolTipKey, m_originalToolTip);
    if (const auto text = lookUp(m_paletteLabelKey, m_originalPaletteLabel))
        setPaletteLabel(*text);
    if (const auto text = lookUp(m_labelKey, m_originalLabel))
        setLabel(*text);
    if (toolTipText)
        setToolTip(*toolTipText);
}

} // namespace tarnwell
