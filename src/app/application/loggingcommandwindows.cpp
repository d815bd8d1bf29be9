#include "app/application/loggingcommandwindows.h"

#include "app/find/findwindow.h"
#include "app/info/infowindow.h"
#include "app/info/infowindowevents.h"
#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "core/store/globalcommand.h"
#include "core/util/log.h"

namespace tarnwell {

void LoggingCommandWindows::showFileInfo(const QList<Path> &items)
{
    // The window keeps itself alive among the application's open windows once shown.
    auto *window = new InfoWindow;
    window->core().fire(info::Initialized(items));
    TW_LOG_VERBOSE("showing info window. files={}", describePaths(items));
    window->showWindow();
}

void LoggingCommandWindows::showList(const QList<Path> &items)
{
    // The window keeps itself alive through the application state once it has announced
    // itself on showing, and lets itself go when it closes.
    auto *window = new listwindow::ListWindow();
    if (!items.isEmpty())
        window->core().fire(listwindow::ItemsAddedEvent(items));
    TW_LOG_DEBUG("showing list window...");
    window->showWindow();
}

void LoggingCommandWindows::showSearch()
{
    auto *window = new findwindow::FindWindow();
    TW_LOG_VERBOSE("showing search window");
    window->showWindow();
}

} // namespace tarnwell
