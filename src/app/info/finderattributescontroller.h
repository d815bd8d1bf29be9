#pragma once
// The info window's pane of what the Finder records about the displayed item beyond its name
// and dates: type and creator codes, version text and fork sizes (plain files only), the
// alias, package and stationery flags, the name-locked and locked flags (editable), the
// Finder comment and the last backup date. The codes change only through the clone menu,
// which asks for another file and takes its codes as pending edits; a pending code shows with
// its mark. It redraws everything from each state of the window's store, from the state's
// reading of the item alone (an old comment resource has been carried over into the Finder
// comment by the reading), and fires only what the user does. An item not read, or that
// cannot be read, shows nothing and offers no edit. GUI thread.

#include <memory>

#include <QWidget>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

namespace Ui {
class FinderAttributesController;
}

namespace tarnwell {

class ImmutableButton;

class FinderAttributesController final : public QWidget {
    Q_OBJECT
public:
    explicit FinderAttributesController(QWidget *parent = nullptr);
    ~FinderAttributesController() override;

    // Sets the store the user's actions go to; none drops them.
    void setReactor(InfoWindowStore *reactor) { m_reactor = reactor; }
    // setReactor, then a redraw for every state of `store` while the pane lives.
    void attach(InfoWindowStore &store);
    void redraw(const InfoWindowState &state);

    QComboBox *typeCodeField() const;
    QComboBox *creatorCodeField() const;
    QLabel *typeCodeChangedMarker() const;
    QLabel *creatorCodeChangedMarker() const;
    QToolButton *cloneButton() const;
    QMenu *cloneMenu() const;
    QLabel *versionLabel() const;
    QLabel *versionField() const;
    QLabel *dataForkSizeLabel() const;
    QLabel *dataForkSizeField() const;
    QLabel *resourceForkSizeLabel() const;
    QLabel *resourceForkSizeField() const;
    QComboBox *backupDatePopup() const;
    QLabel *commentsField() const;
    ImmutableButton *aliasCheckbox() const;
    ImmutableButton *packageCheckbox() const;
    ImmutableButton *stationaryCheckbox() const;
    QCheckBox *nameLockedCheckbox() const;
    QCheckBox *lockedCheckbox() const;
    QLabel *nameLockedMarker() const;
    QLabel *lockedMarker() const;

public Q_SLOTS:
    // The action of the two lock check boxes: `sender` carries the field it stands for.
    void onFlagToggled(QCheckBox *sender);
    // The clone menu: take another file's type code, creator code or both.
    void copyFileType();
    void copyCreator();
    void copyCreatorAndFileType();

private:
    void setPlainFileRowsVisible(bool visible);
    void drawCodes(const InfoWindowState &state, const ItemOnDisk *disk);
    void drawForks(const ItemOnDisk &disk);

    std::unique_ptr<Ui::FinderAttributesController> m_ui;
    QMenu *m_cloneMenu = nullptr;
    InfoWindowStore *m_reactor = nullptr;
};

} // namespace tarnwell
