#pragma once
// The queue behind every Store: events and commands fired from any thread wait here, in the
// order they were fired, until the store's executor drains them on the store's thread. Work
// fired while the queue is being drained (from a reducer, a middleware, a subscriber or a
// command) joins the end and runs after the current item. Once closed, the queue drops
// everything queued and everything fired later. Store internals; use Store and EventSink.
//
// A callback that throws (a reducer, a middleware, a subscriber or a command) is at fault, not
// the store: runGuarded logs the exception once, with the event's type, and the store goes on
// with its next callback and its next item. Nothing reaches the event loop, which cannot
// carry exceptions, and the queue never stalls.

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "core/store/event.h"
#include "core/store/executor.h"

class QThread;

namespace tarnwell::detail {

// Logs a callback's exception. `role` names the callback ("reducer", "middleware", ...);
// `event` is the event under way, if any.
void reportCallbackFailure(const char *role, const Event *event, std::exception_ptr error) noexcept;

// Runs `fn`; an exception it throws is reported and goes no further. Returns whether `fn`
// returned normally.
template <class Fn> bool runGuarded(const char *role, const Event *event, Fn &&fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        reportCallbackFailure(role, event, std::current_exception());
        return false;
    }
}

class StoreInbox : public std::enable_shared_from_this<StoreInbox> {
public:
    explicit StoreInbox(std::shared_ptr<Executor> executor);
    virtual ~StoreInbox();
    StoreInbox(const StoreInbox &) = delete;
    StoreInbox &operator=(const StoreInbox &) = delete;

    // Any thread. An event goes to handleEvent(), a task runs as it is. Dropped once closed.
    void post(EventPtr event);
    void post(std::function<void()> task);

    bool isOpen() const { return m_open.load(std::memory_order_acquire); }
    // The thread the store was made on, where all its work runs.
    QThread *thread() const { return m_thread; }

protected:
    // Store thread. Stops taking work and drops what is queued.
    void closeInbox();
    virtual void handleEvent(const EventPtr &event) = 0;

private:
    struct Item {
        EventPtr event;
        std::function<void()> task;
    };
    void enqueue(Item item);
    void drain();

    std::mutex m_lock;
    std::deque<Item> m_items;
    bool m_drainScheduled = false;
    std::atomic<bool> m_open { true };
    std::shared_ptr<Executor> m_executor;
    QThread *m_thread;
};

} // namespace tarnwell::detail
