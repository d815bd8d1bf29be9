#pragma once
// The foot of the info window: apply, revert and save-and-close for the pending edits, the
// close button (titled "Cancel" while edits are pending) and, for a window of several items,
// the pop-up that picks the item the panes show, and a note while a copy of a folder's size
// waits for its walk. It redraws everything from each state of the window's store and fires
// only what the user does. Once every item has gone to the Trash it
// clicks the close button, which closes the window the bar sits in. GUI thread.

#include <memory>

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"

class QComboBox;
class QLabel;

namespace Ui {
class ButtonBarController;
}

namespace tarnwell {

class ButtonBarController final : public QWidget {
    Q_OBJECT
public:
    // Writes the pending edits (AcceptChanges), then clicks `closeButton` on the GUI thread
    // when they were written. A failed apply leaves the window open with its edits: closing
    // it would throw them away as though they had been saved.
    class SaveAndClose final : public Command<InfoWindowState> {
    public:
        explicit SaveAndClose(QPushButton *closeButton)
            : closeButton(closeButton)
        { }
        void execute(const InfoWindowState &state, InfoWindowStore &store) const override;

        QPointer<QPushButton> closeButton;
    };

    explicit ButtonBarController(QWidget *parent = nullptr);
    ~ButtonBarController() override;

    // Sets the store the user's actions go to; none drops them.
    void setReactor(InfoWindowStore *reactor) { m_reactor = reactor; }
    // setReactor, then a redraw for every state of `store` while the bar lives.
    void attach(InfoWindowStore &store);
    void redraw(const InfoWindowState &state);

    QPushButton *applyButton() const;
    QPushButton *revertButton() const;
    QPushButton *cancelButton() const;
    QPushButton *saveAndCloseButton() const;
    QComboBox *filePicker() const;
    // Shown while a copy of a folder's size waits for its walk.
    QLabel *pendingCopyLabel() const;

public Q_SLOTS:
    // The picker's entry at `index` was chosen: show the item it stands for.
    void changeSelectedPath(int index);
    void revertChanges();
    void applyChangesForCurrentPath();
    void saveAndClose();

private:
    void clickCancelLater();

    std::unique_ptr<Ui::ButtonBarController> m_ui;
    InfoWindowStore *m_reactor = nullptr;
    // A close click has been queued and not yet made, so redraws queue no second one.
    bool m_closeQueued = false;
};

} // namespace tarnwell
