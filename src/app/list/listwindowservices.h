#pragma once
// What the list window's commands need from the desktop: open panels, a warning alert on the
// window, the clipboard and the Trash. The installed services are used by every list window;
// tests install recording ones. chooseItems may be called on any thread and calls back on the
// work pool; showWarning and copyText are GUI-thread calls; moveToTrash blocks and runs on
// any thread.

#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "app/shell/failurelist.h"
#include "core/fs/path.h"
#include "core/util/result.h"

class QWidget;

namespace tarnwell::listwindow {

class ListWindowServices {
public:
    virtual ~ListWindowServices() = default;

    // The panel for several items, titled by its purpose; nothing is called back on cancel
    // or an empty choice.
    virtual void chooseItems(const QString &title, bool allowDirectories, bool allowFiles,
        std::function<void(const QList<Path> &)> callback)
        = 0;
    // A warning with one "OK" button, as a sheet on `window` (a window of its own when null),
    // listing the items that failed, if any.
    virtual void showWarning(
        QWidget *window, const QString &message, const QList<FailedItem> &failures = {})
        = 0;
    virtual void copyText(const QString &text) = 0;
    // Where the item went in the Trash.
    virtual Result<Path> moveToTrash(const Path &item) = 0;

    // The services in use; installing null brings back the desktop's. Any thread.
    static void install(std::shared_ptr<ListWindowServices> services);
    static std::shared_ptr<ListWindowServices> installed();
};

} // namespace tarnwell::listwindow
