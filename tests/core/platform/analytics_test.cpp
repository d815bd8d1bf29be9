/*
 * Exercises analytics at two levels: a local client, whose calls are read back through its getters
 * and a captured log, and the free functions, which pass their calls to the installed client. For
 * the second level a recording client is put in place for the length of one test body and then
 * asked what it saw. The last test sends events from several threads while the main thread starts
 * the client.
 */
#include "core/platform/analytics.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/logcapture.h"
#include "support/recordinganalytics.h"

namespace tarnwell {
namespace {

TEST(AnalyticsTest, LocalClientLogsEventsAndKeepsTheSecretOutOfTheLog)
{
    test::LogCapture log;
    analytics::LocalClient client;
    client.setTransmissionInterval(std::chrono::seconds(30));
    client.start(QStringLiteral("0123456789abcdef0123456789abcdef"),
        { analytics::Service::crashes, analytics::Service::analytics });
    client.start(QStringLiteral("ffff"), {}); // a second start changes nothing
    client.trackEvent(QStringLiteral("Window Opened"),
        { { QStringLiteral("controller"), QStringLiteral("ListWindow") } });

    EXPECT_TRUE(client.isStarted());
    EXPECT_TRUE(client.hasAppSecret());
    // The second start passed an empty list, so the list of the first one shows that it was
    // ignored.
    EXPECT_EQ(client.services(),
        (std::vector { analytics::Service::crashes, analytics::Service::analytics }));
    EXPECT_EQ(client.transmissionInterval(), std::chrono::seconds(30));
    const auto events = log.matching("analytics event. name=[Window Opened]");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, spdlog::level::debug);
    EXPECT_NE(events[0].message.find("properties=[controller: ListWindow]"), std::string::npos);
    EXPECT_EQ(log.matching("analytics started. services=[crashes, analytics]").size(), 1u);
    // Covers every captured line, not just the start record. The text searched for is the first
    // half of the secret, so a line with a shortened secret is caught too.
    for (const auto &line : log.lines()) {
        EXPECT_EQ(line.message.find("0123456789abcdef"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("ffff"), std::string::npos) << line.message;
    }
}

TEST(AnalyticsTest, StartAndEventsGoToTheInstalledClient)
{
    test::ScopedRecordingAnalytics recorder;
    analytics::setTransmissionInterval(std::chrono::seconds(30));
    analytics::start(QString(), { analytics::Service::crashes, analytics::Service::analytics });
    analytics::trackEvent(QStringLiteral("dropkey-save-failure"));
    EXPECT_EQ(recorder->startCount(), 1);
    EXPECT_FALSE(recorder->startedWithSecret());
    EXPECT_EQ(recorder->transmissionInterval(), std::chrono::seconds(30));
    EXPECT_EQ(recorder->events(),
        (std::vector<test::RecordedEvent> { { QStringLiteral("dropkey-save-failure"), {} } }));
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST(AnalyticsTest, ThreadsSendEventsWhileTheClientStarts)
{
    test::ScopedRecordingAnalytics recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop variable changes while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                analytics::trackEvent(
                    QStringLiteral("event"), { { QStringLiteral("thread"), QString::number(t) } });
        });
    }
    // Nothing holds the threads back until this call, so events may arrive before, during and
    // after it.
    analytics::start(QString(), { analytics::Service::analytics });
    for (auto &thread : threads)
        thread.join();
    // 4 threads with 50 events each make 200; a lost event would lower the count.
    EXPECT_EQ(recorder->events().size(), 200u);
    EXPECT_EQ(recorder->startCount(), 1);
}

} // namespace
} // namespace tarnwell
