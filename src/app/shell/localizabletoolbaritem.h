#pragma once
// A toolbar action whose label (the text under its icon), palette label (its name in menus
// and lists of actions) and tool tip are looked up through localized() when its interface is
// loaded: each by its own key when one is set, else by the text the interface gave it (kept).
// A tool tip the interface did not give stays absent. Setting `table` looks all three up
// again; setting one key looks up only its own text. Qt shows the palette label where the
// label is empty, so "no label" reads as the palette label. GUI thread.

#include <optional>

#include <QAction>

namespace tarnwell {

class LocalizableToolBarItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString table READ table WRITE setTable)
    Q_PROPERTY(QString labelKey READ labelKey WRITE setLabelKey)
    Q_PROPERTY(QString paletteLabelKey READ paletteLabelKey WRITE setPaletteLabelKey)
    Q_PROPERTY(QString toolTipKey READ toolTipKey WRITE setToolTipKey)
public:
    explicit LocalizableToolBarItem(QObject *parent = nullptr);

    QString label() const { return iconText(); }
    void setLabel(const QString &label) { setIconText(label); }
    QString paletteLabel() const { return text(); }
    void setPaletteLabel(const QString &label) { setText(label); }
    // None when no tool tip of its own was given (Qt would show the label instead).
    std::optional<QString> itemToolTip() const;

    QString table() const { return m_table.value_or(QString()); }
    QString labelKey() const { return m_labelKey.value_or(QString()); }
    QString paletteLabelKey() const { return m_paletteLabelKey.value_or(QString()); }
    QString toolTipKey() const { return m_toolTipKey.value_or(QString()); }
    // An empty text clears the value.
    void setTable(const QString &table);
    void setLabelKey(const QString &key);
    void setPaletteLabelKey(const QString &key);
    void setToolTipKey(const QString &key);

    void awakeFromNib();
    // An interface file's plain action, localised once as an item of this class is when its
    // interface loads ("labelKey", "paletteLabelKey" and "toolTipKey" properties set by the
    // interface file are used).
    static void localizeLoaded(QAction &action);

private:
    void localizeValues();

    std::optional<QString> m_originalLabel;
    std::optional<QString> m_originalPaletteLabel;
    std::optional<QString> m_originalToolTip;
    std::optional<QString> m_table;
    std::optional<QString> m_labelKey;
    std::optional<QString> m_paletteLabelKey;
    std::optional<QString> m_toolTipKey;
};

} // namespace tarnwell
