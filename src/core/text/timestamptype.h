#pragma once
// Which of an item's dates is meant: the raw values are stored and passed between windows,
// and the title word names the date in words. Any thread.

#include <optional>

#include <QString>

namespace tarnwell {

enum class TimestampType : int { Creation = 0, Modified = 1, Accessed = 2, LastBackup = 3 };

constexpr int rawValue(TimestampType type) { return static_cast<int>(type); }

// 0 to 3; nothing for any other number.
constexpr std::optional<TimestampType> timestampTypeFromRawValue(int raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<TimestampType>(raw);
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
