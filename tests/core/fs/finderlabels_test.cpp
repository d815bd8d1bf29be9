// The Finder's label list and an item's tags, with a synced preferences file in the test's
// own home folder.
#include "core/fs/finderlabels.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cstdio>

#include <plist/plist.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/fs/filesystem.h"
#include "core/fs/findertags.h"
#include "support/logcapture.h"
#include "support/plistbytes.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// A member left empty leaves its key out of the dictionary altogether, so a test can build an item
// with no name or with no label.
struct Entry {
    std::optional<const char *> name;
    std::optional<uint64_t> label;
};

using test::binaryPlist;
using test::syncedPreferencesHolding;

// Builds the list one dictionary per entry, in the order given. libplist's containers take over
// the nodes put into them, so after the loop only the root array is left to hand on.
QByteArray syncedPreferences(const std::vector<Entry> &entries)
{
    plist_t tags = plist_new_array();
    for (const Entry &e : entries) {
        plist_t d = plist_new_dict();
        if (e.name)
            plist_dict_set_item(d, "n", plist_new_string(*e.name));
        if (e.label)
            plist_dict_set_item(d, "l", plist_new_uint(*e.label));
        plist_array_append_item(tags, d);
    }
    return syncedPreferencesHolding(tags);
}

// Makes the value of an item's tag attribute: a binary plist whose root is an array of strings. A
// string may carry a number after a newline, so "Urgent\n3" is the name "Urgent" with the number
// 3.
QByteArray userTags(const std::vector<const char *> &names)
{
    plist_t list = plist_new_array();
    for (const char *n : names)
        plist_array_append_item(list, plist_new_string(n));
    return binaryPlist(list);
}

class FinderLabelsTest : public test::TempDir {
protected:
    // The list's place is chosen by FinderLabels, not by the test, so the file is removed by that
    // path. Without this, a list written by one test could still be there for the next one that
    // expects the built-in labels.
    void TearDown() override
    {
        QFile::remove(FinderLabels::syncedPreferencesPath());
        FinderLabels::resetForTesting();
        TempDir::TearDown();
    }

    // Written beside and renamed into place, as the preferences' writers do.
    static void writePreferences(const QByteArray &bytes)
    {
        const QString file = FinderLabels::syncedPreferencesPath();
        // An ASSERT in this helper returns from the helper alone. The test that called it is
        // marked as failed but runs on.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file + QStringLiteral(".new"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closed before the rename, so that the bytes still in the buffer are written out before
        // the file appears under its real name.
        f.close();
        // The rename swaps the file in one step: a reader finds the old list or the new one, never
        // a half-written one.
        ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(),
                      QFile::encodeName(file).constData()),
            0);
    }

    // The dereference needs a label number from 0 to 7, since labelColor gives nothing for others.
    static Color red() { return *FinderLabels::labelColor(6); }
};

TEST_F(FinderLabelsTest, SyncedListGivesTagsInItsOrder)
{
    // Five entries give four tags: the nameless one is dropped whole, while "Odd" keeps its place
    // and loses only its colour.
    writePreferences(syncedPreferences(
        { { "Work", std::nullopt }, { "Urgent", 6 }, { std::nullopt, 2 }, // no name: no tag
            { "Odd", 9 }, // no such label: no colour
            { "Green", 2 } }));
    const auto labels = FinderLabels::finderLabels(false);
    const std::vector<FinderTag> expected = { { "Work", std::nullopt }, { "Urgent", red() },
        { "Odd", std::nullopt }, { "Green", FinderLabels::labelColor(2) } };
    EXPECT_EQ(labels, expected);
    // The colour carries the label's name, "Red", not the tag's, "Urgent". The names are compared
    // on their own because two colours with the same hex are equal whatever they are called, so
    // the check above would miss a wrong one.
    EXPECT_EQ(labels[1].color->name, QStringLiteral("Red"));
    EXPECT_EQ(labels[3].color->name, QStringLiteral("Green"));

    // With true, tags that bear a built-in name are left out. The name decides, not the colour:
    // "Green" goes, while "Urgent" stays although it uses the colour of label 6.
    const std::vector<FinderTag> custom
        = { { "Work", std::nullopt }, { "Urgent", red() }, { "Odd", std::nullopt } };
    EXPECT_EQ(FinderLabels::finderLabels(true), custom);
}

TEST_F(FinderLabelsTest, TheListIsReadOnceUntilItsFileChanges)
{
    writePreferences(syncedPreferences({ { "Work", 6 } }));
    test::LogCapture log;
    // Three calls may log only one extraction, so the second and third must be answered from what
    // the first one read.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            FinderLabels::finderLabels(false), (std::vector<FinderTag> { { "Work", red() } }));
    EXPECT_EQ(log.matching("extracted data from plist").size(), 1u);

    // Nothing is reset between the two writes: the next call has to notice the replaced file by
    // itself.
    writePreferences(syncedPreferences({ { "Home", std::nullopt } }));
    EXPECT_EQ(
        FinderLabels::finderLabels(false), (std::vector<FinderTag> { { "Home", std::nullopt } }));
    // The capture has run since the first read, so this counts both extractions, one for each file
    // written.
    EXPECT_EQ(log.matching("extracted data from plist").size(), 2u);

    QFile::remove(FinderLabels::syncedPreferencesPath());
    EXPECT_EQ(FinderLabels::finderLabels(false).size(), 8u) << "a removed list is not kept";
}

TEST_F(FinderLabelsTest, UnusableFilesFallBackToTheBuiltInLabelsLoggedOnce)
{
    plist_t withNumber = plist_new_array();
    plist_array_append_item(withNumber, plist_new_uint(3));
    // Each case fails one level deeper: no file, bytes that are no plist, a root of the wrong
    // type, a list of the wrong type, and at last a list with an item of the wrong type.
    const std::vector<std::pair<const char *, std::optional<QByteArray>>> cases = {
        { "missing", std::nullopt },
        { "notAPlist", QByteArray("hello") },
        { "rootNotADictionary", binaryPlist(plist_new_array()) },
        { "listNotAList", syncedPreferencesHolding(plist_new_string("x")) },
        { "listHoldsANumber", syncedPreferencesHolding(withNumber) },
    };
    // The message is expected exactly once below, so anything remembered from earlier calls has to
    // go before the capture starts.
    FinderLabels::resetForTesting();
    test::LogCapture log;
    for (const auto &[label, bytes] : cases) {
        // Takes away the previous case's file, so that "missing" really has none.
        QFile::remove(FinderLabels::syncedPreferencesPath());
        if (bytes)
            writePreferences(*bytes);
        const auto labels = FinderLabels::finderLabels(false);
        ASSERT_EQ(labels.size(), 8u) << label;
        // Label 0 counts as one of the eight: a tag with an empty name that still has a colour,
        // whose name is empty too. Index and label number agree, so 6 is "Red".
        EXPECT_EQ(labels[0].name, QString()) << label;
        EXPECT_EQ(labels[0].color->name, QString()) << label;
        EXPECT_EQ(labels[6], (FinderTag { QStringLiteral("Red"), red() })) << label;
        EXPECT_EQ(labels[7].color->name, QStringLiteral("Orange")) << label;
        // The fallback holds built-in labels alone, so nothing is left once they are filtered out.
        EXPECT_TRUE(FinderLabels::finderLabels(true).empty()) << label;
    }
    const auto lines = log.matching("failed to read finder's plist for custom labels");
    // Five cases with two calls each make ten fallbacks, yet one line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::info);
    EXPECT_EQ(lines[0].message,
        "failed to read finder's plist for custom labels. looks like we are stuck with defaults. "
        "defaults=[\"\", \"Gray\", \"Green\", \"Purple\", \"Blue\", \"Yellow\", \"Red\", "
        "\"Orange\"]");
}

TEST_F(FinderLabelsTest, ItemTagsAreTheLabelsItsNamesMatch)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    writePreferences(syncedPreferences(
        { { "Work", std::nullopt }, { "Urgent", 6 }, { "Green", 2 }, { "Home", 4 } }));
    // The item's own colour numbers do not count: the label list gives the colours.
    const Path file = createFile("tagged", {}, {},
        { { "user.com.apple.metadata:_kMDItemUserTags",
            userTags({ "Work\n0", "Urgent\n3", "Green", "Unknown\n5" }) } });
    const auto view = file.fileSystem()->finderAttributes(file);
    ASSERT_TRUE(view);
    // "Unknown" is missing because the label list lacks it, and "Home" because the item does not
    // carry it. "Urgent" is red by the list's 6, not by the item's 3.
    const QList<FinderTag> expected = { { "Work", std::nullopt }, { "Urgent", red() },
        { "Green", FinderLabels::labelColor(2) } };
    EXPECT_EQ(view->tags(), expected);
    // The label list is read again on every call; without it every tag shows.
    QFile::remove(FinderLabels::syncedPreferencesPath());
    // Now the item's own numbers count: "Urgent" takes the colour of label 3 and "Unknown" that of
    // 5. "Green" carries no number and gets its colour from its built-in name.
    EXPECT_EQ(view->tags(),
        (QList<FinderTag> { { "Work", std::nullopt }, { "Urgent", FinderLabels::labelColor(3) },
            { "Green", FinderLabels::labelColor(2) },
            { "Unknown", FinderLabels::labelColor(5) } }));
}

TEST_F(FinderLabelsTest, TagsKeepTheOrderTheItemStores)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    // Far from any sorted order, and a repeat, which shows once where it first stands.
    const std::vector<const char *> stored
        = { "Zeta", "Red", "Alpha", "Mu\n4", "Beta", "Red", "Omega", "Gray", "Kappa" };
    const QStringList expected = { "Zeta", "Red", "Alpha", "Mu", "Beta", "Omega", "Gray", "Kappa" };
    const Path file = createFile(
        "tagged", {}, {}, { { "user.com.apple.metadata:_kMDItemUserTags", userTags(stored) } });
    // Asks for a new view on each call, so the second use sees the label list written in between.
    const auto names = [&] {
        QStringList out;
        for (const FinderTag &tag : file.fileSystem()->finderAttributes(file)->tags())
            out << tag.name;
        return out;
    };
    EXPECT_EQ(names(), expected) << "without the synced label list";
    std::vector<Entry> labels;
    // The expected names exactly reversed, so tags that followed the label list would come out
    // back to front. Label 2 for all of them keeps colours from playing a part.
    for (const char *name : { "Kappa", "Gray", "Omega", "Beta", "Mu", "Alpha", "Red", "Zeta" })
        labels.push_back({ name, 2 });
    writePreferences(syncedPreferences(labels));
    EXPECT_EQ(names(), expected) << "the item's order, not the label list's";
}

// A number after the newline can only add a colour. If it is 0, out of range or not a number, the
// tag stays without one; only an empty name gives no tag at all.
TEST_F(FinderLabelsTest, WithoutTheSyncedListNoTagIsHidden)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const struct {
        const char *text;
        std::optional<FinderTag> expected;
    } cases[] = {
        { "Work\n6", FinderTag { "Work", red() } },
        { "Work", FinderTag { "Work", std::nullopt } },
        { "Home\n0", FinderTag { "Home", std::nullopt } }, // label 0 has no colour
        { "Odd\n8", FinderTag { "Odd", std::nullopt } },
        { "Odd\n-1", FinderTag { "Odd", std::nullopt } },
        { "Odd\nsix", FinderTag { "Odd", std::nullopt } },
        // A built-in name is that label, whatever number it carries.
        { "Red\n3", FinderTag { "Red", red() } },
        { "Gray", FinderTag { "Gray", FinderLabels::labelColor(1) } },
        { "\n4", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Path file = createFile("tagged", {}, {},
            { { "user.com.apple.metadata:_kMDItemUserTags", userTags({ c.text }) } });
        const auto view = file.fileSystem()->finderAttributes(file);
        ASSERT_TRUE(view);
        EXPECT_EQ(
            view->tags(), c.expected ? QList<FinderTag> { *c.expected } : QList<FinderTag> {});
        // Each round creates "tagged" anew, so the file of this round must go first.
        ASSERT_TRUE(QFile::remove(file.toString()));
    }
}

TEST(FinderTagsTest, DecodeNamesSkipsWhatIsNotText)
{
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("One\n1"));
    plist_array_append_item(list, plist_new_uint(5));
    plist_array_append_item(list, plist_new_string("Two"));
    // The literal is split because "e" is a hex digit: written together, \x9F and the "e" would be
    // read as one escape.
    plist_array_append_item(list,
        plist_new_string("Gr\xC3\xBC\xC3\x9F"
                         "e\n6"));
    EXPECT_EQ(FinderTags::decodeNames(binaryPlist(list)),
        (QStringList { "One", "Two", QStringLiteral("Gr\u00FC\u00DFe") }));
    // A plist that is valid but has a bare string as its root gives no names.
    EXPECT_TRUE(FinderTags::decodeNames(binaryPlist(plist_new_string("One"))).isEmpty());
    // A binary plist ends in a trailer that says where its objects are, so each shorter prefix has
    // lost it. The result must then be empty, not the names that happen to be complete.
    const QByteArray whole = userTags({ "Alpha\n1", "Beta\n2" });
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_TRUE(FinderTags::decodeNames(whole.left(n)).isEmpty()) << n;
}

// Tags that compare equal must hash alike, or a hashed set could hold both. The colour's name
// therefore has to stay out of the hash as well as out of the comparison.
TEST(FinderTagTest, ColoursCompareByHexAlone)
{
    const FinderTag a { "Work", Color { "#FF0000", "Red" } };
    const FinderTag b { "Work", Color { "#FF0000", "Crimson" } };
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (FinderTag { "Work", std::nullopt }));
    EXPECT_NE(qHash(a), qHash(FinderTag { "Work", std::nullopt }));
}

TEST(FinderLabelColorTest, HexTextAndLabelNumbers)
{
    EXPECT_EQ(FinderLabels::hexString(1, 0, 0), QStringLiteral("#FF0000"));
    // Each channel is scaled by 255 and rounded: 0.5 gives 127.5, so 128 or 80 in hex; 0.25 gives
    // 63.75, so 64 or 40; 1/255 gives 01.
    EXPECT_EQ(FinderLabels::hexString(0.5, 0.25, 1.0 / 255), QStringLiteral("#804001"));
    EXPECT_EQ(FinderLabels::labelColorNames(),
        (QStringList { "", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange" }));
    // The low 32 bits of 1 << 40 are all zero, so a number narrowed to int before the range check
    // would pass as label 0.
    for (qint64 n : { -1LL, 8LL, 1LL << 40 })
        EXPECT_EQ(FinderLabels::labelColor(n), std::nullopt) << n;
    for (qint64 n = 0; n < 8; ++n) {
        const auto c = FinderLabels::labelColor(n);
        ASSERT_TRUE(c.has_value());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^#[0-9A-F]{6}$")).match(c->hex).hasMatch())
            << c->hex.toStdString();
    }
}

} // namespace
} // namespace tarnwell
