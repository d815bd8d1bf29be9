#pragma once
// The context menu of a list window's outline, prepared each time it opens: a right-click
// outside the selection selects the clicked row alone, entries are shown by the number of
// rows selected, and for one item two submenus list it and every folder above it, to open or
// to show info; for several, those entries act on the selection. Every other entry acts on
// the selection and is enabled when there is one. The entries fire through the window's
// actions. GUI thread.

#include <QModelIndex>
#include <QObject>

#include "core/fs/path.h"

class QMenu;

namespace Ui {
class ListWindow;
}

namespace tarnwell::listwindow {

class ListWindow;

class ListContextMenu final : public QObject {
    Q_OBJECT
public:
    // `ui` holds the entries; `caseMenu` is the Change Case submenu, shared with the toolbar.
    ListContextMenu(Ui::ListWindow &ui, QMenu *caseMenu, ListWindow &window);

    QMenu *menu() const { return m_menu; }
    // Prepares the menu for a right-click on `clickedRow` (invalid: no row).
    void willOpen(const QModelIndex &clickedRow);
    // The entries that act on the selection, all but the two the menu sets up itself.
    void enableSelectionActions(bool anySelected);

private:
    void setUpSingleSelectionMenu(const Path &item);
    void setUpMultiSelectionMenu();

    Ui::ListWindow &m_ui;
    ListWindow &m_window;
    QMenu *m_menu = nullptr;
    // With two or more rows selected, the open and info entries act on the selection.
    bool m_actsOnSelection = false;
};

} // namespace tarnwell::listwindow
