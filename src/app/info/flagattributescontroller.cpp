#include "app/info/flagattributescontroller.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

#include "app/info/panecontrols.h"
#include "app/shell/immutablebutton.h"
#include "ui_FlagAttributesController.h"

namespace tarnwell {

FlagAttributesController::FlagAttributesController(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FlagAttributesController>())
{
    m_ui->setupUi(this);
    prepareChangedMarker(m_ui->extensionHiddenMarker);
    prepareChangedMarker(m_ui->invisibleMarker);
    // clicked comes from the user's action and not from setChecked, so drawing a state is not
    // taken for an edit; toggled would report both.
    for (QCheckBox *checkbox : { m_ui->extensionHiddenCheckbox, m_ui->invisibleCheckbox })
        connect(checkbox, &QCheckBox::clicked, this, [this, checkbox] { onFlagToggled(checkbox); });
}

FlagAttributesController::~FlagAttributesController() = default;

void FlagAttributesController::attach(InfoWindowStore &store)
{
    setReactor(&store);
    store.subscribe(this, [this](const InfoWindowState &state) { redraw(state); });
}

void FlagAttributesController::redraw(const InfoWindowState &state)
{
    const std::optional<Path> item = state.displayedPath();
    if (!item)
        return;
    const QSignalBlocker blockExtension(m_ui->extensionHiddenCheckbox);
    const QSignalBlocker blockInvisible(m_ui->invisibleCheckbox);

    const ItemOnDisk *disk = state.displayedOnDisk();
    m_ui->customIconCheckbox->setChecked(false);
    drawFlag(m_ui->extensionHiddenCheckbox, m_ui->extensionHiddenMarker, state.changes,
        EditableField::hiddenExtension, disk && disk->isExtensionHidden);
    drawFlag(m_ui->invisibleCheckbox, m_ui->invisibleMarker, state.changes,
        EditableField::invisible, disk && disk->isInvisible);
    // An item not read, or that cannot be read, offers nothing to edit.
    m_ui->extensionHiddenCheckbox->setEnabled(disk != nullptr);
    m_ui->invisibleCheckbox->setEnabled(disk != nullptr);
}

void FlagAttributesController::onFlagToggled(QCheckBox *sender)
{
    fireFlagToggled(m_reactor, sender);
}

QCheckBox *FlagAttributesController::extensionHiddenCheckbox() const
{
    return m_ui->extensionHiddenCheckbox;
}
QCheckBox *FlagAttributesController::invisibleCheckbox() const { return m_ui->invisibleCheckbox; }
ImmutableButton *FlagAttributesController::customIconCheckbox() const
{
    return m_ui->customIconCheckbox;
}
QLabel *FlagAttributesController::extensionHiddenMarker() const
{
    return m_ui->extensionHiddenMarker;
}
QLabel *FlagAttributesController::invisibleMarker() const { return m_ui->invisibleMarker; }

} // namespace tarnwell
