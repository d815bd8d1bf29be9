// The rename dialog's reducer and the rule it yields: sequences of events as a table, each
// ending in whether there is a rule and, when there is, what it makes of a few names.
#include "app/rename/renamedialogstate.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/store/applicationevents.h"

namespace tarnwell {
namespace {

using Events = std::vector<std::function<EventPtr()>>;

// Wraps one event's type and constructor arguments in a factory, so a table row can list events of
// different types as plain values. The event itself is not built here but when run() calls the
// factory.
template <class E, class... Args> std::function<EventPtr()> ev(Args... args)
{
    // Captures by copy, because the factory outlives the arguments of ev(): a reference would
    // dangle by the time run() calls it. Each call makes a new event.
    return [=] { return EventPtr(std::make_shared<const E>(args...)); };
}

// One row of the table. The label is also the test's name, so it must be unique and made of
// letters, digits and underscores. PrintTo is found through the argument's type and makes
// GoogleTest print that label instead of the row's raw bytes.
struct RuleCase {
    friend void PrintTo(const RuleCase &row, std::ostream *os) { *os << row.label; }
    const char *label;
    Events events;
    // Name and the new name; empty expectations mean no rule.
    std::vector<std::pair<const char *, const char *>> names;
};

// Folds the events, in the order given, over a default state that has no items. The order counts:
// the same replacement is lost when a switch to deleteText follows it. The shared pointer made in
// each round lasts until react() has returned.
RenameDialogState run(const Events &events)
{
    RenameDialogState state;
    for (const auto &make : events)
        state.react(*make());
    return state;
}

class RenameDialogRuleTest : public ::testing::TestWithParam<RuleCase> { };

// Runs a row's events, asks the resulting state for its rule, then either expects none or applies
// it to each name. A rule comes as a pointer, and null means that the state does not add up to
// one.
TEST_P(RenameDialogRuleTest, EventsGiveTheRule)
{
    const RuleCase &c = GetParam();
    const RenameDialogState state = run(c.events);
    const auto rule = state.strategy();
    // This is an implication, not an equality of the two answers: where there is a rule, the state
    // must also call itself valid. With a null rule both sides are false whatever isValid() says,
    // so a valid state without a rule would pass here.
    EXPECT_EQ(state.isValid() && rule != nullptr, rule != nullptr);
    if (c.names.empty()) {
        EXPECT_EQ(rule, nullptr);
        return;
    }
    // An ASSERT, since the loop dereferences the rule and a null one has to end the test first.
    ASSERT_NE(rule, nullptr);
    for (const auto &[name, expected] : c.names) {
        const Result<QString> got = rule->apply(QString::fromUtf8(name));
        // The streamed text is evaluated only when the assertion fails, so error() is not asked of
        // a result that succeeded.
        ASSERT_TRUE(got.ok()) << name << ": " << got.error().message.toStdString();
        EXPECT_EQ(got.value(), QString::fromUtf8(expected)) << name;
    }
}

// Passed inside a filled optional, so the event does carry a replacement, one of length zero. The
// row expects the same outcome as with no replacement at all.
const QString kEmpty;

// Some rows traced. In "ab ab" with every match at the end, the first "ab" stays, since the
// location limits even ReplacementMode::all. Three characters against two give no rule, yet "e"
// with a combining accent counts as one, pairs with "E" and also matches the precomposed letter. A
// limit of 8 covers the extension: ".jpeg" takes 5, which leaves 3 for "Pho". Upper case comes
// after prefix and suffix and reaches the extension: "X_A-1.TXT".
INSTANTIATE_TEST_SUITE_P(Rules, RenameDialogRuleTest,
    ::testing::Values(RuleCase { "initialStateHasNoRule", {}, {} },
        RuleCase { "patternWithoutReplacement", { ev<PatternUpdated>(QStringLiteral("a")) }, {} },
        RuleCase { "replaceTextFirstByDefault",
            { ev<PatternUpdated>(QStringLiteral("a")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("o"))) },
            { { "Banana.txt", "Bonana.txt" }, { "Cherry.txt", "Cherry.txt" } } },
        RuleCase { "emptyReplacementIsNoRule",
            { ev<PatternUpdated>(QStringLiteral("a")),
                ev<ReplacementValueUpdated>(std::optional(kEmpty)) },
            {} },
        RuleCase { "everyMatchAtTheEnd",
            { ev<PatternUpdated>(QStringLiteral("ab")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("x"))),
                ev<ReplacementModeChanged>(ReplacementMode::all),
                ev<MatchLocationsChanged>(MatchLocation::end) },
            { { "ab ab", "ab x" } } },
        RuleCase { "deleteTextDropsTheReplacement",
            { ev<PatternUpdated>(QStringLiteral(" copy")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("X"))),
                ev<NameChangeModeUpdated>(ChangeMode::deleteText) },
            { { "a copy.txt", "a.txt" } } },
        RuleCase { "backToReplaceTextStaysWithoutReplacement",
            { ev<PatternUpdated>(QStringLiteral("a")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("o"))),
                ev<NameChangeModeUpdated>(ChangeMode::deleteText),
                ev<NameChangeModeUpdated>(ChangeMode::replaceText) },
            {} },
        RuleCase { "replaceCharactersOfUnequalCounts",
            { ev<NameChangeModeUpdated>(ChangeMode::replaceCharacters),
                ev<PatternUpdated>(QStringLiteral("abc")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("xy"))) },
            {} },
        RuleCase { "replaceCharactersCountsGraphemes",
            { ev<NameChangeModeUpdated>(ChangeMode::replaceCharacters),
                ev<PatternUpdated>(QString::fromUtf8("e\u0301b")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("EB"))) },
            { { "\u00e9b.txt", "EB.txt" } } },
        RuleCase { "deleteCharacters",
            { ev<NameChangeModeUpdated>(ChangeMode::deleteCharacters),
                ev<PatternUpdated>(QStringLiteral(" -")) },
            { { "my-file name.txt", "myfilename.txt" } } },
        RuleCase { "regexThatDoesNotCompile",
            { ev<NameChangeModeUpdated>(ChangeMode::regex), ev<PatternUpdated>(QStringLiteral("(")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("x"))) },
            {} },
        RuleCase { "regexNeedsAReplacement",
            { ev<NameChangeModeUpdated>(ChangeMode::regex),
                ev<PatternUpdated>(QStringLiteral("(\\d+)")) },
            {} },
        RuleCase { "regexCaseInsensitiveWhenAsked",
            { ev<NameChangeModeUpdated>(ChangeMode::regex),
                ev<PatternUpdated>(QStringLiteral("IMG")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("photo"))),
                ev<CaseSensitivityToggled>(false) },
            { { "img_1.jpg", "photo_1.jpg" } } },
        RuleCase { "noneWithPrefixSuffixAndCase",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<PrefixChanged>(true, QStringLiteral("x_")),
                ev<SuffixChanged>(true, QStringLiteral("-1")),
                ev<CaseFormatChanged>(std::optional(CaseFormat::upper)) },
            { { "a.txt", "X_A-1.TXT" } } },
        RuleCase { "prefixSwitchedOff",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<PrefixChanged>(true, QStringLiteral("x_")),
                ev<PrefixChanged>(false, QStringLiteral("x_")) },
            { { "a.txt", "a.txt" } } },
        RuleCase { "extensionsChangedWhenNotKept",
            { ev<PatternUpdated>(QStringLiteral("txt")),
                ev<ReplacementValueUpdated>(std::optional(QStringLiteral("md"))),
                ev<ExtensionPreservationChanged>(false) },
            { { "a.txt", "a.md" } } },
        RuleCase { "lengthBelowEightIsNoRule",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<MaxNameLengthUpdated>(std::optional(5)) },
            {} },
        RuleCase { "clearedLengthStopsTrimming",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<MaxNameLengthUpdated>(std::optional(5)),
                ev<MaxNameLengthUpdated>(std::optional<int>()) },
            { { "Photograph.jpeg", "Photograph.jpeg" } } },
        RuleCase { "lengthEightTrims",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<MaxNameLengthUpdated>(std::optional(8)) },
            { { "Photograph.jpeg", "Pho.jpeg" } } },
        RuleCase { "trimToggledOffKeepsLength",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<MaxNameLengthUpdated>(std::optional(8)), ev<TrimNameToggled>(false) },
            { { "Photograph.jpeg", "Photograph.jpeg" } } },
        RuleCase { "trimToggledBackOnUsesKeptLength",
            { ev<NameChangeModeUpdated>(ChangeMode::none),
                ev<MaxNameLengthUpdated>(std::optional(8)), ev<TrimNameToggled>(false),
                ev<TrimNameToggled>(true) },
            { { "Photograph.jpeg", "Pho.jpeg" } } }),
    [](const auto &info) { return std::string(info.param.label); });

// Pins the defaults that the rule table leans on: its rows name only what they change, so a
// different default here would alter what many of them mean.
TEST(RenameDialogStateTest, InitialValues)
{
    const Path a("/tmp/a"), b("/tmp/b");
    const RenameDialogState state({ a, b });
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(state.items, (QList<Path> { a, b }));
    EXPECT_EQ(state.mode, ChangeMode::replaceText);
    EXPECT_EQ(state.replacementMode, ReplacementMode::first);
    EXPECT_EQ(state.locations, MatchLocation::everywhere);
    EXPECT_EQ(state.prefix, QString());
    EXPECT_EQ(state.suffix, QString());
    EXPECT_TRUE(state.caseSensitive);
    EXPECT_TRUE(state.preserveExtensions);
    EXPECT_FALSE(state.trimLength);
    EXPECT_FALSE(state.caseFormat);
    EXPECT_TRUE(state.includeFiles);
    EXPECT_FALSE(state.includeFolders);
}

// The tags tried are both ends of the accepted range, 0 and 5, one between them, and the
// neighbours just outside, -1 and 6. Those two yield nullopt rather than falling back to some
// mode.
TEST(RenameDialogStateTest, ModeTagsAndStrangers)
{
    EXPECT_EQ(changeModeForTag(0), ChangeMode::replaceText);
    EXPECT_EQ(changeModeForTag(3), ChangeMode::deleteCharacters);
    EXPECT_EQ(changeModeForTag(5), ChangeMode::none);
    EXPECT_EQ(changeModeForTag(6), std::nullopt);
    EXPECT_EQ(changeModeForTag(-1), std::nullopt);
}

// The map goes from old path to new. The new path takes the old one's position instead of being
// appended: a, b, c with b renamed to x becomes a, x, c.
TEST(RenameDialogStateTest, RenamedItemsKeepTheirPlace)
{
    const Path a("/tmp/a"), b("/tmp/b"), c("/tmp/c"), x("/tmp/x");
    RenameDialogState state({ a, b, c });
    state.react(ApplicationEvents::itemsRenamed(PathMap { { b, x } }));
    EXPECT_EQ(state.items, (QList<Path> { a, x, c }));
    // Other application events leave the items alone.
    state.react(ApplicationEvents::windowClosed(nullptr));
    EXPECT_EQ(state.items, (QList<Path> { a, x, c }));
}

const Path kFile("/tmp/file"), kFolder("/tmp/folder"), kOther("/tmp/other");

// A reading carries the list of items it was made for, and the state takes it only when that list
// matches its own. This matters because a reading may arrive after the items have changed.
TEST(RenameDialogStateTest, WhatTheDiskSaidHoldsForTheItemsItWasReadFor)
{
    RenameDialogState state({ kFile, kFolder });
    // An empty map will do, since the checks below compare pointers: the state has to hold this
    // very map.
    const auto entries = std::make_shared<const FolderEntriesMap>();
    // A reading for other items is stale.
    state.react(ItemsRead({ kFile }, {}, entries));
    // Here nullopt means not read yet, which differs from a reading that found no folders, an
    // empty set.
    EXPECT_EQ(state.folders, std::nullopt);
    EXPECT_EQ(state.entries, nullptr);
    state.react(ItemsRead(state.items, { kFolder }, entries));
    EXPECT_EQ(state.folders, QSet<Path> { kFolder });
    EXPECT_EQ(state.entries, entries);
    // A renamed folder stays a folder; the folders' entries as read no longer hold.
    state.react(ApplicationEvents::itemsRenamed(PathMap { { kFolder, kOther } }));
    // The rename reaches the folder set as well as the item list, so kOther is known as a folder
    // without another reading, while the entries pointer is dropped.
    EXPECT_EQ(state.items, (QList<Path> { kFile, kOther }));
    EXPECT_EQ(state.folders, QSet<Path> { kOther });
    EXPECT_EQ(state.entries, nullptr);
}

} // namespace
} // namespace tarnwell
