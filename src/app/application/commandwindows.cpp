#include "app/application/commandwindows.h"

#include "app/application/listwindowaccess.h"
#include "core/store/globalcommand.h"
#include "core/util/log.h"

namespace tarnwell {

void CommandWindows::addToFrontList(const QList<Path> &items)
{
    if (addToFrontListWindow(items))
        return;
    TW_LOG_INFO(
        "no list window to add to; showing the items in a new one. items={}", describePaths(items));
    showList(items);
}

} // namespace tarnwell
