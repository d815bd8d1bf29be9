#pragma once
// A main window that is its own controller: it loads once, just before it is first shown
// (windowDidLoad), and hears once that it closes (windowWillClose), when a close of a loaded
// window is accepted. Its menu bar comes from the installer handed over at start-up by
// whoever owns the application's menus, so a window need not know them. GUI thread.

#include <functional>

#include <QMainWindow>

namespace tarnwell {

class ControllerWindow : public QMainWindow {
    Q_OBJECT
public:
    using MenuBarInstaller = std::function<void(QMainWindow *window)>;

    using QMainWindow::QMainWindow;

    // Loads the window when it has not yet, then shows it in front.
    void showWindow();
    bool isLoaded() const { return m_loaded; }

    // Puts the application's menus on the windows that install their menu bar from now on;
    // an empty installer leaves their bars alone.
    static void setMenuBarInstaller(MenuBarInstaller installer);

protected:
    virtual void windowDidLoad() = 0;
    virtual void windowWillClose() = 0;

    // Puts the application's menus on this window's menu bar, when an installer is set.
    void installMenuBar();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
    bool m_closed = false;
};

} // namespace tarnwell
