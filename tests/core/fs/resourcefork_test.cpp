// The resource-fork reader over hand-assembled and built forks: header order, the reference
// table, damaged forks, and when the loader is called. Also the integer readers it uses.
#include "core/fs/resourcefork.h"

#include <gtest/gtest.h>

#include <QMap>

#include "core/fs/attributeviews.h"
#include "core/fs/bytereader.h"
#include "core/fs/filesystem.h"
#include "core/fs/path.h"
#include "core/fs/xattr.h"
#include "support/recordinganalytics.h"
#include "support/resourceforkbuilder.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// Whitespace is not needed between the fields of a literal, because adjacent string literals join
// before they are decoded. An empty string gives an empty array, which the tables use for missing
// data.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text)); }

// Turns the blocks, which refer to a place in a fork, into plain byte arrays that can be compared
// with expected values and printed on failure.
std::vector<QByteArray> copies(const std::vector<ResourceData> &blocks)
{
    std::vector<QByteArray> result;
    for (const auto &b : blocks)
        result.push_back(b.toByteArray());
    return result;
}

// A loader over a replaceable buffer that counts its calls.
struct CountingLoader {
    // Shared, so that a test can replace the bytes after the reader has taken its loader. It
    // starts without a value, so a new CountingLoader gives nothing until a test assigns a buffer.
    std::shared_ptr<std::optional<QByteArray>> bytes
        = std::make_shared<std::optional<QByteArray>>();
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    HfsResourceFork::Loader loader() const
    {
        // The lambda captures copies of the two pointers, not of `this`. It therefore stays valid
        // on its own, and it still sees later changes to the buffer and adds to the same counter
        // as the test reads.
        return [bytes = bytes, calls = calls] {
            ++*calls;
            return *bytes;
        };
    }
};

// Records usage events for the test's lifetime.
class ResourceForkEventsTest : public ::testing::Test {
protected:
    std::vector<test::RecordedEvent> events() const { return m_analytics->events(); }
    // GoogleTest builds a new fixture for each test, so recording starts empty and an expectation
    // on events() covers the whole test body up to that point.
    test::ScopedRecordingAnalytics m_analytics;
};

using test::be32;
using test::buildFork;
using test::put16;
using test::put32;
using Ref = test::ForkRef;

// The lambda keeps its own copy of the fork, so the argument may be a temporary, and every load
// gives the same bytes. Tests that need the bytes to change use CountingLoader instead.
std::optional<HfsResourceFork> readerOver(const QByteArray &fork)
{
    return HfsResourceFork::make([fork] { return std::optional<QByteArray>(fork); });
}

// ---- The integer readers.

struct IntRow {
    const char *name;
    const char *bytes; // hex
    bool bigEndian;
    int width; // 16 or 32
    // Wide enough for both widths. A 16-bit result is widened with its sign for the comparison, so
    // FFFE must arrive as -2 and not as 65534.
    int32_t expected;
};

void PrintTo(const IntRow &row, std::ostream *os) { *os << row.name; }

// The table below runs as "Table/ByteReaderTest", a different suite name from the plain TEST
// further down, so the two can share the name although their fixtures differ.
class ByteReaderTest : public ::testing::TestWithParam<IntRow> { };

TEST_P(ByteReaderTest, ReadsTheFirstBytes)
{
    const IntRow row = GetParam();
    const QByteArray bytes = hex(row.bytes);
    if (row.width == 16)
        EXPECT_EQ(bytereader::int16(bytes, row.bigEndian), row.expected);
    else
        EXPECT_EQ(bytereader::int32(bytes, row.bigEndian), row.expected);
}

// The machine-order rows hold little-endian values: 00 00 01 00 is 0x00010000, or 65536, and FF FE
// is 0xFEFF, or -257. The same bytes read as big-endian give 256 and -2, so a reader that ignores
// the flag fails one row of each pair.
INSTANTIATE_TEST_SUITE_P(Table, ByteReaderTest,
    ::testing::Values(IntRow { "Int32BigEndian", "00000100", true, 32, 256 },
        IntRow { "Int32MachineOrder", "00000100", false, 32, 65536 },
        IntRow { "Int16BigEndianNegative", "FFFE", true, 16, -2 },
        IntRow { "Int16MachineOrder", "FFFE", false, 16, -257 },
        IntRow { "Int32Negative", "80000000", true, 32, INT32_MIN },
        IntRow { "Int16Empty", "", true, 16, 0 }, IntRow { "Int32Empty", "", false, 32, 0 },
        IntRow { "Int32ReadsOnlyFourBytes", "0000010099", true, 32, 256 },
        // A short buffer reads as if padded with zeros at its end.
        IntRow { "Int16OneByteBigEndian", "01", true, 16, 256 },
        IntRow { "Int16OneByteMachineOrder", "01", false, 16, 1 },
        IntRow { "Int32ThreeBytesBigEndian", "010203", true, 32, 0x01020300 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ByteReaderTest, ReadsASliceWithoutPassingItsEnd)
{
    const QByteArray bytes = hex("AABBCCDDEE");
    // A slice of one byte must not reach the bytes that follow it in memory.
    EXPECT_EQ(bytereader::int32(QByteArrayView(bytes).sliced(4, 1), true), int32_t(0xEE000000));
    // Takes BB CC from the middle, where AA and DD are neighbours that must not appear. 0xBBCC has
    // its top bit set, so the expected value is negative (-17460), and the cast gives the
    // expectation the same sign.
    EXPECT_EQ(bytereader::int16(QByteArrayView(bytes).sliced(1, 2), true), int16_t(0xBBCC));
}

// ---- A hand-assembled fork whose four header values all differ.

// Header: data at 0x20, map at 0x40, data length 0x1F, map length 0x4B.
// Data: a "vers" block (numeric 01 02 80 00, region 0, short "1.2", long "1.2, © T") and
// a "CEKI" block "note". Map: type list at 28 with "vers" and "CEKI"; the CEKI reference
// has attributes 0x20, data offset 0x17 and the name "Nöte" (ö is 0x9A in Mac OS Roman).
const char kHandAssembled[] = "00000020"
                              "00000040"
                              "0000001F"
                              "0000004B" // header
                              "00000000000000000000000000000000" // up to the data
                              "00000013"
                              "01028000"
                              "0000"
                              "03312E32"
                              "08312E322C20A92054" // vers
                              "00000004"
                              "6E6F7465" // CEKI
                              "00" // up to the map
                              "000000000000000000000000000000000000000000000000" // map header copy
                              "001C"
                              "0046" // type list, name list
                              "0001"
                              "76657273"
                              "0000"
                              "0012"
                              "43454B49"
                              "0000"
                              "001E" // type list
                              "0001"
                              "FFFF"
                              "00"
                              "000000"
                              "00000000" // vers reference
                              "0080"
                              "0000"
                              "20"
                              "000017"
                              "00000000" // CEKI reference
                              "044E9A7465"; // name list

TEST(HfsResourceForkTest, HandAssembledForkReadsInHeaderOrder)
{
    const QByteArray fork = hex(kHandAssembled);
    // Guards the literal itself: the map starts at 0x40 and is 0x4B bytes long, so it must end
    // exactly at the end of the fork. A mistyped digit pair would otherwise show up as a puzzling
    // failure further down.
    ASSERT_EQ(fork.size(), 0x40 + 0x4B);
    auto reader = readerOver(fork);
    ASSERT_TRUE(reader.has_value());
    // Since no two of these values are equal, reading the header fields in the wrong order fails
    // here, before the lookups that depend on them.
    EXPECT_EQ(reader->header().dataOffset, 0x20);
    EXPECT_EQ(reader->header().mapOffset, 0x40);
    EXPECT_EQ(reader->header().dataSize, 0x1F);
    EXPECT_EQ(reader->header().mapSize, 0x4B);

    // The block's own length field, 0x13, is not part of the data returned: 4 numeric bytes, 2 for
    // the region, 4 for the short text and 9 for the long one make the 19 bytes expected here.
    EXPECT_EQ(copies(reader->resources("vers")),
        std::vector<QByteArray> { hex("010280000000"
                                      "03312E32"
                                      "08312E322C20A92054") });
    EXPECT_EQ(reader->version(), QString("1.2"));
    // The stored name has the single byte 0x9A where the UTF-8 text has two, so this matches only
    // if the name is decoded before it is compared. The lookup for "Note" must then fail, because
    // the two letters stay different.
    EXPECT_EQ(copies(reader->resources("CEKI", QString::fromUtf8("Nöte"))),
        std::vector<QByteArray> { "note" });
    EXPECT_TRUE(reader->resources("CEKI", QString("Note")).empty());

    const auto map = HfsResourceFork::parseMap(fork, reader->header());
    ASSERT_EQ(map.types.size(), 2u);
    EXPECT_EQ(map.types[1].code, "CEKI");
    // The fork stores 0x1E relative to the type list, while the parsed offset counts from the
    // start of the map: 28 + 30 = 58, just after the 12-byte "vers" reference at 46.
    EXPECT_EQ(map.types[1].offset, 28 + 0x1E);
    const auto refs = HfsResourceFork::locateResources(fork, reader->header(), map, "CEKI");
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].id, 128);
    // Zero is a real offset, the first name in the list. The unnamed "vers" reference stores FFFF
    // instead, so the optional has to tell "named at 0" from "no name".
    EXPECT_EQ(refs[0].nameOffset, std::optional<int16_t>(0));
    // The stored four bytes are 20 00 00 17, and only the lower three are the offset. The value
    // leads past the "vers" block: 4 bytes of length plus 19 of data are 23, or 0x17.
    EXPECT_EQ(refs[0].dataOffset, 0x17);
}

TEST(HfsResourceForkTest, ResourcesShareTheForkBuffer)
{
    // Many references to one block must not copy the block per reference.
    const QByteArray block(4096, 'x');
    // Sixty-four references with 4096 bytes each, so buildFork first lays out 64 separate blocks.
    // The loop below then redirects the references, which leaves the other blocks in place but
    // unused.
    std::vector<Ref> refs(64, Ref { block });
    QByteArray fork = buildFork({ { "DATA", refs } });
    // Point every reference at the first block.
    const qsizetype firstRef = 16 + 64 * (4 + 4096) + 28 + 2 + 8;
    // References are 12 bytes apart, and the four bytes at +4 hold the attributes and the 24-bit
    // data offset. Writing zero clears both and makes each reference name the block at the start
    // of the data area.
    for (int i = 0; i < 64; ++i)
        put32(fork, firstRef + 12 * i + 4, 0);
    auto reader = readerOver(fork);
    ASSERT_TRUE(reader.has_value());
    const auto blocks = reader->resources("DATA");
    ASSERT_EQ(blocks.size(), 64u);
    for (const auto &b : blocks) {
        // Equal addresses show that the blocks refer to one buffer. constData() is used because it
        // does not detach, so the comparison itself cannot cause a copy.
        EXPECT_EQ(b.fork().constData(), blocks.front().fork().constData());
        // The 16-byte header and the block's 4-byte length come first, so the data of the first
        // block starts at 20 within the whole fork.
        EXPECT_EQ(b.offset(), 20);
        EXPECT_EQ(b.toByteArray(), block);
    }
}

// ---- The reference table.

struct LookupRow {
    const char *name;
    QByteArray fork;
    const char *type;
    // Without a value the lookup takes resources whatever their name. An empty string is a name of
    // its own: it matches a resource stored with an empty name but not one stored without a name.
    std::optional<QString> resourceName;
    std::vector<QByteArray> expected;
};

void PrintTo(const LookupRow &row, std::ostream *os) { *os << row.name; }

class ResourceLookupTest : public ::testing::TestWithParam<LookupRow> { };

TEST_P(ResourceLookupTest, GivesTheMatchingData)
{
    const LookupRow &row = GetParam();
    auto reader = readerOver(row.fork);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(copies(reader->resources(QLatin1String(row.type), row.resourceName)), row.expected);
    const auto first = reader->firstResource(QLatin1String(row.type), row.resourceName);
    // firstResource() must agree with resources() on whether there is a match. Stopping on a
    // mismatch also protects the front() below, which needs a non-empty list.
    ASSERT_EQ(first.has_value(), !row.expected.empty());
    if (first) {
        EXPECT_EQ(first->toByteArray(), row.expected.front());
    }
}

const QByteArray kNote = "Note";

// Some rows differ from a neighbour in one detail only. "EmptyData" expects one empty block, not
// an absent one. "Note" must not select "Notes", which it begins. In the 24-bit row, joining the
// attributes byte 0xFF to the offset 0x012345 would give 0xFF012345, which is negative in 32 bits.
INSTANTIATE_TEST_SUITE_P(Table, ResourceLookupTest,
    ::testing::Values(
        LookupRow { "TwoTypesFirst",
            buildFork({ { "vers", { { "v" } } }, { "CEKI", { { "c" } } } }), "vers", {}, { "v" } },
        LookupRow { "TwoTypesSecond",
            buildFork({ { "vers", { { "v" } } }, { "CEKI", { { "c" } } } }), "CEKI", {}, { "c" } },
        LookupRow { "ThreeInReferenceOrder",
            buildFork({ { "STR ", { { "one" }, { "two" }, { "three" } } } }), "STR ", {},
            { "one", "two", "three" } },
        LookupRow { "AttributesByteIgnored", buildFork({ { "vers", { { "v", {}, 0x20 } } } }),
            "vers", {}, { "v" } },
        // The attributes byte sits above the three offset bytes and must not join them.
        LookupRow { "TwentyFourBitDataOffset",
            buildFork({ { "vers", { { "far", {}, 0xFF } } } }, 0x012345), "vers", {}, { "far" } },
        LookupRow { "EmptyData", buildFork({ { "vers", { { "" } } } }), "vers", {}, { "" } },
        LookupRow { "NameSelectsOne",
            buildFork(
                { { "CEKI", { { "unnamed" }, { "a", kNote }, { "b", QByteArray("Notes") } } } }),
            "CEKI", QString("Note"), { "a" } },
        LookupRow { "UnnamedNeverMatchesAName", buildFork({ { "CEKI", { { "unnamed" } } } }),
            "CEKI", QString(""), {} },
        LookupRow { "EmptyNameMatchesAnEmptyName",
            buildFork({ { "CEKI", { { "x", QByteArray("") } } } }), "CEKI", QString(""), { "x" } },
        LookupRow { "NameDecodedAsMacRoman",
            buildFork({ { "TEXT", { { "t", QByteArray("Caf\x8E") } } } }), "TEXT",
            QString::fromUtf8("Café"), { "t" } },
        LookupRow { "NameNotInTheList", buildFork({ { "CEKI", { { "a", kNote } } } }), "CEKI",
            QString("Other"), {} },
        LookupRow { "TypeListedTwiceFirstWins",
            buildFork({ { "vers", { { "first" } } }, { "vers", { { "second" } } } }), "vers", {},
            { "first" } },
        LookupRow { "AbsentType", buildFork({ { "vers", { { "v" } } } }), "STR ", {}, {} },
        LookupRow {
            "TypeComparedExactly", buildFork({ { "vers", { { "v" } } } }), "VERS", {}, {} }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Damaged forks.

// "1.0" and "2.0" as "vers" resources with both texts present.
const QByteArray kVers1 = hex("01008000"
                              "0000"
                              "03312E30"
                              "00");
// This block is 14 bytes long and kVers1 is 11, with an empty long text. The position constants
// below count on these lengths, so a change here moves the map and every position after it.
const QByteArray kVers2 = hex("02008000"
                              "0000"
                              "03322E30"
                              "03322E30");

// vers [kVers1, kVers2], CEKI [comment named "Note"].
QByteArray baseFork()
{
    // The data blocks lie in the order in which they are listed, each after a 4-byte length, and
    // the map follows them. The constants below repeat this layout by hand and must change
    // together with it.
    return buildFork({ { "vers", { { kVers1, {}, 0, 1 }, { kVers2, {}, 0, 2 } } },
        { "CEKI", { { "comment", kNote } } } });
}

// Positions in baseFork().
constexpr qsizetype kVers1At = 16;
// 16 for the header, then the three blocks with their length fields: 15, 18 and 11 bytes. The map
// therefore starts at 60.
constexpr qsizetype kMapAt = 16 + (4 + 11) + (4 + 14) + (4 + 7);
constexpr qsizetype kTypeCountAt = kMapAt + 28;
// The type entries follow the 2-byte count and take 8 bytes each: the code at +0, the reference
// count at +4 and the offset of the reference list at +6. The damage rows write to those places.
constexpr qsizetype kVersTypeAt = kMapAt + 30;
// 28 bytes of fixed map fields, 2 for the count and 2 * 8 for the type entries make 46. The three
// 12-byte references start here, and the names follow them at 46 + 36 = 82.
constexpr qsizetype kVersRefAt = kMapAt + 46;
constexpr qsizetype kNamesAt = kMapAt + 82;

struct DamageRow {
    const char *name;
    std::function<QByteArray()> fork;
    // Whether a reader is made at all. Only a fork shorter than the 16-byte header prevents it;
    // with a full header and a broken map there is a reader that finds nothing.
    bool reader;
    std::vector<QByteArray> vers; // resources("vers")
    std::optional<QString> version;
    std::vector<QByteArray> note; // resources("CEKI", "Note")
};

// Each call starts from a new intact fork and applies one change, so no row sees the damage of
// another and a failure points to a single field.
QByteArray damaged(const std::function<void(QByteArray &)> &damage)
{
    QByteArray fork = baseFork();
    damage(fork);
    return fork;
}

void PrintTo(const DamageRow &row, std::ostream *os) { *os << row.name; }

class DamagedForkTest : public ::testing::TestWithParam<DamageRow> { };

TEST_P(DamagedForkTest, ReadsOnlyWhatIsInside)
{
    const DamageRow &row = GetParam();
    const QByteArray fork = row.fork();
    auto reader = readerOver(fork);
    // The other columns have a meaning only when a reader exists, so a mismatch ends the test
    // here, and an expected refusal returns just below.
    ASSERT_EQ(reader.has_value(), row.reader);
    if (!reader)
        return;
    EXPECT_EQ(copies(reader->resources("vers")), row.vers);
    // The version comes from the first "vers" resource that can be read. In the rows where the
    // data of the first one does not fit, the expected text is therefore "2.0" and not an empty
    // result.
    EXPECT_EQ(reader->version(), row.version);
    EXPECT_EQ(copies(reader->resources("CEKI", QString("Note"))), row.note);
}

const std::vector<QByteArray> kBothVers { kVers1, kVers2 };
const std::vector<QByteArray> kComment { "comment" };

// Counts are stored minus one, so 0xFFFF reads as -1 and means zero types. With 0x7FFF references,
// the "vers" list goes on from map offsets 46 and 58 to the CEKI reference at 70, then stops at
// 82, where the name list is too short for another 12 bytes. Damage to the names loses only the
// lookup by name; the "vers" results stay.
INSTANTIATE_TEST_SUITE_P(Table, DamagedForkTest,
    ::testing::Values(
        DamageRow { "Intact", [] { return baseFork(); }, true, kBothVers, "1.0", kComment },
        DamageRow { "Empty", [] { return QByteArray(); }, false, {}, {}, {} },
        DamageRow { "ShorterThanTheHeader", [] { return baseFork().left(15); }, false, {}, {}, {} },
        DamageRow { "HeaderOnly", [] { return baseFork().left(16); }, true, {}, {}, {} },
        DamageRow { "MapRunsPastTheEnd", [] { return baseFork().chopped(1); }, true, {}, {}, {} },
        DamageRow { "MapOffsetNegative",
            [] { return damaged([](auto &f) { put32(f, 4, 0xFFFFFFF0); }); }, true, {}, {}, {} },
        DamageRow { "MapEndBeyond32Bits",
            [] {
                // Each value is positive by itself, but their sum, 0xFFFFFFE0, is -32 as a signed
                // 32-bit number and would pass a check for "ends before the fork does". The end
                // has to be computed in a wider type.
                return damaged([](auto &f) {
                    put32(f, 4, 0x7FFFFFF0);
                    put32(f, 12, 0x7FFFFFF0);
                });
            },
            true, {}, {}, {} },
        DamageRow { "MapLengthNegative",
            [] { return damaged([](auto &f) { put32(f, 12, 0x80000000); }); }, true, {}, {}, {} },
        DamageRow { "MapShorterThanItsFields",
            [] { return damaged([](auto &f) { put32(f, 12, 27); }); }, true, {}, {}, {} },
        DamageRow { "TypeListOffsetNegative",
            [] { return damaged([](auto &f) { put16(f, kMapAt + 24, 0x8000); }); }, true, {}, {},
            {} },
        DamageRow { "NoTypes",
            [] { return damaged([](auto &f) { put16(f, kTypeCountAt, 0xFFFF); }); }, true, {}, {},
            {} },
        // 0x7FFF + 1 types: as many entries as the map holds are read.
        DamageRow { "TypeCountAtItsLargest",
            [] { return damaged([](auto &f) { put16(f, kTypeCountAt, 0x7FFF); }); }, true,
            kBothVers, "1.0", kComment },
        // 0x7FFF + 1 references: they run on into the CEKI reference and stop at the map's end.
        DamageRow { "ReferenceCountAtItsLargest",
            [] { return damaged([](auto &f) { put16(f, kVersTypeAt + 4, 0x7FFF); }); }, true,
            { kVers1, kVers2, "comment" }, "1.0", kComment },
        DamageRow { "ReferenceListBeforeTheMap",
            [] { return damaged([](auto &f) { put16(f, kVersTypeAt + 6, 0x8000); }); }, true, {},
            {}, kComment },
        DamageRow { "TypeCodeNotUtf8",
            [] { return damaged([](auto &f) { f[kVersTypeAt] = char(0xFF); }); }, true, {}, {},
            kComment },
        // The first reference's data does not fit: it is skipped, the second one is read.
        DamageRow { "DataOffsetPastTheEnd",
            [] { return damaged([](auto &f) { put32(f, kVersRefAt + 4, 0x00FFFFFF); }); }, true,
            { kVers2 }, "2.0", kComment },
        DamageRow { "DataLengthNegative",
            [] { return damaged([](auto &f) { put32(f, kVers1At, 0x80000000); }); }, true,
            { kVers2 }, "2.0", kComment },
        DamageRow { "DataLengthPastTheEnd",
            [] { return damaged([](auto &f) { put32(f, kVers1At, 0x7FFFFFFF); }); }, true,
            { kVers2 }, "2.0", kComment },
        DamageRow { "DataAreaOffsetNegative",
            [] { return damaged([](auto &f) { put32(f, 0, 0x80000000); }); }, true, {}, {}, {} },
        DamageRow { "DataAreaOffsetBeyond32Bits",
            [] { return damaged([](auto &f) { put32(f, 0, 0x7FFFFFFF); }); }, true, {}, {}, {} },
        DamageRow { "NameListOutsideTheMap",
            [] { return damaged([](auto &f) { put16(f, kMapAt + 26, 0x7FFF); }); }, true, kBothVers,
            "1.0", {} },
        DamageRow { "NameListOffsetNegative",
            [] { return damaged([](auto &f) { put16(f, kMapAt + 26, 0xFFFF); }); }, true, kBothVers,
            "1.0", {} },
        DamageRow { "NameRunsPastTheMap",
            [] { return damaged([](auto &f) { f[kNamesAt] = char(0xFF); }); }, true, kBothVers,
            "1.0", {} }),
    [](const auto &info) { return std::string(info.param.name); });

struct VersRow {
    const char *name;
    const char *vers; // hex
    std::optional<QString> version;
};

void PrintTo(const VersRow &row, std::ostream *os) { *os << row.name; }

class VersionTextTest : public ::testing::TestWithParam<VersRow> { };

// Each row is checked twice: through a reader, where the bytes are the first of two resources, and
// directly through versionText(). Both ways must give the same answer, including no version for a
// block that is present but damaged.
TEST_P(VersionTextTest, FirstVersResourceOnly)
{
    const VersRow &row = GetParam();
    // A good "vers" follows: the version never comes from a later resource.
    auto reader = readerOver(buildFork({ { "vers", { { hex(row.vers) }, { kVers2 } } } }));
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->version(), row.version);
    EXPECT_EQ(HfsResourceFork::versionText(hex(row.vers)), row.version);
}

// Both texts must be complete, although only the short one is returned: "NoLongText" and
// "LongTextCutOff" have a good "1.0" and still give no version. Two empty texts are complete, so
// that row expects an empty string and not a missing value. "StopsBeforeTheShortText" has exactly
// the 6 fixed bytes and no length byte after them.
INSTANTIATE_TEST_SUITE_P(Table, VersionTextTest,
    ::testing::Values(VersRow { "ShortText",
                          "01008000"
                          "0000"
                          "03312E30"
                          "00",
                          "1.0" },
        VersRow { "MacRomanText",
            "01008000"
            "0000"
            "04312E30A5"
            "02A9A9",
            QString::fromUtf8("1.0•") },
        VersRow { "EmptyTexts",
            "01008000"
            "0000"
            "00"
            "00",
            "" },
        VersRow { "NoFieldsAtAll", "", {} },
        VersRow { "StopsBeforeTheShortText", "010080000000", {} },
        VersRow { "ShortTextCutOff",
            "01008000"
            "0000"
            "09312E30",
            {} },
        VersRow { "NoLongText",
            "01008000"
            "0000"
            "03312E30",
            {} },
        VersRow { "LongTextCutOff",
            "01008000"
            "0000"
            "03312E30"
            "05414243",
            {} }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- When the loader runs, and bytes that change between calls.

TEST_F(ResourceForkEventsTest, LoaderGivingNothingAtCreationMakesNoReader)
{
    // No buffer is assigned, so the loader runs but returns no value. That is a different case
    // from returning too few bytes, which the next test covers and which records no event.
    CountingLoader loader;
    EXPECT_FALSE(HfsResourceFork::make(loader.loader()).has_value());
    // One call is enough to decide: a loader that gives nothing is not asked again.
    EXPECT_EQ(*loader.calls, 1);
    const std::vector<test::RecordedEvent> expected { { "resource-fork-with-no-data", {} } };
    EXPECT_EQ(events(), expected);
}

TEST_F(ResourceForkEventsTest, ShortForkMakesNoReaderAndNoEvent)
{
    CountingLoader loader;
    *loader.bytes = QByteArray(15, '\0');
    EXPECT_FALSE(HfsResourceFork::make(loader.loader()).has_value());
    EXPECT_TRUE(events().empty());
}

TEST(HfsResourceForkTest, EveryCallReadsTheBytesAndTheMapIsParsedOnce)
{
    CountingLoader loader;
    *loader.bytes = baseFork();
    auto reader = HfsResourceFork::make(loader.loader());
    ASSERT_TRUE(reader.has_value());
    // Creation itself loads the bytes once. The counts below start from this 1 and go up by one
    // for each resources() or version() call.
    EXPECT_EQ(*loader.calls, 1);

    EXPECT_EQ(copies(reader->resources("vers")), kBothVers);
    EXPECT_EQ(*loader.calls, 2);

    // Rename the type on disk: the kept map still knows it as "vers", and the data comes
    // from the new bytes.
    QByteArray changed = baseFork();
    // Overwrites the four-byte type code in the map only. The references and the data stay where
    // they were, so the kept map still leads to valid blocks.
    changed.replace(kVersTypeAt, 4, "XXXX");
    // Skips the block's length (4), the numeric version (4), the region (2) and the length byte of
    // the short text (1), and so lands on the three characters of "1.0". The new text has the same
    // length, so nothing else moves.
    changed.replace(kVers1At + 4 + 7, 3, "9.9");
    *loader.bytes = changed;
    EXPECT_EQ(reader->version(), QString("9.9"));
    EXPECT_TRUE(reader->resources("XXXX").empty());
    // Two more calls, two more loads: a lookup loads the bytes even when the kept map does not
    // list the type it asks for.
    EXPECT_EQ(*loader.calls, 4);

    *loader.bytes = std::nullopt;
    // When the loader gives nothing, the reader does not fall back on bytes it loaded earlier. The
    // results are empty, and the loader is still asked on both calls.
    EXPECT_TRUE(reader->resources("vers").empty());
    EXPECT_EQ(reader->version(), std::nullopt);
    EXPECT_EQ(*loader.calls, 6);
}

TEST(HfsResourceForkTest, BytesChangingAfterTheMapWasParsed)
{
    CountingLoader loader;
    *loader.bytes = baseFork();
    auto reader = HfsResourceFork::make(loader.loader());
    ASSERT_TRUE(reader.has_value());
    // This lookup makes sure that the map has been read from the intact fork before the bytes
    // change, since the rest of the test depends on the kept map.
    EXPECT_EQ(copies(reader->resources("CEKI")), kComment);

    // Now only the first "vers" block is left: its reference lies past the new end.
    *loader.bytes = baseFork().left(kMapAt);
    // The cut at 60 leaves the header and the data blocks but removes the map together with its
    // reference lists. Knowing the types from the kept map is not enough to find a resource.
    EXPECT_TRUE(reader->resources("vers").empty());
    // The second block now claims more bytes than there are: only the first is read.
    QByteArray cut = baseFork();
    // Skips the first block, 4 bytes of length and 11 of data, and so overwrites the length field
    // of the second one. The claimed length is positive, so it can be rejected only by comparing
    // it with the bytes that are there.
    put32(cut, kVers1At + 4 + 11, 0x7FFFFFF0);
    *loader.bytes = cut;
    EXPECT_EQ(copies(reader->resources("vers")), std::vector<QByteArray> { kVers1 });
}

// A Finder view that serves one attribute and counts how often it is asked.
class FakeFinderView : public AppleAttributeView {
public:
    explicit FakeFinderView(QMap<QString, QByteArray> attributes)
        : m_attributes(std::move(attributes))
    { }

    const Path &path() const override { return m_path; }
    std::optional<QString> comments() const override { return {}; }
    bool isStationary() const override { return false; }
    QString iconName() const override { return {}; }
    std::optional<QString> creatorCode() const override { return {}; }
    std::optional<QString> typeCode() const override { return {}; }
    QList<FinderTag> tags() const override { return {}; }
    std::optional<QString> kind() const override { return {}; }
    bool isLocked() const override { return false; }
    bool isNameLocked() const override { return false; }
    bool isAlias() const override { return false; }
    bool isPackage() const override { return false; }
    std::optional<Timestamp> lastBackupDate() const override { return {}; }
    FileSize dataSize() const override { return {}; }
    std::optional<FileSize> resourceSize() const override { return {}; }
    // Does not count as a read, so a test can tell asking whether the attribute exists from
    // fetching its bytes.
    bool hasExtendedAttribute(const QString &name) const override
    {
        return m_attributes.contains(name);
    }
    std::optional<QByteArray> extendedAttribute(const QString &name) const override
    {
        // Counted before the lookup, so a request for an absent attribute would show up too.
        ++reads;
        if (!m_attributes.contains(name))
            return std::nullopt;
        return m_attributes.value(name);
    }

    // Mutable because extendedAttribute() is const in the interface. Public so that the tests can
    // read it through the shared pointer they keep after handing the view to the reader.
    mutable int reads = 0;

private:
    Path m_path { "/fake" };
    QMap<QString, QByteArray> m_attributes;
};

TEST_F(ResourceForkEventsTest, FinderViewReaderReadsTheAttributeOnEveryCall)
{
    auto view = std::make_shared<FakeFinderView>(
        QMap<QString, QByteArray> { { "com.apple.ResourceFork", baseFork() } });
    // The view is asked for the name without a "user." prefix. The on-disk test below writes the
    // attribute with that prefix, the namespace Linux requires for ordinary user attributes.
    auto reader = HfsResourceFork::of(view);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(view->reads, 1);
    EXPECT_EQ(reader->version(), QString("1.0"));
    EXPECT_EQ(copies(reader->resources("CEKI")), kComment);
    // One read at creation and one for each of the two calls above. The reader keeps the view, not
    // a copy of the attribute.
    EXPECT_EQ(view->reads, 3);
    EXPECT_TRUE(events().empty());
}

TEST_F(ResourceForkEventsTest, FinderViewWithoutTheAttributeHasNoReader)
{
    auto view = std::make_shared<FakeFinderView>(
        QMap<QString, QByteArray> { { "com.apple.FinderInfo", QByteArray(32, '\0') } });
    EXPECT_FALSE(HfsResourceFork::of(view).has_value());
    // The missing attribute is noticed without reading it. No load takes place, so the event for a
    // fork without data is not recorded either.
    EXPECT_EQ(view->reads, 0);
    EXPECT_TRUE(events().empty());
}

class ResourceForkOnDiskTest : public test::TempDir { };

TEST_F(ResourceForkOnDiskTest, ReadsTheAttributeFromDiskOnEveryCall)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // The second file has no attributes and serves as the counterexample at the end of the test.
    const Path file = createFile("app", {}, {}, { { "user.com.apple.ResourceFork", baseFork() } });
    const Path plain = createFile("plain");
    auto reader = HfsResourceFork::of(file.fileSystem()->finderAttributes(file));
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->version(), QString("1.0"));

    QByteArray changed = baseFork();
    changed.replace(kVers1At + 4 + 7, 3, "3.1");
    // Must succeed before the next check means anything: if the write failed, the old version on
    // disk would look like a stale reader.
    ASSERT_TRUE(xattr::write(file, xattr::kResourceFork, changed).ok());
    // The same reader, not a new one, has to show the new text, so the bytes come from the disk on
    // this call and not from the first load.
    EXPECT_EQ(reader->version(), QString("3.1"));

    EXPECT_FALSE(HfsResourceFork::of(plain.fileSystem()->finderAttributes(plain)).has_value());
}

} // namespace
} // namespace tarnwell
