/*
 * Checks that compare-and-set and the counting calls act as single steps. A table covers the
 * comparison rules on one thread, then two tests start several threads on a shared value and check
 * a total that holds for any interleaving. Both join their threads before reading the result,
 * since the lambdas use locals by reference.
 */
#include "core/util/atomic.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct CompareRow {
    friend void PrintTo(const CompareRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    std::optional<bool> start;
    std::optional<bool> expected;
    std::optional<bool> next;
    bool swapped;
    std::optional<bool> after;
};

class AtomicCompareTest : public ::testing::TestWithParam<CompareRow> { };

TEST_P(AtomicCompareTest, CompareAndSet)
{
    const auto &row = GetParam();
    Atomic<bool> value(row.start);
    EXPECT_EQ(value.compareAndSet(row.expected, row.next), row.swapped);
    EXPECT_EQ(value.value(), row.after);
}

// Absence is a third state beside true and false: it equals only itself, so a start of nullopt
// refuses an expected false.
INSTANTIATE_TEST_SUITE_P(Rows, AtomicCompareTest,
    ::testing::Values(CompareRow { "FalseToTrue", false, false, true, true, true },
        CompareRow { "AlreadyTrue", true, false, true, false, true },
        CompareRow { "AbsentIsNotFalse", std::nullopt, false, true, false, std::nullopt },
        CompareRow { "TwoAbsentAreEqual", std::nullopt, std::nullopt, true, true, true },
        CompareRow { "SetToAbsent", true, true, std::nullopt, true, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AtomicTest, OnlyOneOfTwoSwapsFromFalseSucceeds)
{
    Atomic<bool> once(false);
    EXPECT_TRUE(once.compareAndSet(false, true));
    EXPECT_FALSE(once.compareAndSet(false, true));
}

TEST(AtomicTest, IncrementsFromManyThreadsAreNotLost)
{
    Atomic<int> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Each round adds two and takes one away, so 4 threads * 2000 rounds * 1 = 8000; a
            // lost update would shift the total.
            for (int i = 0; i < 2000; ++i) {
                counter.incrementAndGet();
                counter.incrementAndGet();
                counter.decrementAndGet();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(counter.value(), 8000);
}

TEST(AtomicTest, OneWinnerAmongRacingSwaps)
{
    Atomic<bool> flag(false);
    Atomic<int> winners(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // If comparing and writing were separate steps, two threads could both see false and
            // both count as winners.
            if (flag.compareAndSet(false, true))
                winners.incrementAndGet();
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(winners.value(), 1);
}

} // namespace
} // namespace tarnwell
