// See listwindow.h.
#include "app/list/listwindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

#include "app/list/listwindowevents.h"
#include "app/list/outlineselection.h"
#include "app/shell/mainmenu.h"
#include "core/fs/filesystems.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/globalcommands.h"
#include "core/store/sharedevents.h"
#include "core/util/log.h"
#include "ui_ListWindow.h"

namespace tarnwell::listwindow {
namespace {

using Global = GlobalCommands<ListWindowState>;

int tagOf(const QAction *action)
{
    bool ok = false;
    const int tag = action ? action->property("tag").toInt(&ok) : -1;
    return ok ? tag : -1;
}

} // namespace

ListWindow::ListWindow(std::shared_ptr<ListWindowDataSource2> dataSource,
                       std::shared_ptr<Executor> executor, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::ListWindow>()),
      m_core(ListWindowState(std::move(dataSource)), std::move(executor))
{
    m_ui->setupUi(this);
    MainMenu::install(this);

    connect(m_ui->addItemAction, &QAction::triggered, this, &ListWindow::addItem);
    connect(m_ui->addContentsAction, &QAction::triggered, this, &ListWindow::addContents);
    connect(m_ui->removeItemAction, &QAction::triggered, this, &ListWindow::removeItem);
    connect(m_ui->moveToTrashAction, &QAction::triggered, this, &ListWindow::moveSelectedToTrash);
    connect(m_ui->copyItemsToolbarButton, &QAction::triggered, this,
            &ListWindow::copySelectedItems);
    connect(m_ui->moveItemsToolbarButton, &QAction::triggered, this,
            &ListWindow::moveSelectedItems);
    for (QAction *item : { m_ui->infoToolbarItem, m_ui->openToolbarItem })
        connect(item, &QAction::triggered, this, [this, item] { onToolbarItemSelected(item); });
    connect(m_ui->outlineView, &QAbstractItemView::doubleClicked, this,
            &ListWindow::openInInfoWindowOnDoubleClick);
}

ListWindow::~ListWindow()
{
    // A window deleted without closing must not leave its middleware behind.
    disconnectGlobalObserver();
}

QTreeView *ListWindow::outlineView() const { return m_ui->outlineView; }
FileDropDestination *ListWindow::dragAndDropDestination() const
{
    return m_ui->dragAndDropDestination;
}
QAction *ListWindow::moveItemsToolbarButton() const { return m_ui->moveItemsToolbarButton; }
QAction *ListWindow::copyItemsToolbarButton() const { return m_ui->copyItemsToolbarButton; }

void ListWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void ListWindow::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        windowDidLoad();
    QMainWindow::showEvent(event);
}

void ListWindow::windowDidLoad()
{
    m_loaded = true;
    if (ApplicationStore *app = applicationStore()) {
        app->fire(ApplicationEvents::windowOpened(this));
        // Forwards renames made anywhere to this list; the sink goes quiet with the store.
        m_globalObserverDisconnect = app->addMiddleware(
            [reactor = m_core.sink()](const Event &event, const GlobalState &) {
                const auto *e = event.as<ApplicationEvents>();
                if (e && e->kind() == ApplicationEvents::Case::itemsRenamed)
                    reactor.fire(ItemsMoved(e->items()));
            });
    } else {
        TW_LOG_ERROR("list window loaded without an application store");
    }
    m_core.subscribe(this, [this](const ListWindowState &state) { redraw(state); });

    ListWindowDataSource2 *model = m_core.state().dataSource.get();
    m_ui->outlineView->setModel(model);
    // Rows stand in the order they were added until the user sorts by a column header.
    QHeaderView *header = m_ui->outlineView->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->resizeSection(ListWindowDataSource2::iconColumn, 36);
    header->resizeSection(ListWindowDataSource2::nameColumn, 220);
    header->resizeSection(ListWindowDataSource2::createdColumn, 150);
    header->resizeSection(ListWindowDataSource2::modifiedColumn, 150);
    connect(header, &QHeaderView::sortIndicatorChanged, model,
            [model](int column, Qt::SortOrder order) { model->sort(column, order); });
    connect(m_ui->outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListWindow::outlineViewSelectionDidChange);
    connect(model, &ListWindowDataSource2::renameRequested, this,
            [this](const Path &item, const QString &newName) {
                TW_LOG_VERBOSE("in-place edit ended: {} -> {}", item, newName);
                m_core.fire(SimpleRename(item, newName));
            });
    m_ui->dragAndDropDestination->setDelegate(this);
    m_ui->moveItemsToolbarButton->setEnabled(false);
    m_ui->copyItemsToolbarButton->setEnabled(false);
    m_core.fire(ListWindowLoadedEvent(m_ui->outlineView));
}

void ListWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        windowWillClose();
}

void ListWindow::windowWillClose()
{
    if (m_closed || !m_loaded)
        return;
    m_closed = true;
    m_ui->dragAndDropDestination->setDelegate(nullptr);
    if (ApplicationStore *app = applicationStore())
        app->fire(ApplicationEvents::windowClosed(this));
    disconnectGlobalObserver();
}

void ListWindow::disconnectGlobalObserver()
{
    if (m_globalObserverDisconnect) {
        Remover remove = std::move(m_globalObserverDisconnect);
        m_globalObserverDisconnect = nullptr;
        remove();
    }
}

void ListWindow::redraw(const ListWindowState &state)
{
    // The rows redraw through the model's own signals; here what depends on the selection.
    const bool anySelected = state.view && !state.selectedItems().isEmpty();
    m_ui->moveItemsToolbarButton->setEnabled(anySelected);
    m_ui->copyItemsToolbarButton->setEnabled(anySelected);
}

void ListWindow::outlineViewSelectionDidChange()
{
    TW_LOG_VERBOSE("outline selection changed");
    const ListWindowDataSource2 *model = m_core.state().dataSource.get();
    QList<Path> paths;
    for (const QModelIndex &index : selectedItems(*m_ui->outlineView)) {
        if (const PathListItem *item = model->itemAt(index))
            paths.append(item->source());
    }
    m_core.fire(ListWindowSelectionChangedEvent(std::move(paths)));
}

void ListWindow::dropped(const QList<QUrl> &files)
{
    QList<Path> paths;
    paths.reserve(files.size());
    for (const QUrl &url : files)
        paths.append(Path(FileSystems::defaultFileSystem(), nativePathOf(url)));
    m_core.fire(ItemsAddedEvent(std::move(paths)));
}

void ListWindow::addItem() { m_core.fire(SelectItemsToAdd()); }
void ListWindow::addContents() { m_core.fire(SelectContainersToAdd()); }
void ListWindow::removeItem() { m_core.fire(RemoveSelectedItems(false)); }
void ListWindow::moveSelectedToTrash() { m_core.fire(RemoveSelectedItems(true)); }
void ListWindow::openInfoWindow() { m_core.fire(Global::fileInfo()); }
void ListWindow::showFinderInfo() { m_core.fire(Global::finderInfo()); }
void ListWindow::openSelectedFiles() { m_core.fire(Global::open()); }
void ListWindow::copySelectedItems() { m_core.fire(Global::copy()); }
void ListWindow::moveSelectedItems() { m_core.fire(Global::move()); }
void ListWindow::convertToUpperCase() { m_core.fire(ChangeCaseFormat(CaseFormat::upper)); }
void ListWindow::convertToLowerCase() { m_core.fire(ChangeCaseFormat(CaseFormat::lower)); }
void ListWindow::convertToTitleCase() { m_core.fire(ChangeCaseFormat(CaseFormat::title)); }
void ListWindow::clearCreatorField() { m_core.fire(ClearCreatorCommand()); }
void ListWindow::clearTypeField() { m_core.fire(ClearTypeCommand()); }
void ListWindow::copyNamesOfSelectedItems() { m_core.fire(CopyNames()); }

void ListWindow::renameSelectedItems(QAction *sender)
{
    if (!sender || tagOf(sender) != 0)
        return;
    m_core.fire(Global::rename(m_core.state().selectedItems(), this));
}

void ListWindow::editNameOfSelectedItem()
{
    const QModelIndex current = m_ui->outlineView->currentIndex();
    if (!current.isValid() || !m_ui->outlineView->selectionModel()->isRowSelected(
                                  current.row(), current.parent()))
        return;
    m_ui->outlineView->edit(current.siblingAtColumn(ListWindowDataSource2::nameColumn));
}

void ListWindow::onToolbarItemSelected(QAction *sender)
{
    switch (tagOf(sender)) {
    case 3:
    case 5:
        m_core.fire(Global::fileInfo());
        break;
    case 4:
        m_core.fire(Global::open());
        break;
    default:
        break;
    }
}

void ListWindow::openInInfoWindowOnDoubleClick(const QModelIndex &index)
{
    if (const PathListItem *item = m_core.state().dataSource->itemAt(index))
        m_core.fire(Global::fileInfo(QList<Path>{ item->source() }));
}

void ListWindow::keyPressEvent(QKeyEvent *event)
{
    // Control stands in for Command.
    if (event->key() == Qt::Key_W && (event->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace tarnwell::listwindow
