/*
 * Reads a search term back out of a raw name block, and guards the session that a search keeps
 * between calls. Cancelling sets a flag and then wakes the stored session under the lock. Storing
 * a session checks that flag under the same lock, so a cancel that came earlier still wakes it.
 */
#include "core/search/catalog.h"

#include <cstring>

namespace tarnwell {

namespace catalog {

QByteArray termOf(const uint8_t *block, size_t size)
{
    if (block == nullptr || size < kEmptyBlockSize)
        return {};
    auto word = [block](size_t at) {
        uint32_t v;
        std::memcpy(&v, block + at, 4);
        return v;
    };
    const uint32_t total = word(0);
    int32_t offset;
    std::memcpy(&offset, block + 4, 4);
    const uint32_t length = word(8);
    if (total != size || length <= 1 || offset < 0)
        return {};
    // The offset counts from its own field at byte 4, so 8 leads to byte 12; a 16-byte block with
    // length 4 then holds three bytes and the NUL.
    const size_t start = 4 + static_cast<size_t>(offset);
    if (start > size || length > size - start || block[start + length - 1] != 0)
        return {};
    return QByteArray(
        reinterpret_cast<const char *>(block + start), static_cast<qsizetype>(length - 1));
}

} // namespace catalog

SearchState::~SearchState() { reset(); }

void SearchState::cancel()
{
    m_cancelled.store(true);
    std::lock_guard g(m_lock);
    if (m_session)
        m_session->wake();
}

void SearchState::setSession(std::unique_ptr<Session> session)
{
    // Declared outside the locked scope so that the replaced session is destroyed after the lock
    // is released.
    std::unique_ptr<Session> old;
    {
        std::lock_guard g(m_lock);
        old = std::move(m_session);
        m_session = std::move(session);
        if (m_session && m_cancelled.load())
            m_session->wake();
    }
}

void SearchState::reset()
{
    std::unique_ptr<Session> old;
    {
        std::lock_guard g(m_lock);
        old = std::move(m_session);
    }
    // Destroyed outside the lock: it joins threads.
}

} // namespace tarnwell
