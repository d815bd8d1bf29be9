/*
 * Builds one set of menu actions under a single owner object and puts them into the menu bar of
 * each window it is given. createActions() must run first: it records the owner, makes the named
 * actions and connects them to the store, the list target or the cleaning target. populate() then
 * makes fresh menus for a bar and fetches the shared actions by object name through action(), so a
 * change to an action shows in every bar holding it. An event filter also hands Close and Quit to
 * windows as they show, which keeps their shortcuts working without a menu bar.
 */
#include "app/shell/mainmenu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/shell/cleaningactions.h"
#include "app/shell/listmenu.h"
#include "app/shell/menucommand.h"
#include "core/store/applicationstore.h"
#include "core/store/globalcommands.h"
#include "core/text/localized.h"

namespace tarnwell {

namespace {

// Parent of the actions and of their target objects, and the starting point of the lookups below.
// It turns null by itself when the owner is destroyed: lookups then give null, and createActions()
// may build a new set.
QPointer<QObject> g_owner;

// Qt matches an application-wide shortcut only while its action sits in a visible widget, and
// the windows without a menu bar (dialogs, panels, a rename dialog of its own) may be the
// only ones shown. So every window gets the Close and Quit actions as it shows.
class WindowKeys final : public QObject {
public:
    // Lives as long as `parent`, which also owns the actions; the guarded pointers in m_actions
    // cover an action deleted earlier.
    WindowKeys(std::initializer_list<QAction *> actions, QObject *parent)
        : QObject(parent)
    {
        for (QAction *action : actions)
            m_actions << action;
        // A filter on the application object sees the events of the other GUI objects too, so
        // windows need no registration. A window already visible at this point gets the actions
        // only at its next Show event.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Runs for each event the application delivers, so the cheap type test comes first.
        // isWidgetType() also makes the static_cast below valid.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        // Child widgets receive Show events as well and are passed over: their window carries the
        // actions. Popups, tool tips and splash screens are short-lived surfaces that need no
        // Close or Quit key.
        if (!widget->isWindow() || type == Qt::Popup || type == Qt::ToolTip
            || type == Qt::SplashScreen)
            return false;
        for (QAction *action : m_actions) {
            // A window hidden and shown again already has the actions, so they are not added a
            // second time.
            if (action && !widget->actions().contains(action))
                widget->addAction(action);
        }
        // False lets the Show event go on to the widget; true would swallow it.
        return false;
    }

private:
    QList<QPointer<QAction>> m_actions;
};

// The action must be a direct child of `owner` and carry its object name, since MainMenu::action()
// finds it by exactly these two. QKeySequence::UnknownKey yields an empty sequence, which means no
// shortcut.
QAction *makeAction(QObject *owner, const char *objectName, const QString &title,
    QKeySequence::StandardKey shortcut)
{
    auto *action = new QAction(title, owner);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    return action;
}

// The command is kept by value in the connection, which ends with the action. The default argument
// of execute() is evaluated at each trigger, so the store used is the one current at that moment,
// not the one at connection time.
void fireOnTrigger(QAction *action, MenuCommand command)
{
    QObject::connect(
        action, &QAction::triggered, action, [command = std::move(command)] { command.execute(); });
}

// A name without an action is skipped silently, so a bar populated before createActions() gets its
// menus but not these items.
void addItem(QMenu *menu, const char *objectName)
{
    if (QAction *item = MainMenu::action(QLatin1String(objectName)))
        menu->addAction(item);
}

void createListActions(QObject *owner)
{
    // The object name is what MainMenu::listMenu() searches for; changing it in one place only
    // would make the whole List menu disappear.
    auto *list = new ListMenu(owner);
    list->setObjectName(QStringLiteral("listMenu"));
    QObject::connect(makeAction(owner, MainMenu::kNewListItem,
                         QApplication::translate("MainMenu", "&New List"), QKeySequence::New),
        &QAction::triggered, list, &ListMenu::newListWindow);
    // Opening a saved list is not offered: the item stays disabled.
    makeAction(owner, MainMenu::kOpenListItem, localized("Open List..."), QKeySequence::UnknownKey)
        ->setEnabled(false);
    QObject::connect(
        makeAction(owner, MainMenu::kAddToListItem,
            QApplication::translate("MainMenu", "&Add Items to List…"), QKeySequence::UnknownKey),
        &QAction::triggered, list, &ListMenu::addToFrontWindow);
    QObject::connect(
        makeAction(owner, MainMenu::kRemoveFromListItem,
            QApplication::translate("MainMenu", "&Remove from List"), QKeySequence::UnknownKey),
        &QAction::triggered, list, &ListMenu::removeFromFrontWindow);
}

// Adds no List menu when the target does not exist, rather than one whose items do nothing.
void populateListMenu(QMenuBar *bar)
{
    ListMenu *target = MainMenu::listMenu();
    if (!target)
        return;
    QMenu *list = bar->addMenu(QApplication::translate("MainMenu", "&List"));
    list->setObjectName(QLatin1String(MainMenu::kListMenu));
    addItem(list, MainMenu::kNewListItem);
    addItem(list, MainMenu::kOpenListItem);
    QMenu *places = list->addMenu(QApplication::translate("MainMenu", "&Places"));
    places->setObjectName(QLatin1String(ListMenu::kVistrelIdentifier));
    // The submenu starts empty and is passed to the target each time it is about to open. With the
    // target as context, the connection ends if the target is destroyed first.
    QObject::connect(
        places, &QMenu::aboutToShow, target, [target, places] { target->menuWillOpen(places); });
    list->addSeparator();
    addItem(list, MainMenu::kAddToListItem);
    addItem(list, MainMenu::kRemoveFromListItem);
    // The actions are shared between windows, so the target checks the menu at each opening
    // instead of once when the bar is built.
    QObject::connect(list, &QMenu::aboutToShow, target, [target, list] { target->validate(list); });
}

} // namespace

void MainMenu::createActions(QObject *owner)
{
    // A second call would otherwise leave two actions of the same name under the owner, and
    // lookups could return either.
    if (g_owner)
        return;
    g_owner = owner;
    QAction *close = makeAction(
        owner, kCloseItem, QApplication::translate("MainMenu", "&Close"), QKeySequence::Close);
    QAction *quit = makeAction(
        owner, kQuitItem, QApplication::translate("MainMenu", "&Quit"), QKeySequence::Quit);
    // On macOS this role moves the item into the application menu; set explicitly, it does not
    // depend on Qt guessing from the translated title.
    quit->setMenuRole(QAction::QuitRole);
    // Ctrl+W and Ctrl+Q on every desktop, also where its own keys for these are others or none.
    for (const auto &[item, key] :
        { std::pair { close, Qt::Key_W }, std::pair { quit, Qt::Key_Q } }) {
        // Holds the desktop's primary key, if it has one. If Close is Ctrl+F4 there, the list
        // becomes Ctrl+F4, Ctrl+W; if it is Ctrl+W already, nothing is appended.
        QList<QKeySequence> keys = item->shortcuts();
        if (const QKeySequence ctrl(Qt::CTRL | key); !keys.contains(ctrl))
            keys.append(ctrl);
        item->setShortcuts(keys);
    }
    // The preferences window and a rename dialog of its own carry no menu bar; their keys
    // close or quit like everywhere else.
    for (QAction *item : { close, quit })
        item->setShortcutContext(Qt::ApplicationShortcut);
    new WindowKeys({ close, quit }, owner);
    // With every window closed the application ends by itself, but only once the file work
    // under way (which holds it open) is done: quitting under a copy would leave it half made.
    QObject::connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);

    fireOnTrigger(makeAction(owner, kFileInfoItem,
                      QApplication::translate("MainMenu", "Get &Info…"), QKeySequence::UnknownKey),
        MenuCommand::fileInfo());
    fireOnTrigger(makeAction(owner, kFinderInfoItem,
                      QApplication::translate("MainMenu", "File Manager P&roperties…"),
                      QKeySequence::UnknownKey),
        MenuCommand::finderInfo());
    QAction *preferences = makeAction(owner, kPreferencesItem,
        QApplication::translate("MainMenu", "&Preferences…"), QKeySequence::Preferences);
    preferences->setMenuRole(QAction::PreferencesRole);
    fireOnTrigger(preferences, MenuCommand::preferences());

    // The store is looked up when the item is triggered; without one, nothing happens.
    QObject::connect(makeAction(owner, kFindItem, QApplication::translate("MainMenu", "&Find…"),
                         QKeySequence::Find),
        &QAction::triggered, owner, [] {
            if (ApplicationStore *store = applicationStore())
                store->fire(GlobalCommands<GlobalState>::showSearch());
        });

    // Must exist before the connections below use it as receiver. Its object name is the one
    // MainMenu::cleaningActions() looks for.
    auto *cleaning = new CleaningActions(owner);
    cleaning->setObjectName(QStringLiteral("cleaningActions"));
    QObject::connect(
        makeAction(owner, kEmptyTrashItem, QApplication::translate("MainMenu", "&Empty Trash…"),
            QKeySequence::UnknownKey),
        &QAction::triggered, cleaning, &CleaningActions::emptyTrash);
    for (const auto &[name, title] :
        { std::pair {
              kRelaunchFinderItem, QApplication::translate("MainMenu", "&Relaunch File Manager") },
            std::pair {
                kQuitFinderItem, QApplication::translate("MainMenu", "&Quit File Manager") } }) {
        QAction *item = makeAction(owner, name, title, QKeySequence::UnknownKey);
        // Both items share one handler, which is told by the passed action which of them was
        // chosen.
        QObject::connect(
            item, &QAction::triggered, cleaning, [cleaning, item] { cleaning->killFinder(item); });
    }
    createListActions(owner);
}

ListMenu *MainMenu::listMenu()
{
    if (!g_owner)
        return nullptr;
    return g_owner->findChild<ListMenu *>(QStringLiteral("listMenu"), Qt::FindDirectChildrenOnly);
}

CleaningActions *MainMenu::cleaningActions()
{
    if (!g_owner)
        return nullptr;
    return g_owner->findChild<CleaningActions *>(
        QStringLiteral("cleaningActions"), Qt::FindDirectChildrenOnly);
}

// Searches direct children only, so an action of the same name deeper in the owner's tree is not
// picked up. Gives null before createActions(), after the owner is gone, or for an unknown name.
QAction *MainMenu::action(const QString &objectName)
{
    if (!g_owner)
        return nullptr;
    return g_owner->findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

// Creates new menus at every call, so it should run once per bar; a second run would add each menu
// again. Only the menus belong to the bar, while the items stay with the owner and outlive the
// window.
void MainMenu::populate(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(QApplication::translate("MainMenu", "&File"));
    file->setObjectName(QLatin1String(kFileMenu));
    addItem(file, kFileInfoItem);
    addItem(file, kFinderInfoItem);
    file->addSeparator();
    addItem(file, kCloseItem);
    file->addSeparator();
    addItem(file, kPreferencesItem);
    file->addSeparator();
    addItem(file, kQuitItem);

    QMenu *find = bar->addMenu(QApplication::translate("MainMenu", "F&ind"));
    find->setObjectName(QLatin1String(kFindMenu));
    addItem(find, kFindItem);

    QMenu *cleaning = bar->addMenu(QApplication::translate("MainMenu", "&Clean"));
    cleaning->setObjectName(QLatin1String(kCleaningMenu));
    addItem(cleaning, kEmptyTrashItem);
    cleaning->addSeparator();
    addItem(cleaning, kRelaunchFinderItem);
    addItem(cleaning, kQuitFinderItem);

    populateListMenu(bar);
}

// QMainWindow::menuBar() creates an empty bar when the window has none yet.
void MainMenu::install(QMainWindow *window) { populate(window->menuBar()); }

} // namespace tarnwell
