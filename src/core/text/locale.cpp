#include "core/text/locale.h"

#include <chrono>
#include <mutex>

#include <QLocale>

#include "core/text/icustring.h"
#include "core/util/background.h"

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

// Detecting the host's zone reads /etc/localtime. A detection answers for a few seconds and
// is then made again on the work pool, while callers go on with the last one, so that
// writing dates (a window's redraw, say) never waits on the disk.
constexpr auto kHostZoneAnswers = std::chrono::seconds(5);

struct HostZone {
    std::mutex lock;
    std::unique_ptr<icu::TimeZone> zone;
    std::chrono::steady_clock::time_point detected;
    bool detecting = false;
};

HostZone &hostZone()
{
    static HostZone *host = new HostZone; // detections may still land at the very end
    return *host;
}

void keep(std::unique_ptr<icu::TimeZone> zone)
{
    HostZone &host = hostZone();
    std::lock_guard guard(host.lock);
    host.zone = std::move(zone);
    host.detected = std::chrono::steady_clock::now();
    host.detecting = false;
}

std::unique_ptr<icu::TimeZone> hostTimeZone()
{
    HostZone &host = hostZone();
    std::unique_lock guard(host.lock);
    if (!host.zone) {
        guard.unlock();
        keep(std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone()));
        guard.lock();
    } else if (!host.detecting
        && std::chrono::steady_clock::now() - host.detected > kHostZoneAnswers) {
        host.detecting = true;
        runInBackground(
            [] { keep(std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone())); });
    }
    return std::unique_ptr<icu::TimeZone>(host.zone->clone());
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
        return hostTimeZone();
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
