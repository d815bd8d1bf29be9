#pragma once
// Signed integers from the start of a byte buffer, as attribute formats store them. The
// first 2 or 4 bytes are read in the machine's order (little-endian here) and, with
// useBigEndian, as a big-endian number instead. A buffer shorter than the width reads as if
// padded with zero bytes at its end, so an empty buffer gives 0 and nothing past the buffer
// is ever read. Pure functions; any thread.

#include <cstdint>
#include <type_traits>

#include <QByteArrayView>

namespace tarnwell::bytereader {

namespace detail {

template <typename Int> Int read(QByteArrayView data, bool useBigEndian)
{
    using Unsigned = std::make_unsigned_t<Int>;
    constexpr qsizetype kWidth = sizeof(Int);
    Unsigned value = 0;
    for (qsizetype i = 0; i < kWidth && i < data.size(); ++i) {
        const auto byte = static_cast<Unsigned>(static_cast<uint8_t>(data[i]));
        const qsizetype shift = useBigEndian ? (kWidth - 1 - i) * 8 : i * 8;
        value = static_cast<Unsigned>(value | static_cast<Unsigned>(byte << shift));
    }
    return static_cast<Int>(value);
}

} // namespace detail

// QByteArrayView takes a QByteArray, a std::span<const uint8_t> or any slice of them.
inline int16_t int16(QByteArrayView data, bool useBigEndian)
{
    return detail::read<int16_t>(data, useBigEndian);
}

inline int32_t int32(QByteArrayView data, bool useBigEndian)
{
    return detail::read<int32_t>(data, useBigEndian);
}

} // namespace tarnwell::bytereader
