#include "app/application/listmenu.h"

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStorageInfo>
#include <QStyle>

#include "app/list/listwindow.h"
#include "app/list/listwindowcommands.h"
#include "app/shell/menucommand.h"
#include "app/shell/pathicon.h"
#include "app/shell/representedpaths.h"
#include "app/shell/windowtracker.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/fs/trashcan.h"
#include "core/platform/analytics.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// Items at this position or later of the List menu act on the front list window.
constexpr int kFirstWindowItem = 4;

QByteArray xdgFolder(const char *variable, const char *fallback)
{
    const QByteArray value = qgetenv(variable);
    // The base-directory rules say a relative value is to be ignored.
    if (value.startsWith('/'))
        return value;
    return QFile::encodeName(QDir::homePath()) + fallback;
}

Path folderPath(const QByteArray &native) { return Path(FileSystems::defaultFileSystem(), native); }

QList<Path> paths(const QList<QByteArray> &natives)
{
    QList<Path> answer;
    for (const QByteArray &native : natives)
        answer << folderPath(native);
    return answer;
}

QList<Path> appended(const QList<Path> &folders, const QByteArray &name)
{
    QList<Path> answer;
    for (const Path &folder : folders)
        answer << folderPath(folder.native() + '/' + name);
    return answer;
}

QList<Path> existing(const QList<Path> &candidates)
{
    QList<Path> answer;
    for (const Path &path : candidates) {
        if (path.fileSystem()->exists(path))
            answer << path;
    }
    return answer;
}

QIcon menuIcon(const QIcon &icon) { return QIcon(icon.pixmap(kMenuIconSize)); }

// The icon of the first folder when it can be had, else the folder image.
QIcon iconOfFirst(const QList<Path> &folders, const QIcon &folderImage)
{
    if (folders.isEmpty() || !folders.first().fileSystem()->exists(folders.first()))
        return folderImage;
    return menuIcon(pathIcon(folders.first()));
}

// Stable, by lower-cased title.
void sortByTitle(QList<QAction *> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const QAction *a, const QAction *b) {
        return a->text().toLower() < b->text().toLower();
    });
}

QString loginName()
{
    for (const char *variable : { "USER", "LOGNAME" }) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    if (const passwd *account = ::getpwuid(::getuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return QDir::home().dirName();
}

bool isNetworkFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> kTypes { "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs",
        "sshfs", "davfs", "fuse.davfs2" };
    return kTypes.contains(type);
}

} // namespace

ListMenu::ListMenu(QObject *parent)
    : ListMenu(Environment {}, parent)
{ }

ListMenu::ListMenu(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    if (!m_environment.volumes)
        m_environment.volumes = &ListMenu::mountedVolumes;
    if (!m_environment.keyWindowController)
        m_environment.keyWindowController = [] {
            QWidget *window = QApplication::activeWindow();
            return window ? WindowTracker::controller(window) : nullptr;
        };
}

std::vector<ListMenu::Volume> ListMenu::mountedVolumes()
{
    std::vector<Volume> volumes;
    QList<QString> seen;
    const auto fileSystem = FileSystems::defaultFileSystem();
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        const QString root = storage.rootPath();
        const QByteArray device = storage.device();
        const QByteArray type = storage.fileSystemType();
        const bool network = isNetworkFileSystem(type);
        const bool disk = device.startsWith("/dev/") && !device.startsWith("/dev/loop");
        if (!storage.isValid() || !storage.isReady() || seen.contains(root))
            continue;
        if (root != QLatin1String("/") && !disk && !network)
            continue;
        if (root.startsWith(QLatin1String("/boot")) || !QFileInfo(root).isDir())
            continue;
        seen << root;
        const Path path(fileSystem, QFile::encodeName(root));
        const QString name = fileSystem->volumeName(path).value_or(
            root == QLatin1String("/") ? root : QFileInfo(root).fileName());
        const bool removable = root.startsWith(QLatin1String("/media/"))
            || root.startsWith(QLatin1String("/run/media/"));
        QStyle *style = QApplication::style();
        const QIcon icon = network
            ? QIcon::fromTheme(
                QStringLiteral("folder-remote"), style->standardIcon(QStyle::SP_DriveNetIcon))
            : QIcon::fromTheme(removable ? QStringLiteral("drive-removable-media")
                                         : QStringLiteral("drive-harddisk"),
                style->standardIcon(QStyle::SP_DriveHDIcon));
        volumes.push_back({ path, name, icon });
    }
    return volumes;
}

QObject *ListMenu::keyWindowController() const { return m_environment.keyWindowController(); }

bool ListMenu::validateMenuItem(QAction *item, const QMenu *menu) const
{
    if (!item || !menu)
        return false;
    TW_LOG_DEBUG("validating item [{}] from menu [{}]", item->text(), menu->objectName());
    if (menu->objectName() == QLatin1String(kVistrelIdentifier))
        return true;
    if (item->text().remove(QLatin1Char('&'))
        == localized(QT_TRANSLATE_NOOP("Localizable", "Open List...")))
        return false;
    if (menu->actions().indexOf(item) < kFirstWindowItem)
        return true;
    return dynamic_cast<listwindow::ListWindow *>(keyWindowController()) != nullptr;
}

void ListMenu::validate(QMenu *menu) const
{
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator())
            item->setEnabled(validateMenuItem(item, menu));
    }
}

void ListMenu::newListWindow() { MenuCommand::list().execute(); }

void ListMenu::addToFrontWindow()
{
    if (auto *window = dynamic_cast<listwindow::ListWindow *>(keyWindowController()))
        window->core().fire(listwindow::SelectItemsToAdd());
}

void ListMenu::removeFromFrontWindow()
{
    if (auto *window = dynamic_cast<listwindow::ListWindow *>(keyWindowController()))
        window->core().fire(listwindow::RemoveSelectedItems(false));
}

QAction *ListMenu::addPlace(
    QMenu *menu, const QString &title, const QVariant &paths, const QIcon &icon)
{
    QAction *item = menu->addAction(icon, title);
    item->setData(paths);
    return item;
}

void ListMenu::menuWillOpen(QMenu *menu)
{
    TW_LOG_DEBUG("recalculating Vistrel\u2122 menu");
    for (QMenu *old : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    menu->clear();

    addVolumes(menu);
    menu->addSeparator();
    addHome(menu);
    menu->addSeparator();
    addWellKnownPlaces(menu);
    menu->addSeparator();
    addCrashReports(menu);

    for (QAction *item : menu->actions()) {
        if (!item->isSeparator() && !item->menu())
            connect(item, &QAction::triggered, this, [this, item] { vistrelItemSelected(item); });
    }
}

void ListMenu::addVolumes(QMenu *menu) const
{
    QList<QAction *> volumes;
    for (const Volume &volume : m_environment.volumes()) {
        const QByteArray &native = volume.path.native();
        if (native == "/home" || native == "/net")
            continue;
        auto *item = new QAction(menuIcon(volume.icon), plaintext::menuText(volume.name), menu);
        item->setData(RepresentedPaths::path(volume.path));
        volumes << item;
    }
    sortByTitle(volumes);
    menu->addActions(volumes);
}

void ListMenu::addHome(QMenu *menu)
{
    const auto fileSystem = FileSystems::defaultFileSystem();
    const Path home(fileSystem, QFile::encodeName(QDir::homePath()));
    auto *homeMenu = new QMenu(menu);
    QList<QAction *> subfolders;
    if (fileSystem->isDirectory(home)) {
        for (const Path &entry : fileSystem->contentsOf(home).value_or(std::vector<Path> {})) {
            if (entry.name().startsWith('.') || !fileSystem->isDirectory(entry))
                continue;
            auto *item = new QAction(plaintext::menuText(entry.displayName()), homeMenu);
            item->setData(RepresentedPaths::path(entry));
            connect(item, &QAction::triggered, this, [this, item] { vistrelItemSelected(item); });
            subfolders << item;
        }
    }
    sortByTitle(subfolders);
    homeMenu->addActions(subfolders);
    QAction *homeItem
        = addPlace(menu, loginName(), RepresentedPaths::path(home), menuIcon(pathIcon(home)));
    homeItem->setMenu(homeMenu);
}

void ListMenu::addWellKnownPlaces(QMenu *menu)
{
    const QIcon folderImage = menuIcon(folderIcon());
    const QByteArray root = m_environment.systemRoot;
    const QByteArray dataHome = xdgFolder("XDG_DATA_HOME", "/.local/share");
    const QByteArray configHome = xdgFolder("XDG_CONFIG_HOME", "/.config");
    const QByteArray cacheHome = xdgFolder("XDG_CACHE_HOME", "/.cache");
    const QByteArray stateHome = xdgFolder("XDG_STATE_HOME", "/.local/state");
    // The data folders of the user, the local installation and the system.
    const QList<Path> libraries
        = paths({ dataHome, root + "/usr/local/share", root + "/usr/share" });
    const QList<Path> logCandidates = paths({ stateHome, root + "/var/log" });

    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Application Support")),
        RepresentedPaths::list(paths({ dataHome, root + "/usr/share" })), folderImage);
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Caches")),
        RepresentedPaths::list(paths({ cacheHome, root + "/var/cache" })), folderImage);
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Contextual Menu Items")),
        RepresentedPaths::function(
            [libraries] { return existing(appended(libraries, "file-manager/actions")); }),
        folderImage);
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Fonts")),
        RepresentedPaths::list(existing(appended(libraries, "fonts"))), folderImage);
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Library")),
        RepresentedPaths::list(libraries), iconOfFirst(libraries, folderImage));
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Logs")),
        RepresentedPaths::list(existing(logCandidates)), folderImage);
    const QList<Path> panes = appended(libraries, "applications");
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Preference Panes")),
        RepresentedPaths::list(panes), iconOfFirst(panes, folderImage));
    const QList<Path> settings = paths({ configHome, root + "/etc/xdg" });
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Preferences")),
        RepresentedPaths::list(existing(settings)), iconOfFirst(settings, folderImage));
    addTrashFolders(menu);
}

void ListMenu::addTrashFolders(QMenu *menu)
{
    const auto fileSystem = FileSystems::defaultFileSystem();
    QList<Path> trashed;
    for (const QByteArray &trash : trash::userTrashFolders()) {
        const Path items = folderPath(trash + "/files");
        const auto listing
            = fileSystem->isDirectory(items) ? fileSystem->contentsOf(items) : std::nullopt;
        if (listing)
            trashed.append(QList<Path>(listing->begin(), listing->end()));
        else
            trashed << items;
    }
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Trash Folders")),
        RepresentedPaths::list(trashed),
        menuIcon(QIcon::fromTheme(QStringLiteral("user-trash-full"),
            QApplication::style()->standardIcon(QStyle::SP_TrashIcon))));
}

void ListMenu::addCrashReports(QMenu *menu)
{
    const QByteArray root = m_environment.systemRoot;
    addPlace(menu, localized(QT_TRANSLATE_NOOP("Localizable", "Crash Reports")),
        RepresentedPaths::list(
            existing(paths({ root + "/var/crash", root + "/var/lib/systemd/coredump" }))),
        menuIcon(folderIcon()));
}

void ListMenu::vistrelItemSelected(QAction *sender)
{
    const QVariant data = sender ? sender->data() : QVariant();
    const auto represented = RepresentedPaths::of(data);
    if (!represented) {
        const QString title = sender ? sender->text() : QString();
        TW_LOG_WARNING("vis trel item had no represented object. title={}", title);
        analytics::trackEvent(
            QStringLiteral("Vistrel Item with no paths"), { { QStringLiteral("title"), title } });
        return;
    }
    QList<Path> chosen;
    switch (represented->kind) {
    case RepresentedPaths::Kind::function:
        chosen = represented->compute();
        break;
    case RepresentedPaths::Kind::list:
        chosen = represented->paths;
        break;
    case RepresentedPaths::Kind::path: {
        const Path &folder = represented->paths.first();
        const auto &fileSystem = folder.fileSystem();
        if (fileSystem->isDirectory(folder)) {
            const auto listing = fileSystem->contentsOf(folder);
            if (listing)
                chosen = QList<Path>(listing->begin(), listing->end());
        }
        break;
    }
    }
    MenuCommand::list(chosen).execute();
}

} // namespace tarnwell
