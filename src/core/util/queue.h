#pragma once
// A first-in first-out queue over a list whose taken slots are cleared rather than removed at
// once; the taken slots are dropped in one go when they make up more than a quarter of a list
// of more than 50 slots. Not synchronised: one thread at a time.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tarnwell {

template <typename T> class Queue {
public:
    void enqueue(T element) { m_slots.emplace_back(std::move(element)); }

    // The next element, or none when the queue is empty (nothing changes then).
    std::optional<T> dequeue()
    {
        if (m_head >= m_slots.size() || !m_slots[m_head])
            return std::nullopt;
        std::optional<T> element = std::exchange(m_slots[m_head], std::nullopt);
        ++m_head;
        compact();
        return element;
    }

    std::optional<T> front() const
    {
        if (isEmpty())
            return std::nullopt;
        return m_slots[m_head];
    }

    size_t count() const { return m_slots.size() - m_head; }
    bool isEmpty() const { return count() == 0; }
    // Slots held, taken ones included.
    size_t slotCount() const { return m_slots.size(); }

private:
    void compact()
    {
        if (m_slots.size() > kCompactAbove
            && static_cast<double>(m_head) / static_cast<double>(m_slots.size()) > 0.25) {
            m_slots.erase(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
    }

    static constexpr size_t kCompactAbove = 50;
    std::vector<std::optional<T>> m_slots;
    size_t m_head = 0;
};

} // namespace tarnwell
