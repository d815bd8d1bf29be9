#pragma once
// A key-value cache whose entries expire a fixed time after they were stored. A write that
// leaves more than maxSize entries starts a purge of the expired ones on a background pool,
// unless one is already running or the cache is busy: the purge is then skipped and a later
// write tries again, so a write never waits to start one. Live entries are never purged, so
// the cache may hold more than maxSize until they expire.
//
// Any thread. One binary semaphore guards the entries. A purge takes it on the writing thread
// and releases it on the pool thread when done, which a mutex may not do; reads and writes
// wait for a running purge. The purge holds only a weak reference: a cache that is gone by
// the time it runs is not purged. The clock and the executor that runs purges are injectable
// for tests.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <unordered_map>
#include <utility>

namespace tarnwell {

namespace expiringcache {
using Clock = std::function<std::chrono::steady_clock::time_point()>;
using Executor = std::function<void(std::function<void()>)>;

// Runs purges on Qt's global thread pool.
void runOnBackgroundPool(std::function<void()> task);
} // namespace expiringcache

template <typename K, typename V, typename Hash = std::hash<K>> class AutoExpiringCache {
public:
    AutoExpiringCache(double timeToLive, size_t maxSize,
        expiringcache::Clock clock = &std::chrono::steady_clock::now,
        expiringcache::Executor executor = &expiringcache::runOnBackgroundPool)
        : m_state(std::make_shared<State>(timeToLive, maxSize, std::move(clock)))
        , m_executor(std::move(executor))
    { }
    AutoExpiringCache(const AutoExpiringCache &) = delete;
    AutoExpiringCache &operator=(const AutoExpiringCache &) = delete;

    double timeToLive() const { return m_state->timeToLive; }
    size_t maxSize() const { return m_state->maxSize; }

    // The value of a live entry. An expired entry is removed and gives nothing.
    std::optional<V> value(const K &key)
    {
        Guard guard(m_state->lock);
        auto it = m_state->entries.find(key);
        if (it == m_state->entries.end())
            return std::nullopt;
        if (it->second.expiration < m_state->clock()) {
            m_state->entries.erase(it);
            return std::nullopt;
        }
        return it->second.value;
    }

    // Stores the value until now + timeToLive, replacing any entry for the key; nothing
    // removes the entry.
    void setValue(const K &key, std::optional<V> value)
    {
        if (!value) {
            Guard guard(m_state->lock);
            m_state->entries.erase(key);
            return;
        }
        bool overSize = false;
        {
            Guard guard(m_state->lock);
            const auto expiration = m_state->clock() + m_state->lifetime();
            m_state->entries.insert_or_assign(key, Entry { std::move(*value), expiration });
            overSize = m_state->entries.size() > m_state->maxSize;
        }
        if (overSize)
            startPurge();
    }

    void remove(const K &key) { setValue(key, std::nullopt); }

    size_t size() const
    {
        Guard guard(m_state->lock);
        return m_state->entries.size();
    }

private:
    struct Entry {
        V value;
        std::chrono::steady_clock::time_point expiration;
    };

    struct State {
        State(double ttl, size_t max, expiringcache::Clock c)
            : timeToLive(ttl)
            , maxSize(max)
            , clock(std::move(c))
        { }
        std::chrono::steady_clock::duration lifetime() const
        {
            return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(timeToLive));
        }

        const double timeToLive;
        const size_t maxSize;
        const expiringcache::Clock clock;
        std::binary_semaphore lock { 1 };
        std::unordered_map<K, Entry, Hash> entries;
    };

    struct Guard {
        explicit Guard(std::binary_semaphore &s)
            : sem(s)
        {
            sem.acquire();
        }
        ~Guard() { sem.release(); }
        std::binary_semaphore &sem;
    };

    void startPurge()
    {
        if (!m_state->lock.try_acquire())
            return;
        // From here the lock belongs to the purge, which releases it on the pool thread.
        std::weak_ptr<State> weak = m_state;
        try {
            m_executor([weak] { purge(weak); });
        } catch (...) {
            m_state->lock.release();
            throw;
        }
    }

    // Runs with the lock already held for it.
    static void purge(const std::weak_ptr<State> &weak)
    {
        const auto state = weak.lock();
        if (!state)
            return;
        const auto now = state->clock();
        std::erase_if(
            state->entries, [&](const auto &entry) { return entry.second.expiration < now; });
        state->lock.release();
    }

    std::shared_ptr<State> m_state;
    expiringcache::Executor m_executor;
};

} // namespace tarnwell
