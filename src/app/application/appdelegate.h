#pragma once
// The root object of the program. Its constructor makes the application-wide store,
// sets up logging once and publishes the delegate (shared()) and the store. main() hands it
// the items named on the command line (openFiles) before the event loop runs, and
// applicationDidFinishLaunching() runs from the loop's first turn: it starts the analytics
// client, points the menu's Close item at the active window, runs the recorded drop action
// or else the start-up action from the settings, and shows the small main window when no
// other window has opened. The application quits when its last window closes, except while
// background work holds it open. While it lives, the desktop executor carries out global
// commands (unless the environment says otherwise). GUI thread.

#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QObject>
#include <QPointer>

#include "app/application/mainwindow.h"
#include "app/shell/dropaction.h"
#include "app/shell/windowtracker.h"
#include "core/fs/path.h"
#include "core/platform/logger.h"
#include "core/store/applicationstore.h"
#include "core/store/globalcommandexecutor.h"

namespace tarnwell {

class Executor;
class HeldKeyGuard;
class KeyboardState;
class UserDefaults;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    using DropLaunch = std::pair<DropAction, QList<Path>>;

    // What the delegate works with; the defaults are the process's own.
    struct Environment {
        std::shared_ptr<KeyboardState> keyboard; // default: the session's keyboard
        std::shared_ptr<UserDefaults> defaults; // default: the settings file
        std::shared_ptr<Executor> storeExecutor; // default: the GUI thread's event loop
        bool setUpLogging = true;
        // Installs the desktop executor of global commands for the delegate's life.
        bool installCommandExecutor = true;
    };

    explicit AppDelegate(QObject *parent = nullptr);
    AppDelegate(Environment environment, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate, once made; null before and after.
    static AppDelegate *shared();
    // The one-time log set-up of the process.
    static void initializeLogging();

    // The front-most window controller whose class is exactly T, or null.
    template <class T> static T *frontController()
    {
        return WindowTracker::instance().frontController<T>();
    }

    ApplicationStore &reactor() { return *m_reactor; }
    const std::optional<DropLaunch> &dropLaunch() const { return m_dropLaunch; }
    const Logger &log() const { return m_log; }
    // The small main window, when it has been shown and is still open.
    MainWindow *mainWindow() const { return m_mainWindow.data(); }

    // Items to open (native path bytes, absolute): chooses the drop action from the held
    // keys and the settings and records it with the items, replacing an earlier one.
    // Runs no action. The held keys' repeats are kept from the windows until released.
    void openFiles(const QList<QByteArray> &paths);
    void applicationDidFinishLaunching();
    // At the end of the event loop: closes the windows, stops the walks and waits for the
    // background work, then flushes the logs and lets go of the text selection, so nothing
    // runs on, or holds up the exit, while the process ends.
    void applicationWillTerminate();

private Q_SLOTS:
    void closeActiveWindow();

private:
    void showMainWindowIfNoneIsOpen();

    Environment m_environment;
    std::unique_ptr<ApplicationStore> m_reactor;
    std::optional<DropLaunch> m_dropLaunch;
    Logger m_log;
    std::shared_ptr<GlobalCommandExecutor> m_commandExecutor;
    std::shared_ptr<GlobalCommandExecutor> m_previousCommandExecutor;
    QPointer<MainWindow> m_mainWindow;
    QPointer<HeldKeyGuard> m_heldKeyGuard;
};

} // namespace tarnwell
