/*
 * Turns the raw attribute into a fixed 32-byte record and back, with multi-byte values held most
 * significant byte first. To change one value, read the record, alter it and write it back whole,
 * because a write replaces the entire attribute value.
 */
#include "core/fs/finderinfo.h"

#include <algorithm>

#include "core/fs/xattr.h"

namespace tarnwell {

FinderInfo FinderInfo::decode(const QByteArray &bytes)
{
    FinderInfo info;
    const auto n = std::min<qsizetype>(bytes.size(), kSize);
    for (qsizetype i = 0; i < n; ++i)
        info.m_bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes[i]);
    return info;
}

QByteArray FinderInfo::encode() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), kSize);
}

void FinderInfo::setFlag(uint16_t flag, bool on)
{
    // Turning on 0x4000 over flags 0x0010 gives 0x4010, stored as 0x40 in byte 8 and 0x10 in byte
    // 9.
    const uint16_t f = on ? (flags() | flag) : (flags() & ~flag);
    m_bytes[8] = static_cast<uint8_t>(f >> 8);
    m_bytes[9] = static_cast<uint8_t>(f & 0xFF);
}

uint32_t FinderInfo::readU32(int at) const
{
    // `at` must lie in 0 to 28, since four bytes are read from it.
    const auto i = static_cast<size_t>(at);
    return uint32_t(m_bytes[i]) << 24 | uint32_t(m_bytes[i + 1]) << 16
        | uint32_t(m_bytes[i + 2]) << 8 | uint32_t(m_bytes[i + 3]);
}

void FinderInfo::writeU32(int at, uint32_t v)
{
    const auto i = static_cast<size_t>(at);
    m_bytes[i] = static_cast<uint8_t>(v >> 24);
    m_bytes[i + 1] = static_cast<uint8_t>(v >> 16);
    m_bytes[i + 2] = static_cast<uint8_t>(v >> 8);
    m_bytes[i + 3] = static_cast<uint8_t>(v);
}

Result<FinderInfo> readFinderInfo(const QByteArray &nativePath)
{
    auto bytes = xattr::read(nativePath, QString::fromLatin1(xattr::kFinderInfo));
    if (!bytes)
        return bytes.error();
    return FinderInfo::decode(*bytes);
}

Result<void> writeFinderInfo(const QByteArray &nativePath, const FinderInfo &info)
{
    return xattr::write(nativePath, QString::fromLatin1(xattr::kFinderInfo), info.encode());
}

} // namespace tarnwell
