#pragma once
// Conversions between QString and icu::UnicodeString. Both are UTF-16, so nothing is
// re-encoded. Any thread.

#include <unicode/unistr.h>

#include <QString>

namespace tarnwell::icu_text {

inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline icu::UnicodeString toUnicodeString(const QString &text)
{
    return icu::UnicodeString(
        reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

} // namespace tarnwell::icu_text
