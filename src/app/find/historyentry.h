#pragma once
// One searched-for name criterion as the name row's history keeps it, with its menu title and
// its stored form. The history lives in the user defaults under "find-name-history": UTF-8
// JSON, an array of entries newest first, each {"caseSensitive", "options", "negate"} with
// the option as {"type", "value", "joinType" (contains), "regexOptions" (matches)}. A stored
// list that does not read in full reads as no history. Values; any thread.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "core/search/namesearchoption.h"
#include "core/util/result.h"

namespace tarnwell {
class UserDefaults;
}

namespace tarnwell::findwindow {

struct HistoryEntry {
    bool caseSensitive = false;
    NameSearchOption options;
    bool negate = false;

    // The menu title, e.g. Starts with any of "a","b" (case-sensitive).
    QString description() const;

    QJsonObject toJson() const;
    static Result<HistoryEntry> fromJson(const QJsonObject &object);

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

namespace namehistory {

inline constexpr const char kKey[] = "find-name-history";

QByteArray encode(const std::vector<HistoryEntry> &entries);
Result<std::vector<HistoryEntry>> decode(const QByteArray &json);

// The stored list; empty when absent or unreadable.
std::vector<HistoryEntry> load(const UserDefaults &defaults);
// Stores the entries, each at its first occurrence; a refusal is not reported.
void store(UserDefaults &defaults, const std::vector<HistoryEntry> &entries);
void clear(UserDefaults &defaults);

} // namespace namehistory
} // namespace tarnwell::findwindow
