#pragma once
// A value guarded by a one-count semaphore. Every read and write takes the semaphore;
// a modification through value() is a read and a write, not one atomic step. Any thread.

#include <optional>
#include <semaphore>
#include <utility>

namespace tarnwell {

template <typename T> class Atomic {
public:
    explicit Atomic(std::optional<T> value = std::nullopt)
        : m_value(std::move(value))
    { }

    std::optional<T> value() const
    {
        Guard g(m_lock);
        return m_value;
    }

    void setValue(std::optional<T> value)
    {
        Guard g(m_lock);
        m_value = std::move(value);
    }

    // Stores `next` when the current value equals `expected` (two absent values are equal).
    bool compareAndSet(const std::optional<T> &expected, std::optional<T> next)
    {
        Guard g(m_lock);
        if (m_value != expected)
            return false;
        m_value = std::move(next);
        return true;
    }

    // For integers; the value must be set.
    T incrementAndGet()
    {
        Guard g(m_lock);
        return ++*m_value;
    }

    T decrementAndGet()
    {
        Guard g(m_lock);
        return --*m_value;
    }

private:
    struct Guard {
        explicit Guard(std::binary_semaphore &s)
            : sem(s)
        {
            sem.acquire();
        }
        ~Guard() { sem.release(); }
        std::binary_semaphore &sem;
    };

    mutable std::binary_semaphore m_lock { 1 };
    std::optional<T> m_value;
};

} // namespace tarnwell
