#include "app/shell/mainmenu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace tarnwell {

namespace {

QPointer<QObject> g_owner;

QAction *makeAction(QObject *owner, const char *objectName, const QString &title,
                    QKeySequence::StandardKey shortcut)
{
    auto *action = new QAction(title, owner);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

void MainMenu::createActions(QObject *owner)
{
    if (g_owner)
        return;
    g_owner = owner;
    makeAction(owner, kCloseItem, QApplication::translate("MainMenu", "&Close"),
               QKeySequence::Close);
    QAction *quit = makeAction(owner, kQuitItem, QApplication::translate("MainMenu", "&Quit"),
                               QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    QObject::connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    QObject::connect(quit, &QAction::triggered, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
}

QAction *MainMenu::action(const QString &objectName)
{
    if (!g_owner)
        return nullptr;
    return g_owner->findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

void MainMenu::populate(QMenuBar *bar)
{
    QMenu *file = bar->addMenu(QApplication::translate("MainMenu", "&File"));
    file->setObjectName(QLatin1String(kFileMenu));
    if (QAction *close = action(QLatin1String(kCloseItem)))
        file->addAction(close);
    file->addSeparator();
    if (QAction *quit = action(QLatin1String(kQuitItem)))
        file->addAction(quit);
}

void MainMenu::install(QMainWindow *window) { populate(window->menuBar()); }

} // namespace tarnwell
