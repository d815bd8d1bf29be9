#pragma once
// Where a store does its work. A store hands every batch of queued work to its executor,
// which runs it later on the store's thread. QueuedExecutor posts to the event loop of a
// QObject's thread (the GUI thread for every store of the application); ManualExecutor
// keeps the work until a test drains it, so tests run stores step by step with no waiting.
// post() may be called from any thread.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

namespace tarnwell {

class Executor {
public:
    virtual ~Executor() = default;
    // Arranges for `task` to run once, later, on the store's thread. Any thread.
    virtual void post(std::function<void()> task) = 0;
};

namespace detail {
class QueuedTasks;
}

// Runs tasks through the event loop of the thread `context` lives in. The tasks wait in a
// queue of our own and the event loop only gets a wake-up, so the hand-over between threads
// is ours to check (ThreadSanitizer sees it).
class QueuedExecutor final : public Executor {
public:
    explicit QueuedExecutor(QObject *context);
    ~QueuedExecutor() override;
    QueuedExecutor(const QueuedExecutor &) = delete;
    QueuedExecutor &operator=(const QueuedExecutor &) = delete;

    void post(std::function<void()> task) override;

    // An executor on the application object's thread, the GUI thread.
    static std::shared_ptr<Executor> application();

private:
    detail::QueuedTasks *m_tasks; // lives in the context's thread
};

// Holds tasks until drain() runs them on the calling thread. For tests.
class ManualExecutor final : public Executor {
public:
    void post(std::function<void()> task) override;

    // Runs the queued tasks, and the tasks they queue, until none is left.
    void drain();
    bool hasPending() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace tarnwell
