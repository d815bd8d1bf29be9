/*
 * Exercises a first-in, first-out queue from two sides. A parameterised test fills and partly
 * drains it, then compares the slots still held with a table of expected counts; a plain test
 * covers the queue before its first item and after its last. Both also check that values leave in
 * the order they came and that an empty queue answers nullopt.
 */
#include "core/util/queue.h"

#include <gtest/gtest.h>

#include <QString>

namespace tarnwell {
namespace {

struct CompactionRow {
    // googletest finds this by argument-dependent lookup, so a failing row prints as "60 in, 16
    // out" instead of raw bytes.
    friend void PrintTo(const CompactionRow &row, std::ostream *os)
    {
        *os << row.enqueued << " in, " << row.dequeued << " out";
    }
    int enqueued;
    int dequeued;
    size_t slotsAfter;
};

class QueueCompactionTest : public ::testing::TestWithParam<CompactionRow> { };

TEST_P(QueueCompactionTest, TakenSlotsAreDroppedPastAQuarterOfMoreThanFifty)
{
    const auto &row = GetParam();
    Queue<int> queue;
    for (int i = 0; i < row.enqueued; ++i)
        queue.enqueue(i);
    for (int i = 0; i < row.dequeued; ++i)
        ASSERT_EQ(queue.dequeue(), i);
    EXPECT_EQ(queue.slotCount(), row.slotsAfter);
    EXPECT_EQ(queue.count(), static_cast<size_t>(row.enqueued - row.dequeued));
    // Order survives compaction.
    EXPECT_EQ(
        queue.front(), row.dequeued < row.enqueued ? std::optional(row.dequeued) : std::nullopt);
    EXPECT_EQ(
        queue.dequeue(), row.dequeued < row.enqueued ? std::optional(row.dequeued) : std::nullopt);
}

// The last row is just past both limits: 51 slots is above 50 and 13/51 is about 0.255, so 38
// remain.
INSTANTIATE_TEST_SUITE_P(Rows, QueueCompactionTest,
    ::testing::Values(CompactionRow { 60, 15, 60 }, // 15/60 is not above 0.25
        CompactionRow { 60, 16, 44 }, // 16/60 is
        CompactionRow { 50, 40, 50 }, // 50 slots is not above 50
        CompactionRow { 51, 13, 38 }),
    [](const auto &info) {
        // Test names may not contain spaces or punctuation, so words separate the numbers, as in
        // Enqueue60Dequeue15.
        return "Enqueue" + std::to_string(info.param.enqueued) + "Dequeue"
            + std::to_string(info.param.dequeued);
    });

TEST(QueueTest, EmptyQueueGivesNothingAndStaysUsable)
{
    Queue<QString> queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.dequeue(), std::nullopt);
    EXPECT_EQ(queue.front(), std::nullopt);
    queue.enqueue(QStringLiteral("a"));
    queue.enqueue(QStringLiteral("b"));
    EXPECT_EQ(queue.front(), QStringLiteral("a"));
    EXPECT_EQ(queue.count(), 2u);
    EXPECT_EQ(queue.dequeue(), QStringLiteral("a"));
    EXPECT_EQ(queue.dequeue(), QStringLiteral("b"));
    EXPECT_EQ(queue.dequeue(), std::nullopt);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.count(), 0u);
}

} // namespace
} // namespace tarnwell
