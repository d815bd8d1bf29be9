#pragma once
// The lookup that user-visible texts go through, on Qt's translation system: a key is
// translated in the context "Localizable"; when that gives back the key itself, in the
// context "Default"; when neither has it, the key is the text. Code writes each key out whole
// inside QT_TRANSLATE_NOOP("Localizable", ...), so that lupdate collects it. An interface
// file's text is looked up once, in its form's context, where lupdate lists it, and then as
// a key like any other (localizedInForm). The catalogues are built by lrelease from the .ts
// files in resources/translations and loaded for the user's locale by installTranslations(),
// Qt's own for the standard buttons and dialogs by installQtTranslations(). Any thread (Qt
// serialises its translators).

#include <QHash>
#include <QLocale>
#include <QString>

namespace tarnwell {

QString localized(const QString &key);
inline QString localized(const char *key) { return localized(QString::fromUtf8(key)); }

// A text of the interface file of `form`: the form's own translation, else localized().
QString localizedInForm(const char *form, const char *source, const char *disambiguation);

// What the code uic generates calls for each text of an interface file (its --tr option, set
// per file in src/CMakeLists.txt): TW_FORM_TEXT(ListWindow)("List", nullptr).
struct FormText {
    const char *form;
    QString operator()(const char *source, const char *disambiguation) const
    {
        return localizedInForm(form, source, disambiguation);
    }
};
#define TW_FORM_TEXT(form)                                                                         \
    ::tarnwell::FormText { #form }

namespace localization {

inline constexpr char kLocalizableContext[] = "Localizable";
inline constexpr char kDefaultContext[] = "Default";

// Loads the application's catalogue for `locale` (":/i18n/tarnwell_<language>.qm", tried from
// the most specific of the locale's languages) into one translator on the application. False,
// with nothing installed, when there is no catalogue for it. Once, after the application
// object is made; GUI thread.
bool installTranslations(const QLocale &locale = QLocale());

// Loads Qt's own catalogue for `locale` ("qtbase" from Qt's translations folder), so that the
// standard buttons and dialogs follow the locale as the rest does. False, with nothing
// installed, when Qt has none for it. Once, after the application object is made; GUI thread.
bool installQtTranslations(const QLocale &locale = QLocale());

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
