/*
 * Runs the block at most once and passes a cancel on to it through a hook guarded by m_lock.
 */
#include "core/search/searchoperation.h"

namespace tarnwell {

void SearchOperation::run()
{
    if (m_started.exchange(true))
        return;
    if (!m_cancelled.load() && m_block)
        m_block(*this);
    {
        std::lock_guard g(m_lock);
        m_cancelHook = nullptr;
    }
    if (m_completion)
        m_completion();
    {
        std::lock_guard g(m_lock);
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

void SearchOperation::cancel()
{
    std::function<void()> hook;
    {
        std::lock_guard g(m_lock);
        if (m_cancelled.exchange(true))
            return;
        hook = std::move(m_cancelHook);
        m_cancelHook = nullptr;
        // Called with m_lock held, so setCancelHook(nullptr) cannot return while the hook runs,
        // and the block may then destroy what it refers to. The hook must not call members that
        // take the lock.
        if (hook)
            hook();
    }
}

bool SearchOperation::isFinished() const
{
    std::lock_guard g(m_lock);
    return m_finished;
}

void SearchOperation::waitUntilFinished() const
{
    std::unique_lock lock(m_lock);
    m_finishedChanged.wait(lock, [this] { return m_finished; });
}

void SearchOperation::setCancelHook(std::function<void()> hook)
{
    std::lock_guard g(m_lock);
    if (m_cancelled.load()) {
        if (hook)
            hook();
        return;
    }
    m_cancelHook = std::move(hook);
}

} // namespace tarnwell
