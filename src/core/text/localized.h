#pragma once
// The lookup that user-visible texts go through, on Qt's translation system: a key is
// translated in the context "Localizable"; when that gives back the key itself, in the
// context "Default"; when neither has it, the key is the text. Interface files and tr() go
// through the same translators. The catalogues are built by lrelease from the .ts files in
// resources/translations and loaded for the user's locale by installTranslations(). Any
// thread (Qt serialises its translators).

#include <QHash>
#include <QLocale>
#include <QString>

namespace tarnwell {

QString localized(const QString &key);
inline QString localized(const char *key) { return localized(QString::fromUtf8(key)); }

namespace localization {

inline constexpr char kLocalizableContext[] = "Localizable";
inline constexpr char kDefaultContext[] = "Default";

// Loads the application's catalogue for `locale` (":/i18n/tarnwell_<language>.qm", tried from
// the most specific of the locale's languages) into one translator on the application. False,
// with nothing installed, when there is no catalogue for it. Once, after the application
// object is made; GUI thread.
bool installTranslations(const QLocale &locale = QLocale());

} // namespace localization

using StringTable = QHash<QString, QString>;

// A translator answering the two contexts from the given tables, installed on the application
// until the object goes away. For tests; the application must exist.
class ScopedStringTables {
public:
    ScopedStringTables(StringTable localizable, StringTable fallback);
    ~ScopedStringTables();
    ScopedStringTables(const ScopedStringTables &) = delete;
    ScopedStringTables &operator=(const ScopedStringTables &) = delete;

private:
    class Translator;
    Translator *m_translator;
};

} // namespace tarnwell
