#include "app/application/appdelegate.h"

#include <chrono>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMetaObject>
#include <QThreadPool>
#include <QWidget>

#include "app/application/desktopcommandexecutor.h"
#include "app/application/mainmenu.h"
#include "app/application/mainwindow.h"
#include "app/find/findwindowcommands.h"
#include "app/shell/controllerwindow.h"
#include "app/shell/heldkeyguard.h"
#include "app/shell/heldkeys.h"
#include "app/shell/droprouting.h"
#include "app/shell/startupaction.h"
#include "core/fs/sizewalks.h"
#include "core/platform/analytics.h"
#include "core/platform/logsetup.h"
#include "core/platform/userdefaults.h"
#include "core/store/globalcommand.h"
#include "core/store/globalstate.h"

namespace tarnwell {

namespace {

AppDelegate *g_shared = nullptr;

AppDelegate::Environment withDefaults(AppDelegate::Environment environment)
{
    if (!environment.keyboard)
        environment.keyboard = std::make_shared<SystemKeyboardState>();
    if (!environment.defaults)
        environment.defaults = std::make_shared<UserDefaults>();
    return environment;
}

// The logging set-up comes before the delegate's logger is made, so that the logger gets
// the program's handler and threshold.
AppDelegate::Environment &&setUpLogging(AppDelegate::Environment &&environment)
{
    if (environment.setUpLogging)
        AppDelegate::initializeLogging();
    return std::move(environment);
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : AppDelegate(Environment {}, parent)
{ }

AppDelegate::AppDelegate(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(withDefaults(setUpLogging(std::move(environment))))
    , m_reactor(std::make_unique<ApplicationStore>(GlobalState(), m_environment.storeExecutor))
    , m_log(QStringLiteral("AppDelegate"))
{
    setObjectName(QStringLiteral("appDelegate"));
    WindowTracker::instance(); // sees every window from the first
    MainMenu::createActions(this);
    ControllerWindow::setMenuBarInstaller(&MainMenu::install);
    publishApplicationStore(m_reactor.get());
    if (m_environment.installCommandExecutor) {
        m_previousCommandExecutor = GlobalCommandExecutor::installed();
        m_commandExecutor = std::make_shared<DesktopCommandExecutor>();
        GlobalCommandExecutor::install(m_commandExecutor);
    }
    g_shared = this;
}

AppDelegate::~AppDelegate()
{
    if (g_shared == this)
        g_shared = nullptr;
    // The menus go with the delegate.
    ControllerWindow::setMenuBarInstaller({});
    if (applicationStore() == m_reactor.get())
        publishApplicationStore(nullptr);
    if (m_commandExecutor && GlobalCommandExecutor::installed() == m_commandExecutor)
        GlobalCommandExecutor::install(m_previousCommandExecutor);
    delete m_mainWindow.data();
}

AppDelegate *AppDelegate::shared() { return g_shared; }

void AppDelegate::initializeLogging() { logsetup::initializeLogging(); }

void AppDelegate::openFiles(const QList<QByteArray> &nativePaths)
{
    const auto characters = m_environment.keyboard->heldCharacters(m_log);
    const ModifierKeys modifiers = m_environment.keyboard->heldModifiers();
    const DropAction action = routeDrop(characters, modifiers, *m_environment.defaults, m_log);
    // The keys that chose the action are still down and would repeat into its window.
    delete m_heldKeyGuard.data();
    m_heldKeyGuard = new HeldKeyGuard(
        m_environment.keyboard->heldKeyCodes(),
        [keyboard = m_environment.keyboard](quint32 code) { return keyboard->isKeyDown(code); },
        this);

    QList<Path> paths;
    for (const QByteArray &native : nativePaths)
        paths << Path(native);
    m_dropLaunch = DropLaunch(action, paths);
    // The text of a million paths is only made when it is written.
    if (m_log.logs(LogLevel::debug))
        m_log.debug(QStringLiteral("final action [") + action.rawValue()
            + QStringLiteral("] with paths ") + describePaths(paths));
}

void AppDelegate::applicationDidFinishLaunching()
{
    analytics::setTransmissionInterval(std::chrono::seconds(30));
    analytics::start(analytics::buildAppSecret(),
        { analytics::Service::crashes, analytics::Service::analytics });
    m_log.debug(QStringLiteral("Application startup complete"));

    if (QAction *close = MainMenu::action(QLatin1String(MainMenu::kCloseItem)))
        connect(close, &QAction::triggered, this, &AppDelegate::closeActiveWindow,
            Qt::UniqueConnection);

    if (m_dropLaunch) {
        const auto &[action, paths] = *m_dropLaunch;
        if (m_log.logs(LogLevel::info))
            m_log.info(QStringLiteral("drop launch detected. action=") + action.rawValue()
                + QStringLiteral(" paths=") + describePaths(paths));
        action.execute(paths, m_reactor.get());
    } else if (const auto name = m_environment.defaults->string(QStringLiteral("startupAction"))) {
        if (const auto startup = StartupAction::fromRawValue(*name))
            startup->execute(m_reactor.get());
    }

    // The commands run from the store's queue and may hop once more to the GUI thread
    // before their window shows; look after both.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMetaObject::invokeMethod(
                this, &AppDelegate::showMainWindowIfNoneIsOpen, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void AppDelegate::applicationWillTerminate()
{
    m_log.entry();
    // Nothing of ours may still run once the windows, the application object and the
    // globals go, which it would use after their destruction: every window closes (which
    // stops its walks and searches), the walks still under way stop, and the rest of the
    // work ends first. Quitting waits for work anyway, unless it was asked to go at once.
    QApplication::closeAllWindows();
    finishBackgroundWork();
    findwindow::searchQueue().waitForDone();
    logsetup::flush();
    // Text selected in a field is ours as the X selection, and at exit Qt hands whatever it
    // owns to a clipboard manager and waits for it, up to five seconds. A selection is not
    // worth that wait (it ends with its owner anyway); a copy to the clipboard is still
    // handed over.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

void AppDelegate::closeActiveWindow()
{
    if (QWidget *window = QApplication::activeWindow())
        window->close();
}

void AppDelegate::showMainWindowIfNoneIsOpen()
{
    const auto windows = QApplication::topLevelWidgets();
    const bool anyOpen = std::any_of(
        windows.begin(), windows.end(), [](QWidget *w) { return w->isWindow() && w->isVisible(); });
    if (anyOpen || m_mainWindow)
        return;
    m_mainWindow = new MainWindow();
    m_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_mainWindow->show();
}

} // namespace tarnwell
