#include "core/util/debouncer.h"

#include <chrono>
#include <cmath>

#include <QThread>
#include <QTimer>

namespace tarnwell {

Debouncer::Debouncer(double interval)
    : m_interval(interval)
    , m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { handleTimer(); });
}

Debouncer::~Debouncer() = default;

void Debouncer::renewInterval()
{
    Q_ASSERT(QThread::currentThread() == m_timer->thread());
    const double ms = std::isfinite(m_interval) ? std::max(0.0, m_interval * 1000.0) : 0.0;
    // QTimer::start restarts a running timer, which is the stop-then-start the wait needs.
    m_timer->start(std::chrono::milliseconds(std::llround(std::min(ms, 2147483647.0))));
}

bool Debouncer::isArmed() const { return m_timer->isActive(); }

void Debouncer::flush()
{
    if (auto handler = std::exchange(m_handler, nullptr))
        handler();
}

void Debouncer::handleTimer()
{
    // Taken out before it runs, so a handler the running handler installs is kept for the
    // next firing rather than cleared behind its back.
    auto handler = std::exchange(m_handler, nullptr);
    renewInterval();
    if (handler)
        handler();
}

} // namespace tarnwell
