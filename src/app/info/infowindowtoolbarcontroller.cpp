// See infowindowtoolbarcontroller.h.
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

InfoWindowToolbarController::~InfoWindowToolbarController() { stopWalks(); }

void InfoWindowToolbarController::stopWalks() { m_walks.stop(); }

void InfoWindowToolbarController::setListViewMenu(QMenu *menu)
{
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
    if (!disk || disk->leadsToDirectory || disk->isOther) {
        for (A attribute : { A::shortVersion, A::longVersion, A::forkSizes, A::backupDate,
                 A::fileType, A::creator })
            enableTagged(menu, attribute, false);
        return;
    }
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

void InfoWindowToolbarController::openFilesInListView(QAction *sender)
{
    if (!m_reactor)
        return;
    const InfoWindowState &state = m_reactor->state();
    switch (tagOf(sender).value_or(-1)) {
    case 0:
        fire(command(Global::list()));
        break;
    case 1: {
        const std::optional<Path> item = state.displayedPath();
        if (!item)
            break;
        // A folder is listed off the GUI thread; the window opens when the listing is in.
        runInBackground([self = QPointer<InfoWindowToolbarController>(this), item = *item] {
            std::optional<std::vector<Path>> contents;
            if (item.fileSystem()->isDirectory(item))
                contents = item.fileSystem()->contentsOf(item);
            runOnMainThread([self, contents = std::move(contents)] {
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
    case 2:
        fire(command(Global::list(state.paths)));
        break;
    default:
        break;
    }
}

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
        if (entry->isSeparator())
            continue;
        switch (tagOf(entry).value_or(-1)) {
        case 1: {
            const ItemOnDisk *disk = state.displayedOnDisk();
            entry->setEnabled(item && disk && disk->type == FileType::folder);
            break;
        }
        case 2:
            entry->setEnabled(state.paths.size() > 1);
            break;
        default:
            break;
        }
    }
}

} // namespace tarnwell
