#include "app/info/finderattributescontroller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/info/panecontrols.h"
#include "app/shell/immutablebutton.h"
#include "core/fs/attributeviews.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/resourcefork.h"
#include "core/text/filesizeformatter.h"
#include "core/text/localized.h"
#include "core/text/utf8.h"
#include "core/util/background.h"
#include "core/util/log.h"
#include "ui_FinderAttributesController.h"

namespace tarnwell {

namespace {

const QString kNoCode = QStringLiteral("----");

// The code to show for `field`: the pending one while there is an entry (an empty entry
// clears the code), else the disk's.
QString shownCode(
    const InfoWindowState &state, EditableField field, const std::optional<QString> &onDisk)
{
    const auto it = state.changes.constFind(field);
    if (it == state.changes.cend())
        return onDisk.value_or(kNoCode);
    const QString *pending = it->toText();
    return pending && !pending->isEmpty() ? *pending : kNoCode;
}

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

    const auto finder = item->fileSystem()->finderAttributes(*item);
    const std::optional<QString> comment = Files::comment(*item);
    m_ui->backupDatePopup->setItemText(
        0, localized(QT_TRANSLATE_NOOP("Localizable", "No Backup Date")));

    // Only a plain file has codes, a version and forks; an item that has gone has nothing,
    // and neither has a pipe, a device or a socket.
    const auto basic = item->fileSystem()->basicAttributes(*item);
    const bool plainFile
        = finder && basic && !basic->isOther() && Files::type(*item) == FileType::file;
    setPlainFileRowsVisible(plainFile);
    // Codes cannot be written to anything but a plain file, so none are offered for it.
    m_ui->cloneButton->setEnabled(plainFile);
    drawCodes(state, plainFile ? finder.get() : nullptr);
    if (plainFile)
        drawForks(*item, finder, comment);

    m_ui->aliasCheckbox->setChecked(finder && finder->isAlias());
    m_ui->packageCheckbox->setChecked(finder && finder->isPackage());
    m_ui->stationaryCheckbox->setChecked(finder && finder->isStationary());
    drawFlag(m_ui->nameLockedCheckbox, m_ui->nameLockedMarker, state.changes,
        EditableField::nameLocked, finder && finder->isNameLocked());
    drawFlag(m_ui->lockedCheckbox, m_ui->lockedMarker, state.changes, EditableField::fileLocked,
        finder && finder->isLocked());
    m_ui->nameLockedCheckbox->setEnabled(finder != nullptr);
    m_ui->lockedCheckbox->setEnabled(finder != nullptr);

    m_ui->commentsField->setText(comment.value_or(QString()));
}

void FinderAttributesController::setPlainFileRowsVisible(bool visible)
{
    QLabel *const rows[]
        = { m_ui->dataForkSizeLabel, m_ui->dataForkSizeField, m_ui->resourceForkSizeLabel,
              m_ui->resourceForkSizeField, m_ui->versionLabel, m_ui->versionField };
    for (QLabel *row : rows)
        row->setVisible(visible);
}

void FinderAttributesController::drawCodes(
    const InfoWindowState &state, const AppleAttributeView *finder)
{
    QComboBox *creator = m_ui->creatorCodeField;
    QComboBox *type = m_ui->typeCodeField;
    // Cleared for an item without codes, rather than left showing the last item's.
    creator->clear();
    type->clear();
    creator->setEditText(
        finder ? shownCode(state, EditableField::creatorCode, finder->creatorCode()) : QString());
    if (finder)
        type->addItem(shownCode(state, EditableField::typeCode, finder->typeCode()));
    creator->setEnabled(false);
    type->setEnabled(false);
    m_ui->creatorCodeChangedMarker->setVisible(
        finder && state.changes.contains(EditableField::creatorCode));
    m_ui->typeCodeChangedMarker->setVisible(
        finder && state.changes.contains(EditableField::typeCode));
}

void FinderAttributesController::drawForks(const Path &item,
    const std::shared_ptr<const AppleAttributeView> &finder, const std::optional<QString> &comment)
{
    static const FileSizeFormatter formatter;
    m_ui->dataForkSizeField->setText(formatter.string(finder->dataSize()));
    const std::optional<FileSize> resourceSize = finder->resourceSize();
    m_ui->resourceForkSizeField->setText(resourceSize
            ? formatter.string(*resourceSize)
            : localized(QT_TRANSLATE_NOOP("Localizable", "No resource fork")));

    std::optional<HfsResourceFork> fork = HfsResourceFork::of(finder);
    const std::optional<QString> version = fork ? fork->version() : std::nullopt;
    m_ui->versionField->setText(version
            ? *version
            : localized(QT_TRANSLATE_NOOP("Localizable", "<no version information available>")));
    if (!fork || comment)
        return;
    const std::optional<ResourceData> old = fork->firstResource(QStringLiteral("CEKI"));
    const std::optional<QString> text = old ? strictUtf8(old->view()) : std::nullopt;
    if (!text)
        return;
    TW_LOG_INFO("copying attached comments to finder metadata since attached comments are no "
                "longer supported. path={}",
        item);
    // Idempotent: a redraw before it is done writes the same text again.
    runInBackground([item, text = *text] { Files::setComment(item, text); });
}

void FinderAttributesController::onFlagToggled(QCheckBox *sender)
{
    fireFlagToggled(m_reactor, sender);
}

void FinderAttributesController::copyFileType()
{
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
