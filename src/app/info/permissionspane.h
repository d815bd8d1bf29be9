#pragma once
// The info window's pane of the displayed item's owner, group and read/write permissions.
// It redraws everything from each state of the window's store (the state's reading of the
// item, which holds the local accounts too) and fires only what the user does: choosing
// an owner or group fires FieldUpdated with the chosen name. The permission pop-ups only
// show the disk, disabled, since no choice in them is ever written. This system cannot write an
// owner or group (the apply refuses them with ENOTSUP), so the two account pop-ups are shown
// disabled: they display the disk and any pending value but offer no edit that could only fail. GUI
// thread.

#include <functional>
#include <memory>
#include <optional>

#include <QStringList>
#include <QWidget>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"

class QComboBox;
class QLabel;

namespace Ui {
class PermissionsPane;
}

namespace tarnwell {

class PermissionsPane final : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsPane(QWidget *parent = nullptr);
    ~PermissionsPane() override;

    // Sets the store the user's choices go to; none drops them.
    void setReactor(InfoWindowStore *reactor) { m_reactor = reactor; }
    // Gives the permission items their values; once, before the first redraw.
    void windowDidLoad();
    // setReactor, windowDidLoad, then a redraw for every state of `store` while the pane lives.
    void attach(InfoWindowStore &store);
    void redraw(const InfoWindowState &state);

    QComboBox *ownerPopup() const;
    QComboBox *groupPopup() const;
    QComboBox *ownerPermissionsPopup() const;
    QComboBox *groupPermissionsPopup() const;
    QComboBox *globalPermissionsPopup() const;
    QLabel *ownerChangedMarker() const;
    QLabel *groupChangedMarker() const;
    QList<QLabel *> permissionsChangedMarkers() const;

public Q_SLOTS:
    void ownerChanged();
    void groupChanged();

private:
    void clear();

    std::unique_ptr<Ui::PermissionsPane> m_ui;
    InfoWindowStore *m_reactor = nullptr;
};

} // namespace tarnwell
