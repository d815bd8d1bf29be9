#pragma once
// The two hops of the program: work leaves the GUI thread through one dedicated thread pool,
// and results come back to the GUI thread through its event loop. Work in the pool holds
// the application open (a quit lock), so closing the last window does not end the process
// under it. Any thread.

#include <functional>
#include <memory>
#include <stop_token>

class QThreadPool;

namespace tarnwell {

// The pool for file work and for callbacks that the windows expect off the GUI thread.
QThreadPool &workPool();
// The pool for long walks of folders (sizes, counts): a few at a time, apart from the work
// pool, so that the windows' commands never wait behind a walk.
QThreadPool &walkPool();

// Runs `task` on the work pool.
void runInBackground(std::function<void()> task);
// Runs `task` on another pool of the program's, holding the application open as well.
void runInBackground(QThreadPool &pool, std::function<void()> task);

// Keeps the application running while the returned value lives (a command's panel, file
// work or alerts under way: with no window open the process would otherwise end when a panel
// closes). Given back on the GUI thread, where quitting is decided.
std::shared_ptr<void> holdApplication();

// Stops the background walks that were handed its token: on stop(), which also makes a fresh
// token for the walks after it, and when it goes. The thread that owns it.
class WalkStopper {
public:
    WalkStopper() = default;
    WalkStopper(const WalkStopper &) = delete;
    WalkStopper &operator=(const WalkStopper &) = delete;
    ~WalkStopper() { m_source.request_stop(); }

    void stop()
    {
        m_source.request_stop();
        m_source = std::stop_source();
    }
    std::stop_token token() const { return m_source.get_token(); }

private:
    std::stop_source m_source;
};

// Runs `task` on the GUI thread: at once when called there, else queued to its event loop.
void runOnMainThread(std::function<void()> task);

} // namespace tarnwell
