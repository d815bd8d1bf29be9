#pragma once
// The global command executor of the desktop application: opens panels, alerts and windows,
// copies, moves and trashes items, and asks the session's file manager to show items. File
// work runs on the work pool; windows, panels and alerts on the GUI thread. Copies and moves
// never replace an existing item; a folder given with its own entries goes once, with them.
// Failures of copy, move, trash, open, reveal and properties are logged per item and the
// rest go on; then one alert per command lists each item that failed and why. A command
// holds the application open until its panel, its file work and its alerts are done, so a
// command run with no window open (items dropped on the application) is seen through.
// Outcomes go back as ItemsMoved, ItemsTrashed and itemsRenamed on the firing store.
// Everything outside the process (file manager, URL opener, panels) and the windows
// comes through Environment so that tests can stand in for it. Install with
// GlobalCommandExecutor::install(); execute() may be called on any thread.

#include <functional>
#include <memory>

#include <QList>
#include <QStringList>
#include <QUrl>

#include "app/application/commandwindows.h"
#include "app/shell/filemanagerview.h"
#include "core/fs/fileurl.h"
#include "core/fs/path.h"
#include "core/store/globalcommandexecutor.h"

class QMessageBox;

namespace tarnwell {

class DesktopCommandExecutor final : public GlobalCommandExecutor {
public:
    struct Environment {
        std::shared_ptr<FileManagerView> fileManager; // default: D-Bus
        std::shared_ptr<CommandWindows> windows; // default: the real windows
        std::function<bool(const QUrl &)> openUrl; // default: QDesktopServices
        // The panels, titled by their purpose.
        // default: Dialogs::chooseDirectory (callback on the work pool)
        std::function<void(const QString &title, std::function<void(const Path &)>)>
            chooseDirectory;
        // default: Dialogs::chooseFiles for files and folders (callback on the work pool)
        std::function<void(const QString &title, std::function<void(const QList<Path> &)>)>
            chooseItems;
    };

    DesktopCommandExecutor();
    explicit DesktopCommandExecutor(Environment environment);

    void execute(const GlobalCommand &command, const GlobalCommandContext &context) override;

    // The alerts, made on the GUI thread, not yet shown; object names for finding them.
    static QMessageBox *makeCopyOverItselfAlert();
    static QMessageBox *makeNothingToMoveAlert(const Path &folder);
    static constexpr const char kCopyOverItselfAlert[] = "copyOverItselfAlert";
    static constexpr const char kNothingToMoveAlert[] = "nothingToMoveAlert";
    static constexpr const char kFailuresAlert[] = "commandFailuresAlert";

private:
    using Items = std::optional<QList<Path>>;

    void showFileInfo(const Items &items) const;
    void showFinderInfo(const Items &items) const;
    void open(const GlobalCommand &command, const Items &items) const;
    void showList(const Items &items) const;
    void copy(const Items &items) const;
    void move(const Items &items, const EventSink &firingStore) const;
    void rename(const GlobalCommand &command, const EventSink &firingStore) const;
    void reveal(const Items &items) const;
    void trash(const Items &items, const EventSink &firingStore) const;
    void showSearch() const;
    void addToFrontList(const GlobalCommand &command) const;
    void showPreferences() const;

    Environment m_environment;
};

} // namespace tarnwell
