#pragma once
// The one source of the locale and time zone that numbers, sizes and dates are written in.
// By default they follow the system: the locale Qt reads from the environment (LC_ALL,
// LC_NUMERIC, LANG; the C locale counts as ICU's "en_US_POSIX") and ICU's host time zone
// (TZ, then /etc/localtime), followed within seconds: a change is detected on the work pool,
// so that no caller waits on the disk for it. Tests pin both with ScopedLocaleOverride.
// Any thread.

#include <memory>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QString>

namespace tarnwell {

icu::Locale currentLocale();
std::unique_ptr<icu::TimeZone> currentTimeZone();

// Pins the locale (an ICU id such as "de_DE") and, when given, the time zone (an Olson id
// such as "Europe/Berlin") until the object goes away. For tests.
class ScopedLocaleOverride {
public:
    explicit ScopedLocaleOverride(const QString &localeId, const QString &timeZoneId = {});
    ~ScopedLocaleOverride();
    ScopedLocaleOverride(const ScopedLocaleOverride &) = delete;
    ScopedLocaleOverride &operator=(const ScopedLocaleOverride &) = delete;

private:
    QString m_previousLocale;
    QString m_previousTimeZone;
};

} // namespace tarnwell
