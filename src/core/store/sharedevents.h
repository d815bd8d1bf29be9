#pragma once
// Events that report the outcome of a global command back to the store it was fired on, and
// the find window's "interface loaded" announcement. Values; made on any thread (moves and
// the Trash finish off the GUI thread), reduced on the store's thread.

#include <optional>

#include <QHash>
#include <QList>

#include "core/fs/path.h"
#include "core/fs/pathmap.h"
#include "core/store/event.h"
#include "core/util/result.h"

namespace tarnwell {

// Items that moved: old path to new path. Only moves that succeeded are in it.
class ItemsMoved final : public Event {
public:
    explicit ItemsMoved(PathMap items)
        : items(std::move(items))
    { }
    PathMap items;
};

// Items that went to the Trash, by the locations they left; `error` when some did not go.
class ItemsTrashed final : public Event {
public:
    explicit ItemsTrashed(QList<Path> items, std::optional<Error> error = std::nullopt)
        : items(std::move(items))
        , error(std::move(error))
    { }
    QList<Path> items;
    std::optional<Error> error;
};

class WindowEvents final : public Event {
public:
    enum class Case { loaded };

    static WindowEvents loaded() { return WindowEvents(Case::loaded); }
    Case kind() const { return m_kind; }

    friend bool operator==(const WindowEvents &a, const WindowEvents &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    explicit WindowEvents(Case kind)
        : m_kind(kind)
    { }
    Case m_kind;
};

inline size_t qHash(const WindowEvents &event, size_t seed = 0)
{
    return ::qHash(static_cast<int>(event.kind()), seed);
}

} // namespace tarnwell
