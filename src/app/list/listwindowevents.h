#pragma once
// The events of a list window's store. Values; made on any thread (panels, drops, the find
// window and background commands fire them), reduced on the store's thread. ItemsMoved, the
// shared event of moves and renames made elsewhere, is declared with the global commands.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QPointer>
#include <QAbstractItemView>

#include "core/fs/path.h"
#include "core/fs/pathmap.h"
#include "core/store/event.h"

namespace tarnwell::listwindow {

// The window has loaded; its outline view shows the list from now on. GUI thread.
class ListWindowLoadedEvent final : public Event {
public:
    explicit ListWindowLoadedEvent(QAbstractItemView *outlineView)
        : outlineView(outlineView)
    { }
    QPointer<QAbstractItemView> outlineView;
};

// Paths to append as rows, in order, duplicates included.
class ItemsAddedEvent final : public Event {
public:
    explicit ItemsAddedEvent(QList<Path> items)
        : items(std::move(items))
    { }
    QList<Path> items;
};

// Top-level rows as spans of row numbers, taken when the rows had the given generation
// (ListWindowDataSource2::generation()). Spans the list handed out (pinRows) get the rows'
// paths put down in them before its rows next move or go, so they name the same rows
// whenever they are acted on. GUI thread.
struct RowSpans {
    quint64 generation = 0;
    std::vector<std::pair<int, int>> spans; // first and last row, merged and in order
    // The rows' paths, once the rows have moved since.
    std::optional<QList<Path>> paths;
};

// Rows to remove by path; the selection is cleared. `rows`, when given, are more rows by
// number (with every other row of one of their paths): the selection's top-level rows, whose
// paths a million selected rows would take long to gather.
class ItemsRemovedEvent final : public Event {
public:
    ItemsRemovedEvent(
        QList<Path> items, bool moveToTrash, std::shared_ptr<const RowSpans> rows = nullptr)
        : items(std::move(items))
        , moveToTrash(moveToTrash)
        , rows(std::move(rows))
    { }
    QList<Path> items;
    bool moveToTrash;
    std::shared_ptr<const RowSpans> rows;
};

// Renames done by the list's own commands: old path to new path.
class ItemsRenamed final : public Event {
public:
    ItemsRenamed(PathMap changes, bool wasSuccessful)
        : changes(std::move(changes))
        , wasSuccessful(wasSuccessful)
    { }
    PathMap changes;
    bool wasSuccessful;
};

// The outline's selection changed; `count` rows are selected now. A count rather than the
// rows' paths: nothing needs them, and a select-all of a million rows would list them all.
class ListWindowSelectionChangedEvent final : public Event {
public:
    explicit ListWindowSelectionChangedEvent(qsizetype count)
        : count(count)
    { }
    qsizetype count;
};

// Something the window shows of its items changed on disk; redraw.
class LoadedDataInvalidated final : public Event { };

} // namespace tarnwell::listwindow
