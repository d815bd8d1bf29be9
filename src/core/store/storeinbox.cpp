/*
 * Carries work fired on any thread over to the store's thread. Both post overloads end in enqueue,
 * which appends under the lock and asks the executor for one drain; drain then takes items singly
 * until the queue is empty or closed. The lock guards the queue and m_drainScheduled, and
 * callbacks run outside it.
 */
#include "core/store/storeinbox.h"

#include <cstdlib>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

#include <QThread>

#include "core/util/log.h"

namespace tarnwell::detail {

void reportCallbackFailure(const char *role, const Event *event, std::exception_ptr error) noexcept
{
    try {
        std::string what = "an exception of no standard type";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) { }
        std::string eventType = "none";
        if (event) {
            int status = 0;
            char *name = abi::__cxa_demangle(typeid(*event).name(), nullptr, nullptr, &status);
            // The demangled name is malloc'd, so it is copied into the string before free; when
            // demangling fails the raw type name is logged.
            eventType = status == 0 && name ? name : typeid(*event).name();
            std::free(name);
        }
        TW_LOG_ERROR("a store's {} threw; carrying on with the next. event={} error={}", role,
            eventType, what);
    } catch (...) {
        // Logging itself failed; there is nobody left to tell.
    }
}

StoreInbox::StoreInbox(std::shared_ptr<Executor> executor)
    : m_executor(executor ? std::move(executor) : QueuedExecutor::application())
    , m_thread(QThread::currentThread())
{ }

StoreInbox::~StoreInbox() = default;

void StoreInbox::post(EventPtr event)
{
    if (event)
        enqueue({ std::move(event), {} });
}

void StoreInbox::post(std::function<void()> task)
{
    if (task)
        enqueue({ {}, std::move(task) });
}

void StoreInbox::enqueue(Item item)
{
    // Posting under the lock keeps closeInbox() from finishing while a post to the executor
    // is under way, so nothing reaches an executor after its store has gone.
    std::lock_guard guard(m_lock);
    if (!isOpen())
        return;
    m_items.push_back(std::move(item));
    if (m_drainScheduled)
        return;
    // One pending drain serves the whole queue: three events posted before it runs cause one
    // executor post. The executor must not run the task inside post, since drain takes this same
    // lock.
    m_drainScheduled = true;
    m_executor->post([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->drain();
    });
}

void StoreInbox::drain()
{
    Q_ASSERT_X(QThread::currentThread() == m_thread, "StoreInbox::drain",
        "a store's work runs on the thread that made it");
    for (;;) {
        Item item;
        {
            std::lock_guard guard(m_lock);
            if (!isOpen() || m_items.empty()) {
                // Cleared under the same lock as the emptiness check, so an item arriving just
                // afterwards schedules a new drain instead of being stranded.
                m_drainScheduled = false;
                return;
            }
            // Moved out so the lock is free while the callback runs; a callback that fires an
            // event re-enters enqueue and would otherwise deadlock.
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        if (item.task)
            runGuarded("command", nullptr, item.task);
        else
            runGuarded("event handling", item.event.get(), [&] { handleEvent(item.event); });
    }
}

void StoreInbox::closeInbox()
{
    std::deque<Item> dropped;
    {
        std::lock_guard guard(m_lock);
        m_open.store(false, std::memory_order_release);
        dropped.swap(m_items);
    }
    // `dropped` releases the queued events here, outside the lock.
}

} // namespace tarnwell::detail
