/*
 * Checks how held keys and settings choose a drop action, and which command an action then sends.
 * Routing looks first for a setting named after the exact combination, then for a saved binding in
 * "dropkeys", then for a built-in key, then at "dropAction", and ends at info. Each routing row
 * also expects a log line, which proves the step that decided and not just the result. The later
 * tests check the action values themselves and run them against a store whose executor is drained
 * by hand, with a recorder collecting the commands.
 */
#include "app/shell/droprouting.h"

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>

#include "app/shell/startupaction.h"
#include "core/platform/logger.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "support/logcapture.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using Settings = std::vector<std::pair<const char *, QVariant>>;

// One routing case: the keys held, the settings on disk and the outcome. Absent characters mean
// that no letter is held, and modifiers is the raw bit mask, so 5 is command and shift.
struct RouteRow {
    const char *name;
    std::optional<QString> characters;
    int modifiers;
    Settings settings; // written with QSettings itself, so any key can be planted
    DropAction::Value expected;
    const char *logged; // a debug line the routing writes on the way
    friend void PrintTo(const RouteRow &row, std::ostream *os) { *os << row.name; }
};

class DropRoutingTest : public test::TempDir, public ::testing::WithParamInterface<RouteRow> { };

TEST_P(DropRoutingTest, ChoosesTheAction)
{
    const RouteRow row = GetParam();
    const QString ini = QFile::decodeName(at("settings.ini"));
    {
        // The inner block ends this writer before UserDefaults opens the file. QSettings writes
        // out its pending changes when it is destroyed.
        QSettings raw(ini, QSettings::IniFormat);
        for (const auto &[key, value] : row.settings)
            raw.setValue(QLatin1String(key), value);
    }
    // Has to exist before routeDrop runs, or the lines it logs would be missed.
    test::LogCapture capture;
    const Logger log(QStringLiteral("AppDelegate"));
    const DropAction action = routeDrop(
        row.characters, ModifierKeys::fromRawValue(row.modifiers), UserDefaults(ini), log);
    EXPECT_EQ(action.rawValue(), DropAction(row.expected).rawValue());
    // Several steps can end in the same action, such as info by its letter or by fallback, so the
    // log line is what tells them apart. Rows may give just a part of the line, and it has to turn
    // up exactly once.
    EXPECT_EQ(capture.matching(row.logged).size(), 1u) << row.logged;
}

// "dropkeys" as the preferences window writes it: data, not text.
QVariant saved(const char *json) { return QVariant(QByteArray(json)); }

// A list of strings cannot be read as one text value. As a combination setting it must count as
// absent, so a held l still reaches the built-in list action.
const QVariant kNotText = QStringList { QStringLiteral("copy"), QStringLiteral("move") };

// A combination key is the mask in braces and then the letters, so m with 5 looks up "{5}m". If
// that setting exists but names no action, saved and built-in keys are skipped and "dropAction"
// decides. Held slashes and backslashes are not looked up at all, because QSettings uses the slash
// to separate groups. Saved modifiers must match exactly: command with m misses a binding of 5. A
// saved pair also retires its action's built-in letter, so with copy on M and 5 a plain c matches
// nothing, while plain m still means move.
INSTANTIATE_TEST_SUITE_P(HeldKeysAndSettings, DropRoutingTest,
    ::testing::Values(RouteRow { "noKeysNoSettings", std::nullopt, 0, {}, DropAction::info,
                          "no alternate drop launch detected. using default action: info" },
        RouteRow { "iAlone", QStringLiteral("i"), 0, {}, DropAction::info,
            "found default drop key setting: info" },
        RouteRow { "iWithShiftFallsToDropAction", QStringLiteral("i"), ModifierKeys::shift,
            { { "dropAction", QStringLiteral("list") } }, DropAction::list,
            "no alternate action associated with keyboard state: characters=[i] "
            "modifiers=[shift]" },
        RouteRow { "commandAloneAsks", std::nullopt, ModifierKeys::command, {}, DropAction::ask,
            "found default drop key setting: ask" },
        RouteRow { "twoLettersMatchNoBuiltIn", QStringLiteral("il"), 0,
            { { "dropAction", QStringLiteral("rename") } }, DropAction::rename,
            "using default action: rename" },
        RouteRow { "combinationSettingWins", QStringLiteral("l"), 0,
            { { "{0}l", QStringLiteral("copy") } }, DropAction::copy,
            "drop action modifier keys: characters=[l] modifiers=[]" },
        RouteRow { "combinationWithModifierBits", QStringLiteral("m"), 5,
            { { "{5}m", QStringLiteral("rename") } }, DropAction::rename,
            "drop action modifier keys: characters=[m] modifiers=[command, shift]" },
        RouteRow { "combinationNamingNoActionSkipsBuiltIns", QStringLiteral("l"), 0,
            { { "{0}l", QStringLiteral("bogus") }, { "dropAction", QStringLiteral("move") } },
            DropAction::move, "using default action: move" },
        RouteRow { "combinationThatIsNotTextIsAbsent", QStringLiteral("l"), 0,
            { { "{0}l", kNotText } }, DropAction::list, "found default drop key setting: list" },
        RouteRow { "dropActionGroup", std::nullopt, 0,
            { { "dropAction", QStringLiteral("group") } }, DropAction::group,
            "using default action: group" },
        RouteRow { "dropActionNamingNothing", std::nullopt, 0,
            { { "dropAction", QStringLiteral("nonsense") } }, DropAction::info,
            "using default action: info" },
        RouteRow { "heldSlashIsNoSettingsKey", QStringLiteral("/i"), 0,
            { { "{0}/i", QStringLiteral("copy") } }, DropAction::info,
            "no alternate action associated with keyboard state: characters=[/i]" },
        RouteRow { "savedBindingChooses", QStringLiteral("x"), 0,
            { { "dropkeys", saved(R"(["rename",{"characters":"X","modifiers":0}])") } },
            DropAction::rename, "found saved drop key binding: rename" },
        RouteRow { "savedBindingBeforeBuiltIn", QStringLiteral("l"), 0,
            { { "dropkeys",
                saved(R"(["copy",{"characters":"Q"},"info",{"characters":"L","modifiers":0}])") } },
            DropAction::info, "found saved drop key binding: info" },
        RouteRow { "savedBindingWithModifiers", QStringLiteral("m"), 5,
            { { "dropkeys", saved(R"(["move",{"characters":"M","modifiers":5}])") } },
            DropAction::move, "found saved drop key binding: move" },
        RouteRow { "savedModifiersAlone", std::nullopt, ModifierKeys::option,
            { { "dropkeys", saved(R"(["copy",{"modifiers":2}])") } }, DropAction::copy,
            "found saved drop key binding: copy" },
        RouteRow { "savedBindingWithoutModifiersWantsNoneHeld", QStringLiteral("x"),
            ModifierKeys::shift,
            { { "dropkeys", saved(R"(["rename",{"characters":"X"}])") },
                { "dropAction", QStringLiteral("list") } },
            DropAction::list, "no alternate action associated with keyboard state" },
        RouteRow { "savedModifiersMatchExactly", QStringLiteral("m"), ModifierKeys::command,
            { { "dropkeys", saved(R"(["move",{"characters":"M","modifiers":5}])") } },
            DropAction::info, "using default action: info" },
        RouteRow { "savedAsText", QStringLiteral("x"), 0,
            { { "dropkeys", QStringLiteral(R"(["list",{"characters":"X","modifiers":0}])") } },
            DropAction::list, "found saved drop key binding: list" },
        RouteRow { "noSavedMatchLeavesBuiltIn", QStringLiteral("i"), 0,
            { { "dropkeys", saved(R"(["rename",{"characters":"X","modifiers":0}])") } },
            DropAction::info, "found default drop key setting: info" },
        RouteRow { "savedBindingRetiresTheBuiltInLetter", QStringLiteral("c"), 0,
            { { "dropkeys", saved(R"(["copy",{"characters":"M","modifiers":5}])") },
                { "dropAction", QStringLiteral("list") } },
            DropAction::list,
            "no alternate action associated with keyboard state: characters=[c]" },
        RouteRow { "actionsWithoutAPairKeepTheirLetters", QStringLiteral("m"), 0,
            { { "dropkeys", saved(R"(["copy",{"characters":"M","modifiers":5}])") } },
            DropAction::move, "found default drop key setting: move" },
        RouteRow { "combinationSettingBeforeSaved", QStringLiteral("x"), 0,
            { { "{0}x", QStringLiteral("list") },
                { "dropkeys", saved(R"(["rename",{"characters":"X","modifiers":0}])") } },
            DropAction::list, "drop action modifier keys: characters=[x]" },
        RouteRow { "unreadableSavedBindingsAreSkipped", QStringLiteral("i"), 0,
            { { "dropkeys", saved(R"(["rename"])") } }, DropAction::info,
            "unreadable drop key bindings. error=the array has an odd number of elements" },
        RouteRow { "heldBackslashIsNoSettingsKey", QStringLiteral("\\i"), 0,
            { { "{0}/i", QStringLiteral("copy") } }, DropAction::info,
            "no alternate action associated with keyboard state: characters=[\\i]" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DropActionTest, TagsNamesAndBuiltInKeys)
{
    EXPECT_EQ(DropAction::fromTag(0), DropAction(DropAction::info));
    EXPECT_EQ(DropAction::fromTag(8), DropAction(DropAction::ask));
    // Nine actions use the tags 0 to 8, so 9 and -1 are the nearest values outside the range on
    // either side.
    EXPECT_FALSE(DropAction::fromTag(9).has_value());
    EXPECT_FALSE(DropAction::fromTag(-1).has_value());
    for (DropAction action : DropAction::allCases()) {
        EXPECT_EQ(DropAction::fromRawValue(action.rawValue()), action);
        EXPECT_EQ(DropAction::fromTag(action.tag()), action);
        // Looks up each built-in letter with an empty modifier set and expects its own action
        // back. ask has no letter, so its lookup finds nothing and value_or supplies ask. For the
        // other eight a failed lookup would also become ask, which does not equal the action and
        // fails the test.
        EXPECT_EQ(DropAction::defaultAction(
                      DropKeys(action.defaultKey().characters, ModifierKeys::fromRawValue(0)))
                      .value_or(DropAction::ask),
            action)
            << action.rawValue().toStdString();
    }
    // Raw names are case-sensitive, unlike the held letters in routing.
    EXPECT_FALSE(DropAction::fromRawValue(QStringLiteral("Info")).has_value());
    // The built-in key itself has absent modifiers, yet the lookup below refuses absent ones and
    // wants an empty set. A caller therefore has to pass a set even when no modifier is held.
    EXPECT_EQ(
        DropAction(DropAction::copy).defaultKey(), DropKeys(QStringLiteral("C"), std::nullopt));
    EXPECT_FALSE(DropAction::defaultAction(DropKeys(QStringLiteral("i"), std::nullopt)))
        << "absent modifiers are not an empty set";
    // Command alone means ask, but command with shift does not: the modifiers have to match as a
    // whole.
    EXPECT_FALSE(DropAction::defaultAction(
        DropKeys(std::nullopt, ModifierKeys::command | ModifierKeys::shift)));
}

// Pairs an action with the command it should send. Without one, the action must send nothing and
// log a warning.
struct ExecuteRow {
    DropAction::Value action;
    std::optional<GlobalCommand> expected; // none: only the warning line
};

TEST(DropActionTest, EachActionFiresItsCommandOnTheApplicationStore)
{
    const QList<Path> paths { Path("/tmp/a"), Path("/tmp/b") };
    const ExecuteRow rows[] = {
        { DropAction::info, GlobalCommand::fileInfo(paths) },
        { DropAction::list, GlobalCommand::list(paths) },
        { DropAction::rename, GlobalCommand::rename(paths) }, // no parent: a window of its own
        { DropAction::move, GlobalCommand::move(paths) },
        { DropAction::copy, GlobalCommand::copy(paths) },
        { DropAction::group, std::nullopt },
        { DropAction::alias, std::nullopt },
        { DropAction::similar, std::nullopt },
        { DropAction::ask, std::nullopt },
    };
    for (const ExecuteRow &row : rows) {
        const DropAction action(row.action);
        SCOPED_TRACE(action.rawValue().toStdString());
        // The recorder, log capture, executor and store are made anew for each row, so the counts
        // below belong to one action alone. The recorder is set up before the action runs, so it
        // sees the command.
        test::ScopedRecordingCommands commands;
        test::LogCapture log;
        auto executor = std::make_shared<ManualExecutor>();
        ApplicationStore store(GlobalState(), executor);
        action.execute(paths, &store);
        // The executor runs queued work only when told to, so the commands and warnings are
        // complete after this call and can be checked without waiting.
        executor->drain();
        const auto warnings
            = log.matching("unsupported drop action: " + action.rawValue().toStdString());
        if (row.expected) {
            // This has to be an assertion that stops the test, because the next line reads the
            // first element.
            ASSERT_EQ(commands->commands().size(), 1u);
            EXPECT_EQ(commands->commands()[0], *row.expected);
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_TRUE(commands->commands().empty());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].level, spdlog::level::warn);
        }
    }
}

TEST(StartupActionValueTest, NamesAndCommands)
{
    // "none" is a valid name that sends no command. It differs from an unknown name, which gives
    // no action at all.
    const struct {
        const char *name;
        std::optional<GlobalCommand> expected;
    } rows[] = {
        { "none", std::nullopt },
        { "newList", GlobalCommand::list() },
        { "find", GlobalCommand::showSearch() },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto action = StartupAction::fromRawValue(QLatin1String(row.name));
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(action->rawValue(), QLatin1String(row.name));
        test::ScopedRecordingCommands commands;
        auto executor = std::make_shared<ManualExecutor>();
        ApplicationStore store(GlobalState(), executor);
        action->execute(&store);
        executor->drain();
        // Comparing whole lists covers both cases at once: a missing command expects an empty
        // list, and an extra command fails either way.
        EXPECT_EQ(commands->commands(),
            row.expected ? std::vector { *row.expected } : std::vector<GlobalCommand> {});
    }
    // Names must match in case, and a null string gives no action instead of falling back to
    // "none".
    EXPECT_FALSE(StartupAction::fromRawValue(QStringLiteral("NewList")).has_value());
    EXPECT_FALSE(StartupAction::fromRawValue(QString()).has_value());
}

} // namespace
} // namespace tarnwell
