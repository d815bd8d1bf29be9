#pragma once
// The windows that the global commands open: info, list and find windows. The desktop
// executor asks for them through this class, so tests can stand in for the windows. GUI
// thread.

#include <QList>

#include "core/fs/path.h"

namespace tarnwell {

class CommandWindows {
public:
    virtual ~CommandWindows() = default;
    virtual void showFileInfo(const QList<Path> &items) = 0;
    virtual void showList(const QList<Path> &items) = 0;
    virtual void showSearch() = 0;
    // Appends the items to the front-most list window; with none open, a new list shows them.
    virtual void addToFrontList(const QList<Path> &items);
};

} // namespace tarnwell
