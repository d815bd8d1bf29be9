#include "core/util/expiringcache.h"

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/fs/knownsizes.h"

namespace tarnwell {
namespace {

using namespace std::chrono;
using Cache = AutoExpiringCache<int, QString>;

// A clock the test moves by hand; safe to read from the purge thread.
struct FakeClock {
    std::atomic<steady_clock::rep> ticks { steady_clock::now().time_since_epoch().count() };
    steady_clock::time_point now() const
    {
        return steady_clock::time_point(steady_clock::duration(ticks.load()));
    }
    void advance(steady_clock::duration by) { ticks += by.count(); }
    expiringcache::Clock function()
    {
        return [this] { return now(); };
    }
};

// Holds purges until the test runs them.
struct ManualExecutor {
    std::vector<std::function<void()>> tasks;
    expiringcache::Executor function()
    {
        return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
    }
    void runAll()
    {
        auto pending = std::exchange(tasks, {});
        for (auto &task : pending)
            task();
    }
};

class ExpiringCacheTest : public ::testing::Test {
protected:
    FakeClock clock;
    ManualExecutor executor;
    Cache cache { 120.0, 100, clock.function(), executor.function() };

    void fill(int from, int to)
    {
        for (int key = from; key < to; ++key)
            cache.setValue(key, QString::number(key));
    }
};

struct AgeRow {
    friend void PrintTo(const AgeRow &row, std::ostream *os) { *os << row.seconds << " s old"; }
    int seconds;
    bool kept;
};

class ExpiringCacheAgeTest : public ExpiringCacheTest,
                             public ::testing::WithParamInterface<AgeRow> { };

TEST_P(ExpiringCacheAgeTest, EntriesLiveForTheirTimeToLive)
{
    cache.setValue(1, QStringLiteral("one"));
    clock.advance(seconds(GetParam().seconds));
    EXPECT_EQ(
        cache.value(1), GetParam().kept ? std::optional(QStringLiteral("one")) : std::nullopt);
    // The read of an expired entry removes it.
    EXPECT_EQ(cache.size(), GetParam().kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExpiringCacheAgeTest,
    ::testing::Values(AgeRow { 0, true }, AgeRow { 119, true },
        AgeRow { 120, true }, // not yet earlier than now
        AgeRow { 121, false }),
    [](const auto &info) { return std::to_string(info.param.seconds) + "s"; });

TEST_F(ExpiringCacheTest, WritingAgainRenewsTheEntry)
{
    cache.setValue(1, QStringLiteral("old"));
    clock.advance(seconds(100));
    cache.setValue(1, QStringLiteral("new"));
    clock.advance(seconds(119));
    EXPECT_EQ(cache.value(1), QStringLiteral("new"));
}

TEST_F(ExpiringCacheTest, WritingNothingRemovesAndChangesNothingWhenAbsent)
{
    fill(0, 3);
    cache.setValue(7, std::nullopt);
    EXPECT_EQ(cache.size(), 3u);
    cache.remove(1);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.value(1), std::nullopt);
    EXPECT_TRUE(executor.tasks.empty());
}

TEST_F(ExpiringCacheTest, PurgeStartsOnlyAboveMaxSizeAndKeepsLiveEntries)
{
    fill(0, 100);
    EXPECT_TRUE(executor.tasks.empty());
    fill(100, 101);
    ASSERT_EQ(executor.tasks.size(), 1u);
    executor.runAll();
    EXPECT_EQ(cache.size(), 101u);
    EXPECT_EQ(cache.value(0), QStringLiteral("0"));
}

TEST_F(ExpiringCacheTest, PurgeRemovesExpiredEntries)
{
    fill(0, 60);
    clock.advance(seconds(121));
    fill(60, 101);
    ASSERT_EQ(executor.tasks.size(), 1u);
    executor.runAll();
    EXPECT_EQ(cache.size(), 41u);
    EXPECT_EQ(cache.value(59), std::nullopt);
    EXPECT_EQ(cache.value(60), QStringLiteral("60"));
}

TEST_F(ExpiringCacheTest, AWriteDuringAPurgeWaitsAndStartsNoSecondPurge)
{
    fill(0, 60);
    clock.advance(seconds(121));
    fill(60, 101);
    ASSERT_EQ(executor.tasks.size(), 1u); // the purge holds the lock until it runs

    std::latch writing(1);
    std::atomic<bool> written { false };
    std::thread writer([&] {
        writing.count_down();
        cache.setValue(500, QStringLiteral("late"));
        written = true;
    });
    writing.wait();
    EXPECT_FALSE(written.load());
    executor.runAll();
    writer.join();

    EXPECT_TRUE(written.load());
    EXPECT_TRUE(executor.tasks.empty()); // 42 entries after the purge: nothing to start
    EXPECT_EQ(cache.value(500), QStringLiteral("late"));
    EXPECT_EQ(cache.size(), 42u);
}

TEST(ExpiringCacheLifetimeTest, APurgeOfACacheThatIsGoneDoesNothing)
{
    FakeClock clock;
    ManualExecutor executor;
    {
        Cache cache(120.0, 1, clock.function(), executor.function());
        cache.setValue(1, QStringLiteral("a"));
        cache.setValue(2, QStringLiteral("b"));
        ASSERT_EQ(executor.tasks.size(), 1u);
    }
    executor.runAll(); // the sanitizer build catches any use of the freed entries
}

// Every access and every purge reads the clock while it holds the lock, so two clock reads
// at once mean two of them ran together. The read yields a few times to widen the window.
TEST(ExpiringCacheContentionTest, OnePurgeOrAccessAtATimeWhileManyThreadsWrite)
{
    FakeClock ticks;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    auto clock = [&] {
        if (++inside > 1)
            overlapped = true;
        for (int i = 0; i < 3; ++i)
            std::this_thread::yield();
        const auto now = ticks.now();
        --inside;
        return now;
    };

    // Purges on plain threads rather than Qt's pool, so a thread-sanitizer build sees every
    // synchronisation involved.
    std::mutex purgeThreadsLock;
    std::vector<std::thread> purgeThreads;
    std::atomic<int> purges { 0 };
    {
        Cache cache(1.0, 150, clock, [&](std::function<void()> task) {
            ++purges;
            std::lock_guard guard(purgeThreadsLock);
            purgeThreads.emplace_back(std::move(task));
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < 2000; ++i) {
                    cache.setValue(w * 100000 + i, QStringLiteral("v"));
                    ticks.advance(milliseconds(10));
                    (void)cache.value(w * 100000 + i / 2);
                }
            });
        }
        for (auto &writer : writers)
            writer.join();
        for (auto &thread : purgeThreads)
            thread.join();
        // 80 s of fake time have passed and entries live 1 s: the purges kept the cache small.
        EXPECT_LT(cache.size(), 2000u);
    }
    EXPECT_GT(purges.load(), 0);
    EXPECT_FALSE(overlapped.load());
}

TEST(KnownSizesTest, OneProcessWideCacheOfSizesByPath)
{
    auto &sizes = knownSizes();
    EXPECT_EQ(&sizes, &knownSizes());
    EXPECT_EQ(sizes.timeToLive(), 120.0);
    EXPECT_EQ(sizes.maxSize(), 100u);
    const Path path("/tmp/tarnwell-known-size");
    sizes.setValue(path, FileSize { 10, 4096 });
    EXPECT_EQ(sizes.value(Path("/tmp/tarnwell-known-size/")), (FileSize { 10, 4096 }));
    sizes.remove(path);
    EXPECT_EQ(sizes.value(path), std::nullopt);
}

} // namespace
} // namespace tarnwell
