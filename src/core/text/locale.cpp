/*
 * Supplies the ICU locale and time zone from two process-wide override strings, using the system's
 * setting where a string is empty. Both readers copy their string under the lock and build the ICU
 * object after releasing it. ScopedLocaleOverride saves the strings it replaces and puts them
 * back, so nested overrides must end in reverse order.
 */
#include "core/text/locale.h"

#include <mutex>

#include <QLocale>

#include "core/text/icustring.h"

namespace tarnwell {
namespace {

struct Overrides {
    std::mutex lock;
    QString localeId;
    QString timeZoneId;
};

Overrides &overrides()
{
    static Overrides o;
    return o;
}

} // namespace

icu::Locale currentLocale()
{
    QString id;
    {
        std::lock_guard guard(overrides().lock);
        id = overrides().localeId;
    }
    if (id.isEmpty()) {
        const QLocale system = QLocale::system();
        id = system.language() == QLocale::C ? QStringLiteral("en_US_POSIX") : system.name();
    }
    return icu::Locale(id.toLatin1().constData());
}

std::unique_ptr<icu::TimeZone> currentTimeZone()
{
    QString id;
    {
        std::lock_guard guard(overrides().lock);
        id = overrides().timeZoneId;
    }
    if (id.isEmpty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    // ICU answers an id it does not know with its unknown zone, which behaves as GMT.
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu_text::toUnicodeString(id)));
}

ScopedLocaleOverride::ScopedLocaleOverride(const QString &localeId, const QString &timeZoneId)
{
    std::lock_guard guard(overrides().lock);
    m_previousLocale = std::exchange(overrides().localeId, localeId);
    m_previousTimeZone = overrides().timeZoneId;
    // An empty zone id keeps the zone already in force, while an empty locale id is stored and
    // brings back the system locale.
    if (!timeZoneId.isEmpty())
        overrides().timeZoneId = timeZoneId;
}

ScopedLocaleOverride::~ScopedLocaleOverride()
{
    std::lock_guard guard(overrides().lock);
    overrides().localeId = m_previousLocale;
    overrides().timeZoneId = m_previousTimeZone;
}

} // namespace tarnwell
