#pragma once
// Which of an item's dates is meant: the raw values are stored and passed between windows,
// and the title word names the date in words. Any thread.

#include <array>
#include <optional>

#include <QString>

namespace tarnwell {

enum class TimestampType : int { Creation = 0, Modified = 1, Accessed = 2, LastBackup = 3 };

constexpr int rawValue(TimestampType type) { return static_cast<int>(type); }

// Every kind, by raw value.
inline constexpr std::array kTimestampTypes { TimestampType::Creation, TimestampType::Modified,
    TimestampType::Accessed, TimestampType::LastBackup };

// 0 to 3; nothing for any other number.
constexpr std::optional<TimestampType> timestampTypeFromRawValue(int raw)
{
    if (raw < 0 || raw >= static_cast<int>(kTimestampTypes.size()))
        return std::nullopt;
    return kTimestampTypes[static_cast<size_t>(raw)];
}

inline QString titleWord(TimestampType type)
{
    switch (type) {
    case TimestampType::Creation:
        return QStringLiteral("Creation");
    case TimestampType::Modified:
        return QStringLiteral("Last Modified");
    case TimestampType::Accessed:
        return QStringLiteral("Last Accessed");
    case TimestampType::LastBackup:
        return QStringLiteral("Last Backup");
    }
    return {};
}

} // namespace tarnwell
