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

// The label, palette label and tool tip, each present or none.
struct Texts {
    std::optional<QString> label;
    std::optional<QString> paletteLabel;
    std::optional<QString> toolTip;
};

// The texts an interface gave the action: Qt fills in a label and a tool tip from the text
// when none was given, and those count as none.
Texts givenTexts(const QAction &action)
{
    const QString derived = fallbackToolTip(action.text());
    const auto own = [&derived](const QString &value) {
        return value == derived ? std::nullopt : presentOrNone(value);
    };
    return { own(action.iconText()), presentOrNone(action.text()), own(action.toolTip()) };
}

// Each text becomes the localised text of its key, else of its kept text; a text with
// neither is left alone.
void apply(QAction &action, const Texts &keys, const Texts &kept)
{
    const auto toolTip = lookUp(keys.toolTip, kept.toolTip);
    if (const auto text = lookUp(keys.paletteLabel, kept.paletteLabel))
        action.setText(*text);
    if (const auto text = lookUp(keys.label, kept.label))
        action.setIconText(*text);
    if (toolTip)
        action.setToolTip(*toolTip);
}

} // namespace

LocalizableToolBarItem::LocalizableToolBarItem(QObject *parent)
    : QAction(parent)
{ }

std::optional<QString> LocalizableToolBarItem::itemToolTip() const
{
    return givenTexts(*this).toolTip;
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
    const Texts given = givenTexts(*this);
    m_originalLabel = given.label;
    m_originalPaletteLabel = given.paletteLabel;
    m_originalToolTip = given.toolTip;
    localizeValues();
}

void LocalizableToolBarItem::localizeLoaded(QAction &action)
{
    const auto key
        = [&action](const char *name) { return presentOrNone(action.property(name).toString()); };
    apply(
        action, { key("labelKey"), key("paletteLabelKey"), key("toolTipKey") }, givenTexts(action));
}

void LocalizableToolBarItem::localizeValues()
{
    apply(*this, { m_labelKey, m_paletteLabelKey, m_toolTipKey },
        { m_originalLabel, m_originalPaletteLabel, m_originalToolTip });
}

} // namespace tarnwell
