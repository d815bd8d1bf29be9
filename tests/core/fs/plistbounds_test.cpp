// The bounds on property lists before libplist reads them: deep and self-multiplying lists
// are refused in both formats, whatever markup an XML list hides its closing tags in, while
// the lists the Finder writes pass with their true depth.
#include "core/fs/plistbounds.h"

#include <optional>

#include <gtest/gtest.h>

#include "core/fs/findercomment.h"
#include "core/fs/finderlabels.h"
#include "core/fs/findertags.h"
#include "core/fs/plistnode.h"
#include "support/plistbytes.h"

#include "../../../fuzz/finderplist_driver.h"

namespace tarnwell {
namespace {

using plistbounds::kMaxNesting;

// values.FinderTagDict.value.FinderTags = [{n = "Work", l = 6}]
QByteArray syncedLabels()
{
    // The encoded list nests six containers, which the "synced_labels" row expects: the root dict,
    // values, FinderTagDict, value, the FinderTags array and this entry. A libplist container owns
    // what is put into it, so the entry is not freed separately once it is in the array.
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "n", plist_new_string("Work"));
    plist_dict_set_item(entry, "l", plist_new_uint(6));
    plist_t tags = plist_new_array();
    plist_array_append_item(tags, entry);
    return test::syncedPreferencesHolding(tags);
}

// An array that holds itself.
QByteArray binaryCycle()
{
    QByteArray out("bplist00");
    // An array of one item (0xA1) whose only reference is 0, its own object number. The length is
    // passed because the literal holds a zero byte, where a plain C string would end.
    out.append("\xA1\x00", 2);
    out.append(char(8)); // the offset of object 0
    out.append(QByteArray(6, '\0'));
    // The trailer gives one-byte offsets and one-byte references, then one object, top object 0,
    // and the offset table at 0x0A: 8 bytes of magic plus the 2 bytes of the array.
    out.append("\x01\x01", 2);
    out.append(QByteArray("\0\0\0\0\0\0\0\x01", 8));
    out.append(QByteArray(8, '\0'));
    out.append(QByteArray("\0\0\0\0\0\0\0\x0A", 8));
    return out;
}

// `levels` arrays, each opening with `wrapper` around a closing tag that a reader might take
// as real, then the real closing tags.
QByteArray hiddenCloses(int levels, const QByteArray &opening)
{
    // A reader that believes the hidden tags sees each opening cancel itself and never counts past
    // one level, while the real depth grows to `levels`.
    return "<plist version=\"1.0\">" + opening.repeated(levels) + "<string>x</string>"
        + QByteArray("</array>").repeated(levels) + "</plist>";
}

struct BoundRow {
    const char *label;
    QByteArray bytes;
    std::optional<int> nesting; // none: refused
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages,
// instead of dumping the raw bytes of the row.
void PrintTo(const BoundRow &row, std::ostream *out) { *out << row.label; }

class PlistBoundsTest : public ::testing::TestWithParam<BoundRow> { };

TEST_P(PlistBoundsTest, MeasuresNoShallowerThanLibplistReadsAndRefusesPastTheBounds)
{
    const BoundRow &row = GetParam();
    // Comparing the optionals covers both kinds of row: a refusal must match an empty value, and
    // an accepted list must give the exact depth.
    EXPECT_EQ(plistbounds::nesting(row.bytes), row.nesting);
    if (!row.nesting) {
        EXPECT_FALSE(PlistNode::parse(row.bytes));
        return;
    }
    // Within the bounds libplist may read it, and its tree is no deeper than measured.
    const PlistNode root = PlistNode::parse(row.bytes);
    // Stops here on a failed parse, so the depth walk below does not start from a missing tree.
    ASSERT_TRUE(root);
    // At most, not equal: counting too deep only refuses more, but counting too shallow would let
    // a deeper tree through to libplist.
    EXPECT_LE(fuzzing::treeDepth(root.get()), *row.nesting);
}

const QByteArray kProlog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                           "\"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Depth counts containers only, so a lone string is 0. In the Finder-style row the outer dict is 1
// and its children are 2; the self-closing tags and the escaped "&lt;/array&gt;" in the text
// change nothing. The 300 empty arrays are siblings, so they also stay at 2.
INSTANTIATE_TEST_SUITE_P(Lists, PlistBoundsTest,
    ::testing::Values(BoundRow { "comment", *FinderComment::encode(QStringLiteral("hi")), 0 },
        BoundRow { "synced_labels", syncedLabels(), 6 },
        BoundRow { "xml_as_the_finder_writes_it",
            kProlog
                + "<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<array/>\n\t<key>b</key>\n"
                  "\t<dict />\n\t<key>c</key>\n\t<array>\n\t\t<string>it's &lt;/array&gt;"
                  "</string>\n\t</array>\n</dict>\n</plist>\n",
            2 },
        BoundRow { "empty_arrays_end_at_once",
            "<plist><array>" + QByteArray("<array/>").repeated(300) + "</array></plist>", 2 },
        BoundRow { "binary_at_the_limit", test::nestedBinaryArrays(kMaxNesting), kMaxNesting },
        BoundRow { "binary_past_the_limit", test::nestedBinaryArrays(kMaxNesting + 1), {} },
        BoundRow { "binary_100000_deep", test::nestedBinaryArrays(100000), {} },
        BoundRow { "binary_doubling_a_little", test::nestedBinaryArrays(10, 2), 10 },
        BoundRow { "binary_doubling_to_a_billion", test::nestedBinaryArrays(30, 2), {} },
        BoundRow { "binary_in_a_circle", binaryCycle(), {} },
        BoundRow { "binary_cut_short", test::nestedBinaryArrays(5).chopped(40), {} },
        BoundRow { "xml_at_the_limit", test::nestedXmlArrays(kMaxNesting), kMaxNesting },
        BoundRow { "xml_past_the_limit", test::nestedXmlArrays(kMaxNesting + 1), {} },
        BoundRow { "xml_100000_deep", test::nestedXmlArrays(100000), {} },
        BoundRow { "xml_never_closed", QByteArray("<plist><array>").repeated(100000), {} },
        BoundRow { "closes_in_comments", hiddenCloses(200, "<array><!--</array>-->"), {} },
        BoundRow { "closes_in_cdata",
            hiddenCloses(200, "<array><string><![CDATA[</array>]]></string>"), {} },
        BoundRow { "closes_in_instructions", hiddenCloses(200, "<array><?x \"?></array>\"?>"), {} },
        BoundRow {
            "closes_in_declarations", hiddenCloses(200, "<array><!DOCTYPE x [</array>]>"), {} },
        BoundRow { "closes_in_double_quotes", hiddenCloses(200, "<array a=\"></array>\">"), {} },
        BoundRow { "closes_in_single_quotes", hiddenCloses(200, "<array a='></array>'>"), {} }),
    [](const auto &info) { return std::string(info.param.label); });

TEST(PlistReaders, EveryReaderRefusesListsOutOfBounds)
{
    // One list for each way to go out of bounds: deep binary, a small binary that unfolds to about
    // 2^30 items, and deep XML. Each reader must report its own form of "nothing" for them.
    for (const QByteArray &bytes : { test::nestedBinaryArrays(100000),
             test::nestedBinaryArrays(30, 2), test::nestedXmlArrays(100000) }) {
        EXPECT_EQ(FinderComment::decode(bytes), std::nullopt);
        EXPECT_TRUE(FinderTags::decode(bytes).empty());
        EXPECT_EQ(FinderLabels::parseSyncedLabels(bytes), std::nullopt);
    }
}

} // namespace
} // namespace tarnwell
