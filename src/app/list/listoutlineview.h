#pragma once
// The outline view of a list window. Type-ahead matches the rows' names whatever cell is
// current, as file views do, and the model answers it from the names it keeps, so a key
// press never formats a date or a size per row. Select All selects each level shown as one
// range instead of row by row. GUI thread.

#include <QTreeView>

namespace tarnwell::listwindow {

class ListOutlineView final : public QTreeView {
    Q_OBJECT
public:
    explicit ListOutlineView(QWidget *parent = nullptr);

    void keyboardSearch(const QString &search) override;
    void selectAll() override;
};

} // namespace tarnwell::listwindow
