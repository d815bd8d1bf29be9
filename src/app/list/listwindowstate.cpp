#include "app/list/listwindowstate.h"

#include <chrono>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QThread>
#include <QSet>

#include "app/list/listwindowevents.h"
#include "app/list/outlineselection.h"
#include "core/store/sharedevents.h"

namespace tarnwell::listwindow {
namespace {

Timestamp now()
{
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

} // namespace

ListWindowState::ListWindowState(std::shared_ptr<ListWindowDataSource2> source)
    : dataSource(source ? std::move(source) : std::make_shared<ListWindowDataSource2>())
    , lastUpdated(now())
{ }

void ListWindowState::react(const Event &event)
{
    if (const auto *loaded = event.as<ListWindowLoadedEvent>()) {
        view = loaded->outlineView;
    } else if (const auto *added = event.as<ItemsAddedEvent>()) {
        dataSource->append(added->items);
    } else if (const auto *removed = event.as<ItemsRemovedEvent>()) {
        // Cleared first: the selection would otherwise be cut and announced again for every
        // run of removed rows.
        if (view && view->selectionModel())
            view->selectionModel()->clearSelection();
        // Items that went to the Trash left their folders: their entry rows go as well.
        dataSource->remove(removed->items, removed->moveToTrash, removed->rows);
    } else if (const auto *renamed = event.as<ItemsRenamed>()) {
        dataSource->replace(renamed->changes);
    } else if (const auto *moved = event.as<ItemsMoved>()) {
        dataSource->replace(moved->items);
    }
    // A step, not a reading of the clock: the reducer stays a function of state and event.
    lastUpdated += std::chrono::nanoseconds(1);
}

QList<Path> ListWindowState::selectedItems() const
{
    // The view is a GUI object; the store calls this only on its own (the GUI) thread.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    QList<Path> paths;
    if (!view)
        return paths;
    for (const QModelIndex &index : listwindow::selectedItems(*view)) {
        if (const PathListItem *item = dataSource->itemAt(index))
            paths.append(item->source());
    }
    return paths;
}

QString ListWindowState::description() const
{
    // The stamp tells apart, in the logs, states that hold the same rows.
    return QStringLiteral("ListWindowState(rows=%1 lastUpdated=%2.%3)")
        .arg(dataSource->items().size())
        .arg(lastUpdated.seconds())
        .arg(lastUpdated.nanoseconds(), 9, 10, QLatin1Char('0'));
}

} // namespace tarnwell::listwindow
