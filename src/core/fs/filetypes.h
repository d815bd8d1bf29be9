#pragma once
// Small value types of the attribute layer: sizes, permissions and the kind of an item.

#include <cstdint>

namespace tarnwell {

// Actual and allocated byte counts; (-1, -1) when no size could be had. A folder's total
// is `incomplete` when its walk had to pass over entries it may read: it is short of them.
struct FileSize {
    int64_t actual = -1;
    int64_t allocated = -1;
    bool incomplete = false;

    static constexpr FileSize unknown() { return { -1, -1 }; }
    bool isKnown() const { return actual >= 0; }
    friend bool operator==(const FileSize &, const FileSize &) = default;
};

// Read and write permissions of owner, group and others as POSIX mode bits. A set read
// from disk holds only the six bits below.
class FilePermissions {
public:
    static constexpr int ownerRead = 0x100;
    static constexpr int ownerWrite = 0x80;
    static constexpr int ownerExecute = 0x40;
    static constexpr int groupRead = 0x20;
    static constexpr int groupWrite = 0x10;
    static constexpr int groupExecute = 0x8;
    static constexpr int globalRead = 0x4;
    static constexpr int globalWrite = 0x2;
    static constexpr int globalExecute = 0x1;
    static constexpr int readWriteBits
        = ownerRead | ownerWrite | groupRead | groupWrite | globalRead | globalWrite;

    constexpr FilePermissions() = default;
    constexpr explicit FilePermissions(int rawValue)
        : m_raw(rawValue)
    { }
    // Keeps only the six read and write bits of a mode.
    static constexpr FilePermissions fromMode(unsigned mode)
    {
        return FilePermissions(static_cast<int>(mode) & readWriteBits);
    }
    static constexpr FilePermissions none() { return {}; }

    constexpr int rawValue() const { return m_raw; }
    constexpr int mask() const { return m_raw; }
    constexpr bool contains(int bits) const { return (m_raw & bits) == bits; }
    constexpr FilePermissions with(int bits, bool on) const
    {
        return FilePermissions(on ? (m_raw | bits) : (m_raw & ~bits));
    }
    friend constexpr bool operator==(FilePermissions, FilePermissions) = default;

private:
    int m_raw = 0;
};

// The kind of an item as Files::type gives it. The numbers are stored and shown as tags.
enum class FileType : int { file = 0, symlink = 1, alias = 2, folder = 3, package = 4 };

} // namespace tarnwell
