/*
 * Runs the load and close hooks of a window at most once each, guarded by two flags, and keeps one
 * menu bar installer for all windows.
 */
#include "app/shell/controllerwindow.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace tarnwell {

namespace {

ControllerWindow::MenuBarInstaller &menuBarInstaller()
{
    // Created on first use, so it may be set at any point of start-up.
    static ControllerWindow::MenuBarInstaller installer;
    return installer;
}

} // namespace

void ControllerWindow::setMenuBarInstaller(MenuBarInstaller installer)
{
    menuBarInstaller() = std::move(installer);
}

void ControllerWindow::installMenuBar()
{
    if (const MenuBarInstaller &install = menuBarInstaller())
        install(this);
}

void ControllerWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void ControllerWindow::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        // Set before the hook, so a show from inside windowDidLoad does not load again.
        m_loaded = true;
        windowDidLoad();
    }
    QMainWindow::showEvent(event);
}

void ControllerWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The base class decides first; a refused close leaves the hook for a later one.
    if (event->isAccepted() && m_loaded && !m_closed) {
        m_closed = true;
        windowWillClose();
    }
}

} // namespace tarnwell
