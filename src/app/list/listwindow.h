#pragma once
// The controller of a list window, which is also the window: it loads "ListWindow.ui", shows
// its store's outline model in the outline view, takes dropped files through the drop
// target, carries the shared main menu, and turns the user's toolbar, menu, mouse and key
// actions into commands and events on its own store (`core`). Other windows put paths into
// the list by firing ItemsAddedEvent into `core`, also before the window has loaded.
//
// The window loads when it is first shown: it announces itself to the application-wide store
// (windowOpened), adds a middleware there that forwards renames made elsewhere as ItemsMoved,
// subscribes to `core` and wires the view. Closing stops the details pane's walks, announces
// windowClosed and removes the middleware; from then on the application state lets the
// controller go (deleteLater).
//
// After every event the window redraws from the whole state: the title counts the rows shown
// (also when rows are listed later or folders open or close), the toolbar follows the
// selection and the details pane (ListDetailsPane) shows the list's emptiness, the one
// selected item or the number of selected items. The outline's context menu
// (ListContextMenu) is prepared each time it opens. A new window opens wide enough for its
// columns, within the screen. GUI thread, except dropped(), which only fires into the store.

#include <memory>
#include <optional>

#include <QModelIndex>

#include "app/list/filedropdestination.h"
#include "app/list/listwindowcommands.h"
#include "app/list/listwindowstate.h"
#include "app/shell/controllerwindow.h"
#include "core/store/store.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace Ui {
class ListWindow;
}

namespace tarnwell::listwindow {

class ListContextMenu;
class ListDetailsPane;

class ListWindow final : public ControllerWindow, public FileDropDelegate {
    Q_OBJECT
public:
    // The "tag" property values the actions are told apart by: the rename menu item, the
    // toolbar's Info item, its Open item, and another that shows info windows too.
    enum ActionTag : int { renameTag = 0, infoTag = 3, openTag = 4, otherInfoTag = 5 };

    // `dataSource` and `executor` default to a new model and the GUI event loop (tests give
    // their own).
    explicit ListWindow(std::shared_ptr<ListWindowDataSource2> dataSource = {},
        std::shared_ptr<Executor> executor = {}, QWidget *parent = nullptr);
    ~ListWindow() override;

    ListWindowStore &core() { return m_core; }

    QTreeView *outlineView() const;
    FileDropDestination *dragAndDropDestination() const;
    QAction *moveItemsToolbarButton() const;
    QAction *copyItemsToolbarButton() const;
    QStackedWidget *detailsTabView() const;
    QMenu *contextMenu() const;

    // Process-wide: until some list window has shown one item's details, a list with rows and
    // no selection selects its first row when it redraws. Tests set it.
    static bool isInitialLoad();
    static void setInitialLoad(bool initialLoad);

    // Prepares the context menu for a right-click on `clickedRow` (invalid: no row).
    void menuWillOpen(const QModelIndex &clickedRow);

    void dropped(const QList<QUrl> &files) override;

public Q_SLOTS:
    void addItem();
    void addContents();
    void removeItem();
    void moveSelectedToTrash();
    void openInfoWindow();
    void showFinderInfo();
    void openSelectedFiles();
    void copySelectedItems();
    void moveSelectedItems();
    void convertToUpperCase();
    void convertToLowerCase();
    void convertToTitleCase();
    void clearCreatorField();
    void clearTypeField();
    void copyNamesOfSelectedItems();
    // Only from a menu item tagged renameTag: the batch rename of the selection.
    void renameSelectedItems(QAction *sender);
    // Edits the name of the current row in place; nothing without a current row.
    void editNameOfSelectedItem();
    // By the item's tag: infoTag or otherInfoTag info windows, openTag open; others nothing.
    void onToolbarItemSelected(QAction *sender);
    void openInInfoWindowOnDoubleClick(const QModelIndex &index);
    // Context menu entries: the item's represented object is a path or a list of paths.
    void openAncestorInFinder(QAction *sender);
    void revealInFinder(QAction *sender);
    void openInInfoWindow(QAction *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void windowDidLoad() override;
    void windowWillClose() override;
    void outlineViewSelectionDidChange();
    void redraw(const ListWindowState &state);
    void drawDetails();
    void drawTitle();
    void scheduleTitle();
    void fitToColumns();
    int shownRowCount() const;
    QAction *actionsToolbarItem() const;
    void buildMenus();

    std::unique_ptr<Ui::ListWindow> m_ui;
    ListWindowStore m_core;
    // Relays renames made elsewhere into `core` while the window is open.
    ScopedRemover m_globalObserver;
    ListContextMenu *m_menu = nullptr;
    ListDetailsPane *m_details = nullptr;
    // A title redraw is queued for the next turn of the event loop.
    bool m_titlePending = false;
};

} // namespace tarnwell::listwindow
