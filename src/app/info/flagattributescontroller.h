#pragma once
// The info window's pane of two Finder flags of the displayed item, extension hidden and
// invisible, each shown as its pending edit before the disk, with a mark while an edit is
// pending; and a custom-icon check box, always off, that the user cannot change. It redraws
// from each state of the window's store (the state's reading of the item) and fires only
// what the user does: toggling a flag fires FieldUpdated with the new state. An item not
// read, or that cannot be read, shows its flags off and disabled. GUI thread.

#include <memory>

#include <QWidget>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"

class QCheckBox;
class QLabel;

namespace Ui {
class FlagAttributesController;
}

namespace tarnwell {

class ImmutableButton;

class FlagAttributesController final : public QWidget {
    Q_OBJECT
public:
    explicit FlagAttributesController(QWidget *parent = nullptr);
    ~FlagAttributesController() override;

    // Sets the store the user's toggles go to; none drops them.
    void setReactor(InfoWindowStore *reactor) { m_reactor = reactor; }
    // setReactor, then a redraw for every state of `store` while the pane lives.
    void attach(InfoWindowStore &store);
    void redraw(const InfoWindowState &state);

    QCheckBox *extensionHiddenCheckbox() const;
    QCheckBox *invisibleCheckbox() const;
    ImmutableButton *customIconCheckbox() const;
    QLabel *extensionHiddenMarker() const;
    QLabel *invisibleMarker() const;

public Q_SLOTS:
    // The action of the flag check boxes: `sender` carries the field it stands for.
    void onFlagToggled(QCheckBox *sender);

private:
    std::unique_ptr<Ui::FlagAttributesController> m_ui;
    InfoWindowStore *m_reactor = nullptr;
};

} // namespace tarnwell
