/*
 * Checks three helpers on small inputs: dropping duplicates, dropping absent elements, and asking
 * whether an element matches a condition. Each is tried on an empty or all-absent input too.
 */
#include "core/util/collections.h"

#include <list>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QString>

namespace tarnwell {
namespace {

TEST(CollectionsTest, DistinctKeepsFirstOccurrencesInOrder)
{
    EXPECT_EQ(distinct(std::vector<QString> { "a", "b", "a", "c", "b" }),
        (std::vector<QString> { "a", "b", "c" }));
    EXPECT_EQ(distinct(std::vector<int> {}), std::vector<int> {});
    EXPECT_EQ(distinct(std::vector<int> { 3, 3, 3 }), std::vector<int> { 3 });
}

TEST(CollectionsTest, CompactKeepsPresentElementsInOrder)
{
    EXPECT_EQ(compact(std::vector<std::optional<QString>> { "a", std::nullopt, "b", std::nullopt }),
        (std::vector<QString> { "a", "b" }));
    EXPECT_EQ(compact(std::vector<std::optional<int>> { std::nullopt }), std::vector<int> {});
}

TEST(CollectionsTest, AnySatisfyStopsAtTheFirstMatch)
{
    // With no element to ask about the answer is false, even though the predicate would accept
    // anything.
    EXPECT_FALSE(anySatisfy(std::vector<int> {}, [](int) { return true; }));
    EXPECT_FALSE(anySatisfy(std::list<int> { 1, 3 }, [](int v) { return v % 2 == 0; }));

    int asked = 0;
    EXPECT_TRUE(anySatisfy(std::vector<int> { 1, 2, 3, 4 }, [&](int v) {
        ++asked;
        return v == 2;
    }));
    // Elements 3 and 4 must not reach the predicate once 2 has matched.
    EXPECT_EQ(asked, 2);
}

TEST(CollectionsTest, AnySatisfyPassesThePredicateFailureOn)
{
    // The lambda spells out its return type because one that only throws would otherwise return
    // void, which cannot serve as a condition.
    EXPECT_THROW(
        anySatisfy(std::vector<int> { 1 }, [](int) -> bool { throw std::runtime_error("x"); }),
        std::runtime_error);
}

} // namespace
} // namespace tarnwell
