#pragma once
// A main window that is its own controller: it loads once, just before it is first shown
// (windowDidLoad), and hears once that it closes (windowWillClose), when a close of a loaded
// window is accepted. GUI thread.

#include <QMainWindow>

namespace tarnwell {

class ControllerWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // Loads the window when it has not yet, then shows it in front.
    void showWindow();
    bool isLoaded() const { return m_loaded; }

protected:
    virtual void windowDidLoad() = 0;
    virtual void windowWillClose() = 0;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
    bool m_closed = false;
};

} // namespace tarnwell
