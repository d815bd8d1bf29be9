// The application-wide state: open window controllers kept alive and released later, the
// "Window Opened" usage event, and the names the event carries.

#include "core/store/globalstate.h"

#include <memory>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/store/sharedevents.h"
#include "core/util/typename.h"
#include "support/recordinganalytics.h"

namespace tarnwell {

namespace ui {
// None of these classes has Q_OBJECT, so their meta-object is QObject's and would name them all
// "QObject". The names expected below therefore have to come from the C++ type.
class ListWindow : public QObject { };
class FindWindow : public QObject { };
// Gives a type name with a namespace inside the template argument as well as in front.
template <class T> class Holder : public QObject { };
} // namespace ui

namespace {

// Sits in an unnamed namespace, which also shows up in type names and has to be dropped like a
// named one.
class AnonymousController : public QObject { };

using test::RecordedEvent;

RecordedEvent windowOpened(const char *controller)
{
    return { QStringLiteral("Window Opened"),
        { { QStringLiteral("controller"), QString::fromLatin1(controller) } } };
}

// deleteLater() only posts an event, and no event loop runs in these tests, so a test sends the
// posted deletions itself. The null receiver means those of every object.
void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class GlobalStateTest : public ::testing::Test {
protected:
    // Controllers have no owner but the state, as in the application.
    template <class T> QPointer<QObject> makeController() { return QPointer<QObject>(new T); }

    // Fires and reduces in one step. Tests that need something to happen between the two call
    // store->fire() and drain() themselves.
    void fire(ApplicationEvents event)
    {
        store->fire(std::move(event));
        executor->drain();
    }

    test::ScopedRecordingAnalytics recorder;
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    // Held by pointer so a test can end the store early with reset() and look at what it releases.
    std::unique_ptr<ApplicationStore> store
        = std::make_unique<ApplicationStore>(GlobalState(), executor);
};

TEST_F(GlobalStateTest, AnnouncedTwiceSendsTwoEventsAndKeepsOneEntry)
{
    QPointer<QObject> list = makeController<ui::ListWindow>();
    fire(ApplicationEvents::windowOpened(list));
    fire(ApplicationEvents::windowOpened(list));

    EXPECT_EQ(recorder->events(),
        (std::vector<RecordedEvent> { windowOpened("ListWindow"), windowOpened("ListWindow") }));
    // The second announcement is reported again but adds no second entry, and it isn't counted
    // either: a single close is enough below.
    EXPECT_EQ(store->state().activeWindows.controllers(), QList<QObject *> { list.data() });

    fire(ApplicationEvents::windowClosed(list));
    runDeferredDeletes();
    EXPECT_TRUE(list.isNull()) << "one close releases it";
}

TEST_F(GlobalStateTest, KeepsControllersUntilTheirWindowClosesThenDeletesThemLater)
{
    QPointer<QObject> list = makeController<ui::ListWindow>();
    QPointer<QObject> find = makeController<ui::FindWindow>();
    fire(ApplicationEvents::windowOpened(list));
    fire(ApplicationEvents::windowOpened(find));
    // Would delete the controllers now if opening a window had scheduled that, so the next check
    // shows they are being kept.
    runDeferredDeletes();
    ASSERT_FALSE(list.isNull());
    ASSERT_EQ(store->state().activeWindows.size(), 2);

    fire(ApplicationEvents::windowClosed(list));
    // The pointer is still set because the deletion is only posted; the code that fired the close
    // may still be using the controller.
    EXPECT_FALSE(list.isNull()) << "released with deleteLater, not deleted in the reducer";
    EXPECT_FALSE(store->state().activeWindows.contains(list));
    runDeferredDeletes();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(store->state().activeWindows.controllers(), QList<QObject *> { find.data() });

    store.reset();
    runDeferredDeletes();
    EXPECT_TRUE(find.isNull()) << "the store's end releases what it kept";
}

TEST_F(GlobalStateTest, ClosingAControllerThatNeverAnnouncedChangesNothing)
{
    QPointer<QObject> list = makeController<ui::ListWindow>();
    // Remains the test's own object. If closing it scheduled a deletion, runDeferredDeletes()
    // would delete it and the unique_ptr would do so again.
    auto stranger = std::make_unique<ui::FindWindow>();
    fire(ApplicationEvents::windowOpened(list));
    fire(ApplicationEvents::windowClosed(stranger.get()));
    // This event and the next don't concern windows and must leave the set as it is.
    fire(ApplicationEvents::itemsRenamed({ { Path(QByteArray("/a")), Path(QByteArray("/b")) } }));
    store->fire(ItemsMoved({}));
    executor->drain();
    runDeferredDeletes();
    EXPECT_EQ(store->state().activeWindows.controllers(), QList<QObject *> { list.data() });
    // One event for the one opening; closing a window reports nothing.
    EXPECT_EQ(recorder->events().size(), 1u);
}

TEST_F(GlobalStateTest, ControllerGoneBeforeItsAnnouncementIsReducedIsIgnored)
{
    auto *list = new ui::ListWindow;
    // Queued but not reduced, so the controller can disappear while its announcement waits.
    // Reducing it must not touch the dead object, keep an entry or report a window.
    store->fire(ApplicationEvents::windowOpened(list));
    delete list;
    executor->drain();
    EXPECT_TRUE(store->state().activeWindows.isEmpty());
    EXPECT_TRUE(recorder->events().empty());
}

TEST_F(GlobalStateTest, ControllerDeletedElsewhereDropsOutOfTheSet)
{
    QPointer<QObject> list = makeController<ui::ListWindow>();
    fire(ApplicationEvents::windowOpened(list));
    // Deleted directly, past the state. The set must drop it unasked, or the store's end below
    // would release it a second time.
    delete list.data();
    EXPECT_TRUE(store->state().activeWindows.isEmpty());
    // A close without a controller is accepted and does nothing.
    fire(ApplicationEvents::windowClosed(nullptr));
    store.reset();
    runDeferredDeletes();
}

TEST_F(GlobalStateTest, CopiesOfTheStateShareTheControllers)
{
    QPointer<QObject> list = makeController<ui::ListWindow>();
    fire(ApplicationEvents::windowOpened(list));
    // Holds the controllers together with the store's state. Closing takes the entry out of the
    // store's state but not out of the copy, so the deletion waits until the last holder is gone.
    auto copy = std::make_unique<GlobalState>(store->state());
    fire(ApplicationEvents::windowClosed(list));
    runDeferredDeletes();
    EXPECT_FALSE(list.isNull()) << "the copy still holds it";
    copy.reset();
    runDeferredDeletes();
    EXPECT_TRUE(list.isNull());
}

// The kind is what a controller states, not its class.
TEST_F(GlobalStateTest, TellsWhetherAWindowOfAKindIsOpen)
{
    QPointer<QObject> unstated = makeController<ui::ListWindow>();
    QPointer<QObject> list = makeController<AnonymousController>();
    QPointer<QObject> other = makeController<AnonymousController>();
    setWindowKind(list, WindowKind::list);
    setWindowKind(other, WindowKind::other);
    EXPECT_EQ(windowKind(unstated), WindowKind::other);
    const auto open = [&] { return store->state().activeWindows.containsKind(WindowKind::list); };

    fire(ApplicationEvents::windowOpened(unstated));
    fire(ApplicationEvents::windowOpened(other));
    EXPECT_FALSE(open());
    fire(ApplicationEvents::windowOpened(list));
    EXPECT_TRUE(open());
    EXPECT_TRUE(store->state().activeWindows.containsKind(WindowKind::other));

    fire(ApplicationEvents::windowClosed(list));
    EXPECT_FALSE(open());
    QPointer<QObject> another = makeController<AnonymousController>();
    setWindowKind(another, WindowKind::list);
    fire(ApplicationEvents::windowOpened(another));
    EXPECT_TRUE(open());
    delete another.data(); // gone without closing
    EXPECT_FALSE(open());
    store.reset();
    runDeferredDeletes();
}

struct TypeNameCase {
    // GoogleTest finds this through the argument's type and prints the label for a row rather than
    // its raw bytes.
    friend void PrintTo(const TypeNameCase &row, std::ostream *os) { *os << row.label; }
    const char *label;
    const std::type_info *type;
    const char *expected;
};

class UnqualifiedTypeNameTest : public ::testing::TestWithParam<TypeNameCase> { };

TEST_P(UnqualifiedTypeNameTest, DropsTheNamespaces)
{
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(unqualifiedTypeName(*GetParam().type).toStdString(), GetParam().expected);
}

// The template row shows that only the outer namespaces go: Holder loses its own, while its
// argument stays tarnwell::ui::FindWindow. Labels become part of the test names, so they hold
// letters only.
INSTANTIATE_TEST_SUITE_P(Names, UnqualifiedTypeNameTest,
    ::testing::Values(TypeNameCase { "namespaced", &typeid(ui::ListWindow), "ListWindow" },
        TypeNameCase { "anonymousNamespace", &typeid(AnonymousController), "AnonymousController" },
        TypeNameCase {
            "template", &typeid(ui::Holder<ui::FindWindow>), "Holder<tarnwell::ui::FindWindow>" },
        TypeNameCase { "global", &typeid(QObject), "QObject" }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(GlobalStateTest, UsageEventNamesTheDynamicClass)
{
    // The pointer's static type is QObject, so the expected name can only come from the object's
    // dynamic type.
    QPointer<QObject> controller = makeController<AnonymousController>();
    fire(ApplicationEvents::windowOpened(controller));
    EXPECT_EQ(
        recorder->events(), std::vector<RecordedEvent> { windowOpened("AnonymousController") });
}

} // namespace
} // namespace tarnwell
