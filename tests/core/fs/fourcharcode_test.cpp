#include "core/fs/fourcharcode.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct CodeRow {
    friend void PrintTo(const CodeRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    QString text;
    uint32_t code;
    bool printsLine; // the text is refused
};

class FourCharCodeTest : public ::testing::TestWithParam<CodeRow> { };

TEST_P(FourCharCodeTest, TextToCodeAndBack)
{
    const CodeRow row = GetParam();
    ::testing::internal::CaptureStdout();
    const uint32_t code = FourCharCode::fromString(row.text);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, row.code);
    if (row.printsLine) {
        EXPECT_EQ(out,
            "FourCharCode: Can't initialize with '" + row.text.toStdString()
                + "', only printable ASCII allowed. Setting to '?\?\?\?'.\n");
    } else {
        EXPECT_EQ(out, "");
        EXPECT_EQ(FourCharCode::string(code), row.text);
    }
}

// "TEXT" gives 54 45 58 54, one byte for each letter from left to right. In the refused rows 3F is
// the question mark.
INSTANTIATE_TEST_SUITE_P(Table, FourCharCodeTest,
    ::testing::Values(CodeRow { "ascii", QStringLiteral("TEXT"), 0x54455854, false },
        CodeRow { "spaces", QStringLiteral("ab  "), 0x61622020, false },
        // Mac OS Roman 0xA9 is the copyright sign, 0x8A a-diaeresis.
        CodeRow { "macRoman", QStringLiteral("\u00A9ab\u00E4"), 0xA961628A, false },
        CodeRow { "twoLetters", QStringLiteral("ab"), 0x3F3F3F3F, true },
        CodeRow { "fiveLetters", QStringLiteral("abcde"), 0x3F3F3F3F, true },
        CodeRow { "empty", QString(), 0x3F3F3F3F, true },
        CodeRow { "notMacRoman", QStringLiteral("ab\u4E2Dd"), 0x3F3F3F3F, true },
        // Four UTF-16 units but three characters, one outside the encoding.
        CodeRow { "outsideBmp", QStringLiteral("ab\U0001F600"), 0x3F3F3F3F, true }),
    [](const auto &info) { return std::string(info.param.label); });

TEST(FourCharCodeStringTest, ZeroIsNoCodeAndEveryByteDecodes)
{
    // Zero gives empty text, which is itself refused on the way back, so the loop below starts at
    // 1.
    EXPECT_TRUE(FourCharCode::string(0).isEmpty());
    EXPECT_EQ(FourCharCode::string(0x54455854), QStringLiteral("TEXT"));
    // Every non-zero byte value survives the round trip through the text form.
    for (uint32_t b = 1; b < 256; ++b) {
        // Three times "A" with the tested byte as the last character.
        const uint32_t code = 0x41414100 | b;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(FourCharCode::fromString(FourCharCode::string(code)), code) << b;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
}

} // namespace
} // namespace tarnwell
