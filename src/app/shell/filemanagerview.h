#pragma once
// What the global commands ask of the session's file manager: show items selected in one of
// its windows, or its properties window of the items. Items are file URIs. GUI thread.

#include <functional>

#include <QString>
#include <QStringList>

namespace tarnwell {

class FileManagerView {
public:
    // Called once on the GUI thread when a request fails, with the reason.
    using Failed = std::function<void(const QString &reason)>;

    virtual ~FileManagerView() = default;
    // Opens a file manager window selecting the items (file URIs).
    virtual void showItems(const QStringList &uris, Failed failed) = 0;
    // Opens the file manager's properties window of the items (file URIs).
    virtual void showItemProperties(const QStringList &uris, Failed failed) = 0;
};

} // namespace tarnwell
