/*
 * Packs four Mac OS Roman bytes into a number and unpacks them again, leaving the character
 * mapping to macroman. Text that cannot be packed is reported and replaced by kUnknown.
 */
#include "core/fs/fourcharcode.h"

#include <cstdio>

#include <QByteArray>

#include "core/text/macroman.h"

namespace tarnwell::FourCharCode {

QString string(uint32_t code)
{
    if (code == 0)
        return {};
    const uint8_t bytes[4] = { static_cast<uint8_t>(code >> 24), static_cast<uint8_t>(code >> 16),
        static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code) };
    return macroman::decode(std::span<const uint8_t>(bytes, 4));
}

uint32_t fromString(const QString &text)
{
    if (text.size() == 4) {
        uint32_t code = 0;
        bool encodable = true;
        for (QChar c : text) {
            const auto byte = macroman::encodeChar(c);
            if (!byte) {
                encodable = false;
                break;
            }
            // Shifts earlier characters up, so the first ends in the top byte: "TEXT" grows from
            // 0x54 through 0x5445 and 0x544558 to 0x54455854.
            code = code << 8 | *byte;
        }
        // A character outside the encoding falls through to the message, as does a wrong length.
        if (encodable)
            return code;
    }
    // Standard output rather than the log: callers that paste codes see it on the console.
    const QByteArray line = "FourCharCode: Can't initialize with '" + text.toUtf8()
        + "', only printable ASCII allowed. Setting to '?\?\?\?'.\n";
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
    return kUnknown;
}

} // namespace tarnwell::FourCharCode
