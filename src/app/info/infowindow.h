#pragma once
// The controller of an info window, which is also the window: it owns the window's store
// (`core`), loads "FileInfoWindow.ui" and wires the panes that the interface file makes to
// `core`. It draws nothing itself; each pane redraws from every state of `core`. The opener
// fires info::Initialized with the items into `core`, then shows the window.
//
// The window loads when it is first shown: it announces itself to the application-wide
// store (windowOpened), joins that store as middleware to relay renames made elsewhere
// into `core`, fires info::WindowLoaded and subscribes the panes. Closing shuts the state's
// work gate, so that no command it asked for acts any more, stops waiting for the size walks
// of its pane and of its copied attributes, announces windowClosed and removes the
// middleware; from then on the application state lets the controller go (deleteLater). From
// its making, `core` keeps its reading of the displayed item current (followDisplayedItem).
// GUI thread.

#include <memory>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"
#include "app/shell/controllerwindow.h"
#include "core/store/store.h"

namespace Ui {
class FileInfoWindow;
}

namespace tarnwell {

class BasicInfoPane;
class ButtonBarController;
class FinderAttributesController;
class FlagAttributesController;
class InfoWindowToolbarController;
class PermissionsPane;

class InfoWindow final : public ControllerWindow {
    Q_OBJECT
public:
    // `executor` defaults to the GUI event loop (tests give their own).
    explicit InfoWindow(std::shared_ptr<Executor> executor = {}, QWidget *parent = nullptr);
    ~InfoWindow() override;

    InfoWindowStore &core() { return m_core; }

    BasicInfoPane *basic() const;
    ButtonBarController *buttons() const;
    FlagAttributesController *flags() const;
    FinderAttributesController *finder() const;
    InfoWindowToolbarController *toolbar() const;
    PermissionsPane *permissions() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void windowDidLoad() override;
    void windowWillClose() override;
    // Tells the user that the pending edits of `item` were not written, and why.
    void showApplyFailure(const QString &item, const QString &reason);

    std::unique_ptr<Ui::FileInfoWindow> m_ui;
    InfoWindowStore m_core;
    // Relays renames made elsewhere into `core` while the window is open.
    ScopedRemover m_globalObserver;
};

} // namespace tarnwell
