#include "core/fs/sizewalks.h"

#include <atomic>
#include <optional>
#include <vector>

#include <QThreadPool>

#include "core/fs/attributeviews.h"
#include "core/fs/filesystem.h"
#include "core/fs/knownsizes.h"
#include "core/util/background.h"

namespace tarnwell {

struct SizeWalks::Asker {
    Done done;
    // Cleared once, by the asker's stop or by the delivery of the size, whichever is first.
    std::atomic<bool> waiting { true };
    std::optional<std::stop_callback<std::function<void()>>> onStop;
};

struct SizeWalks::Walk {
    explicit Walk(Path folder)
        : folder(std::move(folder))
    { }
    const Path folder;
    std::stop_source stop;
    // Under the walks' lock.
    std::vector<std::shared_ptr<Asker>> askers;
    size_t waiting = 0;
};

SizeWalks::Measure SizeWalks::totalSize()
{
    return [](const Path &folder, std::stop_token stop) {
        const auto basic = folder.fileSystem()->basicAttributes(folder);
        return basic ? basic->totalSize(std::move(stop)) : FileSize::unknown();
    };
}

SizeWalks::SizeWalks(QThreadPool &pool, Measure measure)
    : m_pool(pool)
    , m_measure(std::move(measure))
{ }

SizeWalks::~SizeWalks()
{
    stopAll();
    m_pool.waitForDone();
}

SizeWalks &SizeWalks::shared()
{
    static SizeWalks *walks = new SizeWalks(walkPool()); // lives to the end of the process
    return *walks;
}

void SizeWalks::measure(const Path &folder, std::stop_token stop, Done done)
{
    if (stop.stop_requested())
        return;
    auto asker = std::make_shared<Asker>();
    asker->done = std::move(done);
    std::shared_ptr<Walk> walk;
    bool fresh = false;
    {
        std::lock_guard guard(m_lock);
        if (m_stopped)
            return;
        std::shared_ptr<Walk> &slot = m_walks[folder];
        if (!slot) {
            slot = std::make_shared<Walk>(folder);
            fresh = true;
        }
        walk = slot;
        walk->askers.push_back(asker);
        ++walk->waiting;
    }
    if (fresh)
        start(walk);
    // Outside the lock: a token stopped in the meantime calls back at once.
    asker->onStop.emplace(std::move(stop),
        [this, weak = std::weak_ptr<Walk>(walk), raw = asker.get()] { leave(weak, raw); });
}

void SizeWalks::start(const std::shared_ptr<Walk> &walk)
{
    runInBackground(m_pool, [this, walk] { run(walk); });
}

void SizeWalks::run(const std::shared_ptr<Walk> &walk)
{
    // Every asker may have gone while the walk waited for a thread.
    const std::stop_token stop = walk->stop.get_token();
    const FileSize size
        = stop.stop_requested() ? FileSize::unknown() : m_measure(walk->folder, stop);
    std::vector<std::shared_ptr<Asker>> askers;
    {
        std::lock_guard guard(m_lock);
        if (const auto it = m_walks.find(walk->folder); it != m_walks.end() && it->second == walk)
            m_walks.erase(it);
        askers.swap(walk->askers);
    }
    // A walk cut short has no size to tell.
    if (stop.stop_requested() && !size.isKnown())
        return;
    knownSizes().setValue(walk->folder, size);
    for (const auto &asker : askers) {
        if (!asker->waiting.load())
            continue;
        runOnMainThread([asker, size] {
            if (asker->waiting.exchange(false))
                asker->done(size);
        });
    }
}

void SizeWalks::leave(const std::weak_ptr<Walk> &weak, Asker *asker)
{
    // Also when the walk has ended: its size may be on its way to this asker.
    if (!asker->waiting.exchange(false))
        return;
    const auto walk = weak.lock();
    if (!walk)
        return;
    bool last = false;
    {
        std::lock_guard guard(m_lock);
        last = --walk->waiting == 0;
        if (last) {
            // Whoever asks next starts afresh.
            if (const auto it = m_walks.find(walk->folder);
                it != m_walks.end() && it->second == walk)
                m_walks.erase(it);
        }
    }
    if (last)
        walk->stop.request_stop();
}

void SizeWalks::stopAll()
{
    std::unordered_map<Path, std::shared_ptr<Walk>> walks;
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
        walks.swap(m_walks);
    }
    for (const auto &[folder, walk] : walks)
        walk->stop.request_stop();
}

size_t SizeWalks::walking() const
{
    std::lock_guard guard(m_lock);
    return m_walks.size();
}

void finishBackgroundWork()
{
    SizeWalks::shared().stopAll();
    walkPool().waitForDone();
    workPool().waitForDone();
}

} // namespace tarnwell
