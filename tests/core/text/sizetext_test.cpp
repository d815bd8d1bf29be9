/*
 * Checks how byte counts become text, both as a short size with a unit and as a longer form that
 * adds the exact number of bytes. Both tables run under a locale override, so decimal and grouping
 * marks depend on the row and not on the machine. For known sizes the formatter gives the short
 * size with the byte count in brackets, or the byte count without it. A last test hands the
 * formatter values of other types, which must give its nil value.
 */
#include "core/text/sizetext.h"

#include <gtest/gtest.h>

#include "core/fs/filesizeformatter.h"
#include "core/text/locale.h"

namespace tarnwell {
namespace {

// These are 64-bit because kTiB is 2^40, far beyond a 32-bit int, and the terabyte rows multiply
// it by 5.
constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = kKiB * 1024;
constexpr int64_t kGiB = kMiB * 1024;
constexpr int64_t kTiB = kGiB * 1024;

struct SizeRow {
    // GoogleTest finds this friend by argument-dependent lookup, so a failing row is reported by
    // its name and not as raw bytes.
    friend void PrintTo(const SizeRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *locale;
    int64_t bytes;
    const char *text;
};

class SizeTextTest : public ::testing::TestWithParam<SizeRow> { };

TEST_P(SizeTextTest, ShortText)
{
    const auto &row = GetParam();
    // The override is a named object so that it lives to the end of the body; the size has to be
    // formatted while it is in force.
    const ScopedLocaleOverride locale(QString::fromLatin1(row.locale));
    EXPECT_EQ(toSizeRepresentation(row.bytes), QString::fromUtf8(row.text));
}

// At most two decimals are kept and trailing zeros go: 500 / 1024 = 0.488 gives 0.49, 640 / 1024 =
// 0.625 gives 0.63, and 1536 / 1024 = 1.50 gives 1.5. There is no unit below KB either, so zero is
// 0 KB.
INSTANTIATE_TEST_SUITE_P(Rows, SizeTextTest,
    ::testing::Values(SizeRow { "Zero", "en_US", 0, "0 KB" },
        // 0.125 KB: half up, where printf's binary rounding gives 0.12.
        SizeRow { "HalfUp", "en_US", 128, "0.13 KB" },
        SizeRow { "BelowOneKilobyte", "en_US", 500, "0.49 KB" },
        SizeRow { "HalfUpAgain", "en_US", 640, "0.63 KB" },
        SizeRow { "OneKilobyte", "en_US", kKiB, "1 KB" },
        SizeRow { "OneZeroDropped", "en_US", 1536, "1.5 KB" },
        SizeRow { "BothZerosDropped", "en_US", 102400, "100 KB" },
        // Rounds up to 1024 but stays in KB: the unit is chosen first.
        SizeRow { "JustBelowOneMegabyte", "en_US", kMiB - 1, "1024 KB" },
        SizeRow { "OneMegabyte", "en_US", kMiB, "1 MB" },
        SizeRow { "TwelveAndAHalfMegabytes", "en_US", 13107200, "12.5 MB" },
        SizeRow { "OneGigabyte", "en_US", kGiB, "1 GB" },
        // No unit above GB, and no grouping in the number.
        SizeRow { "FiveTerabytes", "en_US", 5 * kTiB, "5120 GB" },
        SizeRow { "GermanSeparator", "de_DE", 1536, "1,5 KB" },
        SizeRow { "GermanHalfUp", "de_DE", 128, "0,13 KB" },
        SizeRow { "GermanNoGrouping", "de_DE", 5 * kTiB, "5120 GB" }),
    [](const auto &info) { return std::string(info.param.name); });

struct FormatterRow {
    friend void PrintTo(const FormatterRow &row, std::ostream *os) { *os << row.name; }
    const char *name;
    const char *locale;
    // The first number is written out in full and the second becomes the short size: { 1234, 4096
    // } gives 1,234 bytes and 4 KB. A third member of true adds the note about uncounted items.
    FileSize size;
    bool actualBytesOnly;
    const char *text;
};

class FileSizeFormatterTest : public ::testing::TestWithParam<FormatterRow> { };

TEST_P(FileSizeFormatterTest, Text)
{
    const auto &row = GetParam();
    const ScopedLocaleOverride locale(QString::fromLatin1(row.locale));
    FileSizeFormatter formatter;
    formatter.actualBytesOnly = row.actualBytesOnly;
    EXPECT_EQ(formatter.string(QVariant::fromValue(row.size)), QString::fromUtf8(row.text));
}

// A size of -1 means unknown and reads the same in both modes. A count of 1 takes the singular,
// and the incomplete note follows either form.
INSTANTIATE_TEST_SUITE_P(Rows, FileSizeFormatterTest,
    ::testing::Values(
        FormatterRow { "BytesUsed", "en_US", { 1234, 4096 }, false, "4 KB (1,234 bytes used)" },
        FormatterRow { "ActualOnly", "en_US", { 1234, 4096 }, true, "1,234 bytes" },
        FormatterRow { "OneByteUsed", "en_US", { 1, 4096 }, false, "4 KB (1 byte used)" },
        FormatterRow { "OneByteOnly", "en_US", { 1, 4096 }, true, "1 byte" },
        FormatterRow {
            "Large", "en_US", { 13107200, 13107200 }, false, "12.5 MB (13,107,200 bytes used)" },
        FormatterRow { "Unknown", "en_US", { -1, -1 }, false, "Unknown File Size" },
        FormatterRow { "UnknownActualOnly", "en_US", { -1, -1 }, true, "Unknown File Size" },
        FormatterRow { "Incomplete", "en_US", { 1234, 4096, true }, false,
            "4 KB (1,234 bytes used) (incomplete: some items could not be counted)" },
        FormatterRow { "IncompleteActualOnly", "en_US", { 1234, 4096, true }, true,
            "1,234 bytes (incomplete: some items could not be counted)" },
        FormatterRow {
            "GermanGrouping", "de_DE", { 1234567, 1536 }, false, "1,5 KB (1.234.567 bytes used)" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileSizeFormatterValueTest, ValuesThatAreNotSizesGiveTheNilValue)
{
    FileSizeFormatter formatter;
    // Bare integers are refused too: 42 and the 64-bit 1024 are not FileSize values, so they must
    // not be read as byte counts.
    for (const QVariant &value : { QVariant(), QVariant(QStringLiteral("12 KB")), QVariant(42),
             QVariant(qlonglong(1024)) }) {
        EXPECT_EQ(formatter.string(value), std::nullopt) << value.typeName();
    }
    // Once set, the fallback replaces std::nullopt for a wrong type and for an empty variant
    // alike.
    formatter.nilReturnValue = QStringLiteral("--");
    EXPECT_EQ(formatter.string(QVariant(QStringLiteral("x"))), QStringLiteral("--"));
    EXPECT_EQ(formatter.string(QVariant()), QStringLiteral("--"));
    EXPECT_EQ(FileSizeFormatter::objectValue(QStringLiteral("edited")), QStringLiteral("edited"));
}

} // namespace
} // namespace tarnwell
