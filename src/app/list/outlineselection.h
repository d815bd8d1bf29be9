#pragma once
// The selected rows of an outline (tree) view as column-0 indexes, in the order the rows
// stand in the tree (a row before its entries, the entries in their order), whatever the
// order in which they were selected. No selection gives an empty list. A row counts once
// however many of its cells are selected. GUI thread.

#include <optional>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QModelIndexList>

namespace tarnwell::listwindow {

QModelIndexList selectedItems(const QAbstractItemView &view);

// The rows from the top level down to the index: compared as they are, the places of two
// indexes compare as the rows stand in tree order (a row before its entries).
std::vector<int> placeInTree(QModelIndex index);

// How many rows are selected, and which when it is one: what the window shows of a
// selection, had from its ranges without listing every row.
struct SelectionSummary {
    qsizetype count = 0;
    QModelIndex only; // column 0; valid when exactly one row is selected
};
SelectionSummary summarizeSelection(const QAbstractItemView &view);

// The selected rows as merged spans of row numbers, in order, when every one of them is a
// top-level row; none when an entry of an open folder is selected.
std::optional<std::vector<std::pair<int, int>>> topLevelSpans(const QAbstractItemView &view);

} // namespace tarnwell::listwindow
