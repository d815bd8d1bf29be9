#pragma once
// Open panels: one file (or item), several files and folders, or one folder. Each request
// shows a fresh non-modal panel that lists hidden files; the choice arrives as Path values
// on the default file system. Cancel, or OK with nothing chosen, calls nothing.
// chooseFile is called on the GUI thread and calls back there; chooseFiles and
// chooseDirectory may be called from any thread, make their panel on the GUI thread and
// call back on the work pool, so their callers hop back for window work.
// Qt's file dialog cannot pick files and folders together; those requests get our own
// ItemPickerDialog.

#include <functional>

#include <QList>

#include "core/fs/path.h"

namespace tarnwell {

class Dialogs {
public:
    Dialogs() = delete;

    static void chooseFile(bool allowDirectories, std::function<void(const Path &)> callback);
    static void chooseFiles(
        bool allowDirectories, bool allowFiles, std::function<void(const QList<Path> &)> callback);
    static void chooseDirectory(std::function<void(const Path &)> callback);

    // Object names of the panels, for finding them among the top-level widgets.
    static constexpr const char kFilePanel[] = "chooseFilePanel";
    static constexpr const char kFilesPanel[] = "chooseFilesPanel";
    static constexpr const char kDirectoryPanel[] = "chooseDirectoryPanel";
};

} // namespace tarnwell
