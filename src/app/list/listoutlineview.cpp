// See listoutlineview.h.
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

} // namespace tarnwell::listwindow
