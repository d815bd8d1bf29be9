#pragma once
// A label whose text is looked up through localized() when its interface is loaded: by its
// `key` when one is set, else by its text at that moment (so a second lookup without a key
// starts from the text the first one produced). Setting `key` looks the text up again;
// setting `table` does so only when the new value is present. GUI thread.

#include <optional>

#include <QLabel>

namespace tarnwell {

class LocalizedTextField : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString table READ table WRITE setTable)
    Q_PROPERTY(QString key READ key WRITE setKey)
public:
    explicit LocalizedTextField(QWidget *parent = nullptr);

    QString table() const { return m_table.value_or(QString()); }
    QString key() const { return m_key.value_or(QString()); }
    // An empty text clears the value.
    void setTable(const QString &table);
    void setKey(const QString &key);

    void awakeFromNib();

private:
    void localize();

    std::optional<QString> m_table;
    std::optional<QString> m_key;
};

} // namespace tarnwell
