#pragma once
// Store<State>: one state value changed only by its events, in the manner of a
// unidirectional store.
//
//   - State is a copyable value with `void react(const Event &event)`: the reducer. It
//     inspects the event (event.as<T>()) and changes the state; it never touches the disk
//     and never fails.
//   - Command<State> does the I/O: `execute(state, store)` gets the current state and the
//     store, and reports outcomes by firing events (from any thread, through store.sink()
//     when the work outlives the call).
//   - fire(event) and fire(command) may be called from any thread. The work is queued and
//     runs on the store's thread (the thread that made it: the GUI thread) through the
//     store's executor, one item at a time in firing order. An event fired during a
//     reduction, a middleware, a notification or a command runs after it.
//   - For each event: the reducer, then each middleware with the event and the new state,
//     then each subscriber with the new state. Commands notify nobody by themselves.
//   - subscribe(context, fn) calls fn at once with the current state, then after every
//     event, until `context` is destroyed or the returned remover is called.
//   - addMiddleware(fn) returns a remover; calling it removes the middleware, also during a
//     dispatch (it is not called again) and also twice or after the store has gone.
//   - A store destroyed with work queued drops that work; an EventSink outliving its store
//     drops what it fires.
//   - A reducer, middleware, subscriber or command that throws is logged, and the store goes
//     on with the next callback and the next event or command. A reducer that throws
//     skips that event's middleware and subscribers, which see the state after the next
//     event. Throwing is a fault all the same: a reducer still must not fail.
//
// subscribe, addMiddleware, removers, state() and destruction belong to the store's thread.
// Do not spin a nested event loop (QDialog::exec) inside a reducer, middleware, subscriber or
// command: the store's queue waits until it returns.
//
// Usage:
//   struct CounterState {
//       int count = 0;
//       void react(const Event &event)
//       {
//           if (const auto *added = event.as<Added>())
//               count += added->amount;
//       }
//   };
//   Store<CounterState> store;                       // on the GUI thread
//   store.subscribe(widget, [widget](const CounterState &s) { widget->show(s.count); });
//   store.fire(Added{2});                            // any thread
//   store.fire(std::make_shared<const SaveCounter>()); // a Command<CounterState>
// Tests pass a ManualExecutor and call drain() where the event loop would run.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QThread>

#include "core/store/event.h"
#include "core/store/executor.h"
#include "core/store/storeinbox.h"

namespace tarnwell {

template <class State>
concept StoreState = std::copy_constructible<State> && requires(State state, const Event &event)
{
    state.react(event);
};

template <class State> class Store;

// Work with side effects, run on the store's thread with the state at that moment.
template <class State> class Command {
public:
    virtual ~Command() = default;
    virtual void execute(const State &state, Store<State> &store) const = 0;
};

template <class State> using CommandPtr = std::shared_ptr<const Command<State>>;

// Removes what it was returned for; harmless to call again or after the store has gone.
using Remover = std::function<void()>;

// Holds a remover and calls it once: on release() or, at the latest, when destroyed.
class ScopedRemover {
public:
    ScopedRemover() = default;
    explicit ScopedRemover(Remover remover)
        : m_remover(std::move(remover))
    { }
    ScopedRemover(const ScopedRemover &) = delete;
    ScopedRemover &operator=(const ScopedRemover &) = delete;
    ScopedRemover &operator=(Remover remover)
    {
        release();
        m_remover = std::move(remover);
        return *this;
    }
    ~ScopedRemover() { release(); }

    void release()
    {
        if (m_remover) {
            // Taken first: the remover may end up destroying its holder.
            Remover remove = std::move(m_remover);
            m_remover = nullptr;
            remove();
        }
    }

private:
    Remover m_remover;
};

// A handle for firing events on a store from any thread, without keeping the store alive.
// Background work keeps one of these rather than the store. Once the store has gone, what is
// fired is dropped.
class EventSink {
public:
    EventSink() = default;

    void fire(EventPtr event) const
    {
        if (auto inbox = m_inbox.lock())
            inbox->post(std::move(event));
    }
    template <class E>
    requires std::derived_from<E, Event>
    void fire(E event) const { fire(EventPtr(std::make_shared<const E>(std::move(event)))); }

    // Whether both handles lead to the same store.
    friend bool operator==(const EventSink &a, const EventSink &b)
    {
        return !a.m_inbox.owner_before(b.m_inbox) && !b.m_inbox.owner_before(a.m_inbox);
    }

private:
    template <class State> friend class Store;
    explicit EventSink(std::weak_ptr<detail::StoreInbox> inbox)
        : m_inbox(std::move(inbox))
    { }
    std::weak_ptr<detail::StoreInbox> m_inbox;
};

namespace detail {

template <class State> class StoreCore final : public StoreInbox {
public:
    using Middleware = std::function<void(const Event &event, const State &state)>;
    using Subscriber = std::function<void(const State &state)>;

    StoreCore(State initial, std::shared_ptr<Executor> executor, Store<State> *owner)
        : StoreInbox(std::move(executor))
        , m_state(std::move(initial))
        , m_owner(owner)
    { }

    const State &state() const { return *m_state; }

    void runCommand(const CommandPtr<State> &command)
    {
        Dispatch scope(*this);
        command->execute(*m_state, *m_owner);
    }

    quint64 addMiddleware(Middleware fn, QObject *context)
    {
        const quint64 id = m_nextId++;
        m_middleware.push_back(std::make_shared<Entry<Middleware>>(
            Entry<Middleware> { id, std::move(fn), context, context != nullptr }));
        return id;
    }

    quint64 subscribe(QObject *context, Subscriber fn)
    {
        const quint64 id = m_nextId++;
        auto entry = std::make_shared<Entry<Subscriber>>(
            Entry<Subscriber> { id, std::move(fn), context, true });
        m_subscribers.push_back(entry);
        Dispatch scope(*this);
        if (entry->live())
            runGuarded("subscriber", nullptr, [&] { entry->fn(*m_state); });
        return id;
    }

    void removeMiddleware(quint64 id) { remove(m_middleware, id); }
    void removeSubscriber(quint64 id) { remove(m_subscribers, id); }

    // Store thread, from ~Store. What a running callback still holds stays valid until the
    // outermost dispatch returns.
    void close()
    {
        closeInbox();
        m_owner = nullptr;
        if (m_depth == 0)
            release();
    }

private:
    template <class Fn> struct Entry {
        quint64 id;
        Fn fn;
        QPointer<QObject> context;
        bool hasContext;
        bool removed = false;
        bool live() const { return !removed && (!hasContext || !context.isNull()); }
    };
    template <class Fn> using Entries = std::vector<std::shared_ptr<Entry<Fn>>>;

    // Marks a callback under way, so lists are pruned and state released only after it.
    struct Dispatch {
        explicit Dispatch(StoreCore &core)
            : core(core)
        {
            ++core.m_depth;
        }
        ~Dispatch()
        {
            if (--core.m_depth > 0)
                return;
            if (!core.isOpen())
                core.release();
            else
                core.prune();
        }
        StoreCore &core;
    };

    void handleEvent(const EventPtr &event) override
    {
        Dispatch scope(*this);
        // A state the reducer left half-changed is shown to nobody; the next event goes on
        // from it.
        if (!runGuarded("reducer", event.get(), [&] { m_state->react(*event); }))
            return;
        // Entries added during this dispatch wait for the next event.
        const size_t middlewareCount = m_middleware.size();
        for (size_t i = 0; i < middlewareCount && isOpen(); ++i) {
            const auto entry = m_middleware[i];
            if (entry->live())
                runGuarded("middleware", event.get(), [&] { entry->fn(*event, *m_state); });
        }
        const size_t subscriberCount = m_subscribers.size();
        for (size_t i = 0; i < subscriberCount && isOpen(); ++i) {
            const auto entry = m_subscribers[i];
            if (entry->live())
                runGuarded("subscriber", event.get(), [&] { entry->fn(*m_state); });
        }
    }

    template <class Fn> void remove(Entries<Fn> &entries, quint64 id)
    {
        for (const auto &entry : entries) {
            if (entry->id == id)
                entry->removed = true;
        }
        if (m_depth == 0)
            prune();
    }

    void prune()
    {
        std::erase_if(m_middleware, [](const auto &e) { return !e->live(); });
        std::erase_if(m_subscribers, [](const auto &e) { return !e->live(); });
    }

    void release()
    {
        m_middleware.clear();
        m_subscribers.clear();
        m_state.reset();
    }

    std::optional<State> m_state;
    Store<State> *m_owner;
    Entries<Middleware> m_middleware;
    Entries<Subscriber> m_subscribers;
    int m_depth = 0;
    quint64 m_nextId = 1;
};

} // namespace detail

template <class State> class Store {
    static_assert(StoreState<State>, "a store's state needs copying and react(const Event &)");

public:
    using Middleware = typename detail::StoreCore<State>::Middleware;
    using Subscriber = typename detail::StoreCore<State>::Subscriber;

    // A null executor means the event loop of this thread (see QueuedExecutor).
    explicit Store(State initial = State(), std::shared_ptr<Executor> executor = {})
        : m_core(std::make_shared<detail::StoreCore<State>>(
            std::move(initial), std::move(executor), this))
    { }
    ~Store()
    {
        assertThread();
        m_core->close();
    }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Any thread.
    void fire(EventPtr event) const { m_core->post(std::move(event)); }
    template <class E>
    requires std::derived_from<E, Event>
    void fire(E event) const { fire(EventPtr(std::make_shared<const E>(std::move(event)))); }

    // Any thread.
    void fire(CommandPtr<State> command) const
    {
        if (!command)
            return;
        m_core->post(
            std::function<void()>([weak = std::weak_ptr(m_core), command = std::move(command)] {
                if (auto core = weak.lock(); core && core->isOpen())
                    core->runCommand(command);
            }));
    }
    template <class C>
    requires std::derived_from<C, Command<State>>
    void fire(C command) const
    {
        fire(CommandPtr<State>(std::make_shared<const C>(std::move(command))));
    }

    EventSink sink() const { return EventSink(std::weak_ptr<detail::StoreInbox>(m_core)); }

    // The state after the last event handled. Store thread.
    const State &state() const
    {
        assertThread();
        return m_core->state();
    }

    // Store thread. Calls `fn` now and after every event until `context` is destroyed (or
    // the remover is called). `context` must not be null.
    Remover subscribe(QObject *context, Subscriber fn)
    {
        assertThread();
        Q_ASSERT(context);
        const quint64 id = m_core->subscribe(context, std::move(fn));
        return [weak = std::weak_ptr(m_core), id] {
            if (auto core = weak.lock())
                core->removeSubscriber(id);
        };
    }

    // Store thread. The middleware hears every event after the reducer, until removed or,
    // when `context` is given, until `context` is destroyed.
    Remover addMiddleware(Middleware fn, QObject *context = nullptr)
    {
        assertThread();
        const quint64 id = m_core->addMiddleware(std::move(fn), context);
        return [weak = std::weak_ptr(m_core), id] {
            if (auto core = weak.lock())
                core->removeMiddleware(id);
        };
    }

private:
    void assertThread() const
    {
        Q_ASSERT_X(QThread::currentThread() == m_core->thread(), "Store",
            "use a store on the thread that made it");
    }

    std::shared_ptr<detail::StoreCore<State>> m_core;
};

} // namespace tarnwell
