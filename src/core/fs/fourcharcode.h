#pragma once
// Four-character codes (the Finder's type and creator codes) as 32-bit numbers and as text.
// The text form decodes the four bytes as Mac OS Roman, the encoding the Finder shows them
// in; the conversion back accepts exactly the texts that decoding produces, so any code,
// ASCII or not, survives a round trip. Any thread; no state.

#include <cstdint>

#include <QString>

namespace tarnwell::FourCharCode {

// The code as text, most significant byte first; empty for 0, which means "no code".
QString string(uint32_t code);

// The code of a text of four Mac OS Roman characters. Any other text gives '????'
// (0x3F3F3F3F) and prints one line saying so to standard output.
uint32_t fromString(const QString &text);

inline constexpr uint32_t kUnknown = 0x3F3F3F3F;

} // namespace tarnwell::FourCharCode
