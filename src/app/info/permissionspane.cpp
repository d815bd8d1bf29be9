/*
 * Shows an item's owner, group and access bits in five pop-ups, with marks for pending owner and
 * group names. attach() prepares the permission items and subscribes to the store; from then on
 * redraw() rebuilds the account lists and selections from each state. The other direction runs
 * through ownerChanged() and groupChanged(), which send the selected name back as a FieldUpdated.
 * Signals are blocked during a redraw, so drawing a state does not look like a choice.
 */
#include "app/info/permissionspane.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "app/info/infowindowevents.h"
#include "app/info/panecontrols.h"
#include "core/fs/filetypes.h"
#include "core/text/localized.h"
#include "ui_PermissionsPane.h"

namespace tarnwell {

namespace {

const QString kRoot = QStringLiteral("root");

// Appends an item, first taking away any item of the same title, so each title is offered
// once and the last one added wins its place.
void addUnique(QComboBox *popup, const QString &title)
{
    // Matching is exact, so "Staff" and "staff" remain two items.
    const int existing = popup->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing >= 0)
        popup->removeItem(existing);
    popup->addItem(title);
}

// Selects the item titled `title`; none when there is no such item.
void selectTitle(QComboBox *popup, const QString &title)
{
    // findText gives -1 for an unknown title, and index -1 clears the selection.
    popup->setCurrentIndex(popup->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Neither bit gives item 0, one of them item 1, both item 2.
int accessIndex(FilePermissions permissions, int readBit, int writeBit)
{
    // The sum is used directly as a row, so the form's items must stay in the order none, read,
    // read and write.
    return (permissions.contains(readBit) ? 1 : 0) + (permissions.contains(writeBit) ? 1 : 0);
}

void setMarker(QLabel *marker, bool shown) { marker->setVisible(shown); }

} // namespace

PermissionsPane::PermissionsPane(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PermissionsPane>())
{
    // Creates the widgets; every m_ui pointer used below is valid only after this call.
    m_ui->setupUi(this);
    for (QLabel *marker :
        { m_ui->ownerChangedMarker, m_ui->groupChangedMarker, m_ui->ownerPermissionsChangedMarker,
            m_ui->groupPermissionsChangedMarker, m_ui->globalPermissionsChangedMarker })
        prepareChangedMarker(marker);
    // The apply cannot write an owner or group here; see the header.
    const QString readOnly = localized(
        QT_TRANSLATE_NOOP("Localizable", "The owner and group cannot be changed on this system."));
    for (QComboBox *popup : { m_ui->ownerPopup, m_ui->groupPopup }) {
        popup->setEnabled(false);
        popup->setToolTip(readOnly);
    }
    // A choice in them is never written: offered, it would show a mode the item does not have.
    const QString showOnly = localized(
        QT_TRANSLATE_NOOP("Localizable", "The permissions are shown, not changed, here."));
    for (QComboBox *popup : { m_ui->ownerPermissionsPopup, m_ui->groupPermissionsPopup,
             m_ui->globalPermissionsPopup }) {
        popup->setEnabled(false);
        popup->setToolTip(showOnly);
    }
    // activated comes from a user's choice, not from setCurrentIndex, so selecting a name in code
    // does not reach these slots.
    connect(m_ui->ownerPopup, &QComboBox::activated, this, &PermissionsPane::ownerChanged);
    connect(m_ui->groupPopup, &QComboBox::activated, this, &PermissionsPane::groupChanged);
}

// Defined here because unique_ptr needs the complete Ui::PermissionsPane to delete it, and the
// header only declares that class.
PermissionsPane::~PermissionsPane() = default;

// Rows 0, 1 and 2 of each permission pop-up get the raw bits of none, read, and read with write,
// in the same order as accessIndex() counts. The form must already hold the three items, since
// setItemData does nothing for a row that does not exist.
void PermissionsPane::windowDidLoad()
{
    const struct {
        QComboBox *popup;
        int read;
        int write;
    } classes[] = {
        { m_ui->ownerPermissionsPopup, FilePermissions::ownerRead, FilePermissions::ownerWrite },
        { m_ui->groupPermissionsPopup, FilePermissions::groupRead, FilePermissions::groupWrite },
        { m_ui->globalPermissionsPopup, FilePermissions::globalRead, FilePermissions::globalWrite },
    };
    for (const auto &c : classes) {
        c.popup->setItemData(0, FilePermissions::none().rawValue());
        c.popup->setItemData(1, FilePermissions(c.read).rawValue());
        c.popup->setItemData(2, FilePermissions(c.read | c.write).rawValue());
    }
}

void PermissionsPane::attach(InfoWindowStore &store)
{
    // Only the pointer is kept, so the store must outlive any choice made in the pane.
    setReactor(&store);
    // Runs before subscribing, so the items have their values before any state can be drawn.
    windowDidLoad();
    store.subscribe(this, [this](const InfoWindowState &state) { redraw(state); });
}

// The account pop-ups lose their items, which redraw() builds anew. The permission pop-ups lose
// only the selection, because their items and values are set up once and not rebuilt.
void PermissionsPane::clear()
{
    m_ui->ownerPopup->clear();
    m_ui->groupPopup->clear();
    for (QComboBox *popup :
        { m_ui->ownerPermissionsPopup, m_ui->groupPermissionsPopup, m_ui->globalPermissionsPopup })
        popup->setCurrentIndex(-1);
    for (QLabel *marker : { m_ui->ownerChangedMarker, m_ui->groupChangedMarker })
        setMarker(marker, false);
}

void PermissionsPane::redraw(const InfoWindowState &state)
{
    const std::optional<Path> item = state.displayedPath();
    // With no displayed item the pane is left exactly as it was.
    if (!item)
        return;

    // Emptying and refilling a pop-up changes its current index several times; the blockers keep
    // those steps from listeners and end on every return path.
    const QSignalBlocker blockOwner(m_ui->ownerPopup);
    const QSignalBlocker blockGroup(m_ui->groupPopup);
    const QSignalBlocker blockOwnerAccess(m_ui->ownerPermissionsPopup);
    const QSignalBlocker blockGroupAccess(m_ui->groupPermissionsPopup);
    const QSignalBlocker blockGlobalAccess(m_ui->globalPermissionsPopup);

    for (QLabel *marker : permissionsChangedMarkers())
        setMarker(marker, false);

    // An item not read, or that cannot be read, shows nothing rather than stale values.
    const ItemOnDisk *view = state.displayedOnDisk();
    if (!view) {
        clear();
        return;
    }

    // Gives null both for a field without an entry and for an entry that is not text, so either
    // case falls back to the disk value. The pointer refers into state.changes and is good only
    // while that map is unchanged.
    const auto pending = [&state](EditableField field) -> const QString * {
        const auto it = state.changes.constFind(field);
        return it == state.changes.cend() ? nullptr : it->toText();
    };

    const QString diskOwner = view->owner;
    const QString *pendingOwner = pending(EditableField::owner);
    const QString shownOwner = pendingOwner ? *pendingOwner : diskOwner;
    QComboBox *owners = m_ui->ownerPopup;
    owners->clear();
    // With owner "anna" and users anna, bob and root, the list becomes anna, separator, root,
    // separator, bob.
    addUnique(owners, diskOwner);
    owners->insertSeparator(owners->count());
    addUnique(owners, kRoot);
    owners->insertSeparator(owners->count());
    if (view->users) {
        for (const QString &user : *view->users) {
            // These two already stand at the top; passing them to addUnique again would move them
            // to the end.
            if (user != diskOwner && user != kRoot)
                addUnique(owners, user);
        }
    }
    selectTitle(owners, shownOwner);
    // The mark compares names rather than looking for an entry, so a pending owner equal to the
    // one on disk shows no mark.
    setMarker(m_ui->ownerChangedMarker, shownOwner != diskOwner);

    const QString diskGroup = view->group;
    const QString *pendingGroup = pending(EditableField::group);
    const QString shownGroup = pendingGroup ? *pendingGroup : diskGroup;
    QStringList groupNames;
    if (view->groups)
        groupNames = *view->groups;
    else
        groupNames = { diskGroup };
    // Plain code-unit order, neither case-folded nor localized.
    std::sort(groupNames.begin(), groupNames.end());
    QComboBox *groups = m_ui->groupPopup;
    groups->clear();
    for (const QString &name : groupNames)
        addUnique(groups, name);
    selectTitle(groups, shownGroup);
    setMarker(m_ui->groupChangedMarker, shownGroup != diskGroup);

    // Permissions come from the disk alone, without a look at pending changes. Mode 0644 selects
    // row 2 for the owner and row 1 for both group and global.
    const FilePermissions permissions = view->permissions;
    m_ui->ownerPermissionsPopup->setCurrentIndex(
        accessIndex(permissions, FilePermissions::ownerRead, FilePermissions::ownerWrite));
    m_ui->groupPermissionsPopup->setCurrentIndex(
        accessIndex(permissions, FilePermissions::groupRead, FilePermissions::groupWrite));
    m_ui->globalPermissionsPopup->setCurrentIndex(
        accessIndex(permissions, FilePermissions::globalRead, FilePermissions::globalWrite));
}

void PermissionsPane::ownerChanged()
{
    // The name is taken from the pop-up's current text, so the selection must be in place before
    // this slot runs.
    if (m_reactor)
        m_reactor->fire(info::FieldUpdated(EditableField::owner, m_ui->ownerPopup->currentText()));
}

void PermissionsPane::groupChanged()
{
    if (m_reactor)
        m_reactor->fire(info::FieldUpdated(EditableField::group, m_ui->groupPopup->currentText()));
}

// The widgets handed out here belong to the pane and must not be kept after it is gone.
QComboBox *PermissionsPane::ownerPopup() const { return m_ui->ownerPopup; }
QComboBox *PermissionsPane::groupPopup() const { return m_ui->groupPopup; }
QComboBox *PermissionsPane::ownerPermissionsPopup() const { return m_ui->ownerPermissionsPopup; }
QComboBox *PermissionsPane::groupPermissionsPopup() const { return m_ui->groupPermissionsPopup; }
QComboBox *PermissionsPane::globalPermissionsPopup() const { return m_ui->globalPermissionsPopup; }
QLabel *PermissionsPane::ownerChangedMarker() const { return m_ui->ownerChangedMarker; }
QLabel *PermissionsPane::groupChangedMarker() const { return m_ui->groupChangedMarker; }
// Holds the three access marks only; the owner and group marks are set separately in redraw().
QList<QLabel *> PermissionsPane::permissionsChangedMarkers() const
{
    return { m_ui->ownerPermissionsChangedMarker, m_ui->groupPermissionsChangedMarker,
        m_ui->globalPermissionsChangedMarker };
}

} // namespace tarnwell
