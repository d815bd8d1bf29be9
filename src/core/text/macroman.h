#pragma once
// Mac OS Roman, the text encoding of classic resource forks and four-character codes.
// Bytes below 0x80 are ASCII; the upper half maps through a fixed table. Any thread.

#include <cstdint>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>

namespace tarnwell::macroman {

QChar decodeByte(uint8_t byte);
QString decode(std::span<const uint8_t> bytes);
QString decode(const QByteArray &bytes);
// The Mac OS Roman byte of a character, or none when the encoding has no such character.
std::optional<uint8_t> encodeChar(QChar c);

} // namespace tarnwell::macroman
