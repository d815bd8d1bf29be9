/*
 * Looks a text up through the application's installed translators, falling back step by step: an
 * interface file's text goes from its form's context into the key lookup, which tries the two
 * shared contexts in turn. Qt hands back the source text when no translator answers, so each step
 * takes an unchanged text as a miss. The answers come from catalogues loaded onto the application
 * object or, while a ScopedStringTables lives, from tables in memory, which are asked before the
 * translators installed earlier.
 */
#include "core/text/localized.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/util/log.h"

namespace tarnwell {

QString localized(const QString &key)
{
    const QByteArray source = key.toUtf8();
    const QString text
        = QCoreApplication::translate(localization::kLocalizableContext, source.constData());
    // A translation spelled exactly like its key counts as a miss too, so an entry in the second
    // context then wins.
    if (text != key)
        return text;
    return QCoreApplication::translate(localization::kDefaultContext, source.constData());
}

QString localizedInForm(const char *form, const char *source, const char *disambiguation)
{
    const QString text = QCoreApplication::translate(form, source, disambiguation);
    return text != QString::fromUtf8(source) ? text : localized(text);
}

namespace localization {
namespace {

// Loads the catalogue `name` for `locale` from `folder` into one translator on the application.
bool install(const QLocale &locale, const QString &name, const QString &folder)
{
    // The application is the parent, so an installed translator lives as long as it does; one that
    // found no catalogue is deleted below instead of staying with it unused.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        TW_LOG_DEBUG(
            "no translations for the locale. locale=[{}] catalogue=[{}]", locale.name(), name);
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    TW_LOG_DEBUG("translations loaded. file=[{}]", translator->filePath());
    return true;
}

} // namespace

bool installTranslations(const QLocale &locale)
{
    return install(locale, QStringLiteral("tarnwell"), QStringLiteral(":/i18n"));
}

bool installQtTranslations(const QLocale &locale)
{
    return install(
        locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace localization

class ScopedStringTables::Translator final : public QTranslator {
public:
    Translator(StringTable localizable, StringTable fallback)
        : m_localizable(std::move(localizable))
        , m_fallback(std::move(fallback))
    { }

    // The base class has no catalogue loaded and would report itself empty, and
    // installTranslator() sends LanguageChange only for a translator that is not empty.
    bool isEmpty() const override { return m_localizable.isEmpty() && m_fallback.isEmpty(); }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const StringTable *table = nullptr;
        if (qstrcmp(context, localization::kLocalizableContext) == 0)
            table = &m_localizable;
        else if (qstrcmp(context, localization::kDefaultContext) == 0)
            table = &m_fallback;
        // A null text tells Qt to ask the next translator.
        return table ? table->value(QString::fromUtf8(sourceText)) : QString();
    }

private:
    StringTable m_localizable;
    StringTable m_fallback;
};

ScopedStringTables::ScopedStringTables(StringTable localizable, StringTable fallback)
    : m_translator(new Translator(std::move(localizable), std::move(fallback)))
{
    QCoreApplication::installTranslator(m_translator);
}

ScopedStringTables::~ScopedStringTables()
{
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
}

} // namespace tarnwell
