#pragma once
// The 32 bytes of a Finder information record for tests: the first eight bytes (a file's type
// and creator codes) and the big-endian Finder flags at offset 8; the rest zero.

#include <cstdint>

#include <QByteArray>

namespace tarnwell::test {

inline QByteArray finderInfoBytes(const QByteArray &first8, uint16_t flags = 0)
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, first8.size(), first8);
    bytes[8] = static_cast<char>(flags >> 8);
    bytes[9] = static_cast<char>(flags & 0xFF);
    return bytes;
}

} // namespace tarnwell::test
