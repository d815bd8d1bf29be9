/*
 * Turns the info window's toolbar and menu actions into commands fired at the attached store, and
 * enables menu entries from the store's state. Entries are recognised by an integer tag property,
 * which stands for a copyable attribute in one menu and a list scope in the other. The copy menu
 * is updated on state changes, the list menu just before it opens. Until attach() has been called
 * there is no reactor, and actions do nothing.
 */
#include "app/info/infowindowtoolbarcontroller.h"

#include <QAction>
#include <QMenu>

#include "app/info/copyableattribute.h"
#include "core/fs/filesystem.h"
#include "core/store/globalcommands.h"
#include "core/util/background.h"

namespace tarnwell {

namespace {

using Global = GlobalCommands<InfoWindowState>;

// A missing property is an invalid QVariant, for which toInt() reports failure. An untagged action
// thus gives no tag rather than 0, which is a valid list scope tag.
std::optional<int> tagOf(const QAction *action)
{
    if (!action)
        return std::nullopt;
    bool ok = false;
    const int tag = action->property(InfoWindowToolbarController::kTagProperty).toInt(&ok);
    return ok ? std::optional<int>(tag) : std::nullopt;
}

// Sets the enabling of every item of `menu` tagged `tag`.
void enableTagged(QMenu *menu, CopyableAttribute attribute, bool enabled)
{
    for (QAction *item : menu->actions()) {
        // An empty optional equals no number, so separators and untagged entries are passed over.
        if (tagOf(item) == rawValue(attribute))
            item->setEnabled(enabled);
    }
}

template <class C> CommandPtr<InfoWindowState> command(C value)
{
    return std::make_shared<const C>(std::move(value));
}

} // namespace

InfoWindowToolbarController::InfoWindowToolbarController(QWidget *parent)
    : QToolBar(parent)
{ }

// Stops the walks that copy requests of this toolbar still wait for: copyAttribute() hands each of
// them a token from `m_walks`.
InfoWindowToolbarController::~InfoWindowToolbarController() { stopWalks(); }

void InfoWindowToolbarController::stopWalks() { m_walks.stop(); }

void InfoWindowToolbarController::setListViewMenu(QMenu *menu)
{
    // The old menu's connections to this toolbar go first, so a replaced menu no longer triggers
    // updates and setting the same menu twice leaves one connection. Null just detaches.
    if (m_listViewMenu)
        disconnect(m_listViewMenu, nullptr, this, nullptr);
    m_listViewMenu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateListViewMenu(menu); });
}

void InfoWindowToolbarController::attach(InfoWindowStore &store)
{
    setReactor(&store);
    store.subscribe(this, [this](const InfoWindowState &state) { redraw(state); });
}

void InfoWindowToolbarController::redraw(const InfoWindowState &state)
{
    const std::optional<Path> item = state.displayedPath();
    if (!item || !m_copyAttributeMenu)
        return;
    QMenu *menu = m_copyAttributeMenu;
    using A = CopyableAttribute;
    // An item not read, or that cannot be read, gives none of the texts of its own; folders,
    // pipes, devices and sockets have no forks, version, codes or backup date.
    const ItemOnDisk *disk = state.displayedOnDisk();
    // Without a reading the entries are disabled too, so they stay grey until the first one
    // arrives. Entries for other attributes are not touched.
    if (!disk || disk->leadsToDirectory || disk->isOther) {
        for (A attribute : { A::shortVersion, A::longVersion, A::forkSizes, A::backupDate,
                 A::fileType, A::creator })
            enableTagged(menu, attribute, false);
        return;
    }
    // The menu keeps its enabling between redraws, so this part must set the same six attributes
    // that the branch above disables. One left out would stay grey after a folder had been shown.
    enableTagged(menu, A::forkSizes, true);
    enableTagged(menu, A::shortVersion, disk->hasVersionResource);
    enableTagged(menu, A::longVersion, disk->hasVersionResource);
    enableTagged(menu, A::backupDate, disk->lastBackupDate.has_value());
    enableTagged(menu, A::fileType, true);
    enableTagged(menu, A::creator, true);
}

void InfoWindowToolbarController::fire(CommandPtr<InfoWindowState> command) const
{
    if (m_reactor)
        m_reactor->fire(std::move(command));
}

void InfoWindowToolbarController::revealItemInFinder() { fire(command(Global::reveal())); }
void InfoWindowToolbarController::openFile() { fire(command(Global::open())); }
void InfoWindowToolbarController::showFinderInfo() { fire(command(Global::finderInfo())); }
void InfoWindowToolbarController::copyFile() { fire(command(Global::copy())); }
void InfoWindowToolbarController::recycleItem() { fire(command(Global::trash())); }
void InfoWindowToolbarController::moveFile() { fire(command(Global::move())); }

std::optional<InfoWindowToolbarController::ListScope> InfoWindowToolbarController::listScopeFromTag(
    int tag)
{
    // The tag is an index into `kListScopes`. Negative tags are refused before the cast to size_t,
    // which would turn -1 into a huge index.
    if (tag < 0 || tag >= static_cast<int>(kListScopes.size()))
        return std::nullopt;
    return kListScopes[static_cast<size_t>(tag)];
}

void InfoWindowToolbarController::openFilesInListView(QAction *sender)
{
    const std::optional<int> tag = tagOf(sender);
    const std::optional<ListScope> scope = tag ? listScopeFromTag(*tag) : std::nullopt;
    if (!m_reactor || !scope)
        return;
    const InfoWindowState &state = m_reactor->state();
    switch (*scope) {
    case ListScope::item:
        fire(command(Global::list()));
        break;
    case ListScope::folderContents: {
        const std::optional<Path> item = state.displayedPath();
        if (!item)
            break;
        // A folder is listed off the GUI thread; the window opens when the listing is in.
        runInBackground([self = QPointer<InfoWindowToolbarController>(this), item = *item] {
            // No value and an empty list mean different things: an empty folder gives an empty
            // list, which is passed on as such, while no value falls back to the list command
            // without paths.
            std::optional<std::vector<Path>> contents;
            if (item.fileSystem()->isDirectory(item))
                contents = item.fileSystem()->contentsOf(item);
            runOnMainThread([self, contents = std::move(contents)] {
                // The toolbar may have been destroyed during the listing. The pointer is tested
                // here because widgets live and die on the GUI thread.
                if (!self)
                    return;
                // No items: the item itself, when it is no folder or cannot be listed.
                if (contents)
                    self->fire(
                        command(Global::list(QList<Path>(contents->begin(), contents->end()))));
                else
                    self->fire(command(Global::list()));
            });
        });
        break;
    }
    case ListScope::allItems:
        // Passes the window's whole list, not just the displayed item.
        fire(command(Global::list(state.paths)));
        break;
    }
}

// The tag must be the raw value of a copyable attribute; others are ignored. The token goes with
// the command, so that stopWalks() can end a wait for a folder's size.
void InfoWindowToolbarController::copyAttribute(QAction *sender)
{
    const std::optional<int> tag = tagOf(sender);
    const std::optional<CopyableAttribute> attribute
        = tag ? copyableAttributeFromRawValue(*tag) : std::nullopt;
    if (attribute)
        fire(command(info::CopyAttribute(*attribute, m_walks.token())));
}

void InfoWindowToolbarController::renameItems()
{
    // Tested here although fire() tests it as well, because the state is read before the call.
    if (m_reactor)
        fire(command(Global::rename(m_reactor->state().paths, m_window.data())));
}

void InfoWindowToolbarController::updateListViewMenu(QMenu *menu)
{
    if (!menu || !m_reactor)
        return;
    const InfoWindowState &state = m_reactor->state();
    const std::optional<Path> item = state.displayedPath();
    for (QAction *entry : menu->actions()) {
        const std::optional<int> tag = entry->isSeparator() ? std::nullopt : tagOf(entry);
        const std::optional<ListScope> scope = tag ? listScopeFromTag(*tag) : std::nullopt;
        // Needs a reading that says the item is a folder, so the entry is disabled while the item
        // is unread or could not be read.
        if (scope == ListScope::folderContents) {
            const ItemOnDisk *disk = state.displayedOnDisk();
            entry->setEnabled(item && disk && disk->type == FileType::folder);
        } else if (scope == ListScope::allItems) {
            // Disabled for a single item, where the list would hold just the displayed one.
            entry->setEnabled(state.paths.size() > 1);
        }
    }
}

} // namespace tarnwell
