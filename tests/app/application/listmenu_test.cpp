// The List menu: which items are enabled for which key window, the places submenu rebuilt on
// every opening (volumes sorted by name without /home and /net, the home folder's visible
// subfolders, the well-known places over a temporary home and system root), what choosing
// each kind of place hands to the list command, and the items that act on the front list.

#include "app/application/listmenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>

#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "app/shell/representedpaths.h"
#include "core/fs/filesystems.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "support/app/recordinglistservices.h"
#include "support/logcapture.h"
#include "support/recordinganalytics.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// Sets an environment variable for the lifetime of the object, then puts back what was there
// before, including the case where the variable did not exist.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        // The initializers above have already read the old state, so this overwrite loses nothing.
        // They must stay ahead of it.
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // m_had tells the two apart. Without it, an unset HOME would come back as an empty HOME.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object. The callers here
    // pass string literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Runs a ListMenu against fixture members instead of the real desktop. The environment's lambdas
// read volumes and keyController when they are called, so a test can change either one after SetUp
// and the menu sees it.
class ListMenuTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        createFolder("home");
        createFolder("system");
        // The folder is called home and the user ann, so a menu title of "ann" cannot have come
        // from the folder name.
        m_variables.emplace_back("HOME", at("home"));
        m_variables.emplace_back("USER", "ann");
        // Inherited XDG variables could point outside the temporary home, so they are replaced as
        // well. Only the first entry spells out std::pair: the element type is deduced from it and
        // the other braces convert to it.
        for (const auto &[variable, folder] : { std::pair { "XDG_DATA_HOME", "home/.local/share" },
                 { "XDG_CONFIG_HOME", "home/.config" }, { "XDG_CACHE_HOME", "home/.cache" },
                 { "XDG_STATE_HOME", "home/.local/state" } })
            m_variables.emplace_back(variable, at(folder));
        publishApplicationStore(&appStore);
        ListMenu::Environment environment;
        environment.volumes = [this] { return volumes; };
        environment.keyWindowController = [this] { return keyController; };
        environment.systemRoot = at("system");
        listMenu = std::make_unique<ListMenu>(std::move(environment));
        // This menu is made by hand and goes straight to menuWillOpen, so its identifier has to be
        // set here.
        places.setObjectName(QLatin1String(ListMenu::kVistrelIdentifier));
    }
    void TearDown() override
    {
        // The menu goes first because its environment holds a pointer to this fixture. The
        // variables are restored before the base class tears down the folder they point into.
        // Their names differ, so the order of restoring does not matter.
        listMenu.reset();
        publishApplicationStore(nullptr);
        m_variables.clear();
        TempDir::TearDown();
    }

    // Flattens a menu to one string per action with "-" for a separator, so one comparison covers
    // titles, order and grouping.
    QStringList titles(const QMenu &menu) const
    {
        QStringList answer;
        for (const QAction *item : menu.actions())
            answer << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return answer;
    }
    // The match is exact and respects case, so "alpha" does not find "Alpha". A missing title
    // records a test failure as well as returning nullptr.
    QAction *item(const QMenu &menu, const QString &title) const
    {
        for (QAction *candidate : menu.actions())
            if (candidate->text() == title)
                return candidate;
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    // The paths that choosing the item hands to the list command.
    std::optional<QList<Path>> choose(QAction *chosen)
    {
        // Compares the number of commands before and after, so earlier choices in the same test do
        // not count. Anything but exactly one new command gives nullopt, which is different from a
        // command with an empty list.
        const size_t before = recorder->commands().size();
        chosen->trigger();
        appExecutor->drain();
        const auto commands = recorder->commands();
        if (commands.size() != before + 1)
            return std::nullopt;
        EXPECT_EQ(commands.back().kind(), GlobalCommand::Case::list);
        // A list command without items reads as an empty list here.
        return commands.back().items().value_or(QList<Path> {});
    }

    // Must stay declared before appStore, whose initializer uses it.
    std::shared_ptr<ManualExecutor> appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), appExecutor };
    test::ScopedRecordingCommands recorder;
    std::vector<ListMenu::Volume> volumes;
    // Null stands for no key window.
    QObject *keyController = nullptr;
    std::unique_ptr<ListMenu> listMenu;
    QMenu places;

private:
    // A list, because its elements never move. A growing vector would copy them and destroy the
    // originals, and each of those destructors would restore its variable too early.
    std::list<ScopedVariable> m_variables;
};

TEST_F(ListMenuTest, ItemsNeedingAListAreEnabledOnlyWithAListWindowInFront)
{
    QMenu list;
    QAction *newList = list.addAction(QStringLiteral("New List"));
    QAction *openList = list.addAction(QStringLiteral("Open List..."));
    list.addMenu(&places);
    list.addSeparator();
    QAction *add = list.addAction(QStringLiteral("Add Items to List…"));
    // Belongs to no menu, so it is validated with a null one.
    QAction loose(QStringLiteral("loose"));
    QAction *place = places.addAction(QStringLiteral("a place"));

    EXPECT_TRUE(listMenu->validateMenuItem(newList, &list));
    EXPECT_FALSE(listMenu->validateMenuItem(openList, &list));
    EXPECT_FALSE(listMenu->validateMenuItem(&loose, nullptr));
    EXPECT_TRUE(listMenu->validateMenuItem(place, &places));
    EXPECT_FALSE(listMenu->validateMenuItem(add, &list)) << "no key window";
    QObject other;
    keyController = &other;
    EXPECT_FALSE(listMenu->validateMenuItem(add, &list)) << "another window in front";
    listwindow::ListWindow window;
    keyController = &window;
    EXPECT_TRUE(listMenu->validateMenuItem(add, &list));
    EXPECT_FALSE(listMenu->validateMenuItem(openList, &list));
    // The calls above test the returned answers; this one tests that the same answers reach the
    // enabled state of the actions.
    listMenu->validate(&list);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(openList->isEnabled());
}

TEST_F(ListMenuTest, PlacesListVolumesByNameTheHomeFolderAndTheWellKnownPlaces)
{
    const auto fs = FileSystems::defaultFileSystem();
    // Six volumes go in out of order and four come out: home and net are dropped.
    for (const auto &[native, name] :
        { std::pair { "/mnt/b", "beta" }, { "/mnt/a", "Alpha" }, { "/home", "home" },
            { "/mnt/g", "gamma" }, { "/net", "net" }, { "/mnt/a2", "alpha" } })
        volumes.push_back({ Path(fs, native), QString::fromLatin1(name), QIcon() });
    createFolder("home/Zeta");
    createFolder("home/alpha");
    createFolder("home/.hidden");
    createFile("home/notes.txt");

    listMenu->menuWillOpen(&places);
    listMenu->menuWillOpen(&places); // rebuilt, not appended to
    EXPECT_EQ(titles(places),
        QStringList({ "Alpha", "alpha", "beta", "gamma", "-", "ann", "-", "Application Support",
            "Caches", "Contextual Menu Items", "Fonts", "Library", "Logs", "Preference Panes",
            "Preferences", "Trash Folders", "-", "Crash Reports" }));
    QAction *home = item(places, "ann");
    ASSERT_NE(home->menu(), nullptr);
    // In plain character order "Zeta" would come before "alpha", so this order shows that case is
    // ignored. The hidden folder and the file are left out.
    EXPECT_EQ(titles(*home->menu()), QStringList({ "alpha", "Zeta" }));
    // The home item carries its own path besides its submenu.
    const auto represented = RepresentedPaths::of(home->data());
    ASSERT_TRUE(represented);
    EXPECT_EQ(represented->paths, QList<Path> { path("home") });
}

TEST_F(ListMenuTest, AFolderOpensItsContentsAndAPlaceOpensItsFolders)
{
    createFile("home/alpha/x");
    createFolder("home/alpha/sub");
    createFolder("system/usr/share/fonts");
    createFolder("system/var/crash");
    createFolder("home/.config");
    // The volume and the home subfolder are the same folder, so both kinds of item must give the
    // same contents.
    volumes.push_back({ path("home/alpha"), QStringLiteral("disk"), QIcon() });
    listMenu->menuWillOpen(&places);

    // A folder's contents arrive in no promised order, so they are sorted before comparing. The
    // well-known places below are compared unsorted, which makes their order part of the test.
    auto sorted = [](std::optional<QList<Path>> paths) {
        if (paths)
            std::sort(paths->begin(), paths->end());
        return paths;
    };
    EXPECT_EQ(sorted(choose(item(places, "disk"))),
        (QList<Path> { path("home/alpha/sub"), path("home/alpha/x") }));
    EXPECT_EQ(sorted(choose(item(*item(places, "ann")->menu(), "alpha"))),
        (QList<Path> { path("home/alpha/sub"), path("home/alpha/x") }));
    // Library is expected to name its three folders, the home one first, although the test itself
    // creates just the last. Fonts names the one folder that was made.
    EXPECT_EQ(choose(item(places, "Library")),
        (QList<Path> {
            path("home/.local/share"), path("system/usr/local/share"), path("system/usr/share") }));
    EXPECT_EQ(choose(item(places, "Fonts")), QList<Path> { path("system/usr/share/fonts") });
    EXPECT_EQ(choose(item(places, "Preferences")), QList<Path> { path("home/.config") });
    EXPECT_EQ(choose(item(places, "Crash Reports")), QList<Path> { path("system/var/crash") });
    // An empty list, not nullopt: the command is still sent when nothing is found.
    EXPECT_EQ(choose(item(places, "Contextual Menu Items")), QList<Path> {});
    // Looked for when chosen, not when the menu was made.
    createFolder("system/usr/share/file-manager/actions");
    EXPECT_EQ(choose(item(places, "Contextual Menu Items")),
        QList<Path> { path("system/usr/share/file-manager/actions") });
}

TEST_F(ListMenuTest, TrashFoldersCarryTheTrashedItemsOrTheFolderThatCannotBeListed)
{
    // With info alone there is no files folder to list, so the folder's own path is expected.
    createFolder("home/.local/share/Trash/info");
    listMenu->menuWillOpen(&places);
    auto trashed = choose(item(places, "Trash Folders"));
    ASSERT_TRUE(trashed);
    EXPECT_TRUE(trashed->contains(path("home/.local/share/Trash/files")));

    // Once the folder can be listed, its item takes the place of the folder in the answer.
    createFile("home/.local/share/Trash/files/old.txt");
    listMenu->menuWillOpen(&places);
    trashed = choose(item(places, "Trash Folders"));
    ASSERT_TRUE(trashed);
    EXPECT_TRUE(trashed->contains(path("home/.local/share/Trash/files/old.txt")));
    EXPECT_FALSE(trashed->contains(path("home/.local/share/Trash/files")));
}

TEST_F(ListMenuTest, APlaceWithoutPathsOpensNothingAndIsReported)
{
    test::ScopedRecordingAnalytics analytics;
    test::LogCapture log;
    QAction stray(QStringLiteral("Stray"));
    // Data of the wrong type, so no paths can be read from it.
    stray.setData(QStringLiteral("not paths"));
    listMenu->vistrelItemSelected(&stray);
    // Runs anything that was queued, so a command sent by mistake would show in the next check.
    appExecutor->drain();
    EXPECT_TRUE(recorder->commands().empty());
    EXPECT_EQ(log.matching("vis trel item had no represented object. title=Stray").size(), 1u);
    const auto events = analytics->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Vistrel Item with no paths");
    EXPECT_EQ(events[0].properties.value("title"), "Stray");
}

TEST_F(ListMenuTest, NewListOpensAnEmptyListAndTheOtherItemsActOnTheFrontList)
{
    listMenu->newListWindow();
    appExecutor->drain();
    ASSERT_EQ(recorder->commands().size(), 1u);
    EXPECT_EQ(recorder->commands()[0], GlobalCommand::list());

    test::ScopedRecordingListServices services;
    auto executor = std::make_shared<ManualExecutor>();
    // The window has an executor of its own, so draining it leaves the application store's queue
    // alone.
    listwindow::ListWindow window({}, executor);
    createFile("a");
    window.core().fire(listwindow::ItemsAddedEvent({ path("a") }));
    // keyController is still null, so neither call may reach the window: no panel opens and its
    // one row stays.
    listMenu->addToFrontWindow();
    listMenu->removeFromFrontWindow();
    executor->drain();
    EXPECT_TRUE(services->panels().empty()) << "no list window in front";
    EXPECT_EQ(window.core().state().dataSource->items().size(), 1u);

    keyController = &window;
    listMenu->addToFrontWindow();
    executor->drain();
    EXPECT_EQ(services->panels().size(), 1u);
}

} // namespace
} // namespace tarnwell
