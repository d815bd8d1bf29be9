// The info window controller and its toolbar: loading and closing as the application store
// sees them, the panes drawing the displayed item, renames made elsewhere reaching the window
// while it is open, the toolbar's global commands on the displayed item, the list and
// rename actions, and the enabling of the copy-attribute and list menus by the item's kind.
// And the window's background work: folders walked once and apart from its commands, no
// write, sheet or copy after the user said no, redraws that ask the disk nothing, and items
// that can no longer be read shown as such.

#include "app/info/infowindow.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>

#include "app/application/loggingcommandwindows.h"
#include "app/info/basicinfopane.h"
#include "app/info/buttonbarcontroller.h"
#include "app/info/elidedcombobox.h"
#include "app/info/finderattributescontroller.h"
#include "app/shell/immutablebutton.h"
#include "app/info/flagattributescontroller.h"
#include "app/info/permissionspane.h"
#include "app/info/infowindowevents.h"
#include "app/info/infowindowtoolbarcontroller.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/store/sharedevents.h"
#include "core/fs/filesystem.h"
#include "core/fs/files.h"
#include "core/fs/filesizeformatter.h"
#include "core/util/background.h"
#include "core/fs/knownsizes.h"
#include "support/app/recordinginfoservices.h"
#include "support/app/settle.h"
#include "support/asuser.h"
#include "support/heldsizes.h"
#include "support/isolates.h"
#include "support/printers.h"
#include "support/recordingcommands.h"
#include "support/resourceforkbytes.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

using Case = GlobalCommand::Case;
using Attribute = CopyableAttribute;

// Keeps every thread of a pool busy until let go, so that work handed to it meanwhile waits
// in its queue, as it would behind long work.
class BusyPool {
public:
    // Returns only when every thread is held, so a task handed over right afterwards is bound to
    // queue. For a pool of 4 threads, 4 tasks are started, each adds itself to m_busy, and the
    // last wait ends at 4. Work already running in the pool has to end first, as its threads are
    // needed too.
    explicit BusyPool(QThreadPool &pool)
        : m_threads(pool.maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            pool.start([this] {
                std::unique_lock lock(m_lock);
                ++m_busy;
                m_changed.notify_all();
                // Waiting gives up the lock, which lets the other threads count themselves in. The
                // predicate is tested before sleeping, so a release that came earlier is not
                // missed.
                m_changed.wait(lock, [this] { return m_free; });
                // The task uses this object until here, which is why the destructor waits for the
                // count to fall back to 0.
                --m_busy;
                m_changed.notify_all();
            });
        }
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_busy == m_threads; });
    }
    // Once every thread has let go of it.
    ~BusyPool()
    {
        // The threads must be let go before the wait, which would otherwise never end. After an
        // explicit release() this merely sets the flag again.
        release();
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_busy == 0; });
    }
    void release()
    {
        std::lock_guard guard(m_lock);
        m_free = true;
        m_changed.notify_all();
    }

private:
    const int m_threads;
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Guarded by m_lock, as is m_free. Rises to m_threads while the constructor waits and falls to
    // 0 before the destructor returns.
    int m_busy = 0;
    bool m_free = false;
};

// Gives each test a folder with two files and a subfolder, a window that is not yet open, and an
// application store for it to report to. Both stores run on manual executors, so a test decides
// through drain() or pump() when fired events are handled.
class InfoWindowTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        createFile("a.txt", "a");
        createFile("b.txt", "b");
        createFile("folder/inside.txt", "x");
        // Published before the window is made and withdrawn in TearDown after it is deleted, so
        // the window has a store to report to for its whole life.
        publishApplicationStore(&appStore);
        // Added before the window exists, so its opening cannot be missed. Events of other types
        // give null from as() and are not recorded.
        appStore.addMiddleware([this](const Event &event, const GlobalState &) {
            if (const auto *e = event.as<ApplicationEvents>())
                announced.push_back(e->kind());
        });
        window = new InfoWindow(executor);
    }
    void TearDown() override
    {
        // Lets events and readings still under way finish while the window and both stores exist.
        drain();
        // A window that was closed may already have been released. The QPointer is null then, and
        // deleting null does nothing.
        delete window.data();
        publishApplicationStore(nullptr);
        TempDir::TearDown();
    }
    // Runs a fixed number of rounds, since an event handled by one store can fire another in the
    // other store. It also waits for the work pool, so tests that keep the pool busy or hold a
    // folder's walk use pump() until they let go.
    void drain()
    {
        // The two stores feed each other, and readings come back from the work pool.
        for (int i = 0; i < 4; ++i) {
            appExecutor->drain();
            test::settle(*executor);
        }
    }
    // Runs both stores and the GUI hops, waiting for no pool.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            appExecutor->drain();
            executor->drain();
            // Delivers what other threads have posted to the GUI thread, which draining the
            // executors does not do.
            QCoreApplication::processEvents();
        }
    }
    // Opens the window without waiting for the pools, until the first reading has come.
    void openWhileWalking(const QList<Path> &items)
    {
        window->core().fire(info::Initialized(items));
        window->showWindow();
        // The comma expression makes each retry pump first and then look at the state. Without the
        // pump the finished reading would stay queued and the condition could not come true.
        TW_TRY_VERIFY((pump(), state().displayedOnDisk()));
    }
    // Returns with the first item displayed and read. Not for a folder whose walk is held:
    // openWhileWalking() does the same without waiting for the pools.
    void open(const QList<Path> &items)
    {
        window->core().fire(info::Initialized(items));
        window->showWindow();
        drain();
    }
    // Changes the displayed item by firing the event straight at the window's store, leaving the
    // button bar's picker out of it.
    void display(const Path &item)
    {
        window->core().fire(info::SelectedPathUpdated(item));
        drain();
    }
    const InfoWindowState &state() { return window->core().state(); }
    // Finds the action by its object name, at any depth below the window. An unknown name fails
    // the test and gives null.
    QAction *action(const char *name) const
    {
        QAction *found = window->findChild<QAction *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The item of `menu` tagged `tag`.
    static QAction *tagged(QMenu *menu, int tag)
    {
        for (QAction *item : menu->actions()) {
            bool ok = false;
            // A missing property also converts to 0, which is a tag in use, so `ok` is needed to
            // keep an untagged entry such as a separator from passing for tag 0.
            if (item->property(InfoWindowToolbarController::kTagProperty).toInt(&ok) == tag && ok)
                return item;
        }
        ADD_FAILURE() << "no menu item tagged " << tag;
        return nullptr;
    }
    // Gives one value for each attribute, in the order asked for, reading the menu as it stands. A
    // missing entry counts as disabled, and tagged() has already recorded the failure.
    std::vector<bool> copyEnabling(std::initializer_list<Attribute> attributes) const
    {
        std::vector<bool> enabled;
        for (Attribute attribute : attributes) {
            QAction *item = tagged(window->toolbar()->copyAttributeMenu(), rawValue(attribute));
            enabled.push_back(item && item->isEnabled());
        }
        return enabled;
    }
    std::vector<bool> listEnabling()
    {
        QMenu *menu = window->toolbar()->listViewMenu();
        // The menu is not popped up in these tests, so its update is asked for by hand before the
        // entries are read. The result is contents first, then all items.
        window->toolbar()->updateListViewMenu(menu);
        return { tagged(menu, 1)->isEnabled(), tagged(menu, 2)->isEnabled() };
    }
    // The one global command fired since the last call.
    test::ExecutedCommand lastCommand()
    {
        const auto executed = recorder->executed();
        // Compares with the count at the previous call, so an action that fires nothing or fires
        // twice fails here. With 3 commands seen, exactly 4 are expected now.
        EXPECT_EQ(executed.size(), seen + 1);
        // Taken from the real size and not raised by one, so that after a failure the next call
        // counts afresh.
        seen = executed.size();
        // back() on an empty vector is undefined, so a placeholder command is returned once the
        // failure above is recorded.
        if (executed.empty())
            return { GlobalCommand::showSearch(), {} };
        return executed.back();
    }

    // Declared before the store that takes it, because members are initialised in the order of
    // their declaration.
    std::shared_ptr<ManualExecutor> appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), appExecutor };
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    // The kinds of application events in the order they came, filled by the middleware added in
    // SetUp.
    std::vector<ApplicationEvents::Case> announced;
    test::ScopedRecordingCommands recorder;
    test::ScopedRecordingInfoServices services;
    // How many recorded commands lastCommand() has already accounted for.
    size_t seen = 0;
    // A QPointer, because a closed window can be deleted once the application state lets it go,
    // and the tests must then see null and not a dangling pointer.
    QPointer<InfoWindow> window;
};

// What is announced is read from the application store, where the window must also be listed in
// activeWindows from its opening until its closing.
TEST_F(InfoWindowTest, AnnouncesItsOpeningAndClosingOnceAndDrawsTheFirstItem)
{
    open({ path("a.txt"), path("b.txt") });
    EXPECT_EQ(announced, std::vector { ApplicationEvents::Case::windowOpened });
    EXPECT_TRUE(appStore.state().activeWindows.contains(window.data()));
    EXPECT_EQ(state().window.data(), window.data());
    EXPECT_EQ(window->basic()->nameField()->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("a.txt"));

    // Showing it again after a hide loads nothing twice.
    window->hide();
    window->showWindow();
    drain();
    // Still the one windowOpened: hiding announced no closing, and the second showing no opening.
    EXPECT_EQ(announced.size(), 1u);

    window->close();
    drain();
    EXPECT_EQ(announced,
        (std::vector {
            ApplicationEvents::Case::windowOpened, ApplicationEvents::Case::windowClosed }));
    EXPECT_FALSE(appStore.state().activeWindows.contains(window.data()));
}

// Showing an item only reads what the file system records about it: names without a known
// extension (whose type could be guessed from their first bytes) keep their access dates.
TEST_F(InfoWindowTest, ShowingFilesLeavesTheirAccessDates)
{
    // An access date older than the modification makes every read of the contents move it,
    // even on a file system mounted relatime.
    const test::FileTimes times { timestampFrom(1'000'000'000, 0),
        timestampFrom(1'600'000'000, 0) };
    const QList<Path> items { createFile("letter", "Dear reader,\nplain text\n", times),
        createFile("picture", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'), times),
        createFile("archive.unknownextension", "PK\x03\x04", times),
        createFile("notes.txt", "text", times) };
    // stat reads only the inode, so taking the measurement does not itself move the access date.
    const auto accessed = [](const Path &item) {
        struct stat st { };
        EXPECT_EQ(::stat(item.c_str(), &st), 0);
        return timestampFrom(st.st_atim);
    };
    const Path probe = createFile("probe", "x", times);
    QFile reading(QString::fromLocal8Bit(probe.native()));
    // Reads the probe in full and then looks at its date. If that has not moved, as on a noatime
    // mount, the checks below would pass without proving anything, so the test is skipped.
    if (!reading.open(QIODevice::ReadOnly)
        || (reading.readAll(), accessed(probe) == times.accessed))
        GTEST_SKIP() << "this file system does not record reads in access dates";

    open(items);
    for (const Path &item : items) {
        display(item);
        EXPECT_EQ(state().displayedPath(), item);
    }
    // Checked after all items have been shown, so a read of one file made while another is
    // displayed is caught as well.
    for (const Path &item : items)
        EXPECT_EQ(accessed(item), times.accessed) << item.c_str();
}

TEST_F(InfoWindowTest, EveryPaneFollowsTheItemPickedInTheButtonBar)
{
    // Gives the two files different modes for others, so globalPermissionsPopup stands at 1 for
    // a.txt and at 0 for b.txt. With equal modes it could not show whether the pane had followed.
    ASSERT_EQ(::chmod(at("b.txt").constData(), 0640), 0);
    open({ path("a.txt"), path("b.txt") });
    QComboBox *picker = window->buttons()->filePicker();
    EXPECT_FALSE(picker->isHidden());
    EXPECT_EQ(picker->count(), 2);
    EXPECT_EQ(window->permissions()->globalPermissionsPopup()->currentIndex(), 1);

    picker->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the controller is told of the change directly.
    window->buttons()->changeSelectedPath(1);
    drain();
    EXPECT_EQ(state().displayed, 1);
    EXPECT_EQ(window->basic()->nameField()->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(window->permissions()->globalPermissionsPopup()->currentIndex(), 0);

    // An edit in one pane shows in the button bar.
    window->flags()->invisibleCheckbox()->click();
    drain();
    EXPECT_TRUE(state().changes.contains(EditableField::invisible));
    EXPECT_FALSE(window->buttons()->applyButton()->isHidden());
    // The same button closes an unedited window. With a change pending it reads Cancel.
    EXPECT_EQ(window->buttons()->cancelButton()->text(), QStringLiteral("Cancel"));
}

TEST_F(InfoWindowTest, ClosesThroughItsCloseButtonAndOnceEveryItemWentToTheTrash)
{
    open({ path("a.txt") });
    // There are no edits here, so the click has nothing to discard and simply closes the window.
    window->buttons()->cancelButton()->click();
    drain();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(announced.back(), ApplicationEvents::Case::windowClosed);

    auto *other = new InfoWindow(executor);
    // Watches the window through a pointer that turns null, since it may be deleted during any of
    // the drains below.
    const QPointer<InfoWindow> second = other;
    other->core().fire(info::Initialized({ path("b.txt") }));
    other->showWindow();
    drain();
    // b.txt is this window's sole item, so the report leaves it with nothing to show and it has to
    // close by itself.
    other->core().fire(ItemsTrashed({ path("b.txt") }));
    drain();
    // Hidden or already deleted both count as closed, as the moment of its release is not fixed.
    TW_TRY_VERIFY(second.isNull() || !second->isVisible());
    drain();
    // One closing for each of the two windows. A second announcement by either would make it 3.
    EXPECT_EQ(
        std::count(announced.begin(), announced.end(), ApplicationEvents::Case::windowClosed), 2);
    // The application state lets both controllers go.
    TW_TRY_VERIFY(second.isNull());
}

TEST_F(InfoWindowTest, AFailedApplyIsShownWithItsReasonAndKeepsTheEdits)
{
    open({ path("a.txt") });
    // b.txt already exists, so applying this rename has to fail.
    window->core().fire(info::FieldUpdated(EditableField::name, QStringLiteral("b.txt")));
    drain();
    window->buttons()->applyButton()->click();
    drain();
    QMessageBox *alert = window->findChild<QMessageBox *>(QStringLiteral("applyFailureAlert"));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->text().contains(QStringLiteral("a.txt")));
    EXPECT_FALSE(alert->informativeText().isEmpty());
    // The edit stays pending after the failure, so the user can correct it and need not type it
    // again.
    EXPECT_EQ(state().changes.size(), 1);
    // The file that held the name still has its own contents: the rename has not replaced it.
    EXPECT_EQ(readFile("b.txt"), "b");
    alert->accept();
}

TEST_F(InfoWindowTest, ASucceededApplyShowsNoAlert)
{
    open({ path("a.txt") });
    window->core().fire(info::FieldUpdated(EditableField::name, QStringLiteral("c.txt")));
    drain();
    window->buttons()->applyButton()->click();
    drain();
    // The alert is looked up by the same object name as in the test of a failed apply, which shows
    // that the lookup finds one when it is there.
    EXPECT_FALSE(window->findChild<QMessageBox *>(QStringLiteral("applyFailureAlert")));
    EXPECT_EQ(state().paths, QList<Path> { path("c.txt") });
}

TEST_F(InfoWindowTest, FollowsRenamesMadeElsewhereOnlyWhileOpen)
{
    open({ path("a.txt"), path("b.txt") });
    // Just the event is fired and no file is renamed, so the new path can come from the report
    // alone. The map leads from the old path to the new one, and b.txt, which is not in it, stays
    // as it was.
    appStore.fire(ApplicationEvents::itemsRenamed({ { path("a.txt"), path("a2.txt") } }));
    drain();
    EXPECT_EQ(state().paths, (QList<Path> { path("a2.txt"), path("b.txt") }));

    // A rename started here reaches the window directly and again through the application
    // store; the second time only moves lastUpdate on.
    const PathMap renamed { { path("b.txt"), path("b2.txt") } };
    window->core().fire(ApplicationEvents::itemsRenamed(renamed));
    drain();
    // Taken between the two reports, so the comparison below measures the second one by itself.
    const Timestamp before = state().lastUpdate;
    appStore.fire(ApplicationEvents::itemsRenamed(renamed));
    drain();
    EXPECT_EQ(state().paths, (QList<Path> { path("a2.txt"), path("b2.txt") }));
    EXPECT_GT(state().lastUpdate, before);

    window->close();
    drain();
    appStore.fire(ApplicationEvents::itemsRenamed({ { path("a2.txt"), path("a3.txt") } }));
    drain();
    // The closed window keeps the list it had when it closed: a3.txt does not reach it.
    EXPECT_EQ(state().paths.first(), path("a2.txt"));
}

TEST_F(InfoWindowTest, ARenameAppliedHereIsFollowedByAnotherWindowShowingTheItem)
{
    open({ path("a.txt"), path("b.txt") });
    // Shares the fixture's executor, so drain() runs the stores of both windows.
    auto *other = new InfoWindow(executor);
    const QPointer<InfoWindow> second = other;
    other->core().fire(info::Initialized({ path("a.txt") }));
    other->showWindow();
    drain();

    window->core().fire(info::FieldUpdated(EditableField::name, QStringLiteral("c.txt")));
    drain();
    window->buttons()->applyButton()->click();
    drain();
    // The edit belongs to the displayed item, so b.txt keeps its name in the list.
    EXPECT_EQ(state().paths, (QList<Path> { path("c.txt"), path("b.txt") }));
    EXPECT_EQ(second->core().state().paths, QList<Path> { path("c.txt") });
    EXPECT_EQ(second->basic()->nameField()->text(), QStringLiteral("c.txt"));
    // The second window has to describe the file under its new name, not just relabel it.
    EXPECT_NE(second->basic()->kindLabel()->text(), QStringLiteral("Unknown File Type"));
    // TearDown deletes only the fixture's own window, so this one has to go here, while the stores
    // still exist.
    delete second.data();
}

TEST_F(InfoWindowTest, ClosingStopsTheSizeWalksOfItsPane)
{
    open({ path("folder") });
    // Taken while the window is open. A stop_token shares ownership of its stop state, so it can
    // still be asked after the pane is gone.
    const std::stop_token walks = window->basic()->walkStopToken();
    EXPECT_FALSE(walks.stop_requested());
    window->close();
    // Nothing is drained in between: close() itself must request the stop, not some event handled
    // later.
    EXPECT_TRUE(walks.stop_requested());
}

TEST_F(InfoWindowTest, ChangeMarkersShowWithoutMovingTheControlsBesideThem)
{
    open({ path("a.txt"), path("b.txt") });
    window->resize(1160, 600);
    // Lets the layout settle at the new size, so that the position measured next is a final one.
    QApplication::processEvents();
    QWidget *beside = window->finder()->aliasCheckbox();
    const QPoint before = beside->mapTo(window.data(), QPoint());
    const QSize windowBefore = window->size();
    // Four edits at once, none of them applied, so that several markers appear together.
    window->core().fire(info::FieldsUpdated({ { EditableField::fileLocked, true },
        { EditableField::nameLocked, true }, { EditableField::invisible, true },
        { EditableField::name, QStringLiteral("c.txt") } }));
    drain();
    // Forces any pending layout to be done now. Otherwise the positions could match merely because
    // nothing had been laid out again yet.
    window->layout()->activate();
    QApplication::processEvents();
    // Without a visible marker the two comparisons below would prove nothing, so the test stops
    // here if it is missing.
    ASSERT_TRUE(window->finder()->lockedMarker()->isVisible());
    EXPECT_EQ(beside->mapTo(window.data(), QPoint()), before);
    EXPECT_EQ(window->size(), windowBefore);
}

TEST_F(InfoWindowTest, TheItemPickerElidesALongNameInTheMiddle)
{
    const QString longName = QStringLiteral("Quarterly report with a rather long name for the "
                                            "picker 2026 final version.txt");
    const Path item = createFile(longName.toUtf8(), "x");
    open({ item, path("a.txt") });
    auto *picker = qobject_cast<ElidedComboBox *>(window->buttons()->filePicker());
    ASSERT_TRUE(picker);
    // The item keeps its full name. The shortening concerns just the text that is drawn, which
    // shownText() gives.
    EXPECT_EQ(picker->currentText(), longName);
    const QString shown = picker->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Qua"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".txt"))) << shown.toStdString();
    // U+2026 is the ellipsis character. The digits 2026 in the name are plain text and do not
    // match it.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

TEST_F(InfoWindowTest, ClosingStopsTheWalkOfACopiedFolderSize)
{
    open({ path("folder") });
    QAction *copySize
        = tagged(window->toolbar()->copyAttributeMenu(), rawValue(Attribute::sizeInfo));
    // With no known size to take, the copy walks the folder itself.
    knownSizes().remove(path("folder"));
    // This first copy is left to finish. It shows that a walked size does reach the clipboard and
    // sets the count of 1 that must not grow later.
    copySize->trigger();
    drain();
    ASSERT_EQ(services->clipboard.size(), 1u);

    // The walk just finished may have left a known size. With it the second copy could be done at
    // once, and there would be no walk to stop.
    knownSizes().remove(path("folder"));
    const std::stop_token walks = window->toolbar()->walkStopToken();
    copySize->trigger();
    // Closed straight after the trigger, before any drain could deliver the walk's result. The
    // drain that follows gives a late copy its chance to appear.
    window->close();
    drain();
    EXPECT_TRUE(walks.stop_requested());
    EXPECT_EQ(services->clipboard.size(), 1u) << "a stopped walk copies nothing";
}

TEST_F(InfoWindowTest, AppliesTrashReportsToItsItems)
{
    open({ path("a.txt"), path("b.txt") });
    display(path("b.txt"));
    // The displayed item is the one trashed. Index 1 no longer exists in a list of one, so the
    // display has to fall back to 0.
    window->core().fire(ItemsTrashed({ path("b.txt") }));
    drain();
    EXPECT_EQ(state().paths, QList<Path> { path("a.txt") });
    EXPECT_EQ(state().displayed, 0);
    EXPECT_EQ(window->basic()->nameField()->text(), QStringLiteral("a.txt"));
}

TEST_F(InfoWindowTest, AnItemMovedFromItsToolbarStaysShownAtItsNewPlace)
{
    const Path moved = path("folder/a.txt");
    // Stands in for the move itself: when the command arrives, the store that fired it is told
    // that the selected item is now in the folder. No file is moved.
    recorder->onExecute
        = [moved](const GlobalCommand &command, const GlobalCommandContext &context) {
              if (command.kind() == Case::move && context.selection)
                  context.firingStore.fire(ItemsMoved({ { context.selection->first(), moved } }));
          };
    open({ path("a.txt"), path("b.txt") });
    action("moveAction")->trigger();
    drain();
    EXPECT_EQ(state().paths, (QList<Path> { moved, path("b.txt") }));
    // The moved item is also still the selected one, so the toolbar's next command would act on it
    // at its new place.
    EXPECT_EQ(state().selectedItems(), QList<Path> { moved });
}

TEST_F(InfoWindowTest, ToolbarActionsFireGlobalCommandsOnTheDisplayedItem)
{
    const struct {
        const char *action;
        Case expected;
    } cases[] = {
        { "revealAction", Case::reveal },
        { "openAction", Case::open },
        { "finderInfoAction", Case::finderInfo },
        { "copyAction", Case::copy },
        { "moveAction", Case::move },
        { "trashAction", Case::trash },
    };
    open({ path("a.txt"), path("b.txt") });
    // The second item is displayed, so a command that wrongly took the first item of the window
    // would show up as a.txt.
    display(path("b.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        action(c.action)->trigger();
        drain();
        // Called once for each action, so it also proves that each trigger fired exactly one
        // command.
        const test::ExecutedCommand fired = lastCommand();
        EXPECT_EQ(fired.command.kind(), c.expected);
        EXPECT_FALSE(fired.command.items()) << "acts on the selection";
        EXPECT_EQ(fired.context.selection, QList<Path> { path("b.txt") });
        EXPECT_FALSE(fired.command.application());
    }
}

TEST_F(InfoWindowTest, ListMenuOpensTheItemItsContentsOrEveryItem)
{
    open({ path("folder"), path("a.txt") });
    // The tags are 0 for the item itself, 1 for its contents and 2 for all items of the window.
    QMenu *menu = window->toolbar()->listViewMenu();

    tagged(menu, 0)->trigger();
    drain();
    test::ExecutedCommand fired = lastCommand();
    EXPECT_EQ(fired.command.kind(), Case::list);
    // No explicit items: the command takes the selection from its context, unlike the two entries
    // below, which name their items.
    EXPECT_FALSE(fired.command.items());
    EXPECT_EQ(fired.context.selection, QList<Path> { path("folder") });

    tagged(menu, 1)->trigger();
    drain();
    EXPECT_EQ(lastCommand().command.items(), QList<Path> { path("folder/inside.txt") });

    tagged(menu, 2)->trigger();
    drain();
    EXPECT_EQ(lastCommand().command.items(), (QList<Path> { path("folder"), path("a.txt") }));

    // A file has no contents: the item itself.
    display(path("a.txt"));
    tagged(menu, 1)->trigger();
    drain();
    EXPECT_FALSE(lastCommand().command.items());
}

TEST_F(InfoWindowTest, ListMenuOfAFolderThatCannotBeListedOpensTheFolder)
{
    const Path locked = createFolder("locked");
    // With a file inside, a listing that worked would give the command items, so finding none
    // below shows that the listing failed and the folder itself was taken.
    createFile("locked/hidden.txt");
    open({ locked });
    // Done after the window has opened, so only the listing meets the missing permission and not
    // the first reading. Root would pass over the mode, hence the change of user below.
    ASSERT_EQ(::chmod(locked.native().constData(), 0), 0);
    // The folder is listed off the GUI thread, so the listing ends before the user is root again.
    test::asUnprivilegedUser([&] {
        tagged(window->toolbar()->listViewMenu(), 1)->trigger();
        drain();
    });
    ::chmod(locked.native().constData(), 0755);
    drain();
    const test::ExecutedCommand fired = lastCommand();
    EXPECT_EQ(fired.command.kind(), Case::list);
    EXPECT_FALSE(fired.command.items());
    EXPECT_EQ(fired.context.selection, QList<Path> { locked });
}

TEST_F(InfoWindowTest, ListMenuOffersContentsForPlainFoldersAndAllItemsForSeveral)
{
    createFolder("Tool.app");
    createSymlink("link", "folder");
    // All four are given to one window, so the entry for all items stays enabled throughout while
    // the one for contents changes with the displayed item.
    open({ path("folder"), path("a.txt"), path("Tool.app"), path("link") });
    EXPECT_EQ(listEnabling(), (std::vector { true, true }));
    // A file, a folder with a bundle's name and a symbolic link to a folder: none of them counts
    // as a plain folder, so contents are not offered.
    for (const char *item : { "a.txt", "Tool.app", "link" }) {
        SCOPED_TRACE(item);
        display(path(item));
        EXPECT_EQ(listEnabling(), (std::vector { false, true }));
    }
}

TEST_F(InfoWindowTest, ListMenuOfAWindowWithOneItemOffersNoAllItems)
{
    open({ path("folder") });
    EXPECT_EQ(listEnabling(), (std::vector { true, false }));
}

TEST_F(InfoWindowTest, CopyAttributeMenuFollowsTheKindOfTheDisplayedItem)
{
    // The order matters, as the expected values below are matched to these by position.
    const auto kindDependent = { Attribute::shortVersion, Attribute::longVersion,
        Attribute::forkSizes, Attribute::backupDate, Attribute::fileType, Attribute::creator };
    open({ path("folder"), path("a.txt") });
    EXPECT_EQ(copyEnabling(kindDependent), std::vector<bool>(6, false));

    // No resource fork and no backup date: fork sizes and the codes only.
    display(path("a.txt"));
    // In the order of the list above: no versions, fork sizes on, no backup date, then file type
    // and creator on.
    EXPECT_EQ(copyEnabling(kindDependent), (std::vector { false, false, true, false, true, true }));

    // The entries that hold for every item stay on throughout.
    EXPECT_EQ(copyEnabling({ Attribute::kindDescription, Attribute::sizeInfo, Attribute::path,
                  Attribute::hfsParent }),
        std::vector<bool>(4, true));
}

TEST_F(InfoWindowTest, CopyAttributeMenuOffersNoFileTextsForPipesAndDevices)
{
    // Opening a FIFO for reading normally blocks until there is a writer, so a reading that looked
    // into the contents could hang on this item.
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0644), 0);
    open({ path("fifo"), Path(QByteArray("/dev/null")) });
    for (const Path &item : { path("fifo"), Path(QByteArray("/dev/null")) }) {
        SCOPED_TRACE(item.toString().toStdString());
        display(item);
        EXPECT_EQ(
            copyEnabling({ Attribute::shortVersion, Attribute::longVersion, Attribute::forkSizes,
                Attribute::backupDate, Attribute::fileType, Attribute::creator }),
            std::vector<bool>(6, false));
    }
}

TEST_F(InfoWindowTest, CopyAttributeMenuOffersVersionsOfAFileWithAVersionResource)
{
    // The resource fork is kept in an extended attribute, so the test needs a file system that
    // accepts those.
    TARNWELL_REQUIRE_USER_XATTRS();
    const Path item = createFile(
        "versioned", "data", {}, { { "user.com.apple.ResourceFork", test::versionFork() } });
    open({ item });
    EXPECT_EQ(copyEnabling({ Attribute::shortVersion, Attribute::longVersion }),
        (std::vector { true, true }));

    tagged(window->toolbar()->copyAttributeMenu(), rawValue(Attribute::longVersion))->trigger();
    drain();
    EXPECT_EQ(services->clipboard, std::vector<QString> { QStringLiteral("1.2") });
}

TEST_F(InfoWindowTest, CopyAttributeMenuCopiesTheDisplayedItemsText)
{
    open({ path("a.txt"), path("b.txt") });
    display(path("b.txt"));
    tagged(window->toolbar()->copyAttributeMenu(), rawValue(Attribute::path))->trigger();
    drain();
    // The second item is displayed, so the copied path shows that the menu goes by the display and
    // not by the order of the items.
    EXPECT_EQ(services->clipboard, std::vector { path("b.txt").description() });
}

TEST_F(InfoWindowTest, RenameTakesEveryItemAndTheWindowAsTheSheetsParent)
{
    open({ path("a.txt"), path("b.txt") });
    action("renameAction")->trigger();
    drain();
    const test::ExecutedCommand fired = lastCommand();
    EXPECT_EQ(fired.command.kind(), Case::rename);
    // Only a.txt is displayed, yet both items are named in the command, where the other toolbar
    // actions leave the choice to the selection.
    EXPECT_EQ(fired.command.items(), (QList<Path> { path("a.txt"), path("b.txt") }));
    EXPECT_EQ(fired.command.parent(), window.data());
}

TEST_F(InfoWindowTest, TheDesktopsFileInfoOpensAShownWindowOfTheItems)
{
    LoggingCommandWindows().showFileInfo({ path("b.txt"), path("a.txt") });
    // The new window does not run on the fixture's executor, so its contents are waited for with
    // retries below. Draining the application store is enough to have it listed.
    appExecutor->drain();
    // Exactly one, because the fixture's own window has not been opened in this test.
    ASSERT_EQ(appStore.state().activeWindows.size(), 1);
    auto *shown = qobject_cast<InfoWindow *>(appStore.state().activeWindows.controllers().first());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    TW_TRY_COMPARE(shown->basic()->nameField()->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(shown->core().state().paths, (QList<Path> { path("b.txt"), path("a.txt") }));
    // Set before closing, as the plain pointer must not be used once the window may have been
    // deleted.
    const QPointer<InfoWindow> released = shown;
    shown->close();
    appExecutor->drain();
    EXPECT_TRUE(appStore.state().activeWindows.isEmpty());
    // The application state lets the controller go.
    TW_TRY_VERIFY(released.isNull());
}

// ---- Background work

TEST_F(InfoWindowTest, AFolderBeingMeasuredIsWalkedOnceAndItsWindowsCommandsDoNotWaitForIt)
{
    const auto held = test::HeldSizes::make();
    const Path folder = held->path(at("folder"));
    // A size already known could be shown without a walk, and there would be nothing to hold.
    knownSizes().remove(folder);
    openWhileWalking({ folder });
    // Waits until the walk has really begun, so that the events below meet it in progress.
    TW_TRY_COMPARE(held->running(folder), 1);
    // Many events, each redrawing the pane, more than the work pool has threads.
    for (int i = 0; i < QThread::idealThreadCount() + 4; ++i) {
        // The value alternates so that each event changes something. With 8 ideal threads this
        // makes 12 events: a walk started by each would fill a pool of that size.
        window->core().fire(info::FieldUpdated(EditableField::hiddenExtension, i % 2 == 0));
        pump();
    }
    // A second window showing the folder joins its walk.
    auto *other = new InfoWindow(executor);
    const QPointer<InfoWindow> second = other;
    other->core().fire(info::Initialized({ folder }));
    other->showWindow();
    TW_TRY_VERIFY((pump(), second->core().state().displayedOnDisk()));
    // Counts the walks ever begun, not those running, so a second one that had started and ended
    // would be noticed too.
    EXPECT_EQ(held->begun(folder), 1);

    // The window's commands run while the folder is measured.
    QComboBox *modified = window->basic()->modifiedField();
    modified->setCurrentIndex(5);
    // Changing the index in code does not emit activated, so the signal is sent by hand, as if the
    // user had picked the entry that opens a sheet.
    Q_EMIT modified->activated(5);
    TW_TRY_COMPARE((pump(), services->sheets.size()), size_t(1));
    // The size is still pending, which proves that the sheet came during the walk and not after
    // it.
    EXPECT_EQ(window->basic()->totalSizeField()->text(), QStringLiteral("Calculating..."));

    held->release(folder);
    TW_TRY_VERIFY((pump(), window->basic()->totalSizeField()->text() != "Calculating..."));
    // Both windows get their text from the one walk, as the count below confirms.
    EXPECT_EQ(second->basic()->totalSizeField()->text(), window->basic()->totalSizeField()->text());
    EXPECT_EQ(held->begun(folder), 1);
    delete second.data();
    // The known sizes are not part of the fixture, so an entry left behind could be found by a
    // later test.
    knownSizes().remove(folder);
}

// How the user says no to edits whose apply still waits for the work pool.
struct SayingNoRow {
    // Found by GoogleTest through the argument's type, so a failure prints the row's name and not
    // its raw bytes.
    friend void PrintTo(const SayingNoRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // Called while the apply is still queued. The window then holds two items with the first one
    // displayed.
    std::function<void(InfoWindow &)> sayNo;
};

class InfoWindowSayingNoTest : public InfoWindowTest,
                               public ::testing::WithParamInterface<SayingNoRow> { };

TEST_P(InfoWindowSayingNoTest, AnApplyStillWaitingIsNotMade)
{
    // Far older than a file made by this test, so the edited date and the date on disk cannot be
    // mistaken for each other.
    const Timestamp edited { std::chrono::seconds(1'000'000'000) };
    const Path a = path("a.txt");
    const Timestamp before = Files::dates(a)->modified;
    open({ a, path("b.txt") });
    window->core().fire(info::FieldUpdated(EditableField::modified, edited));
    drain();
    // With the button hidden there would be no pending edit to apply, and the unchanged date at
    // the end would mean nothing.
    ASSERT_FALSE(window->buttons()->applyButton()->isHidden());
    {
        // The click is handled and its work queued, then the user says no, and only the end of
        // this block frees the pool. An apply that had not been called off would run at that point
        // and change the date.
        BusyPool busy(workPool());
        window->buttons()->applyButton()->click();
        pump();
        GetParam().sayNo(*window);
        pump();
    }
    drain();
    EXPECT_EQ(Files::dates(a)->modified, before);
}

// The last argument makes each row's name part of its test's name, so the names must differ and
// keep to characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(, InfoWindowSayingNoTest,
    ::testing::Values(SayingNoRow { "CancelClosesTheWindow",
                          [](InfoWindow &w) { w.buttons()->cancelButton()->click(); } },
        SayingNoRow { "Revert", [](InfoWindow &w) { w.buttons()->revertButton()->click(); } },
        SayingNoRow { "AnotherItemShown",
            [](InfoWindow &w) {
                w.buttons()->filePicker()->setCurrentIndex(1);
                w.buttons()->changeSelectedPath(1);
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(InfoWindowTest, ASheetAskedForBeforeTheWindowClosedNeverOpens)
{
    open({ path("a.txt") });
    {
        // Whatever the sheet needs from the work pool stays queued until the window has closed.
        // The drain after the block then gives a sheet that still wanted to open its chance.
        BusyPool busy(workPool());
        QComboBox *modified = window->basic()->modifiedField();
        modified->setCurrentIndex(5);
        Q_EMIT modified->activated(5);
        pump();
        window->close();
        pump();
    }
    drain();
    EXPECT_TRUE(services->sheets.empty());
}

TEST_F(InfoWindowTest, ACopiedFolderSizeWaitsForItsWalkAndNeverOverwritesALaterCopy)
{
    // The first round shows that the copy is made after the walk, the second that it is dropped
    // when something else was copied in the meantime.
    for (const bool copiedMeanwhile : { false, true }) {
        SCOPED_TRACE(copiedMeanwhile ? "something else copied meanwhile" : "nothing copied");
        const auto held = test::HeldSizes::make();
        const Path folder = held->path(at("folder"));
        knownSizes().remove(folder);
        // The recorder serves both rounds, so the text copied in the first would spoil the checks
        // of the second.
        services->clipboard.clear();
        openWhileWalking({ folder });
        tagged(window->toolbar()->copyAttributeMenu(), rawValue(Attribute::sizeInfo))->trigger();
        QLabel *note = window->buttons()->pendingCopyLabel();
        // The note shows that a copy is waiting, and it has to appear before the walk is released.
        // Nothing may be on the clipboard yet.
        TW_TRY_VERIFY((pump(), !note->isHidden()));
        EXPECT_TRUE(test::withoutIsolates(note->text()).contains(QStringLiteral("“folder”")))
            << note->text().toStdString();
        EXPECT_TRUE(services->clipboard.empty());

        if (copiedMeanwhile)
            services->copiedElsewhere();
        held->release(folder);
        // The note goes in both rounds, whether the copy was made or given up.
        TW_TRY_VERIFY((pump(), note->isHidden()));
        drain();
        if (copiedMeanwhile) {
            EXPECT_TRUE(services->clipboard.empty());
        } else {
            // The expected text is built from the size the walk recorded, so it does not depend on
            // what the file system reports for the folder.
            FileSizeFormatter bytes;
            bytes.actualBytesOnly = true;
            EXPECT_EQ(
                services->clipboard, std::vector { bytes.string(*knownSizes().value(folder)) });
        }
        knownSizes().remove(folder);
        // Each round starts with a window that has not been opened. The last one made is left for
        // TearDown to delete.
        delete window.data();
        window = new InfoWindow(executor);
    }
}

TEST_F(InfoWindowTest, RedrawsAfterEventsAskTheFileSystemNothingOnTheGuiThread)
{
    const auto held = test::HeldSizes::make();
    const Path a = held->path(at("a.txt"));
    const Path b = held->path(at("b.txt"));
    open({ a, b });
    // Taken once the window is open, so calls made while opening do not count. The later
    // comparison covers GUI thread calls alone: readings on the pool remain free to ask the disk.
    const int before = held->guiThreadCalls();
    window->flags()->invisibleCheckbox()->click();
    drain();
    window->core().fire(info::InterfaceInvalidated());
    drain();
    window->buttons()->filePicker()->setCurrentIndex(1);
    window->buttons()->changeSelectedPath(1);
    drain();
    window->buttons()->revertButton()->click();
    drain();
    // Shows that the redraws did happen. Otherwise an unchanged count could just mean that nothing
    // was drawn.
    ASSERT_EQ(window->basic()->nameField()->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(held->guiThreadCalls(), before);
}

// An item shown that can no longer be read, and why.
struct UnreadableRow {
    friend void PrintTo(const UnreadableRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    // Relative to the test's folder. The file must exist when the window opens.
    QByteArray item;
    // Makes `item`, inside the folder `root`, unreadable while the window shows another.
    std::function<void(const QByteArray &root)> takeAway;
    // Whether the item is looked at as an unprivileged user, for rows where permissions and not a
    // missing file are the obstacle.
    bool asOtherUser;
    // The errno whose message the failed apply must give.
    int reason;
    const char *shown;
};

class InfoWindowUnreadableTest : public InfoWindowTest,
                                 public ::testing::WithParamInterface<UnreadableRow> { };

TEST_P(InfoWindowUnreadableTest, IsShownAsSuchAndApplyTellsTheRealReason)
{
    const UnreadableRow &row = GetParam();
    createFile("private/p.txt", "p");
    ASSERT_EQ(::chmod(at("private").constData(), 0700), 0);
    const Path item = path(row.item);
    // The readable file comes first, so its values are on show when the display changes and any
    // left standing would be noticed.
    open({ path("b.txt"), item });
    row.takeAway(root());
    const auto look = [&] {
        // From the readable item, with its dates, to the one that cannot be read.
        window->buttons()->filePicker()->setCurrentIndex(1);
        window->buttons()->changeSelectedPath(1);
        drain();
        // An edit is needed for there to be something to apply. The apply must then fail on the
        // item itself and say why.
        window->core().fire(info::FieldUpdated(EditableField::modified, Timestamp {}));
        drain();
        window->buttons()->applyButton()->click();
        drain();
    };
    // The drains are inside look, so the readings and the apply finish before the user is changed
    // back.
    if (row.asOtherUser)
        test::asUnprivilegedUser(look);
    else
        look();

    BasicInfoPane *basic = window->basic();
    // The name comes from the path, so it can be shown even though nothing could be read.
    EXPECT_EQ(basic->nameField()->text(), item.displayName());
    EXPECT_FALSE(basic->unreadableLabel()->isHidden());
    EXPECT_EQ(basic->unreadableLabel()->text(), QString::fromUtf8(row.shown));
    EXPECT_TRUE(basic->kindLabel()->text().isEmpty());
    EXPECT_TRUE(basic->locationField()->text().isEmpty());
    EXPECT_TRUE(basic->totalSizeField()->text().isEmpty());
    for (QComboBox *popup :
        { basic->createdField(), basic->modifiedField(), basic->accessedField() }) {
        EXPECT_FALSE(popup->isEnabled());
        // An empty text shows that the dates of b.txt, displayed just before, have been cleared
        // and not merely greyed out.
        EXPECT_TRUE(popup->itemText(0).isEmpty()) << popup->itemText(0).toStdString();
    }
    EXPECT_FALSE(window->flags()->invisibleCheckbox()->isEnabled());
    EXPECT_FALSE(window->finder()->lockedCheckbox()->isEnabled());
    EXPECT_EQ(window->permissions()->ownerPopup()->count(), 0);

    QMessageBox *alert = window->findChild<QMessageBox *>(QStringLiteral("applyFailureAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(
        test::withoutIsolates(alert->informativeText()), Error::fromErrno(row.reason).message);
    alert->accept();
}

// A renamed file still exists, but the window is not told of it, so it ends in ENOENT like a
// deleted one. The last row takes nothing away: the folder has mode 0700 from the start, and
// looking as another user is what gives EACCES.
INSTANTIATE_TEST_SUITE_P(, InfoWindowUnreadableTest,
    ::testing::Values(
        UnreadableRow { "Deleted", "a.txt",
            [](const QByteArray &root) { ::unlink(QByteArray(root + "/a.txt").constData()); },
            false, ENOENT, "This item has been moved, renamed or deleted." },
        UnreadableRow { "RenamedFromAShell", "a.txt",
            [](const QByteArray &root) {
                ::rename(QByteArray(root + "/a.txt").constData(),
                    QByteArray(root + "/renamed.txt").constData());
            },
            false, ENOENT, "This item has been moved, renamed or deleted." },
        UnreadableRow { "InAFolderOnlyItsOwnerMaySearch", "private/p.txt",
            [](const QByteArray &) {}, true, EACCES,
            "This item cannot be read: Permission denied" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnwell
