// Global commands fired on stores: what reaches the installed executor (the firing state's
// selection, its description, the way back to the firing store) and the logging default.

#include "core/store/globalcommands.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/store/applicationstore.h"
#include "core/store/globalcommandexecutor.h"
#include "core/store/sharedevents.h"
#include "support/logcapture.h"
#include "support/recordingcommands.h"

namespace tarnwell {
namespace {

Path path(const char *text) { return Path(QByteArray(text)); }

// Offers a selection through the selectedItems() override, so a command fired without items can
// take them from the state. description() overrides nothing, yet its text is what a recorded
// command carries as stateDescription.
struct SelectingState : SelectableFileState {
    QList<Path> selection;
    PathMap moved;

    QList<Path> selectedItems() const override { return selection; }
    QString description() const { return QStringLiteral("selecting %1").arg(selection.size()); }
    // Keeps what ItemsMoved reports and passes over other events, so a test can tell from the
    // state alone that an outcome came back.
    void react(const Event &event)
    {
        if (const auto *m = event.as<ItemsMoved>())
            moved.insert(m->items);
    }
};

class GlobalCommandsTest : public ::testing::Test {
protected:
    test::ScopedRecordingCommands recorder;
    // Runs nothing until drain() is called, so each test decides when fired commands are carried
    // out.
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
};

TEST_F(GlobalCommandsTest, ItemsComeFromTheCommandElseTheSelectionElseNone)
{
    // Both optionals tell "absent" from "present but empty": nullopt lets the next source be
    // tried, while an empty list counts as an answer and ends the search.
    struct Case {
        const char *label;
        GlobalCommand::Items items;
        std::optional<QList<Path>> selection;
        std::optional<QList<Path>> expected;
    };
    const QList<Path> given { path("/given") };
    const QList<Path> selected { path("/selected/a"), path("/selected/b") };
    const Case cases[] = {
        { "command items win", given, selected, given },
        { "command items without selection", given, std::nullopt, given },
        { "selection when the command has none", std::nullopt, selected, selected },
        { "an empty selection stays empty", std::nullopt, QList<Path> {}, QList<Path> {} },
        { "an empty command list stays empty", QList<Path> {}, selected, QList<Path> {} },
        { "nothing without a selection", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        // Built by hand, so the choice of items is tested without a store, an executor or a
        // recorder.
        GlobalCommandContext context;
        context.selection = c.selection;
        EXPECT_EQ(context.itemsOf(GlobalCommand::trash(c.items)), c.expected) << c.label;
    }
}

TEST_F(GlobalCommandsTest, SelectableStateHandsOverItsSelection)
{
    SelectingState initial;
    initial.selection = { path("/a"), path("/b") };
    Store<SelectingState> store(initial, executor);
    store.fire(GlobalCommands<SelectingState>::fileInfo());
    // The command names /c while the state has /a and /b selected, so the items checked for it
    // below can't have come from the selection.
    store.fire(
        GlobalCommands<SelectingState>::open(QList<Path> { path("/c") }, QStringLiteral("Editor")));
    executor->drain();

    ASSERT_EQ(recorder->executed().size(), 2u);
    const test::ExecutedCommand info = recorder->executed()[0];
    // Equal to a command built without items: the selection travels in the context beside the
    // command and is not written into it.
    EXPECT_EQ(info.command, GlobalCommand::fileInfo());
    EXPECT_EQ(info.context.selection, initial.selection);
    EXPECT_EQ(info.context.itemsOf(info.command), initial.selection);
    EXPECT_EQ(info.context.stateDescription, QStringLiteral("selecting 2"));
    // Sinks compare by store, so this holds although sink() is called anew here.
    EXPECT_TRUE(info.context.firingStore == store.sink());

    const test::ExecutedCommand open = recorder->executed()[1];
    EXPECT_EQ(
        open.command, GlobalCommand::open(QList<Path> { path("/c") }, QStringLiteral("Editor")));
    EXPECT_EQ(open.context.itemsOf(open.command), QList<Path> { path("/c") });
}

TEST_F(GlobalCommandsTest, ApplicationStateOffersNoSelection)
{
    ApplicationStore store(GlobalState(), executor);
    store.fire(GlobalCommands<GlobalState>::list());
    executor->drain();
    ASSERT_EQ(recorder->executed().size(), 1u);
    const test::ExecutedCommand list = recorder->executed()[0];
    // nullopt, not an empty list: this state has no selection at all, and itemsOf() then has
    // nothing to fall back on.
    EXPECT_EQ(list.context.selection, std::nullopt);
    EXPECT_EQ(list.context.itemsOf(list.command), std::nullopt);
    EXPECT_EQ(list.context.stateDescription, QStringLiteral("tarnwell::GlobalState"));
}

TEST_F(GlobalCommandsTest, OutcomesReachTheFiringStoreFromAnyThread)
{
    // Stands in for a real executor that does its work elsewhere and reports back. Since move() is
    // fired without items, itemsOf() yields the selection, { /a }; without one, the dereference
    // would have no value to read.
    recorder->onExecute = [](const GlobalCommand &command, const GlobalCommandContext &context) {
        const QList<Path> items = *context.itemsOf(command);
        // Joined before the hook returns, so ItemsMoved is already queued while drain() is still
        // at work and the single drain() below also reduces it. The thread takes copies of the
        // sink and the items, not references into the context.
        std::thread([sink = context.firingStore, items] {
            sink.fire(ItemsMoved({ { items.front(), path("/to/a") } }));
        }).join();
    };
    SelectingState initial;
    initial.selection = { path("/a") };
    Store<SelectingState> store(initial, executor);
    store.fire(GlobalCommands<SelectingState>::move());
    executor->drain();
    EXPECT_EQ(store.state().moved, (PathMap { { path("/a"), path("/to/a") } }));
}

TEST_F(GlobalCommandsTest, WithoutAnExecutorCommandsAreLoggedOnly)
{
    // Takes the recorder out of the path. The command must then end up in the log, and executed()
    // must stay empty.
    GlobalCommandExecutor::install(nullptr);
    test::LogCapture log;
    ApplicationStore store(GlobalState(), executor);
    store.fire(GlobalCommands<GlobalState>::fileInfo(QList<Path> { path("/etc/hosts") }));
    executor->drain();
    EXPECT_TRUE(recorder->executed().empty());
    const auto lines = log.matching("global command not carried out");
    // Stops the test here if there is no line, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find("fileInfo items=[/etc/hosts]"), std::string::npos)
        << lines[0].message;
}

} // namespace
} // namespace tarnwell
