// The place of folder-size walks: one walk per folder joined by every asker, a walk that
// goes on while anyone waits for it and stops (or never starts) once nobody does, sizes that
// reach the askers on the GUI thread and the cache only when walked to the end, and walks
// that leave the work pool free for commands.
#include "core/fs/sizewalks.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include "core/fs/filesystems.h"
#include "core/util/background.h"
#include "core/fs/knownsizes.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// Walks that go on until the test lets them end, or until they are stopped.
class HeldWalks {
public:
    static constexpr FileSize kSize { 4096, 8192 };

    SizeWalks::Measure measure()
    {
        return [this](const Path &folder, std::stop_token stop) {
            std::unique_lock lock(m_lock);
            ++m_started[folder];
            m_changed.notify_all();
            m_changed.wait(lock, stop, [&] { return m_released.contains(folder); });
            if (stop.stop_requested())
                ++m_stopped[folder];
            return stop.stop_requested() ? FileSize::unknown() : kSize;
        };
    }
    void release(const Path &folder)
    {
        std::lock_guard guard(m_lock);
        m_released.insert(folder);
        m_changed.notify_all();
    }
    int started(const Path &folder)
    {
        std::lock_guard guard(m_lock);
        return m_started[folder];
    }
    int stopped(const Path &folder)
    {
        std::lock_guard guard(m_lock);
        return m_stopped[folder];
    }

private:
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::map<Path, int> m_started;
    std::map<Path, int> m_stopped;
    QSet<Path> m_released;
};

class SizeWalksTest : public ::testing::Test {
protected:
    void SetUp() override { pool.setMaxThreadCount(2); }
    void TearDown() override
    {
        walks.reset();
        for (const Path &folder : { a, b, c })
            knownSizes().remove(folder);
    }

    // An asker that records what reaches it and on which thread.
    struct Asker {
        std::stop_source stop;
        std::vector<FileSize> sizes;
        std::vector<QThread *> threads;
    };
    void ask(const Path &folder, Asker &asker)
    {
        walks->measure(folder, asker.stop.get_token(), [&asker](const FileSize &size) {
            asker.sizes.push_back(size);
            asker.threads.push_back(QThread::currentThread());
        });
    }
    void finish()
    {
        pool.waitForDone();
        QCoreApplication::processEvents();
    }

    const Path a { FileSystems::defaultFileSystem(), "/walked/a" };
    const Path b { FileSystems::defaultFileSystem(), "/walked/b" };
    const Path c { FileSystems::defaultFileSystem(), "/walked/c" };
    HeldWalks held;
    QThreadPool pool;
    std::unique_ptr<SizeWalks> walks = std::make_unique<SizeWalks>(pool, held.measure());
};

TEST_F(SizeWalksTest, AskersOfOneFolderShareOneWalkAndEachGetsItsSizeOnTheGuiThread)
{
    Asker first, second;
    ask(a, first);
    TW_TRY_COMPARE(held.started(a), 1);
    ask(a, second);
    EXPECT_EQ(walks->walking(), 1u);
    held.release(a);
    finish();
    EXPECT_EQ(held.started(a), 1);
    for (const Asker *asker : { &first, &second }) {
        EXPECT_EQ(asker->sizes, std::vector { HeldWalks::kSize });
        EXPECT_EQ(asker->threads, std::vector { QCoreApplication::instance()->thread() });
    }
    EXPECT_EQ(knownSizes().value(a), HeldWalks::kSize);
    EXPECT_EQ(walks->walking(), 0u);
}

TEST_F(SizeWalksTest, AWalkGoesOnWhileAnyoneWaitsAndStopsWhenNobodyDoes)
{
    Asker first, second;
    ask(a, first);
    ask(a, second);
    TW_TRY_COMPARE(held.started(a), 1);
    first.stop.request_stop();
    EXPECT_EQ(held.stopped(a), 0);
    EXPECT_EQ(walks->walking(), 1u);

    second.stop.request_stop();
    TW_TRY_COMPARE(held.stopped(a), 1);
    finish();
    EXPECT_TRUE(first.sizes.empty());
    EXPECT_TRUE(second.sizes.empty());
    // A walk cut short leaves nothing in the cache.
    EXPECT_FALSE(knownSizes().value(a));

    // Asking again walks afresh.
    Asker third;
    ask(a, third);
    TW_TRY_COMPARE(held.started(a), 2);
    held.release(a);
    finish();
    EXPECT_EQ(third.sizes, std::vector { HeldWalks::kSize });
}

TEST_F(SizeWalksTest, AQueuedWalkNobodyWaitsForAnyMoreNeverStarts)
{
    Asker first, second, third;
    ask(a, first);
    ask(b, second);
    TW_TRY_VERIFY(held.started(a) == 1 && held.started(b) == 1);
    // Both threads are taken: c waits.
    ask(c, third);
    EXPECT_EQ(walks->walking(), 3u);
    third.stop.request_stop();
    EXPECT_EQ(walks->walking(), 2u);
    held.release(a);
    held.release(b);
    finish();
    EXPECT_EQ(held.started(c), 0);
    EXPECT_TRUE(third.sizes.empty());
    EXPECT_EQ(first.sizes.size(), 1u);
}

TEST_F(SizeWalksTest, AskerStoppedBeforeTheSizeArrivesGetsNothingAndTheCacheStillGetsIt)
{
    Asker first, second;
    ask(a, first);
    ask(a, second);
    TW_TRY_COMPARE(held.started(a), 1);
    held.release(a);
    pool.waitForDone();
    // The size is on its way to the GUI thread; one asker moves on before it lands.
    first.stop.request_stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.sizes.empty());
    EXPECT_EQ(second.sizes.size(), 1u);
    EXPECT_EQ(knownSizes().value(a), HeldWalks::kSize);
}

TEST_F(SizeWalksTest, StopAllEndsTheWalksAndRefusesNewOnes)
{
    Asker first, later;
    ask(a, first);
    TW_TRY_COMPARE(held.started(a), 1);
    walks->stopAll();
    TW_TRY_COMPARE(held.stopped(a), 1);
    ask(b, later);
    finish();
    EXPECT_EQ(held.started(b), 0);
    EXPECT_TRUE(first.sizes.empty());
    EXPECT_TRUE(later.sizes.empty());
}

TEST_F(SizeWalksTest, AnAlreadyStoppedAskerStartsNothing)
{
    Asker asker;
    asker.stop.request_stop();
    ask(a, asker);
    finish();
    EXPECT_EQ(held.started(a), 0);
    EXPECT_EQ(walks->walking(), 0u);
}

TEST(SharedSizeWalksTest, WalksLeaveTheWorkPoolFreeForCommands)
{
    HeldWalks held;
    SizeWalks walks(walkPool(), held.measure());
    std::vector<std::stop_source> askers(size_t(QThread::idealThreadCount()) + 4);
    for (size_t i = 0; i < askers.size(); ++i) {
        walks.measure(Path(FileSystems::defaultFileSystem(), "/walked/" + QByteArray::number(i)),
            askers[i].get_token(), [](const FileSize &) {});
    }
    std::atomic<bool> ran { false };
    runInBackground([&ran] { ran = true; });
    TW_TRY_VERIFY(ran.load());
    walks.stopAll();
}

} // namespace
} // namespace tarnwell
