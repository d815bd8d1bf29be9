/*
 * Builds one set of named actions under a single owner and hangs that set into the menu bar of
 * each window that asks for it. createActions() has to run first: it makes the actions and
 * connects them to commands, to the cleaning target or to the list target. populate() then creates
 * fresh menus for one bar and looks the actions up by name. An application-wide event filter gives
 * Close and Quit to windows as they show, so their keys work without a bar too.
 */
#include "app/application/mainmenu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/application/cleaningactions.h"
#include "app/application/listmenu.h"
#include "app/shell/localizablemenuitem.h"
#include "app/shell/menucommand.h"
#include "core/store/applicationstore.h"
#include "core/store/globalcommands.h"
#include "core/text/localized.h"

namespace tarnwell {

namespace {

// Clears itself when the owner is destroyed; from then on the lookups return null and
// createActions() can build a new set.
QPointer<QObject> g_owner;

// Qt matches an application-wide shortcut only while its action sits in a visible widget, and
// the windows without a menu bar (dialogs, panels, a rename dialog of its own) may be the
// only ones shown. So every window gets the Close and Quit actions as it shows.
class WindowKeys final : public QObject {
public:
    WindowKeys(std::initializer_list<QAction *> actions, QObject *parent)
        : QObject(parent)
    {
        for (QAction *action : actions)
            m_actions << action;
        qApp->installEventFilter(this);
    }

protected:
    // Sees the events of the whole application but acts only when a real window shows; popups,
    // tooltips and splash screens are left out. It returns false on every path, so the event still
    // reaches its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || type == Qt::Popup || type == Qt::ToolTip
            || type == Qt::SplashScreen)
            return false;
        for (QAction *action : m_actions) {
            // A window that is hidden and shown again already holds the actions, and an action
            // destroyed in the meantime reads as null.
            if (action && !widget->actions().contains(action))
                widget->addAction(action);
        }
        return false;
    }

private:
    // Guarded pointers, because the actions and this filter have the same owner and the actions
    // can be destroyed first when it goes.
    QList<QPointer<QAction>> m_actions;
};

// The title is the item's lookup key in the string tables.
QAction *makeAction(
    QObject *owner, const char *objectName, const char *title, QKeySequence::StandardKey shortcut)
{
    auto *action = new LocalizableMenuItem(QString::fromUtf8(title), owner);
    action->awakeFromNib();
    // action() finds the item by this name among the owner's direct children, so no two actions
    // may share one. UnknownKey gives an empty key sequence, which means no shortcut.
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    return action;
}

void fireOnTrigger(QAction *action, MenuCommand command)
{
    QObject::connect(
        action, &QAction::triggered, action, [command = std::move(command)] { command.execute(); });
}

void addItem(QMenu *menu, const char *objectName)
{
    // A missing action is skipped silently, so a bar filled before createActions() gets menus
    // without these items.
    if (QAction *item = MainMenu::action(QLatin1String(objectName)))
        menu->addAction(item);
}

void createListActions(QObject *owner)
{
    auto *list = new ListMenu(owner);
    // listMenu() searches for this name. The List QMenu has the same object name, but it is of
    // another type and belongs to a menu bar, so the two do not collide.
    list->setObjectName(QStringLiteral("listMenu"));
    QObject::connect(makeAction(owner, MainMenu::kNewListItem,
                         QT_TRANSLATE_NOOP("Localizable", "&New List"), QKeySequence::New),
        &QAction::triggered, list, &ListMenu::newListWindow);
    // Opening a saved list is not offered: the item stays disabled.
    makeAction(owner, MainMenu::kOpenListItem, QT_TRANSLATE_NOOP("Localizable", "Open List..."),
        QKeySequence::UnknownKey)
        ->setEnabled(false);
    QObject::connect(
        makeAction(owner, MainMenu::kAddToListItem,
            QT_TRANSLATE_NOOP("Localizable", "&Add Items to List…"), QKeySequence::UnknownKey),
        &QAction::triggered, list, &ListMenu::addToFrontWindow);
    QObject::connect(
        makeAction(owner, MainMenu::kRemoveFromListItem,
            QT_TRANSLATE_NOOP("Localizable", "&Remove from List"), QKeySequence::UnknownKey),
        &QAction::triggered, list, &ListMenu::removeFromFrontWindow);
}

void populateListMenu(QMenuBar *bar)
{
    ListMenu *target = MainMenu::listMenu();
    if (!target)
        return;
    QMenu *list = bar->addMenu(localized(QT_TRANSLATE_NOOP("Localizable", "&List")));
    list->setObjectName(QLatin1String(MainMenu::kListMenu));
    addItem(list, MainMenu::kNewListItem);
    addItem(list, MainMenu::kOpenListItem);
    QMenu *places = list->addMenu(localized(QT_TRANSLATE_NOOP("Localizable", "&Places")));
    places->setObjectName(QLatin1String(ListMenu::kVistrelIdentifier));
    // Each window has its own submenu while the target is shared. The captured submenu is also the
    // sender, so it exists whenever the lambda runs, and the connection ends with the target.
    QObject::connect(
        places, &QMenu::aboutToShow, target, [target, places] { target->menuWillOpen(places); });
    list->addSeparator();
    addItem(list, MainMenu::kAddToListItem);
    addItem(list, MainMenu::kRemoveFromListItem);
    // What the items can act on may change with the front window, so they are checked at each
    // opening.
    QObject::connect(list, &QMenu::aboutToShow, target, [target, list] { target->validate(list); });
}

} // namespace

void MainMenu::createActions(QObject *owner)
{
    // A second set under the same owner would give two actions for each name, and a lookup would
    // return just one of them.
    if (g_owner)
        return;
    g_owner = owner;
    QAction *close = makeAction(
        owner, kCloseItem, QT_TRANSLATE_NOOP("Localizable", "&Close"), QKeySequence::Close);
    QAction *quit = makeAction(
        owner, kQuitItem, QT_TRANSLATE_NOOP("Localizable", "&Quit"), QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    // Ctrl+W and Ctrl+Q on every desktop, also where its own keys for these are others or none.
    for (const auto &[item, key] :
        { std::pair { close, Qt::Key_W }, std::pair { quit, Qt::Key_Q } }) {
        // Keeps the desktop's own key and adds the Ctrl key only if it is missing: with Ctrl+F4
        // for Close the list becomes Ctrl+F4, Ctrl+W, while a desktop already using Ctrl+W keeps
        // one entry.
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

    fireOnTrigger(makeAction(owner, kFileInfoItem, QT_TRANSLATE_NOOP("Localizable", "Get &Info…"),
                      QKeySequence::UnknownKey),
        MenuCommand::fileInfo());
    fireOnTrigger(makeAction(owner, kFinderInfoItem,
                      QT_TRANSLATE_NOOP("Localizable", "File Manager P&roperties…"),
                      QKeySequence::UnknownKey),
        MenuCommand::finderInfo());
    QAction *preferences = makeAction(owner, kPreferencesItem,
        QT_TRANSLATE_NOOP("Localizable", "&Preferences…"), QKeySequence::Preferences);
    preferences->setMenuRole(QAction::PreferencesRole);
    fireOnTrigger(preferences, MenuCommand::preferences());

    QObject::connect(makeAction(owner, kFindItem, QT_TRANSLATE_NOOP("Localizable", "&Find…"),
                         QKeySequence::Find),
        &QAction::triggered, owner, [] {
            // The store is looked up at each click; without one the click does nothing.
            if (ApplicationStore *store = applicationStore())
                store->fire(GlobalCommands<GlobalState>::showSearch());
        });

    auto *cleaning = new CleaningActions(owner);
    cleaning->setObjectName(QStringLiteral("cleaningActions"));
    QObject::connect(
        makeAction(owner, kEmptyTrashItem, QT_TRANSLATE_NOOP("Localizable", "&Empty Trash…"),
            QKeySequence::UnknownKey),
        &QAction::triggered, cleaning, &CleaningActions::emptyTrash);
    for (const auto &[name, title] :
        { std::pair {
              kRelaunchFinderItem, QT_TRANSLATE_NOOP("Localizable", "&Relaunch File Manager") },
            std::pair {
                kQuitFinderItem, QT_TRANSLATE_NOOP("Localizable", "&Quit File Manager") } }) {
        QAction *item = makeAction(owner, name, title, QKeySequence::UnknownKey);
        // The action is passed along because both items share this handler and the signal itself
        // carries only a checked flag.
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

QAction *MainMenu::action(const QString &objectName)
{
    if (!g_owner)
        return nullptr;
    return g_owner->findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

// Adding an action to a menu does not hand over ownership, so the menus go with their bar while
// the actions stay for other windows. Each call appends, so filling one bar twice would double its
// menus.
void MainMenu::populate(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(localized(QT_TRANSLATE_NOOP("Localizable", "&File")));
    file->setObjectName(QLatin1String(kFileMenu));
    addItem(file, kFileInfoItem);
    addItem(file, kFinderInfoItem);
    file->addSeparator();
    addItem(file, kCloseItem);
    file->addSeparator();
    addItem(file, kPreferencesItem);
    file->addSeparator();
    addItem(file, kQuitItem);

    QMenu *find = bar->addMenu(localized(QT_TRANSLATE_NOOP("Localizable", "F&ind")));
    find->setObjectName(QLatin1String(kFindMenu));
    addItem(find, kFindItem);

    QMenu *cleaning = bar->addMenu(localized(QT_TRANSLATE_NOOP("Localizable", "&Clean")));
    cleaning->setObjectName(QLatin1String(kCleaningMenu));
    addItem(cleaning, kEmptyTrashItem);
    cleaning->addSeparator();
    addItem(cleaning, kRelaunchFinderItem);
    addItem(cleaning, kQuitFinderItem);

    populateListMenu(bar);
}

void MainMenu::install(QMainWindow *window) { populate(window->menuBar()); }

} // namespace tarnwell
