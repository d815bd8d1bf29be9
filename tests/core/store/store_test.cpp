// Store<State>: order of reduction, middleware and notification; work fired during a
// dispatch; removal of middleware and subscribers; stores destroyed with work queued; events
// fired from other threads reduced on the store's thread; callbacks that throw.

#include "core/store/store.h"

#include <algorithm>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include "support/logcapture.h"

namespace tarnwell {
namespace {

struct Numbered : Event {
    explicit Numbered(int n, int source = 0)
        : n(n)
        , source(source)
    { }
    int n;
    int source;
};

struct Other : Event { };

// Records what it reduced and on which thread.
struct RecordingState {
    std::vector<int> reduced;
    std::vector<QThread *> threads;
    // Shared by all copies of the state and kept alive by whoever holds it, so a test can take it
    // beforehand and read the count after the store is gone.
    std::shared_ptr<int> reductions = std::make_shared<int>(0);

    // Counts every event, of any type, but lists only the numbers of Numbered ones. The thread is
    // noted on each call, so threads and reductions grow together.
    void react(const Event &event)
    {
        ++*reductions;
        threads.push_back(QThread::currentThread());
        if (const auto *numbered = event.as<Numbered>())
            reduced.push_back(numbered->n);
    }
};

using TestStore = Store<RecordingState>;

// Fires its numbers in order when its turn comes. With a target given, it first copies the numbers
// reduced so far, which shows the state the command was handed.
class FireNumbers final : public Command<RecordingState> {
public:
    explicit FireNumbers(std::vector<int> numbers, std::vector<int> *seen = nullptr)
        : m_numbers(std::move(numbers))
        , m_seen(seen)
    { }
    void execute(const RecordingState &state, Store<RecordingState> &store) const override
    {
        if (m_seen)
            *m_seen = state.reduced;
        // These events go to the back of the queue; they are not reduced inside execute().
        for (int n : m_numbers)
            store.fire(Numbered(n));
    }

private:
    std::vector<int> m_numbers;
    // Not owned. It is written when the command runs, not when it is fired, so the target has to
    // live until then.
    std::vector<int> *m_seen;
};

class StoreTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::unique_ptr<TestStore> store = std::make_unique<TestStore>(RecordingState(), executor);
    // Subscriptions are tied to this object. Declared last, it is destroyed first, which ends them
    // before the store goes.
    QObject context;
};

TEST_F(StoreTest, ReducesThenMiddlewareThenSubscribersForEachEventInOrder)
{
    std::vector<std::string> calls;
    // Dereferences as<Numbered>() unchecked, which holds because this test fires no other kind of
    // event.
    store->addMiddleware([&](const Event &event, const RecordingState &state) {
        calls.push_back("middleware " + std::to_string(event.as<Numbered>()->n) + " sees "
            + std::to_string(state.reduced.size()));
    });
    store->subscribe(&context, [&](const RecordingState &state) {
        calls.push_back("subscriber sees " + std::to_string(state.reduced.size()));
    });
    ASSERT_EQ(calls, std::vector<std::string> { "subscriber sees 0" }) << "called at once";

    store->fire(Numbered(1));
    // The shared form of fire() queues an event that is already on the heap; it must be treated
    // like one passed by value.
    store->fire(std::make_shared<const Numbered>(2));
    EXPECT_EQ(calls.size(), 1u) << "nothing runs before the executor does";
    executor->drain();

    // "middleware 1 sees 1" shows that the state is reduced before middleware is called. Event 2
    // starts only after the subscriber has seen 1, so notifications are not merged.
    EXPECT_EQ(calls,
        (std::vector<std::string> { "subscriber sees 0", "middleware 1 sees 1", "subscriber sees 1",
            "middleware 2 sees 2", "subscriber sees 2" }));
    EXPECT_EQ(store->state().reduced, (std::vector<int> { 1, 2 }));
}

TEST_F(StoreTest, NewSubscriberGetsCurrentStateAtOnce)
{
    // Reduced before anyone subscribes, so the 7 seen below can't come from a notification.
    store->fire(Numbered(7));
    executor->drain();
    std::vector<int> seen;
    store->subscribe(&context, [&](const RecordingState &state) { seen = state.reduced; });
    EXPECT_EQ(seen, std::vector<int> { 7 });
}

TEST_F(StoreTest, WorkFiredDuringADispatchRunsAfterItInOrder)
{
    std::vector<int> seenByFirstNotification;
    // Both numbers are fired while 1 is being dispatched and so land behind 2, which is queued
    // already.
    store->addMiddleware([&](const Event &event, const RecordingState &) {
        if (event.as<Numbered>()->n == 1) {
            store->fire(Numbered(10));
            store->fire(Numbered(11));
        }
    });
    store->subscribe(&context, [&](const RecordingState &state) {
        // True for one notification only, the one after event 1; without this condition each later
        // notification would fire more work.
        if (state.reduced == std::vector<int> { 1 }) {
            seenByFirstNotification = state.reduced;
            store->fire(Numbered(20));
            // Queued as a command, after 20. Its numbers enter the queue when it runs, so they
            // come last.
            store->fire(FireNumbers({ 30, 31 }));
        }
    });
    store->fire(Numbered(1));
    store->fire(Numbered(2));
    executor->drain();

    EXPECT_EQ(seenByFirstNotification, std::vector<int> { 1 }) << "notified before 2 was reduced";
    // The queue grows from 1, 2 to 2, 10, 11 in the middleware and then to 2, 10, 11, 20, command
    // in the subscriber; the command adds 30 and 31 at the end.
    EXPECT_EQ(store->state().reduced, (std::vector<int> { 1, 2, 10, 11, 20, 30, 31 }));
}

TEST_F(StoreTest, CommandRunsWithStateOfItsTurnAndItsEventsFollow)
{
    std::vector<int> seenByCommand;
    store->fire(Numbered(1));
    store->fire(FireNumbers({ 5, 6 }, &seenByCommand));
    store->fire(Numbered(2));
    executor->drain();
    // The command ran between 1 and 2, so it saw { 1 } although 2 was already queued.
    EXPECT_EQ(seenByCommand, std::vector<int> { 1 });
    // 5 and 6 follow 2, since they were fired after it was queued.
    EXPECT_EQ(store->state().reduced, (std::vector<int> { 1, 2, 5, 6 }));
}

TEST_F(StoreTest, MiddlewareRemovedDuringDispatchIsNotCalledAgain)
{
    std::vector<std::string> calls;
    // Declared ahead of the first middleware, which captures it by reference; it is filled in once
    // the second is added and before any event is reduced.
    Remover removeSecond;
    Remover removeFirst = store->addMiddleware([&](const Event &event, const RecordingState &) {
        calls.push_back("first " + std::to_string(event.as<Numbered>()->n));
        if (event.as<Numbered>()->n == 1) {
            // Takes out a middleware whose turn in this same dispatch is still to come; it must be
            // skipped at once, not just from the next event on. The repeated call must do nothing.
            removeSecond();
            removeSecond();
        }
    });
    removeSecond = store->addMiddleware([&](const Event &event, const RecordingState &) {
        calls.push_back("second " + std::to_string(event.as<Numbered>()->n));
    });
    Remover removeSelf;
    removeSelf = store->addMiddleware([&](const Event &event, const RecordingState &) {
        calls.push_back("self " + std::to_string(event.as<Numbered>()->n));
        // Runs inside the very callback it removes, so the store has to keep that callback alive
        // until it returns.
        removeSelf();
    });

    store->fire(Numbered(1));
    store->fire(Numbered(2));
    executor->drain();
    // "second" never appears, "self" once, and "first" for both events, so a removal does not
    // disturb the middleware around it.
    EXPECT_EQ(calls, (std::vector<std::string> { "first 1", "self 1", "first 2" }));

    removeFirst();
    removeFirst();
    store->fire(Numbered(3));
    executor->drain();
    // Still the three calls from before: event 3 reaches nobody, and removing twice took nothing
    // else out.
    EXPECT_EQ(calls.size(), 3u);

    // The removers outlive their store here, and calling them afterwards must have no effect.
    store.reset();
    removeFirst();
    removeSecond();
}

TEST_F(StoreTest, MiddlewareAddedDuringDispatchHearsOnlyLaterEvents)
{
    std::vector<int> heard;
    store->addMiddleware([&](const Event &event, const RecordingState &) {
        if (event.as<Numbered>()->n == 1) {
            // Added while the list is being walked for event 1. The newcomer must not hear that
            // event, though the walk is not over yet.
            store->addMiddleware([&](const Event &later, const RecordingState &) {
                heard.push_back(later.as<Numbered>()->n);
            });
        }
    });
    store->fire(Numbered(1));
    store->fire(Numbered(2));
    executor->drain();
    EXPECT_EQ(heard, std::vector<int> { 2 });
}

TEST_F(StoreTest, SubscriptionEndsWithItsContext)
{
    auto shortLived = std::make_unique<QObject>();
    auto deletedDuringDispatch = std::make_unique<QObject>();
    std::vector<std::string> calls;
    store->subscribe(shortLived.get(), [&](const RecordingState &) { calls.push_back("short"); });
    // Subscribed before the "deleted" one, so during event 1 it ends that subscription just ahead
    // of its turn.
    store->subscribe(&context, [&](const RecordingState &state) {
        calls.push_back("long");
        // Subscribing calls back at once with an empty state. Without this check the object would
        // be gone before it is passed as a context below.
        if (!state.reduced.empty())
            deletedDuringDispatch.reset();
    });
    store->subscribe(
        deletedDuringDispatch.get(), [&](const RecordingState &) { calls.push_back("deleted"); });
    // Drops the calls made on subscribing, so what remains comes from the two events.
    calls.clear();

    shortLived.reset();
    store->fire(Numbered(1));
    store->fire(Numbered(2));
    executor->drain();
    // "short" lost its context before the events and "deleted" during the first, which leaves one
    // "long" for each event.
    EXPECT_EQ(calls, (std::vector<std::string> { "long", "long" }));
}

TEST_F(StoreTest, SubscriptionRemoverStopsNotifications)
{
    int calls = 0;
    Remover unsubscribe = store->subscribe(&context, [&](const RecordingState &) { ++calls; });
    unsubscribe();
    unsubscribe();
    store->fire(Numbered(1));
    executor->drain();
    // The single call is the one made on subscribing.
    EXPECT_EQ(calls, 1);
}

TEST_F(StoreTest, StoreDestroyedWithWorkQueuedDropsIt)
{
    // A copy of the pointer, because store->state() can't be asked once the store is gone.
    const std::shared_ptr<int> reductions = store->state().reductions;
    // Taken while the store lives and used after its end as well.
    EventSink sink = store->sink();
    store->fire(Numbered(1));
    store->fire(FireNumbers({ 2 }));
    sink.fire(Numbered(3));
    // Makes sure there is work to drop; otherwise the count of 0 would prove nothing.
    ASSERT_TRUE(executor->hasPending());

    store.reset();
    // Firing through a sink whose store is gone is allowed and leads to nothing.
    sink.fire(Numbered(4));
    // The executor outlives the store and may still hold its turn, which must then find no store
    // to work on.
    executor->drain();
    EXPECT_EQ(*reductions, 0);
}

TEST_F(StoreTest, StoreDestroyedByItsOwnSubscriberStopsTheDispatch)
{
    const std::shared_ptr<int> reductions = store->state().reductions;
    std::vector<std::string> calls;
    store->subscribe(&context, [&](const RecordingState &state) {
        // Skips the call made on subscribing; destroying the store there would end it inside
        // subscribe().
        if (state.reduced.empty())
            return;
        calls.push_back("destroying");
        store->fire(Numbered(2));
        // Ends the store in the middle of its own notification. The dispatch must notice and stop,
        // and the state it passed must stay valid until this callback returns, as the next line
        // still reads it.
        store.reset();
        calls.push_back("state still readable: " + std::to_string(state.reduced.front()));
    });
    store->subscribe(&context, [&](const RecordingState &state) {
        if (!state.reduced.empty())
            calls.push_back("second subscriber");
    });
    store->fire(Numbered(1));
    executor->drain();
    EXPECT_EQ(calls, (std::vector<std::string> { "destroying", "state still readable: 1" }));
    // Event 2 was queued just before the end and is dropped with the store, and the second
    // subscriber gets no call for event 1.
    EXPECT_EQ(*reductions, 1);
}

TEST_F(StoreTest, SinkFiresLikeTheStoreAndComparesByStore)
{
    EventSink sink = store->sink();
    sink.fire(Numbered(1));
    executor->drain();
    EXPECT_EQ(store->state().reduced, std::vector<int> { 1 });

    // Shares the executor with the first store, so the sinks can differ only by their store.
    TestStore other(RecordingState(), executor);
    EXPECT_TRUE(sink == store->sink());
    EXPECT_FALSE(sink == other.sink());
    // A default-made sink belongs to no store and equals none that does.
    EXPECT_FALSE(sink == EventSink());
}

// The real executor: the event loop of the thread that made the store (here the main thread).
TEST(StoreThreads, EventsFiredFromOtherThreadsAreReducedOnTheStoreThreadInFiringOrder)
{
    constexpr int kPerThread = 200;
    TestStore store;
    // The threads start firing once the store is at work on the main thread, so firing and
    // reducing overlap.
    std::latch started(1);
    // Opens the latch when -1 is reduced. That number is fired once, as a latch of 1 must not be
    // counted down twice.
    store.addMiddleware([&](const Event &event, const RecordingState &) {
        if (event.as<Numbered>()->n == -1)
            started.count_down();
    });
    store.fire(Numbered(-1));
    std::vector<std::thread> threads;
    // Each number carries its thread and its position: source 2 at step 199 fires 2199, and 2199 /
    // 1000 = 2, 2199 % 1000 = 199. This works while kPerThread is at most 1000.
    for (int source = 1; source <= 2; ++source) {
        // The source is copied because the loop variable changes; store and latch are taken by
        // reference, as the threads are joined before either goes.
        threads.emplace_back([&store, &started, source, sink = store.sink()] {
            started.wait();
            for (int i = 0; i < kPerThread; ++i) {
                // Alternates between the two ways of firing, whose events must share one order.
                if (i % 2)
                    store.fire(Numbered(source * 1000 + i));
                else
                    sink.fire(Numbered(source * 1000 + i));
            }
        });
    }
    // Waits by running the event loop, which is what lets the store reduce here. 2 * 200 + 1 = 401
    // counts the opening -1. The result is kept, not asserted at once: leaving the test with
    // unjoined threads would end the program.
    const bool allReduced
        = QTest::qWaitFor([&] { return store.state().reduced.size() == 2 * kPerThread + 1; });
    for (auto &thread : threads)
        thread.join();
    ASSERT_TRUE(allReduced);

    const RecordingState &state = store.state();
    for (QThread *thread : state.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    for (int source = 1; source <= 2; ++source) {
        std::vector<int> fromSource;
        for (int n : state.reduced) {
            // -1 / 1000 is 0, so the opening event belongs to neither source.
            if (n / 1000 == source)
                fromSource.push_back(n % 1000);
        }
        ASSERT_EQ(fromSource.size(), size_t(kPerThread));
        // Order is checked within one thread only; how the two interleave is left open.
        EXPECT_TRUE(std::is_sorted(fromSource.begin(), fromSource.end()))
            << "events of one thread keep their order";
    }
    EXPECT_EQ(state.reduced.front(), -1);
}

TEST(StoreThreads, SubscribersAndCommandsRunOnTheStoreThread)
{
    TestStore store;
    QObject context;
    std::vector<QThread *> subscriberThreads;
    store.subscribe(&context,
        [&](const RecordingState &) { subscriberThreads.push_back(QThread::currentThread()); });
    std::vector<int> seen;
    // The thread only queues the command and is joined before the wait begins. The command, and
    // the event it fires, then run in this thread's event loop.
    std::thread([&store, &seen] { store.fire(FireNumbers({ 1 }, &seen)); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.state().reduced.size() == 1; }));
    for (QThread *thread : subscriberThreads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    // One call on subscribing and one after the event; running the command alone notifies nobody.
    EXPECT_EQ(subscriberThreads.size(), 2u);
}

TEST(StoreThreads, StoreDestroyedBeforeTheEventLoopRunsDropsQueuedEvents)
{
    auto store = std::make_unique<TestStore>();
    const std::shared_ptr<int> reductions = store->state().reductions;
    EventSink sink = store->sink();
    // Queues work from another thread while the main thread's event loop is not running, so the
    // event is still waiting when the store ends.
    std::thread([sink] { sink.fire(Numbered(1)); }).join();
    store.reset();
    std::thread([sink] { sink.fire(Numbered(2)); }).join();
    // Gives anything still posted for the store a chance to run, so that a count of 0 means
    // dropped and not merely late.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(*reductions, 0);
}

// Reduces every number but refuses -1 by throwing.
struct FragileState {
    std::vector<int> reduced;
    // Throws before the number is added, so a refused event leaves the state as it was.
    void react(const Event &event)
    {
        if (const auto *numbered = event.as<Numbered>()) {
            if (numbered->n == -1)
                throw std::runtime_error("refused");
            reduced.push_back(numbered->n);
        }
    }
};

// Throws an int, not something derived from std::exception, so a handler for standard exceptions
// alone would let it through.
class Throws final : public Command<FragileState> {
public:
    void execute(const FragileState &, Store<FragileState> &) const override { throw 42; }
};

class StoreFaultTest : public ::testing::Test {
protected:
    std::vector<int> reduced() const { return store.state().reduced; }
    // Has to stay above the store, whose initializer uses it: members are initialized in the order
    // they are declared.
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    Store<FragileState> store { FragileState(), executor };
    QObject context;
    test::LogCapture log;
};

TEST_F(StoreFaultTest, AThrowingReducerSkipsItsEventsListenersAndTheStoreGoesOn)
{
    std::vector<int> heard;
    int notified = 0;
    // Hears 1 and 2 but not -1: an event that was not reduced is not announced to middleware
    // either.
    store.addMiddleware([&](const Event &event, const FragileState &) {
        heard.push_back(event.as<Numbered>()->n);
    });
    store.subscribe(&context, [&](const FragileState &) { ++notified; });
    store.fire(Numbered(1));
    store.fire(Numbered(-1));
    store.fire(Numbered(2));
    executor->drain();
    EXPECT_EQ(reduced(), std::vector<int>({ 1, 2 }));
    EXPECT_EQ(heard, std::vector<int>({ 1, 2 }));
    EXPECT_EQ(notified, 3); // at once, then after 1 and 2
    const auto lines = log.matching("reducer threw");
    ASSERT_EQ(lines.size(), 1u);
    // The log line has to tell both which event failed and what the exception said.
    EXPECT_NE(lines[0].message.find("Numbered"), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("refused"), std::string::npos) << lines[0].message;
}

TEST_F(StoreFaultTest, AThrowingMiddlewareOrSubscriberLeavesTheOthersTheirCalls)
{
    std::vector<int> heard;
    std::vector<std::vector<int>> seen;
    // Comes before the recording middleware, so a failure that ended the walk would leave heard
    // empty.
    store.addMiddleware([](const Event &, const FragileState &) { throw std::logic_error("m"); });
    store.addMiddleware([&](const Event &event, const FragileState &) {
        heard.push_back(event.as<Numbered>()->n);
    });
    // Throws already on the call made while subscribing, and that exception must not escape from
    // subscribe().
    store.subscribe(&context, [](const FragileState &) { throw std::logic_error("s"); });
    store.subscribe(&context, [&](const FragileState &state) { seen.push_back(state.reduced); });
    store.fire(Numbered(1));
    store.fire(Numbered(2));
    executor->drain();
    EXPECT_EQ(heard, std::vector<int>({ 1, 2 }));
    // The empty list comes from subscribing, the other two from the events; the throwing
    // subscriber ahead costs none of them.
    EXPECT_EQ(seen, std::vector<std::vector<int>>({ {}, { 1 }, { 1, 2 } }));
    EXPECT_EQ(log.matching("middleware threw").size(), 2u);
    // Three and not two, because the call on subscribing fails and is logged too.
    EXPECT_EQ(log.matching("subscriber threw").size(), 3u);
}

TEST_F(StoreFaultTest, AThrowingCommandLeavesTheWorkQueuedAfterItToRun)
{
    store.fire(Numbered(1));
    // Fails with 2 queued behind it. The same drain() must still get to that event.
    store.fire(Throws());
    store.fire(Numbered(2));
    executor->drain();
    EXPECT_EQ(reduced(), std::vector<int>({ 1, 2 }));
    EXPECT_EQ(log.matching("command threw").size(), 1u);
    // Later work still gets a turn: the queue did not stall on the failure.
    store.fire(Numbered(3));
    executor->drain();
    EXPECT_EQ(reduced(), std::vector<int>({ 1, 2, 3 }));
}

// The same failure without a ManualExecutor: the store takes its turns from the event loop, which
// an exception must not reach.
TEST(StoreFaults, AThrowingCommandOnTheEventLoopLeavesTheStoreWorking)
{
    test::LogCapture log;
    Store<FragileState> store;
    store.fire(Throws());
    store.fire(Numbered(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.state().reduced.size() == 1; }, 5000));
    // Fired after the first round is over, so the store has to ask the event loop for a new turn
    // following the failure.
    store.fire(Numbered(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.state().reduced.size() == 2; }, 5000));
    EXPECT_EQ(log.matching("command threw").size(), 1u);
}

} // namespace
} // namespace tarnwell
