#pragma once
// The 32-byte Finder information record kept in "com.apple.FinderInfo". Bytes 0-3 are a
// file's type code and 4-7 its creator code (a folder's bytes 0-7 are its window
// rectangle); bytes 8-9 are the big-endian Finder flags. A short record reads as if padded
// with zeros. Writers change only the bytes they mean to and keep every other one.

#include <array>
#include <cstdint>
#include <optional>

#include <QByteArray>

#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell {

class FinderInfo {
public:
    static constexpr uint16_t kAlias = 0x8000;
    static constexpr uint16_t kInvisible = 0x4000;
    static constexpr uint16_t kHasBundle = 0x2000;
    static constexpr uint16_t kNameLocked = 0x1000;
    static constexpr uint16_t kStationery = 0x0800;
    static constexpr uint16_t kExtensionHidden = 0x0010;
    static constexpr int kSize = 32;

    FinderInfo() = default;
    // Takes at most 32 bytes; missing ones are zero.
    static FinderInfo decode(const QByteArray &bytes);
    // Always 32 bytes.
    QByteArray encode() const;

    uint16_t flags() const { return static_cast<uint16_t>(m_bytes[8] << 8 | m_bytes[9]); }
    bool hasFlag(uint16_t flag) const { return (flags() & flag) != 0; }
    void setFlag(uint16_t flag, bool on);

    // Files only: the caller decides whether bytes 0-7 are codes.
    uint32_t typeCode() const { return readU32(0); }
    uint32_t creatorCode() const { return readU32(4); }
    void setTypeCode(uint32_t code) { writeU32(0, code); }
    void setCreatorCode(uint32_t code) { writeU32(4, code); }

    const std::array<uint8_t, kSize> &bytes() const { return m_bytes; }
    friend bool operator==(const FinderInfo &, const FinderInfo &) = default;

private:
    uint32_t readU32(int at) const;
    void writeU32(int at, uint32_t v);

    std::array<uint8_t, kSize> m_bytes {};
};

// The item's record; ENODATA when it has none.
Result<FinderInfo> readFinderInfo(const QByteArray &nativePath);
inline Result<FinderInfo> readFinderInfo(const Path &p) { return readFinderInfo(p.native()); }
Result<void> writeFinderInfo(const QByteArray &nativePath, const FinderInfo &info);
inline Result<void> writeFinderInfo(const Path &p, const FinderInfo &info)
{
    return writeFinderInfo(p.native(), info);
}

} // namespace tarnwell
