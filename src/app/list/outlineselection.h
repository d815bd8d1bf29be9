#pragma once
// The selected rows of an outline (tree) view as column-0 indexes, in the order the rows
// stand in the tree (a row before its entries, the entries in their order), whatever the
// order in which they were selected. No selection gives an empty list. GUI thread.

#include <QAbstractItemView>
#include <QModelIndexList>

namespace tarnwell::listwindow {

QModelIndexList selectedItems(const QAbstractItemView &view);

} // namespace tarnwell::listwindow
