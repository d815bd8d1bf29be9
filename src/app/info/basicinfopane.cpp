/*
 * Shows one item's name, dates, kind, place, size and tags, and turns edits of them into events.
 * Data flows one way: attach() subscribes redraw() to the store, redraw() fills the controls from
 * the state, and the handlers fire FieldUpdated or a date command instead of changing the item.
 * Pending changes in the state take precedence over what is on disk. The date pop-ups rest on
 * fixed item positions shared by the constructor, updateDateCombobox() and onDateChanged(). Folder
 * sizes arrive later from a walk, with m_walked naming the folder being waited for.
 */
#include "app/info/basicinfopane.h"

#include <cerrno>
#include <chrono>

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>

#include "app/info/infowindowevents.h"
#include "app/info/panecontrols.h"
#include "app/shell/pathicon.h"
#include "core/fs/attributeviews.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/fs/sizewalks.h"
#include "core/text/dates.h"
#include "core/fs/filesizeformatter.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"
#include "core/fs/knownsizes.h"
#include "core/util/log.h"
#include "ui_BasicInfoPane.h"

namespace tarnwell {

namespace {

// The represented objects of the date items: the date itself, whatever its year.
QVariant dateObject(Timestamp date) { return QVariant::fromValue(date); }

// The exact type is compared, with no conversion, so the string objects "now", "set", "adjust" and
// "none" are never mistaken for a date.
std::optional<Timestamp> objectDate(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<Timestamp>())
        return std::nullopt;
    return object.value<Timestamp>();
}

QString dateText(const std::optional<Timestamp> &date)
{
    return date ? dates::string(*date) : localized(QT_TRANSLATE_NOOP("Localizable", "Unknown"));
}

// The freedesktop icon of the item's kind, which its name and type decide (its contents are
// never read: that would change its access date); the style's file or folder icon where the
// desktop has no such icon. Looking a name up searches the icon folders, so each is looked up
// once.
QPixmap iconFor(const QString &iconName, const QStyle *style)
{
    // Shared by all panes and kept until the process ends. The fallback is cached too, so a later
    // change of theme or style does not reach a name already looked up.
    static QHash<QString, QPixmap> looked;
    if (const auto it = looked.constFind(iconName); it != looked.cend())
        return *it;
    const QIcon fallback = iconName == QLatin1String("inode-directory")
        ? folderIcon()
        : style->standardIcon(QStyle::SP_FileIcon);
    const QIcon icon = iconName.isEmpty() ? fallback : QIcon::fromTheme(iconName, fallback);
    return *looked.insert(iconName, icon.pixmap(64, 64));
}

// Shown but off: this system can set neither a creation date nor an empty access date, so
// such a choice could only fail when the edits are applied.
void disableItem(QComboBox *popup, int index)
{
    // The cast gives null for a pop-up with another kind of model, and item() gives null for a
    // missing row; the item then stays enabled.
    if (auto *model = qobject_cast<QStandardItemModel *>(popup->model()))
        if (QStandardItem *entry = model->item(index))
            entry->setEnabled(false);
}

} // namespace

BasicInfoPane::BasicInfoPane(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::BasicInfoPane>())
{
    m_ui->setupUi(this);
    for (QLabel *marker : { m_ui->nameModifiedMarker, m_ui->iconModifiedMarker,
             m_ui->tagsModifiedMarker, m_ui->createdModifiedMarker, m_ui->modifiedModifiedMarker,
             m_ui->accessedModifiedMarker })
        prepareChangedMarker(marker);
    // Items 0 to 6 of every date pop-up, and 7 of the accessed one.
    for (QComboBox *popup : { m_ui->createdField, m_ui->modifiedField, m_ui->accessedField }) {
        // The order is relied on elsewhere: 0 current value, 1 separator, 2 now, 3 copy, 4
        // separator, 5 set, 6 adjust. Inserting an item means changing the numbers in
        // updateDateCombobox(), in drawDates() and below.
        popup->addItem(localized(QT_TRANSLATE_NOOP("Localizable", "Unknown")));
        popup->insertSeparator(1);
        popup->addItem(localized(QT_TRANSLATE_NOOP("Localizable", "Now")));
        popup->addItem(localized(QT_TRANSLATE_NOOP("Localizable", "Copy from Other Date")));
        popup->insertSeparator(4);
        popup->addItem(localized(QT_TRANSLATE_NOOP("Localizable", "Set Date…")));
        popup->addItem(localized(QT_TRANSLATE_NOOP("Localizable", "Adjust Date…")));
        connect(popup, &QComboBox::activated, this,
            [this, popup](int index) { onDateChanged(popup, index); });
    }
    m_ui->accessedField->addItem(localized(QT_TRANSLATE_NOOP("Localizable", "No Access Date")));
    // These are all the choices of the created pop-up except the current value; 1 and 4 are
    // separators.
    for (int index : { 2, 3, 5, 6 })
        disableItem(m_ui->createdField, index);
    disableItem(m_ui->accessedField, 7);
    connect(m_ui->nameField, &QLineEdit::editingFinished, this,
        [this] { controlTextDidEndEditing(m_ui->nameField); });
}

BasicInfoPane::~BasicInfoPane() { stopWalks(); }

// Forgetting m_walked matters as much as stopping: a result already on its way no longer matches
// and is dropped, and the same folder can be asked for again.
void BasicInfoPane::stopWalks()
{
    m_walked.reset();
    m_walks.stop();
}

void BasicInfoPane::attach(InfoWindowStore &store)
{
    // The handlers drop edits while there is no reactor, so the pane does nothing with them before
    // it is attached.
    setReactor(&store);
    store.subscribe(this, [this](const InfoWindowState &state) { redraw(state); });
}

void BasicInfoPane::redraw(const InfoWindowState &state)
{
    const std::optional<Path> item = state.displayedPath();
    // With no item displayed the pane keeps what it last drew.
    if (!item)
        return;
    // Filling the controls must not pass for an edit. Disabling a name field that has the focus
    // can make it emit editingFinished, which would send its text back to the store from inside
    // the redraw.
    const QSignalBlocker blockName(m_ui->nameField);
    const QSignalBlocker blockCreated(m_ui->createdField);
    const QSignalBlocker blockModified(m_ui->modifiedField);
    const QSignalBlocker blockAccessed(m_ui->accessedField);
    // Drawn from the reading alone: until it has come, and for an item that cannot be
    // read, the item's values stay empty rather than show another item's.
    const ItemOnDisk *disk = state.displayedOnDisk();
    // Both pointers are null while the reading has not come: the values are blank, but the name
    // can be edited and no message is shown.
    const Error *failure = state.displayedFailure();

    if (QWidget *shown = window ? window() : nullptr)
        shown->setWindowTitle(plaintext::visible(item->displayName()));

    const auto name = state.changes.constFind(EditableField::name);
    const QString *pendingName = name == state.changes.cend() ? nullptr : name->toText();
    // A redraw may come while the user is typing, so a field with the focus keeps its text unless
    // the state holds a pending name.
    if (!m_ui->nameField->hasFocus() || pendingName)
        m_ui->nameField->setText(pendingName ? *pendingName : item->displayName());
    m_ui->nameField->setEnabled(!failure);
    m_ui->nameModifiedMarker->setVisible(state.changes.contains(EditableField::name));

    m_ui->unreadableLabel->setVisible(failure != nullptr);
    // A vanished item gets its own sentence; other errors show the system's message.
    if (failure)
        m_ui->unreadableLabel->setText(failure->code == ENOENT
                ? localized(QT_TRANSLATE_NOOP(
                    "Localizable", "This item has been moved, renamed or deleted."))
                : localized(QT_TRANSLATE_NOOP("Localizable", "This item cannot be read: %1"))
                      .arg(failure->message));

    if (disk) {
        m_ui->kindLabel->setText(disk->kind
                ? *disk->kind
                : localized(QT_TRANSLATE_NOOP("Localizable", "Unknown File Type")));
        // The root has no parent, so its own path is shown as its location.
        const std::optional<Path> parent = item->parent();
        // Two texts from outside side by side: neither may reorder the other.
        m_ui->locationField->setText(plaintext::isolated(disk->volumeName.value_or(
                                         localized(QT_TRANSLATE_NOOP("Localizable", "Unknown"))))
            + plaintext::isolated(
                (parent ? *parent : item->fileSystem()->rootPath()).description()));
        m_ui->iconButton->setPixmap(iconFor(disk->iconName, style()));
    } else {
        m_ui->kindLabel->clear();
        m_ui->locationField->clear();
        m_ui->iconButton->setPixmap(QPixmap());
    }
    m_ui->iconModifiedMarker->setVisible(state.changes.contains(EditableField::icon));

    drawDates(state, disk);
    // Item 7 exists in the accessed pop-up alone, so its object is set here and not in
    // updateDateCombobox().
    m_ui->accessedField->setItemData(7, QStringLiteral("none"));
    m_ui->createdModifiedMarker->setVisible(state.changes.contains(EditableField::created));
    m_ui->modifiedModifiedMarker->setVisible(state.changes.contains(EditableField::modified));
    m_ui->accessedModifiedMarker->setVisible(state.changes.contains(EditableField::accessed));

    drawTotalSize(*item, disk);

    // Rebuilt on each redraw, so an item without a reading shows no tags left from the one before.
    m_tagTokens.clear();
    if (disk) {
        for (const FinderTag &tag : disk->tags)
            m_tagTokens << (tag.color ? plaintext::isolated(tag.name) + QStringLiteral(" (")
                        + tag.color->name + QStringLiteral(")")
                                      : plaintext::isolated(tag.name));
    }
    // A tag Work with the colour name Red reads Work (Red), and a comma separates it from the
    // next.
    m_ui->tagTokenField->setText(m_tagTokens.join(QStringLiteral(", ")));
}

void BasicInfoPane::drawDates(const InfoWindowState &state, const ItemOnDisk *disk)
{
    // Clearing the object as well as the text keeps the former item's date out of the pop-up.
    if (!disk) {
        for (QComboBox *popup : { m_ui->createdField, m_ui->modifiedField, m_ui->accessedField }) {
            popup->setItemText(0, QString());
            popup->setItemData(0, QVariant());
            popup->setCurrentIndex(0);
            popup->setEnabled(false);
        }
        return;
    }
    // The date to show: a pending one if there is one, otherwise the one on disk. A pending change
    // that holds no date also falls back to the disk, and its marker is what shows it.
    const auto shown = [&state](EditableField field, std::optional<Timestamp> onDisk) {
        const auto it = state.changes.constFind(field);
        if (it != state.changes.cend() && it->toDate())
            return std::optional<Timestamp>(*it->toDate());
        return onDisk;
    };
    // The copy items use these same values. If the modified date has a pending change, Copy from
    // Modified Date offers the pending date, not the one on disk.
    const std::optional<Timestamp> created = shown(EditableField::created, disk->created);
    const Timestamp modified = *shown(EditableField::modified, disk->modified);
    const Timestamp accessed = *shown(EditableField::accessed, disk->accessed);
    if (!created) {
        m_ui->createdField->setItemText(
            0, localized(QT_TRANSLATE_NOOP("Localizable", "No Created Date")));
        m_ui->createdField->setItemData(0, QVariant());
        m_ui->createdField->setCurrentIndex(0);
        m_ui->createdField->setEnabled(false);
    } else {
        // The pane is reused for each item of the window, so a later item with a
        // creation date may be edited again.
        m_ui->createdField->setEnabled(true);
        updateDateCombobox(m_ui->createdField, created, modified,
            localized(QT_TRANSLATE_NOOP("Localizable", "Copy from Modified Date (%1)")));
    }
    m_ui->modifiedField->setEnabled(true);
    m_ui->accessedField->setEnabled(true);
    updateDateCombobox(m_ui->modifiedField, modified, created,
        localized(QT_TRANSLATE_NOOP("Localizable", "Copy from Creation Date (%1)")));
    updateDateCombobox(m_ui->accessedField, accessed, modified,
        localized(QT_TRANSLATE_NOOP("Localizable", "Copy from Modified Date (%1)")));
}

// Puts the value in item 0 and selects it, so after a choice the pop-up goes back to showing the
// date itself. The objects set here are what onDateChanged() reads: a Timestamp in 0 and 3, a word
// in 2, 5 and 6.
void BasicInfoPane::updateDateCombobox(QComboBox *popup, std::optional<Timestamp> value,
    std::optional<Timestamp> relatedValue, const QString &copyText)
{
    popup->setItemText(0, dateText(value));
    popup->setItemData(0, value ? dateObject(*value) : QVariant());
    popup->setCurrentIndex(0);
    popup->setItemData(2, QStringLiteral("now"));
    if (relatedValue) {
        // The copy text has a %1 that takes the related date, so the user sees what would be
        // copied.
        popup->setItemText(3, copyText.arg(dateText(relatedValue)));
        popup->setItemData(3, dateObject(*relatedValue));
    }
    popup->setItemData(5, QStringLiteral("set"));
    popup->setItemData(6, QStringLiteral("adjust"));
}

// Takes the first source that can answer: the reading for anything but a folder, then the sizes
// already known, then a walk that reports later.
void BasicInfoPane::drawTotalSize(const Path &item, const ItemOnDisk *disk)
{
    // Static, so the callback below can use it without capturing it, even after this call has
    // returned.
    static const FileSizeFormatter formatter;
    if (!disk || !disk->isDirectory) {
        // Nothing of this pane waits for a walk any more.
        stopWalks();
        m_ui->totalSizeField->setText(disk ? formatter.string(disk->totalSize) : QString());
        return;
    }
    if (const auto known = knownSizes().value(item)) {
        m_ui->totalSizeField->setText(formatter.string(*known));
        return;
    }
    m_ui->totalSizeField->setText(localized(QT_TRANSLATE_NOOP("Localizable", "Calculating...")));
    // Asked once while the pane waits for the same folder, not again on every redraw.
    if (m_walked == item)
        return;
    stopWalks();
    // Must follow stopWalks(), which clears it; the callback compares against it.
    m_walked = item;
    SizeWalks::shared().measure(
        item, m_walks.token(), [self = QPointer<BasicInfoPane>(this), item](const FileSize &size) {
            // The pane may be gone, or may have moved to another item or stopped waiting since the
            // walk began. A result for folder A must not appear under folder B.
            if (!self || self->m_walked != item)
                return;
            // The wait is over, so a later redraw may start a new walk if the size is still not
            // known.
            self->m_walked.reset();
            self->m_ui->totalSizeField->setText(formatter.string(size));
        });
}

// Runs for the user's choices alone, since activated is not emitted when redraw() selects item 0.
// The object behind the chosen item decides what is sent.
void BasicInfoPane::onDateChanged(QComboBox *popup, int index)
{
    if (index == 0) {
        TW_LOG_DEBUG("skipping selection of current value");
        return;
    }
    const std::optional<EditableField> field = editableFieldOf(popup);
    if (!field || !m_reactor)
        return;
    const QVariant object = popup->itemData(index);
    // A date object is the copy item: it is sent as it was when drawn.
    if (const auto date = objectDate(object)) {
        m_reactor->fire(info::FieldUpdated(*field, *date));
        return;
    }
    const QString choice = object.toString();
    // The time is taken at the moment of the choice, not when the pop-up was filled.
    if (choice == QLatin1String("now"))
        m_reactor->fire(info::FieldUpdated(*field, Timestamp(std::chrono::system_clock::now())));
    else if (choice == QLatin1String("set") || choice == QLatin1String("adjust"))
        m_reactor->fire(CommandPtr<InfoWindowState>(
            std::make_shared<const info::UpdateDate>(*field, choice == QLatin1String("adjust"))));
    else if (choice == QLatin1String("none"))
        m_reactor->fire(info::FieldUpdated(*field, FieldValue()));
}

// Sends the whole text without comparing it with the current name, so finishing an edit that
// changed nothing is reported as well. A field that editableFieldOf() does not know is ignored.
void BasicInfoPane::controlTextDidEndEditing(QLineEdit *field)
{
    const std::optional<EditableField> which = field ? editableFieldOf(field) : std::nullopt;
    if (which && m_reactor)
        m_reactor->fire(info::FieldUpdated(*which, field->text()));
}

// The widgets handed out here and below belong to the pane's widget tree, so the pointers must not
// be deleted or kept beyond the pane.
QLineEdit *BasicInfoPane::nameField() const { return m_ui->nameField; }
QLabel *BasicInfoPane::nameModifiedMarker() const { return m_ui->nameModifiedMarker; }
QLabel *BasicInfoPane::iconButton() const { return m_ui->iconButton; }
QLabel *BasicInfoPane::iconModifiedMarker() const { return m_ui->iconModifiedMarker; }
QLabel *BasicInfoPane::kindLabel() const { return m_ui->kindLabel; }
QLabel *BasicInfoPane::locationField() const { return m_ui->locationField; }
QLabel *BasicInfoPane::totalSizeField() const { return m_ui->totalSizeField; }
QComboBox *BasicInfoPane::createdField() const { return m_ui->createdField; }
QComboBox *BasicInfoPane::modifiedField() const { return m_ui->modifiedField; }
QComboBox *BasicInfoPane::accessedField() const { return m_ui->accessedField; }
QLabel *BasicInfoPane::createdModifiedMarker() const { return m_ui->createdModifiedMarker; }
QLabel *BasicInfoPane::modifiedModifiedMarker() const { return m_ui->modifiedModifiedMarker; }
QLabel *BasicInfoPane::accessedModifiedMarker() const { return m_ui->accessedModifiedMarker; }
QLabel *BasicInfoPane::unreadableLabel() const { return m_ui->unreadableLabel; }

} // namespace tarnwell
