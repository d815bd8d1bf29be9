/*
 * Checks that a weak reference yields the shared object while an owner exists, and null once the
 * owner is reset or when it was default-constructed.
 */
#include "core/util/weakreference.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

TEST(WeakReferenceTest, GivesTheObjectOnlyWhileItsOwnersKeepIt)
{
    auto owned = std::make_shared<int>(7);
    const WeakReference<int> reference(owned);
    ASSERT_EQ(reference.value(), owned);
    EXPECT_EQ(owned.use_count(), 1) << "the reference itself keeps nothing alive";
    owned.reset();
    EXPECT_EQ(reference.value(), nullptr);
    EXPECT_EQ(WeakReference<int>().value(), nullptr);
}

} // namespace
} // namespace tarnwell
