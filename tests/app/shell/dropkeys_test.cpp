/*
 * Checks how a value made of optional characters and an optional modifier set compares, turns into
 * JSON and is read back, and how the modifier bits map to and from Qt's flags. Hand-written cases
 * cover the constructor, the encoding and the listing of flags, while two tables drive decoding
 * and the Qt mapping, with the name in a row becoming part of its test's name. The cases share no
 * state, so they can run in any order.
 */
#include "app/shell/dropkeys.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace tarnwell {
namespace {

TEST(DropKeysTest, EmptyCharactersAreNone)
{
    EXPECT_EQ(
        DropKeys(QString(), ModifierKeys::command), DropKeys(std::nullopt, ModifierKeys::command));
    // Absent modifiers and an empty set must stay unequal, so that a comparison can tell a missing
    // member from one that is present with no bits.
    EXPECT_NE(
        DropKeys(QStringLiteral("x"), std::nullopt), DropKeys(QStringLiteral("x"), ModifierKeys()));
}

TEST(DropKeysTest, EncodesOnlyPresentMembers)
{
    EXPECT_EQ(DropKeys(QStringLiteral("X"), std::nullopt).toJsonBytes(),
        QByteArray(R"({"characters":"X"})"));
    // Command has the value 1 and shift the value 4, so the set is written as 1 | 4 = 5.
    EXPECT_EQ(DropKeys(std::nullopt, ModifierKeys::command | ModifierKeys::shift).toJsonBytes(),
        QByteArray(R"({"modifiers":5})"));
    // A letter outside ASCII shows that the text survives the trip through bytes.
    const DropKeys both(QStringLiteral("é"), ModifierKeys::option);
    EXPECT_EQ(DropKeys::fromJsonBytes(both.toJsonBytes()), both);
}

struct DecodeRow {
    const char *name;
    const char *json;
    bool valid;
    std::optional<QString> characters;
    std::optional<int> modifiers;
    friend void PrintTo(const DecodeRow &row, std::ostream *os) { *os << row.name; }
};

class DropKeysDecodeTest : public ::testing::TestWithParam<DecodeRow> { };

TEST_P(DropKeysDecodeTest, Decodes)
{
    const DecodeRow row = GetParam();
    const auto keys = DropKeys::fromJsonBytes(row.json);
    ASSERT_EQ(keys.has_value(), row.valid);
    // Both sides agree from here on, so an empty result means the row wanted a rejection and has
    // no members to compare.
    if (!keys)
        return;
    EXPECT_EQ(keys->characters, row.characters);
    EXPECT_EQ(keys->modifiers.has_value(), row.modifiers.has_value());
    // A mismatch in presence was reported above without stopping the test, so both optionals are
    // checked before either is read.
    if (keys->modifiers && row.modifiers) {
        EXPECT_EQ(keys->modifiers->rawValue(), *row.modifiers);
    }
}

// Decoding keeps an empty characters string as present, whereas the constructor makes it equal to
// absent. Modifiers must be a whole number in range, so 1.5, 1e300 and the text "5" reject the
// whole value.
INSTANTIATE_TEST_SUITE_P(Json, DropKeysDecodeTest,
    ::testing::Values(
        DecodeRow { "both", R"({"characters":"i","modifiers":5})", true, QStringLiteral("i"), 5 },
        DecodeRow { "empty", "{}", true, std::nullopt, std::nullopt },
        DecodeRow {
            "emptyCharactersKeptAsRead", R"({"characters":""})", true, QString(""), std::nullopt },
        DecodeRow {
            "unknownMemberIgnored", R"({"other":[1,2]})", true, std::nullopt, std::nullopt },
        DecodeRow { "modifiersAsText", R"({"modifiers":"5"})", false, std::nullopt, std::nullopt },
        DecodeRow {
            "fractionalModifiers", R"({"modifiers":1.5})", false, std::nullopt, std::nullopt },
        DecodeRow { "hugeModifiers", R"({"modifiers":1e300})", false, std::nullopt, std::nullopt },
        DecodeRow {
            "charactersAsNumber", R"({"characters":3})", false, std::nullopt, std::nullopt },
        DecodeRow { "notAnObject", R"(["info"])", false, std::nullopt, std::nullopt },
        DecodeRow { "truncated", R"({"characters":"i")", false, std::nullopt, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

struct QtRow {
    const char *name;
    Qt::KeyboardModifiers qt;
    int bits;
    friend void PrintTo(const QtRow &row, std::ostream *os) { *os << row.name; }
};

class ModifierKeysTest : public ::testing::TestWithParam<QtRow> { };

TEST_P(ModifierKeysTest, OneMappingBothWays)
{
    const QtRow row = GetParam();
    EXPECT_EQ(ModifierKeys::fromQt(row.qt).rawValue(), row.bits);
    // Keypad and group switch have no bit of their own and cannot come back: keypad with shift
    // becomes 4, and 4 becomes shift alone.
    EXPECT_EQ(ModifierKeys::fromRawValue(row.bits).toQt(),
        row.qt & ~Qt::KeyboardModifiers(Qt::KeypadModifier | Qt::GroupSwitchModifier));
}

INSTANTIATE_TEST_SUITE_P(Keys, ModifierKeysTest,
    ::testing::Values(QtRow { "ctrlIsCommand", Qt::ControlModifier, 1 },
        QtRow { "altIsOption", Qt::AltModifier, 2 }, QtRow { "shiftIsShift", Qt::ShiftModifier, 4 },
        QtRow { "metaIsControl", Qt::MetaModifier, 8 },
        QtRow { "keypadIgnored", Qt::KeypadModifier | Qt::ShiftModifier, 4 },
        QtRow { "none", Qt::NoModifier, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ModifierKeysIterationTest, OptionControlCommandShift)
{
    // The listing follows a fixed order, neither the order of the operands here nor that of the
    // bit values, where command (1) would precede option (2).
    const ModifierKeys held = ModifierKeys::shift | ModifierKeys::command | ModifierKeys::option;
    const std::vector<ModifierKeys> expected
        = { ModifierKeys::option, ModifierKeys::command, ModifierKeys::shift };
    EXPECT_EQ(held.flags(), expected);
    EXPECT_EQ(held.description(), QStringLiteral("[option, command, shift]"));
}

} // namespace
} // namespace tarnwell
