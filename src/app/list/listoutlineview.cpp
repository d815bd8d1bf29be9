#include "app/list/listoutlineview.h"

#include <QAccessible>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "app/list/listwindowdatasource2.h"
#include "app/list/outlineselection.h"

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

std::vector<const PathListItem *> ListOutlineView::openFolders(
    const ListWindowDataSource2 &rows) const
{
    // Only folders holding entries are asked whether they are open, not every row.
    std::vector<const PathListItem *> open;
    for (const PathListItem *folder : rows.foldersWithEntries()) {
        bool shown = true;
        for (const PathListItem *above = folder; above && shown; above = above->parentItem())
            shown = isExpanded(rows.indexOf(above));
        if (shown)
            open.push_back(folder);
    }
    return open;
}

int ListOutlineView::shownRowCount() const
{
    const auto *rows = qobject_cast<const ListWindowDataSource2 *>(model());
    if (!rows)
        return 0;
    auto shown = qsizetype(rows->items().size());
    for (const PathListItem *folder : openFolders(*rows))
        shown += qsizetype(folder->children().size());
    return int(shown);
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
    // level.
    QItemSelection all;
    const int lastColumn = ListWindowDataSource2::kColumnCount - 1;
    const auto addLevel = [&](const QModelIndex &parent, size_t count) {
        if (count > 0)
            all.append(QItemSelectionRange(
                rows->index(0, 0, parent), rows->index(int(count) - 1, lastColumn, parent)));
    };
    addLevel(QModelIndex(), rows->items().size());
    for (const PathListItem *folder : openFolders(*rows))
        addLevel(rows->indexOf(folder), folder->children().size());
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListOutlineView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Details come in for hundreds of rows at a time, most of them out of sight, and the tree
    // view would find each row's place on screen to learn what to repaint: more than the
    // repaint of every row in sight, which is what rows in sight get here. A cell being
    // edited, and assistive tools, are told as the tree view tells them.
    if (topLeft == bottomRight || !topLeft.isValid() || state() == EditingState
        || topLeft.parent() != bottomRight.parent() || QAccessible::isActive()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Finding the rows in sight would lay out every row now, and again once the rows coming
    // next are in.
    if (m_layoutDue || mayBeShown(topLeft, bottomRight))
        viewport()->update();
}

void ListOutlineView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    if (!parent.isValid())
        m_layoutDue = true;
}

void ListOutlineView::doItemsLayout()
{
    m_layoutDue = false;
    QTreeView::doItemsLayout();
}

bool ListOutlineView::mayBeShown(const QModelIndex &first, const QModelIndex &last) const
{
    // The rows in sight run from the top one to the bottom one in tree order; rows between
    // two in sight are taken as in sight, which at worst repaints what did not change; so is
    // everything when no row is found at the top.
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return true;
    if (placeInTree(last) < placeInTree(top))
        return false;
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    return !bottom.isValid() || !(placeInTree(bottom) < placeInTree(first));
}

void ListOutlineView::setSelectionModel(QItemSelectionModel *selection)
{
    QTreeView::setSelectionModel(selection);
    // The header shades no selected columns, yet each time it paints it would ask whether
    // every row of a column is selected, row by row: millions of questions after Select All.
    // It gets a selection of its own, which stays empty.
    if (!m_headerSelection || m_headerSelection->model() != model()) {
        delete m_headerSelection;
        m_headerSelection = new QItemSelectionModel(model(), header());
    }
    header()->setSelectionModel(m_headerSelection);
}

} // namespace tarnwell::listwindow
