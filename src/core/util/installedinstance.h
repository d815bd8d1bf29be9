#pragma once
// A process-wide replaceable instance: the services and executors that tests swap for fakes.
// The default is made on first use when nothing was installed. Any thread.

#include <memory>
#include <mutex>

namespace tarnwell {

template <typename T, typename Default> class InstalledInstance {
public:
    void install(std::shared_ptr<T> instance)
    {
        std::lock_guard guard(m_lock);
        m_instance = std::move(instance);
    }

    std::shared_ptr<T> get()
    {
        std::lock_guard guard(m_lock);
        if (!m_instance)
            m_instance = std::make_shared<Default>();
        return m_instance;
    }

private:
    std::mutex m_lock;
    std::shared_ptr<T> m_instance;
};

} // namespace tarnwell
