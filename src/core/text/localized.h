#pragma once
// The lookup that user-visible texts go through. A key is looked up in the main string table
// ("Localizable"); when that gives back the key itself, in the table "Default"; when neither
// holds it, the key is the text. The tables are JSON objects of key to text kept in the
// resources at ":/strings/<name>.json" and read once, on first use. Any thread; replacing the
// tables (tests only) must not race with lookups.

#include <QHash>
#include <QString>

namespace tarnwell {

QString localized(const QString &key);
inline QString localized(const char *key) { return localized(QString::fromUtf8(key)); }

using StringTable = QHash<QString, QString>;

// Puts the given tables in place of the resources' until the object goes away. For tests.
class ScopedStringTables {
public:
    ScopedStringTables(StringTable localizable, StringTable fallback);
    ~ScopedStringTables();
    ScopedStringTables(const ScopedStringTables &) = delete;
    ScopedStringTables &operator=(const ScopedStringTables &) = delete;
};

namespace localization {
// A table read from JSON text: an object whose string members are the entries. Anything else
// gives an empty table.
StringTable parseTable(const QByteArray &json);
} // namespace localization

} // namespace tarnwell
