#pragma once
// Open panels: one file (or item), several files and folders, or one folder. Each request
// shows a fresh non-modal ItemPickerDialog, titled by what the choice is for, that lists
// every entry of a folder (hidden ones and names that are not valid UTF-8 too); the choice
// arrives as byte-exact Path values on the default file system. Cancel, or OK with nothing
// chosen, calls nothing. chooseFile is called on the GUI thread and calls back there;
// chooseFiles and chooseDirectory may be called from any thread, make their panel on the GUI
// thread and call back on the work pool, so their callers hop back for window work.

#include <functional>

#include <QList>
#include <QString>

#include "core/fs/path.h"

namespace tarnwell {

class Dialogs {
public:
    Dialogs() = delete;

    static void chooseFile(
        const QString &title, bool allowDirectories, std::function<void(const Path &)> callback);
    static void chooseFiles(const QString &title, bool allowDirectories, bool allowFiles,
        std::function<void(const QList<Path> &)> callback);
    static void chooseDirectory(const QString &title, std::function<void(const Path &)> callback);

    // Object names of the panels, for finding them among the top-level widgets.
    static constexpr const char kFilePanel[] = "chooseFilePanel";
    static constexpr const char kFilesPanel[] = "chooseFilesPanel";
    static constexpr const char kDirectoryPanel[] = "chooseDirectoryPanel";
};

} // namespace tarnwell
