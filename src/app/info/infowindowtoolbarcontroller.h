#pragma once
// The info window's toolbar: it fires the global commands on the displayed item (reveal,
// open, file manager properties, copy, move, Trash), opens list windows with the item, its
// contents or all the window's items, starts the batch rename of all the window's items as
// a sheet on the window, and copies one attribute of the displayed item as text. Menu items
// say what they stand for by their "tag" property: the copy-attribute menu's tags are
// CopyableAttribute raw values; the list menu's are ListScope values. A redraw enables the
// copy-attribute items that the displayed item can give a text for, and the list menu's items are
// enabled each time it is about to show, both from the state's reading of the item; a folder's
// contents are listed on the work pool. Copies of folder sizes that wait for a walk stop waiting
// when the window closes (stopWalks) or the toolbar goes. GUI thread.

#include <array>
#include <optional>
#include <stop_token>

#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"
#include "core/util/background.h"

class QAction;

namespace tarnwell {

class InfoWindowToolbarController final : public QToolBar {
    Q_OBJECT
public:
    // The dynamic property that carries a menu item's tag.
    static constexpr char kTagProperty[] = "tag";
    // What the list menu's items open a list window with; the values are their tags.
    enum class ListScope : int { item = 0, folderContents = 1, allItems = 2 };
    static constexpr std::array kListScopes { ListScope::item, ListScope::folderContents,
        ListScope::allItems };
    static std::optional<ListScope> listScopeFromTag(int tag);

    explicit InfoWindowToolbarController(QWidget *parent = nullptr);
    ~InfoWindowToolbarController() override;

    // Sets the store the actions fire on; none drops them.
    void setReactor(InfoWindowStore *reactor) { m_reactor = reactor; }
    // The menu whose items' tags are CopyableAttribute raw values.
    void setCopyAttributeMenu(QMenu *menu) { m_copyAttributeMenu = menu; }
    QMenu *copyAttributeMenu() const { return m_copyAttributeMenu; }
    // The menu of list windows; its items are enabled each time it is about to show.
    void setListViewMenu(QMenu *menu);
    QMenu *listViewMenu() const { return m_listViewMenu; }
    // The info window: parent of the rename sheet.
    void setWindow(QWidget *window) { m_window = window; }
    // setReactor, then a redraw for every state of `store` while the toolbar lives.
    void attach(InfoWindowStore &store);
    void redraw(const InfoWindowState &state);

    // Stops the size walks of the copies made so far; later copies start new ones.
    void stopWalks();
    // What the size walks of copies made from now on stop on.
    std::stop_token walkStopToken() const { return m_walks.token(); }

public Q_SLOTS:
    void revealItemInFinder();
    void openFile();
    void showFinderInfo();
    void copyFile();
    void recycleItem();
    void moveFile();
    // By the sender's tag: the displayed item, a folder's contents (the item itself when it
    // is no folder or cannot be listed), or every item of the window.
    void openFilesInListView(QAction *sender);
    void copyAttribute(QAction *sender);
    void renameItems();
    // Enables the folder-contents item for a plain folder and the all-items item for a
    // window of several items; other items stay as they are.
    void updateListViewMenu(QMenu *menu);

private:
    void fire(CommandPtr<InfoWindowState> command) const;

    InfoWindowStore *m_reactor = nullptr;
    QPointer<QMenu> m_copyAttributeMenu;
    QPointer<QMenu> m_listViewMenu;
    QPointer<QWidget> m_window;
    WalkStopper m_walks;
};

} // namespace tarnwell
