#pragma once
// The shared main menu. Qt has no application-wide menu bar, so every window carries its
// own bar made here from the same application-owned actions; code finds items by object
// name, never by their translated titles. GUI thread.

#include <QString>

class QAction;
class QMenu;
class QMainWindow;
class QMenuBar;
class QObject;

namespace tarnwell {

class CleaningActions;
class ListMenu;

class MainMenu {
public:
    MainMenu() = delete;

    // Object names of the menus and items.
    static constexpr const char kFileMenu[] = "fileMenu";
    static constexpr const char kCloseItem[] = "closeWindow";
    static constexpr const char kQuitItem[] = "quit";
    static constexpr const char kFileInfoItem[] = "showTWInfo";
    static constexpr const char kFinderInfoItem[] = "showFinderInfo";
    static constexpr const char kPreferencesItem[] = "showPreferences";
    // Every choice opens a new find window.
    static constexpr const char kFindMenu[] = "findMenu";
    static constexpr const char kFindItem[] = "openOrFocusOnFindWindow";
    static constexpr const char kCleaningMenu[] = "cleaningMenu";
    static constexpr const char kEmptyTrashItem[] = "emptyTrash";
    // The file manager's items; only the one whose name contains "quit" leaves it quit.
    static constexpr const char kRelaunchFinderItem[] = "relaunchFinder";
    static constexpr const char kQuitFinderItem[] = "quitFinder";
    // The List menu; its items from kAddToListItem on act on the front list window.
    static constexpr const char kListMenu[] = "listMenu";
    static constexpr const char kNewListItem[] = "newListWindow";
    static constexpr const char kOpenListItem[] = "openList";
    static constexpr const char kAddToListItem[] = "addToFrontWindow";
    static constexpr const char kRemoveFromListItem[] = "removeFromFrontWindow";

    // Makes the actions once, owned by `owner` (the application delegate); later calls
    // change nothing. Close starts unconnected: the delegate points it at the window.
    static void createActions(QObject *owner);
    // The application-owned action of that name, or null.
    static QAction *action(const QString &objectName);
    // What the cleaning items call; tests give it a fake environment.
    static CleaningActions *cleaningActions();
    // The target of the List menu's items and the builder of its places submenu.
    static ListMenu *listMenu();

    // Puts the main menu on the window's menu bar.
    static void install(QMainWindow *window);
    static void populate(QMenuBar *bar);
};

} // namespace tarnwell
