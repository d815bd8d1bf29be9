/*
 * Hands tasks from posting threads to the thread that runs them, through a mutex-guarded deque.
 * QueuedExecutor leaves the queue to a QObject moved to the target thread, whose event loop calls
 * runPending; ManualExecutor runs its queue when drain() is called. Both run tasks in posting
 * order and with the lock released, so a task may itself post.
 */
#include "core/store/executor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tarnwell {

namespace detail {

// The queue of a QueuedExecutor, living in the thread that runs its tasks. A wake-up is
// posted only when the queue goes from empty to not empty.
class QueuedTasks final : public QObject {
    Q_OBJECT
public:
    void post(std::function<void()> task)
    {
        {
            std::lock_guard guard(m_lock);
            m_tasks.push_back(std::move(task));
            // A wake-up already on its way will take this task too. The flag changes under the
            // same lock as the queue, so no task is left without a wake-up.
            if (m_wakeUpPending)
                return;
            m_wakeUpPending = true;
        }
        QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
    }

private Q_SLOTS:
    void runPending()
    {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard guard(m_lock);
            // Takes the whole batch and clears the flag in one step. A task posted while the batch
            // runs goes into the emptied queue with a new wake-up, so it waits for a later call
            // and other events get a turn.
            tasks.swap(m_tasks);
            m_wakeUpPending = false;
        }
        for (auto &task : tasks)
            task();
    }

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    bool m_wakeUpPending = false;
};

} // namespace detail

QueuedExecutor::QueuedExecutor(QObject *context)
    : m_tasks(new detail::QueuedTasks)
{
    Q_ASSERT(context);
    // moveToThread requires an object without a parent, which is why the queue is created without
    // one and deleted by the destructor.
    m_tasks->moveToThread(context->thread());
}

QueuedExecutor::~QueuedExecutor()
{
    // Nobody posts any more; a wake-up still queued goes with the object.
    if (QThread::currentThread() == m_tasks->thread())
        delete m_tasks;
    else
        m_tasks->deleteLater();
}

void QueuedExecutor::post(std::function<void()> task) { m_tasks->post(std::move(task)); }

std::shared_ptr<Executor> QueuedExecutor::application()
{
    Q_ASSERT_X(QCoreApplication::instance(), "QueuedExecutor::application",
        "a store needs the application object");
    return std::make_shared<QueuedExecutor>(QCoreApplication::instance());
}

void ManualExecutor::post(std::function<void()> task)
{
    std::lock_guard guard(m_lock);
    m_tasks.push_back(std::move(task));
}

void ManualExecutor::drain()
{
    for (;;) {
        // Declared inside the loop so that each task and what it captured are destroyed before the
        // next one is taken.
        std::function<void()> task;
        {
            std::lock_guard guard(m_lock);
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

bool ManualExecutor::hasPending() const
{
    std::lock_guard guard(m_lock);
    return !m_tasks.empty();
}

} // namespace tarnwell

#include "executor.moc"
