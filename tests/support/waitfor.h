#pragma once
// Waiting for a condition inside GoogleTest tests. QTest's QTRY_* macros report to QTest's
// own result log, so a time-out there passes the GoogleTest test silently; these fail it.
// Each processes events until the condition holds or five seconds pass. For void functions,
// like ASSERT_*.

#include <gtest/gtest.h>

#include <QTest>

#define TW_TRY_VERIFY(expr)                                                                        \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(expr); }, 5000))                    \
        << "timed out waiting for: " #expr

#define TW_TRY_COMPARE(actual, expected)                                                           \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, 5000));          \
        ASSERT_EQ(actual, expected) << "timed out waiting for: " #actual " == " #expected;         \
    } while (0)
