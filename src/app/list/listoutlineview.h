#pragma once
// The outline view of a list window. Type-ahead matches the rows' names whatever cell is
// current, as file views do, and the model answers it from the names it keeps, so a key
// press never formats a date or a size per row. Select All selects each level shown as one
// range instead of row by row, and the rows shown are counted by level. The header is not
// told the selection (see setSelectionModel). Rows changed out of sight repaint nothing
// (see dataChanged). GUI thread.

#include <vector>

#include <QPointer>
#include <QTreeView>

class QItemSelectionModel;

namespace tarnwell::listwindow {
class ListWindowDataSource2;
class PathListItem;
} // namespace tarnwell::listwindow

namespace tarnwell::listwindow {

class ListOutlineView final : public QTreeView {
    Q_OBJECT
public:
    explicit ListOutlineView(QWidget *parent = nullptr);

    void keyboardSearch(const QString &search) override;
    void selectAll() override;
    void setSelectionModel(QItemSelectionModel *selection) override;
    // Rows shown: the top level and the entries of open folders (0 for another model).
    int shownRowCount() const;
    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;

private:
    // The folders whose entries are shown: open, and every folder above them too.
    std::vector<const PathListItem *> openFolders(const ListWindowDataSource2 &rows) const;
    // Whether any of the rows `first` to `last` (of one parent) may be in sight.
    bool mayBeShown(const QModelIndex &first, const QModelIndex &last) const;

    QPointer<QItemSelectionModel> m_headerSelection;
    // Rows went in at the top level since the last layout: the tree view lays out every row
    // before it paints again.
    bool m_layoutDue = false;
};

} // namespace tarnwell::listwindow
