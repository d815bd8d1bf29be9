/*
 * Turns clicks, drops, in-place edits and selection changes into events fired at m_core, and draws
 * the title, the details pane and the enabled state of the actions from the state. The constructor
 * builds widgets and menus only; windowDidLoad then subscribes redraw, attaches the model and
 * connects its signals, and windowWillClose ends the walks and drops. Rows reach the view through
 * the model's own signals, so redraw handles what surrounds them. Row changes that come without an
 * event update the title through scheduleTitle, and late details update the pane through
 * workFinished.
 */
#include "app/list/listwindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "app/list/listcontextmenu.h"
#include "app/list/listdetailspane.h"
#include "app/list/listoutlineview.h"
#include "app/list/listwindowevents.h"
#include "app/list/outlineselection.h"
#include "app/shell/representedpaths.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/store/activewindows.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/globalcommands.h"
#include "core/store/sharedevents.h"
#include "core/text/dates.h"
#include "core/text/localized.h"
#include "core/util/log.h"
#include "ui_ListWindow.h"

namespace tarnwell::listwindow {
namespace {

using Global = GlobalCommands<ListWindowState>;

// Reads the "tag" property set on the action. A null action, a missing property and a value that
// is no number all give -1.
int tagOf(const QAction *action)
{
    bool ok = false;
    const int tag = action ? action->property("tag").toInt(&ok) : -1;
    return ok ? tag : -1;
}

// Shared by all list windows. While it is true, a redraw with rows but no selection selects the
// first row; drawDetails clears it once a single row has been shown, so a selection the user
// empties later stays empty.
bool g_isInitialLoad = true;

// Strips the mnemonic marks, so "&Actions" compares equal to "Actions".
QString plainText(const QAction *action)
{
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

} // namespace

bool ListWindow::isInitialLoad() { return g_isInitialLoad; }
void ListWindow::setInitialLoad(bool initialLoad) { g_isInitialLoad = initialLoad; }

// The model is not attached to the view here, so code that runs before windowDidLoad must cope
// with a view that has no selection model.
ListWindow::ListWindow(std::shared_ptr<ListWindowDataSource2> dataSource,
    std::shared_ptr<Executor> executor, QWidget *parent)
    : ControllerWindow(parent)
    , m_ui(std::make_unique<Ui::ListWindow>())
    , m_core(ListWindowState(std::move(dataSource)), std::move(executor))
{
    setWindowKind(this, WindowKind::list);
    m_ui->setupUi(this);
    m_details = new ListDetailsPane(*m_ui, this);
    installMenuBar();

    connect(m_ui->addItemAction, &QAction::triggered, this, &ListWindow::addItem);
    connect(m_ui->addContentsAction, &QAction::triggered, this, &ListWindow::addContents);
    connect(m_ui->removeItemAction, &QAction::triggered, this, &ListWindow::removeItem);
    connect(m_ui->moveToTrashAction, &QAction::triggered, this, &ListWindow::moveSelectedToTrash);
    connect(
        m_ui->copyItemsToolbarButton, &QAction::triggered, this, &ListWindow::copySelectedItems);
    connect(
        m_ui->moveItemsToolbarButton, &QAction::triggered, this, &ListWindow::moveSelectedItems);
    // Both items share one handler, which tells them apart by their tag; hence the item is passed
    // along.
    for (QAction *item : { m_ui->infoToolbarItem, m_ui->openToolbarItem })
        connect(item, &QAction::triggered, this, [this, item] { onToolbarItemSelected(item); });
    connect(m_ui->outlineView, &QAbstractItemView::doubleClicked, this,
        &ListWindow::openInInfoWindowOnDoubleClick);
    connect(m_ui->multipleSelectionInfoButton, &QPushButton::clicked, this,
        &ListWindow::openInfoWindow);
    // The list takes the room the window gains; the details pane keeps its width.
    m_ui->splitter->setStretchFactor(0, 1);
    m_ui->splitter->setStretchFactor(1, 0);
    buildMenus();
}

void ListWindow::buildMenus()
{
    // The action goes with the call because renameSelectedItems checks its tag.
    connect(m_ui->renameAction, &QAction::triggered, this,
        [this] { renameSelectedItems(m_ui->renameAction); });
    for (QAction *edit : { m_ui->editNameAction, m_ui->editNameMenuItem })
        connect(edit, &QAction::triggered, this, &ListWindow::editNameOfSelectedItem);
    connect(m_ui->upperCaseAction, &QAction::triggered, this, &ListWindow::convertToUpperCase);
    connect(m_ui->lowerCaseAction, &QAction::triggered, this, &ListWindow::convertToLowerCase);
    connect(m_ui->titleCaseAction, &QAction::triggered, this, &ListWindow::convertToTitleCase);
    connect(m_ui->clearTypeAction, &QAction::triggered, this, &ListWindow::clearTypeField);
    connect(m_ui->clearCreatorAction, &QAction::triggered, this, &ListWindow::clearCreatorField);
    for (QAction *copy : { m_ui->copyNamesAction, m_ui->copyNameMenuItem, m_ui->copyNamesMenuItem })
        connect(copy, &QAction::triggered, this, &ListWindow::copyNamesOfSelectedItems);
    connect(m_ui->finderInfoAction, &QAction::triggered, this, &ListWindow::showFinderInfo);
    connect(m_ui->removeMenuItem, &QAction::triggered, this, &ListWindow::removeItem);
    connect(m_ui->trashMenuItem, &QAction::triggered, this, &ListWindow::moveSelectedToTrash);
    // One submenu serves both the toolbar's menu and the context menu, so it is parented to the
    // window and not to either of them.
    auto *caseMenu = new QMenu(localized(QT_TRANSLATE_NOOP("Localizable", "Change Case")), this);
    caseMenu->addActions({ m_ui->upperCaseAction, m_ui->lowerCaseAction, m_ui->titleCaseAction });

    auto *actions = new QMenu(this);
    actions->setObjectName(QStringLiteral("actionsMenu"));
    actions->addAction(m_ui->renameAction);
    actions->addAction(m_ui->editNameAction);
    actions->addMenu(caseMenu);
    actions->addSeparator();
    actions->addActions({ m_ui->clearTypeAction, m_ui->clearCreatorAction });
    actions->addSeparator();
    actions->addActions({ m_ui->copyNamesAction, m_ui->finderInfoAction });
    m_ui->actionsToolbarItem->setMenu(actions);
    // The button opens its menu on a plain click. widgetForAction gives null for an action the
    // toolbar does not hold, and the cast passes that on.
    if (auto *button
        = qobject_cast<QToolButton *>(m_ui->toolbar->widgetForAction(m_ui->actionsToolbarItem)))
        button->setPopupMode(QToolButton::InstantPopup);

    m_menu = new ListContextMenu(*m_ui, caseMenu, *this);
}

// A window deleted without closing leaves no middleware behind: the remover goes with it.
ListWindow::~ListWindow() = default;

QTreeView *ListWindow::outlineView() const { return m_ui->outlineView; }
FileDropDestination *ListWindow::dragAndDropDestination() const
{
    return m_ui->dragAndDropDestination;
}
QAction *ListWindow::moveItemsToolbarButton() const { return m_ui->moveItemsToolbarButton; }
QAction *ListWindow::copyItemsToolbarButton() const { return m_ui->copyItemsToolbarButton; }
QStackedWidget *ListWindow::detailsTabView() const { return m_ui->detailsTabView; }
QMenu *ListWindow::contextMenu() const { return m_menu->menu(); }
void ListWindow::menuWillOpen(const QModelIndex &clickedRow) { m_menu->willOpen(clickedRow); }

// The order matters: the model has to be attached before the columns are sized and before the
// selection model is connected, and the loaded event goes out last, when every connection stands.
void ListWindow::windowDidLoad()
{
    if (ApplicationStore *app = applicationStore()) {
        // The window is announced before its rename relay is set up. Without a store the window
        // still works on its own core, but neither step happens.
        app->fire(ApplicationEvents::windowOpened(this));
        m_globalObserver = relayRenames(*app, m_core.sink());
    } else {
        TW_LOG_ERROR("list window loaded without an application store");
    }
    m_core.subscribe(this, [this](const ListWindowState &state) { redraw(state); });

    ListWindowDataSource2 *model = m_core.state().dataSource.get();
    // Creates the header's sections and a new selection model. Replacing the model later would
    // leave the selectionChanged connection below on the old selection model.
    m_ui->outlineView->setModel(model);
    // Rows stand in the order they were added until the user sorts by a column header.
    QHeaderView *header = m_ui->outlineView->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 means no sort column. The sort connection is made further down, so this call does
    // not reach model->sort().
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Entries of an open folder are indented in the name column, so the narrow icon column
    // shows every row's icon.
    m_ui->outlineView->setTreePosition(ListWindowDataSource2::nameColumn);
    fitToColumns();
    connect(header, &QHeaderView::sortIndicatorChanged, model,
        [model](int column, Qt::SortOrder order) { model->sort(column, order); });
    // Rows also come and go without an event (a folder's entries are listed in the
    // background, also after a rename) and folders open and close: the count follows.
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(model, signal, this, &ListWindow::scheduleTitle);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ListWindow::scheduleTitle);
    connect(m_ui->outlineView, &QTreeView::expanded, this, &ListWindow::scheduleTitle);
    connect(m_ui->outlineView, &QTreeView::collapsed, this, &ListWindow::scheduleTitle);
    // Covers selection changes made by code as well, such as the first row selected by redraw or
    // the row selected by a right-click.
    connect(m_ui->outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ListWindow::outlineViewSelectionDidChange);
    // The view's editor only asks for a rename; the request goes through the core like any other
    // command.
    connect(model, &ListWindowDataSource2::renameRequested, this,
        [this](const Path &item, const QString &newName) {
            TW_LOG_VERBOSE("in-place edit ended: {} -> {}", item, newName);
            m_core.fire(SimpleRename(item, newName));
        });
    // Work also finishes for rows that are not on show. The pane is redrawn only if it was drawn
    // before its own row's details had arrived.
    connect(model, &ListWindowDataSource2::workFinished, this, [this] {
        if (m_details->isPending())
            drawDetails();
    });
    connect(m_ui->outlineView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &position) {
            QTreeView *view = m_ui->outlineView;
            // Prepared before the popup, since the entries shown depend on the row under the
            // pointer. Over empty space indexAt() gives an invalid index, which leaves the
            // selection as it is.
            menuWillOpen(view->indexAt(position));
            m_menu->menu()->popup(view->viewport()->mapToGlobal(position));
        });
    m_ui->dragAndDropDestination->setDelegate(this);
    // Nothing is selected yet; redraw enables both once rows are.
    m_ui->moveItemsToolbarButton->setEnabled(false);
    m_ui->copyItemsToolbarButton->setEnabled(false);
    m_core.fire(ListWindowLoadedEvent(m_ui->outlineView));
}

namespace {

// The widest text the date columns show: dates late in each month, late in the day.
QString widestDate(const QFontMetrics &metrics)
{
    QString widest;
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, and the time gives two digits to hours, minutes and
        // seconds, even on a twelve-hour clock.
        const QDateTime sample(QDate(2000, month, 28), QTime(23, 58, 58));
        const QString text
            = dates::string(Timestamp(std::chrono::milliseconds(sample.toMSecsSinceEpoch())));
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    }
    return widest;
}

} // namespace

// Sizes each column, then the window around them. It needs the model attached, because
// resizeSection() and sectionSizeHint() work on existing sections.
void ListWindow::fitToColumns()
{
    QTreeView *view = m_ui->outlineView;
    QHeaderView *header = view->header();
    const QFontMetrics metrics(view->font());
    // A cell's text has the style's margins on both sides; some room is kept for the name's
    // indentation and the sort indicator.
    const int margins
        = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 12;
    const int date = metrics.horizontalAdvance(widestDate(metrics));
    int outline = 0;
    for (const auto &column : ListWindowDataSource2::kColumns) {
        using Hint = ListWindowDataSource2::WidthHint;
        // A pixel hint is taken as it stands. The other kinds measure sample text in the view's
        // font and add the margins: 10 ems with an M of 12 pixels and a focus margin of 2 give 120
        // + 2 * (2 + 1) + 12 = 138.
        int width = column.width.amount;
        if (column.width.kind != Hint::pixels) {
            // The kind left over after ems and dates is sized for a twelve-digit number with the
            // locale's group separators.
            const int content = column.width.kind == Hint::ems
                ? metrics.horizontalAdvance(QLatin1Char('M')) * column.width.amount
                : column.width.kind == Hint::widestDate
                ? date
                : metrics.horizontalAdvance(QLocale().toString(qlonglong(999999999999)));
            // Never narrower than the header needs for its title.
            width = std::max(content + margins, header->sectionSizeHint(column.column));
        }
        header->resizeSection(column.column, width);
        outline += width;
    }
    // Counts both frame edges and the vertical scroll bar, so that the bar's appearance does not
    // force horizontal scrolling.
    outline += 2 * view->frameWidth()
        + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);

    // The details pane keeps the width it asks for; the window fits both within the screen.
    const int details = std::max(260, m_ui->detailsTabView->minimumSizeHint().width());
    // With an outline of 700, details of 260 and a handle of 5 the window asks for 965 pixels; its
    // height grows to 520 if lower and is otherwise kept.
    QSize wanted(outline + details + m_ui->splitter->handleWidth(), std::max(height(), 520));
    if (const QScreen *screen = this->screen()) {
        // resize() sets the size without the frame, so the frame is taken off the screen's room:
        // 1920 x 1040 with frame margins of 8, 31, 8 and 8 leaves 1904 x 1001. Before the native
        // window exists there is no handle and the frame counts as zero.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        wanted = wanted.boundedTo(screen->availableGeometry().size()
            - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    }
    resize(wanted);
    // If the screen cut the window down, the splitter shares out what is left in proportion to
    // these two widths.
    m_ui->splitter->setSizes({ outline, details });
}

void ListWindow::windowWillClose()
{
    // A closed window measures nothing more, so the process can end at once.
    m_details->stopWalks();
    // The drop view calls its delegate later, from the event loop; with the delegate cleared, a
    // drop still waiting no longer reaches the closed window.
    m_ui->dragAndDropDestination->setDelegate(nullptr);
    if (ApplicationStore *app = applicationStore())
        app->fire(ApplicationEvents::windowClosed(this));
    m_globalObserver.release();
}

// Runs for state changes and may meet a view without a model, hence the checks on the selection
// model and on view->model().
void ListWindow::redraw(const ListWindowState &state)
{
    // The view follows the model's own signals; the rest is drawn from the state.
    QTreeView *view = m_ui->outlineView;
    view->viewport()->update();
    drawTitle();

    QAction *actions = actionsToolbarItem();
    // With no rows there is nothing to select or summarize: the pane turns to its empty page,
    // which also stops a folder's walks, and the rest is skipped.
    if (state.dataSource->items().empty()) {
        m_menu->enableSelectionActions(false);
        m_details->showEmptyList();
        if (actions)
            actions->setEnabled(false);
        return;
    }
    const bool anySelected = view->selectionModel() && view->selectionModel()->hasSelection();
    m_menu->enableSelectionActions(anySelected);
    m_ui->moveItemsToolbarButton->setEnabled(anySelected);
    m_ui->copyItemsToolbarButton->setEnabled(anySelected);
    if (anySelected) {
        if (actions)
            actions->setEnabled(true);
    } else {
        // Row 0 exists, because the empty list has returned above. The selection made here is what
        // drawDetails shows at the end, and that in turn ends the initial load.
        if (g_isInitialLoad && view->model())
            view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (actions)
            actions->setEnabled(false);
    }
    drawDetails();
}

void ListWindow::drawDetails()
{
    // draw() answers true only when exactly one row was shown; a count of none or several leaves
    // the flag alone.
    if (m_details->draw(summarizeSelection(*m_ui->outlineView), *m_core.state().dataSource))
        g_isInitialLoad = false;
}

void ListWindow::drawTitle()
{
    // Cleared before the rows are counted, so that a change arriving afterwards schedules a new
    // title.
    m_titlePending = false;
    setWindowTitle(localized(QT_TRANSLATE_NOOP("Localizable", "Items:")) + QLatin1Char(' ')
        + QLocale().toString(shownRowCount()));
}

void ListWindow::scheduleTitle()
{
    // Once per turn of the event loop, however many batches of rows came.
    if (m_titlePending)
        return;
    m_titlePending = true;
    // The window is the call's context: if it is destroyed first, the queued call is dropped.
    QMetaObject::invokeMethod(
        this, [this] { drawTitle(); }, Qt::QueuedConnection);
}

int ListWindow::shownRowCount() const
{
    // Until windowDidLoad attaches the model, the view has no rows of this list to count.
    if (m_ui->outlineView->model() != m_core.state().dataSource.get())
        return 0;
    return m_ui->outlineView->shownRowCount();
}

// Finds the item by its visible, translated label. When no label matches it returns null, and
// redraw then leaves the item's state alone.
QAction *ListWindow::actionsToolbarItem() const
{
    const QString label = localized(QT_TRANSLATE_NOOP("Localizable", "Actions"));
    for (QAction *item : m_ui->toolbar->actions()) {
        if (plainText(item) == label)
            return item;
    }
    return nullptr;
}

namespace {

// The paths a context menu entry stands for; none, with a warning, for anything else.
std::optional<QList<Path>> representedPaths(const QAction *sender)
{
    const QVariant data = sender ? sender->data() : QVariant();
    // A null sender ends up here as an empty QVariant and is turned away like any other data that
    // holds no paths.
    const auto paths = RepresentedPaths::of(data);
    if (!paths || paths->kind == RepresentedPaths::Kind::function) {
        TW_LOG_WARNING("represented object was not a path or array of paths. menuItem={} "
                       "representedObject={}",
            sender ? sender->text() : QString(), RepresentedPaths::describe(data));
        return std::nullopt;
    }
    return paths->paths;
}

} // namespace

void ListWindow::openAncestorInFinder(QAction *sender)
{
    if (const auto paths = representedPaths(sender))
        m_core.fire(Global::open(*paths));
}

void ListWindow::revealInFinder(QAction *sender)
{
    // With several rows selected the action holds them all, and they go out in one event.
    if (const auto paths = representedPaths(sender))
        m_core.fire(Global::reveal(*paths));
}

void ListWindow::openInInfoWindow(QAction *sender)
{
    TW_LOG_INFO(
        "opening file info. {}", RepresentedPaths::describe(sender ? sender->data() : QVariant()));
    if (const auto paths = representedPaths(sender))
        m_core.fire(Global::fileInfo(*paths));
}

void ListWindow::outlineViewSelectionDidChange()
{
    TW_LOG_VERBOSE("outline selection changed");
    // Only the number of selected rows travels with the event, not the rows.
    m_core.fire(ListWindowSelectionChangedEvent(summarizeSelection(*m_ui->outlineView).count));
}

void ListWindow::dropped(const QList<QUrl> &files)
{
    QList<Path> paths;
    paths.reserve(files.size());
    // Every path is placed on the default file system, in drop order, and all of them go out in
    // one event, so a drop of twenty files is added in one step.
    for (const QUrl &url : files)
        paths.append(Path(FileSystems::defaultFileSystem(), nativePathOf(url)));
    m_core.fire(ItemsAddedEvent(std::move(paths)));
}

// These handlers only fire; none of them touches the list or the view itself. The Global commands
// fired here without arguments name no paths, unlike those of the context menu's ancestor entries.
// The flag of RemoveSelectedItems is what separates the remove action (false) from the trash
// action (true).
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
    // Works only for an action whose "tag" property equals renameTag; without that property on
    // renameAction the command would silently do nothing.
    if (!sender || tagOf(sender) != renameTag)
        return;
    m_core.fire(Global::rename(m_core.state().selectedItems(), this));
}

void ListWindow::editNameOfSelectedItem()
{
    // The current row need not be selected: a Ctrl+click that deselects a row leaves it current.
    // Editing starts only if it is both.
    const QModelIndex current = m_ui->outlineView->currentIndex();
    if (!current.isValid()
        || !m_ui->outlineView->selectionModel()->isRowSelected(current.row(), current.parent()))
        return;
    // Whichever cell is current, the name cell is the one edited; the new name comes back through
    // renameRequested.
    m_ui->outlineView->edit(current.siblingAtColumn(ListWindowDataSource2::nameColumn));
}

void ListWindow::onToolbarItemSelected(QAction *sender)
{
    // Two tags lead to the same info command, and an item with any tag not listed here is ignored.
    switch (tagOf(sender)) {
    case infoTag:
    case otherInfoTag:
        m_core.fire(Global::fileInfo());
        break;
    case openTag:
        m_core.fire(Global::open());
        break;
    default:
        break;
    }
}

void ListWindow::openInInfoWindowOnDoubleClick(const QModelIndex &index)
{
    // Passes the double-clicked row alone, whatever else is selected. An index without an item
    // fires nothing.
    if (const PathListItem *item = m_core.state().dataSource->itemAt(index))
        m_core.fire(Global::fileInfo(QList<Path> { item->source() }));
}

void ListWindow::keyPressEvent(QKeyEvent *event)
{
    // Control stands in for Command.
    if (event->key() == Qt::Key_W && (event->modifiers() & Qt::ControlModifier)) {
        // The key is used up here and not passed to the base class. Only the Control bit is
        // tested, so Control+Shift+W closes the window too.
        close();
        return;
    }
    ControllerWindow::keyPressEvent(event);
}

} // namespace tarnwell::listwindow
