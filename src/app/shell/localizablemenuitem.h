#pragma once
// A menu item whose title is looked up through localized() when its interface is loaded:
// by its `key` when one is set, else by the title it was given then (kept, so clearing the
// key later brings that title's text back). Setting `key` or `table` looks the title up
// again; the table's value takes no part in the lookup. GUI thread.

#include <optional>

#include <QAction>

namespace tarnwell {

class LocalizableMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString table READ table WRITE setTable)
    Q_PROPERTY(QString key READ key WRITE setKey)
public:
    explicit LocalizableMenuItem(QObject *parent = nullptr);
    LocalizableMenuItem(const QString &title, QObject *parent = nullptr);

    QString table() const { return m_table.value_or(QString()); }
    QString key() const { return m_key.value_or(QString()); }
    // An empty text clears the value.
    void setTable(const QString &table);
    void setKey(const QString &key);

    // Keeps the current title as the interface's and localises it.
    void awakeFromNib();
    // An interface file's plain action, localised once as an item of this class is when its
    // interface loads (a "key" property set by the interface file is used).
    static void localizeLoaded(QAction &action);

private:
    void localize();

    std::optional<QString> m_originalTitle;
    std::optional<QString> m_table;
    std::optional<QString> m_key;
};

} // namespace tarnwell
