#pragma once
// Runs the latest handler once input has been quiet for `interval` seconds. Each
// renewInterval() restarts the wait; firing runs and clears the handler and arms the timer
// again, so an armed debouncer keeps firing every interval for as long as it lives, running a
// handler only when one was set since the last firing. GUI thread only: the timer lives on the
// thread that made the debouncer and is stopped and destroyed with it, so nothing fires after
// the debouncer is gone.

#include <functional>
#include <memory>

class QTimer;

namespace tarnwell {

class Debouncer {
public:
    explicit Debouncer(double interval);
    ~Debouncer();
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    double interval() const { return m_interval; }

    // The work to run at the next firing; the owner sets it, then calls renewInterval().
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return static_cast<bool>(m_handler); }

    // Stops the pending wait, if any, and starts a new one of `interval` seconds.
    void renewInterval();
    bool isArmed() const;
    // Runs and clears the waiting handler now, if there is one; the wait goes on.
    void flush();

private:
    void handleTimer();

    double m_interval;
    std::function<void()> m_handler;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace tarnwell
