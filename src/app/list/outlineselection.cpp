#include "app/list/outlineselection.h"

#include <algorithm>
#include <vector>

#include <QItemSelectionModel>

namespace tarnwell::listwindow {
namespace {

// The rows from the top level down to the index: its place in tree order.
std::vector<int> treePosition(QModelIndex index)
{
    std::vector<int> rows;
    for (; index.isValid(); index = index.parent())
        rows.push_back(index.row());
    std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

QModelIndexList selectedItems(const QAbstractItemView &view)
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection)
        return {};
    std::vector<std::pair<std::vector<int>, QModelIndex>> rows;
    QSet<QPersistentModelIndex> seen;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        const QModelIndex row = index.siblingAtColumn(0);
        if (row.isValid() && !seen.contains(row)) {
            seen.insert(row);
            rows.emplace_back(treePosition(row), row);
        }
    }
    std::sort(
        rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QModelIndexList answer;
    answer.reserve(qsizetype(rows.size()));
    for (const auto &row : rows)
        answer.append(row.second);
    return answer;
}

} // namespace tarnwell::listwindow
