#pragma once
// The global command executor of the desktop application: opens panels, alerts and windows,
// copies, moves and trashes items, and asks the session's file manager to show items. File
// work runs on the work pool; windows, panels and alerts on the GUI thread. Copies and moves
// never replace an existing item; their failures are logged per item and the rest go on.
// Outcomes go back as ItemsMoved, ItemsTrashed and itemsRenamed on the firing store.
// Everything outside the process (file manager, URL opener, panels) and the windows
// comes through Environment so that tests can stand in for it. Install with
// GlobalCommandExecutor::install(); execute() may be called on any thread.

#include <functional>
#include <memory>

#include <QList>
#include <QStringList>
#include <QUrl>

#include "core/fs/path.h"
#include "core/store/globalcommandexecutor.h"

class QMessageBox;

namespace tarnwell {

// The file URL of an item, percent-encoded from its own bytes. Any thread.
QUrl fileUrlOf(const Path &item);

// The session's file manager (org.freedesktop.FileManager1); called on the GUI thread.
class FileManagerView {
public:
    virtual ~FileManagerView() = default;
    // Opens a file manager window selecting the items (file URIs).
    virtual void showItems(const QStringList &uris) = 0;
    // Opens the file manager's properties window of the items (file URIs).
    virtual void showItemProperties(const QStringList &uris) = 0;
};

// Talks to org.freedesktop.FileManager1 on the session bus; failures are logged.
class DBusFileManagerView final : public FileManagerView {
public:
    void showItems(const QStringList &uris) override;
    void showItemProperties(const QStringList &uris) override;
};

// The windows that commands open: info, list and find windows. GUI thread.
class CommandWindows {
public:
    virtual ~CommandWindows() = default;
    virtual void showFileInfo(const QList<Path> &items) = 0;
    virtual void showList(const QList<Path> &items) = 0;
    virtual void showSearch() = 0;
    // Appends the items to the front-most list window; with none open, a new list shows them.
    virtual void addToFrontList(const QList<Path> &items);
};

// Opens the info, list and find windows the commands ask for.
class LoggingCommandWindows final : public CommandWindows {
public:
    void showFileInfo(const QList<Path> &items) override;
    void showList(const QList<Path> &items) override;
    void showSearch() override;
};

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

private:
    // Static: panels and alerts call back after the executor may have been replaced.
    static void copyInto(const QList<Path> &items, const Path &folder);
    static void moveInto(
        const QList<Path> &items, const Path &folder, const EventSink &firingStore);
    static void trash(const QList<Path> &items, const EventSink &firingStore);
    static void rename(const QList<Path> &items, QObject *parent, const EventSink &firingStore);
    static void copyPairs(const QList<QPair<Path, Path>> &pairs);

    Environment m_environment;
};

} // namespace tarnwell
