#pragma once
// The main menu's List menu: it opens list windows, acts on the front one, and holds the
// places submenu ("vis-trel"), rebuilt from the disk each time it opens: the mounted volumes,
// the home folder with its visible subfolders, and the well-known places of a Linux desktop
// (data, cache, font, log and settings folders of the user and the system, the Trash folders,
// the crash-report folders). Choosing a volume or folder opens a list of its contents; a
// well-known place opens a list of the place's folders themselves. New windows open through
// the application store's `list` command; the front window's items go as commands into that
// window's own store. Nothing is cached between openings. GUI thread.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include "core/fs/path.h"

class QAction;
class QMenu;

namespace tarnwell {

class ListMenu final : public QObject {
    Q_OBJECT
public:
    // The object name of the places submenu.
    static constexpr const char kVistrelIdentifier[] = "vis-trel";

    struct Volume {
        Path path;
        QString name;
        QIcon icon;
    };

    struct Environment {
        // Default: the mount table's user-visible volumes, in mount order.
        std::function<std::vector<Volume>()> volumes;
        // The controller of the key window, or null. Default: the active window's.
        std::function<QObject *()> keyWindowController;
        // Put before the system folders (/usr/share, /var/log, ...). Tests use a temp folder.
        QByteArray systemRoot;
    };

    explicit ListMenu(QObject *parent = nullptr);
    ListMenu(Environment environment, QObject *parent = nullptr);

    // Whether a List menu item is enabled (`menu` is the menu that holds it, null for none).
    bool validateMenuItem(QAction *item, const QMenu *menu) const;
    // Enables the items of `menu` by validateMenuItem().
    void validate(QMenu *menu) const;
    // Rebuilds the places submenu.
    void menuWillOpen(QMenu *menu);

    // The mounted volumes a user would pick: "/", disks and network shares mounted on
    // folders, without /home and /net.
    static std::vector<Volume> mountedVolumes();

public Q_SLOTS:
    void newListWindow();
    void addToFrontWindow();
    void removeFromFrontWindow();
    void vistrelItemSelected(QAction *sender);

private:
    QObject *keyWindowController() const;
    // The sections of the places submenu, in the order they are shown.
    void addVolumes(QMenu *menu) const;
    void addHome(QMenu *menu);
    void addWellKnownPlaces(QMenu *menu);
    void addTrashFolders(QMenu *menu);
    void addCrashReports(QMenu *menu);
    QAction *addPlace(QMenu *menu, const QString &title, const QVariant &paths, const QIcon &icon);

    Environment m_environment;
};

} // namespace tarnwell
