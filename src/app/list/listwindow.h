#pragma once
// The controller of a list window, which is also the window: it loads "ListWindow.ui", shows
// its store's outline model in the outline view, takes dropped files through the drop
// target, carries the shared main menu, and turns the user's toolbar, menu, mouse and key
// actions into commands and events on its own store (`core`). Other windows put paths into
// the list by firing ItemsAddedEvent into `core`, also before the window has loaded.
//
// The window loads when it is first shown: it announces itself to the application-wide store
// (windowOpened), adds a middleware there that forwards renames made elsewhere as ItemsMoved,
// subscribes to `core` and wires the view. Closing announces windowClosed and removes the
// middleware; from then on the application state lets the controller go (deleteLater).
//
// After every event the window redraws from the whole state: the title counts the rows shown,
// the toolbar follows the selection and the details pane shows the list's emptiness, the one
// selected item (a folder's total size and item counts are walked on the work pool and shown
// when they arrive) or the number of selected items. The outline's context menu is prepared
// each time it opens: a right-click outside the selection selects the clicked row alone, and
// for one item two submenus list it and every folder above it, to open or to show info.
// GUI thread, except dropped(), which only fires into the store.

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

class ListWindow final : public ControllerWindow, public FileDropDelegate {
    Q_OBJECT
public:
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
    // Only from a menu item whose "tag" property is 0: the batch rename of the selection.
    void renameSelectedItems(QAction *sender);
    // Edits the name of the current row in place; nothing without a current row.
    void editNameOfSelectedItem();
    // By the item's "tag" property: 3 or 5 info windows, 4 open; others nothing.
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
    void enableSelectionActions(bool anySelected);
    void drawDetails();
    void drawSingleItem(const PathListItem &item, const QModelIndex &index);
    void drawFolderSize(const Path &folder);
    void stopSizeWalk();
    void drawTitle();
    void scheduleTitle();
    void fitToColumns();
    int shownRowCount() const;
    QAction *actionsToolbarItem() const;
    void buildMenus();
    void setUpSingleSelectionMenu(const Path &item);
    void setUpMultiSelectionMenu();

    std::unique_ptr<Ui::ListWindow> m_ui;
    ListWindowStore m_core;
    // Relays renames made elsewhere into `core` while the window is open.
    ScopedRemover m_globalObserver;
    QMenu *m_contextMenu = nullptr;
    // With two or more rows selected, tags 3 and 4 act on the selection themselves.
    bool m_menuActsOnSelection = false;
    // Page 1 shows a row whose details had not arrived; drawn again when work finishes.
    bool m_detailsPending = false;
    // A title redraw is queued for the next turn of the event loop.
    bool m_titlePending = false;
    // The folder whose size is being walked; a result for an older walk is dropped.
    std::optional<Path> m_sizeWalk;
    quint64 m_sizeGeneration = 0;
};

} // namespace tarnwell::listwindow
