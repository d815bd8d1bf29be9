#pragma once
// Lets work go ahead only while what asked for it still stands. A window takes a ticket when
// it hands work to a pool and the work checks it before it acts: once the window has closed
// (close()) or thrown away what the work was for (discard()), the ticket no longer holds and
// the work does nothing. A copyable handle: its copies share one gate. Tickets are taken and
// the gate discarded or closed on the owner's thread; tickets are checked on any thread.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

namespace tarnwell {

class WorkGate {
public:
    class Ticket {
    public:
        // A ticket of no gate always holds.
        Ticket() = default;
        bool holds() const
        {
            return !m_generation || (m_taken != kClosed && m_generation->load() == m_taken);
        }
        // Whether the gate is still open, discarded or not: for work that outlives a discard.
        bool gateOpen() const { return !m_generation || m_generation->load() != kClosed; }

    private:
        friend class WorkGate;
        Ticket(std::shared_ptr<const std::atomic<uint64_t>> generation, uint64_t taken)
            : m_generation(std::move(generation))
            , m_taken(taken)
        { }
        std::shared_ptr<const std::atomic<uint64_t>> m_generation;
        uint64_t m_taken = 0;
    };

    Ticket ticket() const { return Ticket(m_generation, m_generation->load()); }
    // The tickets taken so far hold no longer; later ones do.
    void discard() const
    {
        if (m_generation->load() != kClosed)
            ++*m_generation;
    }
    // No ticket holds any more, those taken later included.
    void close() const { m_generation->store(kClosed); }
    bool isClosed() const { return m_generation->load() == kClosed; }

private:
    // The generation of a closed gate, which no ticket holds for.
    static constexpr uint64_t kClosed = std::numeric_limits<uint64_t>::max();
    std::shared_ptr<std::atomic<uint64_t>> m_generation
        = std::make_shared<std::atomic<uint64_t>>(0);
};

} // namespace tarnwell
