/*
 * Gathers window actions into one menu and reshapes its two ancestor entries at each opening.
 * willOpen first settles the selection, then counts it: up to one item gives the two entries
 * submenus, two or more strip the submenus so that the entries trigger themselves.
 * m_actsOnSelection records which form is in force, and the constructor's trigger handlers read
 * it. The actions belong to the interface, so enabling or hiding one here shows wherever else it
 * is placed, as with renameAction in the toolbar's menu.
 */
#include "app/list/listcontextmenu.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

#include "app/list/listwindow.h"
#include "app/shell/pathicon.h"
#include "app/shell/representedpaths.h"
#include "core/fs/filesystem.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "ui_ListWindow.h"

namespace tarnwell::listwindow {

ListContextMenu::ListContextMenu(Ui::ListWindow &ui, QMenu *caseMenu, ListWindow &window)
    : QObject(&window)
    , m_ui(ui)
    , m_window(window)
{
    m_menu = new QMenu(&window);
    m_menu->setObjectName(QStringLiteral("contextMenu"));
    m_menu->addActions({ m_ui.openAncestorItem, m_ui.infoAncestorItem });
    m_menu->addSeparator();
    m_menu->addActions({ m_ui.editNameMenuItem, m_ui.renameAction, m_ui.copyNameMenuItem,
        m_ui.copyNamesMenuItem });
    m_menu->addMenu(caseMenu);
    m_menu->addActions({ m_ui.clearTypeAction, m_ui.clearCreatorAction });
    m_menu->addSeparator();
    m_menu->addAction(m_ui.finderInfoAction);
    m_menu->addSeparator();
    m_menu->addActions({ m_ui.removeMenuItem, m_ui.trashMenuItem });

    // With a submenu these two never trigger themselves; without one they act on the selection.
    connect(m_ui.openAncestorItem, &QAction::triggered, this, [this] {
        if (m_actsOnSelection)
            m_window.revealInFinder(m_ui.openAncestorItem);
    });
    connect(m_ui.infoAncestorItem, &QAction::triggered, this, [this] {
        if (m_actsOnSelection)
            m_window.openInfoWindow();
    });
}

void ListContextMenu::willOpen(const QModelIndex &clickedRow)
{
    QTreeView *view = m_ui.outlineView;
    QItemSelectionModel *selection = view->selectionModel();
    // A row already selected leaves the selection alone: a right-click on one of five selected
    // rows still acts on all five. This has to precede the reading of selectedItems() below, or
    // the menu would be built for the old selection.
    if (clickedRow.isValid() && selection
        && !selection->isRowSelected(clickedRow.row(), clickedRow.parent()))
        selection->setCurrentIndex(clickedRow.siblingAtColumn(0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QList<Path> selected = m_window.core().state().selectedItems();
    const qsizetype count = selected.size();
    enableSelectionActions(count > 0);
    m_ui.editNameMenuItem->setVisible(count <= 1);
    m_ui.copyNameMenuItem->setVisible(count <= 1);
    m_ui.copyNamesMenuItem->setVisible(count >= 2);
    if (count >= 2) {
        setUpMultiSelectionMenu();
        return;
    }
    m_actsOnSelection = false;
    for (QAction *item : { m_ui.openAncestorItem, m_ui.infoAncestorItem }) {
        // Drops the path list that an earlier opening with several rows left on the entry.
        item->setData(QVariant());
        QMenu *submenu = item->menu();
        if (!submenu) {
            submenu = new QMenu(m_menu);
            item->setMenu(submenu);
        }
        // Clearing deletes the entries added last time, which the submenu owns, and their
        // connections go with them.
        submenu->clear();
        // Nothing to list without a row: the entries stay empty and disabled.
        item->setEnabled(count == 1);
    }
    if (count == 1)
        setUpSingleSelectionMenu(selected.first());
}

void ListContextMenu::enableSelectionActions(bool anySelected)
{
    // Every entry of the context menu acts on the selection; the ancestor entries are set up
    // by the menu itself.
    for (QAction *action : m_menu->actions()) {
        if (action != m_ui.openAncestorItem && action != m_ui.infoAncestorItem)
            action->setEnabled(anySelected);
    }
}

void ListContextMenu::setUpSingleSelectionMenu(const Path &item)
{
    QMenu *open = m_ui.openAncestorItem->menu();
    QMenu *info = m_ui.infoAncestorItem->menu();
    // Climbs from the item to the root, nearest first: /a/b.txt gives b.txt, a, then the root
    // under its volume's name. The loop ends when parent() returns nothing.
    for (std::optional<Path> path = item; path; path = path->parent()) {
        QString title = path->displayName();
        if (path->isRoot())
            title = path->fileSystem()->volumeName(*path).value_or(
                localized(QT_TRANSLATE_NOOP("Localizable", "Unknown")));
        title = plaintext::menuText(title);
        const QIcon icon(pathIcon(*path).pixmap(kMenuIconSize));
        QAction *opening = open->addAction(icon, title);
        // The handler gets only the action, so the path travels in its data.
        opening->setData(RepresentedPaths::path(*path));
        connect(opening, &QAction::triggered, this,
            [this, opening] { m_window.openAncestorInFinder(opening); });
        QAction *showing = info->addAction(icon, title);
        showing->setData(RepresentedPaths::path(*path));
        connect(showing, &QAction::triggered, this,
            [this, showing] { m_window.openInInfoWindow(showing); });
    }
}

void ListContextMenu::setUpMultiSelectionMenu()
{
    m_actsOnSelection = true;
    for (QAction *item : { m_ui.openAncestorItem, m_ui.infoAncestorItem }) {
        if (QMenu *submenu = item->menu()) {
            // Detached before deletion, because an action with a submenu opens it instead of
            // triggering. The next opening with at most one item builds a new submenu.
            item->setMenu(nullptr);
            submenu->deleteLater();
        }
        item->setEnabled(true);
    }
    // revealInFinder reads these paths from the action; openInfoWindow takes no action, so the
    // info entry carries no data.
    m_ui.openAncestorItem->setData(RepresentedPaths::list(m_window.core().state().selectedItems()));
    m_ui.infoAncestorItem->setData(QVariant());
}

} // namespace tarnwell::listwindow
