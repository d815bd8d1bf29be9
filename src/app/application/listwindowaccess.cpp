/*
 * Looks up the front-most list window through the window tracker and fires the items as one event
 * into that window's own store.
 */
#include "app/application/listwindowaccess.h"

#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "app/shell/windowtracker.h"

namespace tarnwell {

bool addToFrontListWindow(const QList<Path> &items)
{
    auto *list = WindowTracker::instance().frontController<listwindow::ListWindow>();
    if (!list)
        return false;
    list->core().fire(listwindow::ItemsAddedEvent(items));
    return true;
}

} // namespace tarnwell
