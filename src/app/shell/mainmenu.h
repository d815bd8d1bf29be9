#pragma once
// The shared main menu. Qt has no application-wide menu bar, so every window carries its
// own bar made here from the same application-owned actions; code finds items by object
// name, never by their translated titles. GUI thread.

#include <QString>

class QAction;
class QMainWindow;
class QMenuBar;
class QObject;

namespace tarnwell {

class MainMenu {
public:
    MainMenu() = delete;

    // Object names of the menus and items.
    static constexpr const char kFileMenu[] = "fileMenu";
    static constexpr const char kCloseItem[] = "closeWindow";
    static constexpr const char kQuitItem[] = "quit";

    // Makes the actions once, owned by `owner` (the application delegate); later calls
    // change nothing. Close starts unconnected: the delegate points it at the window.
    static void createActions(QObject *owner);
    // The application-owned action of that name, or null.
    static QAction *action(const QString &objectName);

    // Puts the main menu on the window's menu bar.
    static void install(QMainWindow *window);
    static void populate(QMenuBar *bar);
};

} // namespace tarnwell
