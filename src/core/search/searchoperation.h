#pragma once
// One search as one operation: an execution block run once by whoever runs the operation
// (a thread pool, a thread of its own), a cancelled flag any thread may set, and a
// completion handler that runs exactly once, right after the block, on the same thread.
// An operation cancelled before it runs skips its block; its completion still runs.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tarnwell {

class SearchOperation {
public:
    using Block = std::function<void(SearchOperation &)>;

    explicit SearchOperation(Block block)
        : m_block(std::move(block))
    { }
    SearchOperation(const SearchOperation &) = delete;
    SearchOperation &operator=(const SearchOperation &) = delete;

    // Set before the operation runs.
    void setCompletionHandler(std::function<void()> handler) { m_completion = std::move(handler); }

    // Runs the block and then the completion handler; later calls do nothing.
    void run();
    // Any thread. Also calls the block's cancel hook, once.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isFinished() const;
    // Blocks until the completion handler has returned.
    void waitUntilFinished() const;

    // For the block: called (at once when already cancelled) when the operation is cancelled.
    void setCancelHook(std::function<void()> hook);

private:
    Block m_block;
    std::function<void()> m_completion;
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_cancelled { false };
    mutable std::mutex m_lock;
    mutable std::condition_variable m_finishedChanged;
    bool m_finished = false;
    std::function<void()> m_cancelHook;
};

} // namespace tarnwell
