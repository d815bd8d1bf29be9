#include "app/info/finderattributescontroller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/info/panecontrols.h"
#include "app/shell/immutablebutton.h"
#include "core/fs/filesizeformatter.h"
#include "core/text/localized.h"
#include "ui_FinderAttributesController.h"

namespace tarnwell {

namespace {

// Shown on a plain file both for a code that is absent and for one that a pending edit clears.
const QString kNoCode = QStringLiteral("----");

// The code to show for `field`: the pending one while there is an entry (an empty entry
// clears the code), else the disk's.
QString shownCode(
    const InfoWindowState &state, EditableField field, const std::optional<QString> &onDisk)
{
    // The entry's presence decides, not its content: with "TEXT" on disk, no entry shows TEXT, an
    // entry "ttxt" shows ttxt and an empty entry shows the dashes.
    const auto it = state.changes.constFind(field);
    if (it == state.changes.cend())
        return onDisk.value_or(kNoCode);
    const QString *pending = it->toText();
    return pending && !pending->isEmpty() ? *pending : kNoCode;
}

// Without a store to take it, the command is dropped and the menu choice has no effect.
void commandOn(InfoWindowStore *reactor, CommandPtr<InfoWindowState> command)
{
    if (reactor)
        reactor->fire(std::move(command));
}

} // namespace

FinderAttributesController::FinderAttributesController(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FinderAttributesController>())
{
    m_ui->setupUi(this);
    for (QLabel *marker : { m_ui->typeCodeChangedMarker, m_ui->creatorCodeChangedMarker,
             m_ui->nameLockedMarker, m_ui->lockedMarker })
        prepareChangedMarker(marker);
    for (QCheckBox *checkbox : { m_ui->nameLockedCheckbox, m_ui->lockedCheckbox })
        connect(checkbox, &QCheckBox::clicked, this, [this, checkbox] { onFlagToggled(checkbox); });

    m_cloneMenu = new QMenu(this);
    m_cloneMenu->addAction(
        localized(QT_TRANSLATE_NOOP("Localizable", "Copy Type from Another File…")), this,
        &FinderAttributesController::copyFileType);
    m_cloneMenu->addAction(
        localized(QT_TRANSLATE_NOOP("Localizable", "Copy Creator from Another File…")), this,
        &FinderAttributesController::copyCreator);
    m_cloneMenu->addAction(
        localized(QT_TRANSLATE_NOOP("Localizable", "Copy Type and Creator from Another File…")),
        this, &FinderAttributesController::copyCreatorAndFileType);
    m_ui->cloneButton->setMenu(m_cloneMenu);
}

FinderAttributesController::~FinderAttributesController() = default;

void FinderAttributesController::attach(InfoWindowStore &store)
{
    setReactor(&store);
    store.subscribe(this, [this](const InfoWindowState &state) { redraw(state); });
}

void FinderAttributesController::redraw(const InfoWindowState &state)
{
    const std::optional<Path> item = state.displayedPath();
    if (!item)
        return;
    const QSignalBlocker blockNameLocked(m_ui->nameLockedCheckbox);
    const QSignalBlocker blockLocked(m_ui->lockedCheckbox);

    const ItemOnDisk *disk = state.displayedOnDisk();
    m_ui->backupDatePopup->setItemText(
        0, localized(QT_TRANSLATE_NOOP("Localizable", "No Backup Date")));

    // Only a plain file has codes, a version and forks; an item not read has nothing, and
    // neither has a pipe, a device or a socket.
    const bool plainFile = disk && disk->type == FileType::file && !disk->isOther;
    setPlainFileRowsVisible(plainFile);
    // Codes cannot be written to anything but a plain file, so none are offered for it.
    m_ui->cloneButton->setEnabled(plainFile);
    drawCodes(state, plainFile ? disk : nullptr);
    if (plainFile)
        drawForks(*disk);

    m_ui->aliasCheckbox->setChecked(disk && disk->isAlias);
    m_ui->packageCheckbox->setChecked(disk && disk->isPackage);
    m_ui->stationaryCheckbox->setChecked(disk && disk->isStationary);
    drawFlag(m_ui->nameLockedCheckbox, m_ui->nameLockedMarker, state.changes,
        EditableField::nameLocked, disk && disk->isNameLocked);
    drawFlag(m_ui->lockedCheckbox, m_ui->lockedMarker, state.changes, EditableField::fileLocked,
        disk && disk->isLocked);
    m_ui->nameLockedCheckbox->setEnabled(disk != nullptr);
    m_ui->lockedCheckbox->setEnabled(disk != nullptr);

    m_ui->commentsField->setText(disk ? disk->comment.value_or(QString()) : QString());
}

void FinderAttributesController::setPlainFileRowsVisible(bool visible)
{
    // Captions are listed along with their values, so that no caption is left standing alone. The
    // code fields are not among them: they stay in place and drawCodes() empties them.
    QLabel *const rows[]
        = { m_ui->dataForkSizeLabel, m_ui->dataForkSizeField, m_ui->resourceForkSizeLabel,
              m_ui->resourceForkSizeField, m_ui->versionLabel, m_ui->versionField };
    for (QLabel *row : rows)
        row->setVisible(visible);
}

void FinderAttributesController::drawCodes(const InfoWindowState &state, const ItemOnDisk *disk)
{
    QComboBox *creator = m_ui->creatorCodeField;
    QComboBox *type = m_ui->typeCodeField;
    // Cleared for an item without codes, rather than left showing the last item's.
    creator->clear();
    type->clear();
    creator->setEditText(
        disk ? shownCode(state, EditableField::creatorCode, disk->creatorCode) : QString());
    if (disk)
        type->addItem(shownCode(state, EditableField::typeCode, disk->typeCode));
    creator->setEnabled(false);
    type->setEnabled(false);
    m_ui->creatorCodeChangedMarker->setVisible(
        disk && state.changes.contains(EditableField::creatorCode));
    m_ui->typeCodeChangedMarker->setVisible(
        disk && state.changes.contains(EditableField::typeCode));
}

void FinderAttributesController::drawForks(const ItemOnDisk &disk)
{
    static const FileSizeFormatter formatter;
    m_ui->dataForkSizeField->setText(formatter.string(disk.dataSize));
    m_ui->resourceForkSizeField->setText(disk.resourceSize
            ? formatter.string(*disk.resourceSize)
            : localized(QT_TRANSLATE_NOOP("Localizable", "No resource fork")));
    m_ui->versionField->setText(disk.version
            ? *disk.version
            : localized(QT_TRANSLATE_NOOP("Localizable", "<no version information available>")));
}

void FinderAttributesController::onFlagToggled(QCheckBox *sender)
{
    // The changed marker is not touched here; drawFlag() sets it when the next state reaches
    // redraw().
    fireFlagToggled(m_reactor, sender);
}

void FinderAttributesController::copyFileType()
{
    // The command carries neither the item nor a source file, so both have to be found by whoever
    // handles it.
    commandOn(m_reactor, std::make_shared<const info::CloneFileType>());
}

void FinderAttributesController::copyCreator()
{
    commandOn(m_reactor, std::make_shared<const info::CloneCreator>());
}

void FinderAttributesController::copyCreatorAndFileType()
{
    commandOn(m_reactor, std::make_shared<const info::CloneTypeAndCreator>());
}

// This and the accessors below lend out widgets that belong to the pane: callers must not delete
// them or use them after the pane is gone.
QComboBox *FinderAttributesController::typeCodeField() const { return m_ui->typeCodeField; }
QComboBox *FinderAttributesController::creatorCodeField() const { return m_ui->creatorCodeField; }
QLabel *FinderAttributesController::typeCodeChangedMarker() const
{
    return m_ui->typeCodeChangedMarker;
}
QLabel *FinderAttributesController::creatorCodeChangedMarker() const
{
    return m_ui->creatorCodeChangedMarker;
}
QToolButton *FinderAttributesController::cloneButton() const { return m_ui->cloneButton; }
QMenu *FinderAttributesController::cloneMenu() const { return m_cloneMenu; }
QLabel *FinderAttributesController::versionLabel() const { return m_ui->versionLabel; }
QLabel *FinderAttributesController::versionField() const { return m_ui->versionField; }
QLabel *FinderAttributesController::dataForkSizeLabel() const { return m_ui->dataForkSizeLabel; }
QLabel *FinderAttributesController::dataForkSizeField() const { return m_ui->dataForkSizeField; }
QLabel *FinderAttributesController::resourceForkSizeLabel() const
{
    return m_ui->resourceForkSizeLabel;
}
QLabel *FinderAttributesController::resourceForkSizeField() const
{
    return m_ui->resourceForkSizeField;
}
// redraw() rewrites this box's first entry, so a text set there from outside lasts until the next
// state with an item.
QComboBox *FinderAttributesController::backupDatePopup() const { return m_ui->backupDatePopup; }
QLabel *FinderAttributesController::commentsField() const { return m_ui->commentsField; }
ImmutableButton *FinderAttributesController::aliasCheckbox() const { return m_ui->aliasCheckbox; }
ImmutableButton *FinderAttributesController::packageCheckbox() const
{
    return m_ui->packageCheckbox;
}
ImmutableButton *FinderAttributesController::stationaryCheckbox() const
{
    return m_ui->stationaryCheckbox;
}
QCheckBox *FinderAttributesController::nameLockedCheckbox() const
{
    return m_ui->nameLockedCheckbox;
}
QCheckBox *FinderAttributesController::lockedCheckbox() const { return m_ui->lockedCheckbox; }
QLabel *FinderAttributesController::nameLockedMarker() const { return m_ui->nameLockedMarker; }
QLabel *FinderAttributesController::lockedMarker() const { return m_ui->lockedMarker; }

} // namespace tarnwell
