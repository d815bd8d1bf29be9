/*
 * Checks that background work runs off the main thread and can hand a result back to it, and that
 * a hand-over made on the main thread itself runs before the call returns.
 */
#include "core/util/background.h"

#include <atomic>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include "support/waitfor.h"

namespace tarnwell {
namespace {

TEST(BackgroundTest, WorkLeavesTheMainThreadAndResultsComeBack)
{
    QThread *const main = QCoreApplication::instance()->thread();
    std::atomic<QThread *> worker { nullptr };
    std::atomic<QThread *> back { nullptr };
    runInBackground([&] {
        worker = QThread::currentThread();
        runOnMainThread([&] { back = QThread::currentThread(); });
    });
    TW_TRY_VERIFY(back.load() != nullptr);
    EXPECT_NE(worker.load(), main);
    EXPECT_EQ(back.load(), main);
    // The lambdas refer to this test's locals, so the worker must be finished before those go out
    // of scope.
    workPool().waitForDone();
}

TEST(BackgroundTest, OnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    runOnMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace tarnwell
