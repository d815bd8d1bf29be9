#include "core/util/debouncer.h"

#include <memory>

#include <gtest/gtest.h>

#include <QTest>

namespace tarnwell {
namespace {

// Short intervals keep the suite quick; every wait is on a condition, with a generous limit.
constexpr double kInterval = 0.02;
constexpr int kWaitLimitMs = 5000;

TEST(DebouncerTest, ABurstOfRenewalsRunsTheHandlerOnceAndClearsIt)
{
    Debouncer debouncer(kInterval);
    int runs = 0;
    debouncer.setHandler([&] { ++runs; });
    debouncer.renewInterval();
    debouncer.renewInterval();
    debouncer.renewInterval();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, kWaitLimitMs));
    EXPECT_FALSE(debouncer.hasHandler());

    // Firing re-armed the timer: a handler set now runs without another renewal, and the
    // first handler has not run again in between.
    bool probeRan = false;
    debouncer.setHandler([&] { probeRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return probeRan; }, kWaitLimitMs));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(debouncer.isArmed());
}

TEST(DebouncerTest, FlushRunsTheWaitingHandlerOnceAtOnce)
{
    Debouncer debouncer(60.0); // never fires by itself during the test
    int runs = 0;
    debouncer.flush(); // nothing waiting: nothing runs
    debouncer.setHandler([&] { ++runs; });
    debouncer.renewInterval();
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.hasHandler());
    debouncer.flush();
    EXPECT_EQ(runs, 1);
}

TEST(DebouncerTest, ArmedWithoutHandlerFiresAndRearms)
{
    Debouncer debouncer(kInterval);
    Debouncer later(kInterval * 3);
    debouncer.renewInterval();
    bool laterRan = false;
    later.setHandler([&] { laterRan = true; });
    later.renewInterval();
    // By the time the longer one fires, the first has fired with nothing to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterRan; }, kWaitLimitMs));
    EXPECT_TRUE(debouncer.isArmed());

    bool ran = false;
    debouncer.setHandler([&] { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, kWaitLimitMs));
}

TEST(DebouncerTest, HandlerInstalledByTheRunningHandlerSurvives)
{
    Debouncer debouncer(kInterval);
    bool secondRan = false;
    debouncer.setHandler([&] { debouncer.setHandler([&] { secondRan = true; }); });
    debouncer.renewInterval();
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRan; }, kWaitLimitMs));
    EXPECT_FALSE(debouncer.hasHandler());
}

TEST(DebouncerTest, RenewingPostponesTheHandler)
{
    Debouncer debouncer(kInterval * 4);
    Debouncer reference(kInterval * 2);
    bool ran = false;
    bool referenceRan = false;
    debouncer.setHandler([&] { ran = true; });
    debouncer.renewInterval();
    reference.setHandler([&] {
        referenceRan = true;
        // Halfway through the wait: restart it, so the handler is not due yet.
        debouncer.renewInterval();
    });
    reference.renewInterval();
    ASSERT_TRUE(QTest::qWaitFor([&] { return referenceRan; }, kWaitLimitMs));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, kWaitLimitMs));
}

TEST(DebouncerTest, NothingRunsOnceTheDebouncerIsGone)
{
    bool ran = false;
    auto debouncer = std::make_unique<Debouncer>(kInterval);
    debouncer->setHandler([&] { ran = true; });
    debouncer->renewInterval();
    debouncer.reset();

    Debouncer reference(kInterval * 3);
    bool referenceRan = false;
    reference.setHandler([&] { referenceRan = true; });
    reference.renewInterval();
    ASSERT_TRUE(QTest::qWaitFor([&] { return referenceRan; }, kWaitLimitMs));
    EXPECT_FALSE(ran);
}

TEST(DebouncerTest, AHandlerMayDestroyItsDebouncer)
{
    auto debouncer = std::make_unique<Debouncer>(kInterval);
    bool ran = false;
    debouncer->setHandler([&] {
        ran = true;
        debouncer.reset();
    });
    debouncer->renewInterval();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, kWaitLimitMs));
    EXPECT_EQ(debouncer, nullptr);
}

} // namespace
} // namespace tarnwell
