/*
 * Changes the case of text through ICU; the QString overloads convert and funnel into the in-place
 * one, which does the mapping.
 */
#include "core/rename/caseformat.h"

namespace tarnwell {

icu::Locale icuLocale(const QLocale &locale)
{
    // The C locale belongs to no language, so it gets ICU's language-neutral root rules.
    if (locale.language() == QLocale::C)
        return icu::Locale::getRoot();
    return icu::Locale(locale.name().toLatin1().constData());
}

void changeCase(icu::UnicodeString &text, CaseFormat format, const icu::Locale &locale)
{
    switch (format) {
    case CaseFormat::lower:
        text.toLower(locale);
        break;
    case CaseFormat::upper:
        text.toUpper(locale);
        break;
    case CaseFormat::title:
        // A null iterator makes ICU use the locale's word break rules.
        text.toTitle(nullptr, locale);
        break;
    }
}

QString changeCase(const QString &text, CaseFormat format, const icu::Locale &locale)
{
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    changeCase(u, format, locale);
    // The length is read after the change, since upper-casing "ß" gives "SS", and passed along
    // because getBuffer() promises no terminator.
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

QString changeCase(const QString &text, CaseFormat format, const QLocale &locale)
{
    return changeCase(text, format, icuLocale(locale));
}

} // namespace tarnwell
