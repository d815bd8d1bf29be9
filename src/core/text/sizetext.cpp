/*
 * Turns byte counts into text with ICU's number formatter, reading the current locale again on
 * each call. The unit and its place beside the number come from the translated pattern, the digits
 * from the locale.
 */
#include "core/text/sizetext.h"

#include <unicode/numberformatter.h>

#include "core/text/icustring.h"
#include "core/text/locale.h"
#include "core/text/localized.h"

namespace tarnwell {
namespace {

QString format(const icu::number::LocalizedNumberFormatter &formatter, double value)
{
    // ICU calls do nothing once the status holds a failure, so one check at the end covers both;
    // the fallback is Qt's plain, locale-free number.
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    return U_SUCCESS(status) ? icu_text::toQString(text) : QString::number(value);
}

} // namespace

QString toSizeRepresentation(int64_t byteCount)
{
    const double kb = static_cast<double>(byteCount) / 1024.0;
    // Below 1024 a step passes its value on undivided, so mb may still hold kilobytes, and the
    // unit is chosen from the largest down. 1572864 bytes: kb 1536, mb 1.5, value 1.5, "1.5 MB".
    const double mb = kb >= 1024.0 ? kb / 1024.0 : kb;
    const double value = mb >= 1024.0 ? mb / 1024.0 : mb;
    const char *unit = mb >= 1024.0 ? QT_TRANSLATE_NOOP("Localizable", "%1 GB")
        : kb >= 1024.0              ? QT_TRANSLATE_NOOP("Localizable", "%1 MB")
                                    : QT_TRANSLATE_NOOP("Localizable", "%1 KB");

    // Rounding happens after the unit is chosen, so 1048575 bytes is "1024 KB". Trailing zero
    // fraction digits and a bare separator are left out ("10", "1.5").
    const auto formatter = icu::number::NumberFormatter::withLocale(currentLocale())
                               .precision(icu::number::Precision::minMaxFraction(0, 2))
                               .roundingMode(UNUM_ROUND_HALFUP)
                               .grouping(UNUM_GROUPING_OFF);
    return localized(unit).arg(format(formatter, value));
}

QString decimalText(int64_t count)
{
    const auto formatter = icu::number::NumberFormatter::withLocale(currentLocale());
    UErrorCode status = U_ZERO_ERROR;
    // formatInt() takes the count as an integer; a double would lose digits above 2^53.
    const icu::UnicodeString text = formatter.formatInt(count, status).toString(status);
    return U_SUCCESS(status) ? icu_text::toQString(text) : QString::number(count);
}

QString incompleteSizeNote()
{
    return localized(
        QT_TRANSLATE_NOOP("Localizable", "(incomplete: some items could not be counted)"));
}

} // namespace tarnwell
