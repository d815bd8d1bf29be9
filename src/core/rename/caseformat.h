#pragma once
// Case changes of whole names, shared by the renaming rule and the list windows' change-case
// command. ICU full case mapping in a given locale (Turkish dotted i, German sharp s, Greek
// final sigma and accent removal, Dutch "IJ" in titles); title case capitalises each word by
// the locale's word breaks and lowers the rest. Pure functions; any thread.

#include <QLocale>
#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tarnwell {

enum class CaseFormat { lower, upper, title };

// The ICU locale of a Qt locale (the user's locale when given QLocale()).
icu::Locale icuLocale(const QLocale &locale);

// `text` in the case `format` asks for, by the rules of `locale`.
QString changeCase(const QString &text, CaseFormat format, const QLocale &locale = QLocale());
QString changeCase(const QString &text, CaseFormat format, const icu::Locale &locale);
// In place, for callers that already hold ICU text.
void changeCase(icu::UnicodeString &text, CaseFormat format, const icu::Locale &locale);

} // namespace tarnwell
