#include "app/list/listoutlineview.h"

#include <QItemSelectionModel>

#include "app/list/listwindowdatasource2.h"

namespace tarnwell::listwindow {

ListOutlineView::ListOutlineView(QWidget *parent)
    : QTreeView(parent)
{ }

void ListOutlineView::keyboardSearch(const QString &search)
{
    // The search runs down the current cell's column: moved to the name of the current row
    // (of the first row when none is current), the selection left as it is.
    if (model() && selectionModel() && model()->rowCount() > 0) {
        const QModelIndex current = currentIndex();
        const QModelIndex name = current.isValid()
            ? current.siblingAtColumn(ListWindowDataSource2::nameColumn)
            : model()->index(0, ListWindowDataSource2::nameColumn);
        if (name != current)
            selectionModel()->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
    }
    QTreeView::keyboardSearch(search);
}

void ListOutlineView::selectAll()
{
    const auto *rows = qobject_cast<const ListWindowDataSource2 *>(model());
    if (!rows || !selectionModel()
        || (selectionMode() != ExtendedSelection && selectionMode() != MultiSelection)) {
        QTreeView::selectAll();
        return;
    }
    // The rows shown: every top-level row and the entries of each open folder, a range per
    // level. Only rows with entries are asked whether they are open.
    QItemSelection all;
    const int lastColumn = ListWindowDataSource2::kColumnCount - 1;
    const auto addLevel = [&](const auto &self, const QModelIndex &parent,
                              const PathListItem::Rows &level) -> void {
        if (level.empty())
            return;
        all.append(QItemSelectionRange(
            rows->index(0, 0, parent), rows->index(int(level.size()) - 1, lastColumn, parent)));
        for (size_t i = 0; i < level.size(); ++i) {
            if (!level[i]->hasChildren())
                continue;
            const QModelIndex folder = rows->index(int(i), 0, parent);
            if (isExpanded(folder))
                self(self, folder, level[i]->children());
        }
    };
    addLevel(addLevel, QModelIndex(), rows->items());
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace tarnwell::listwindow
