// Names and peer texts made safe to show: one line, whole, and sealed off from the text
// around them however they mix markup, line breaks and bidirectional controls.
#include "core/text/plaintext.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace tarnwell {
namespace {

const QString FSI = QString(QChar(0x2068));
const QString PDI = QString(QChar(0x2069));
const QString RLO = QString(QChar(0x202E));
const QString RLI = QString(QChar(0x2067));
const QString LRI = QString(QChar(0x2066));

// `isolated` is the whole expected string with the wrapping FSI and PDI, so a missing or doubled
// mark fails the row.
struct IsolateRow {
    const char *label;
    QString name;
    QString isolated;
};

void PrintTo(const IsolateRow &row, std::ostream *out) { *out << row.label; }

class PlainTextTest : public ::testing::TestWithParam<IsolateRow> { };

TEST_P(PlainTextTest, IsolatesTheNameOnOneLine)
{
    EXPECT_EQ(plaintext::isolated(GetParam().name), GetParam().isolated);
}

INSTANTIATE_TEST_SUITE_P(Names, PlainTextTest,
    ::testing::Values(IsolateRow { "markup_stays_text", u"<img src=pic.png>"_qs,
                          FSI + u"<img src=pic.png>"_qs + PDI },
        IsolateRow { "line_breaks_show", u"new\nline\r\u2029end"_qs,
            FSI + u"new\u21B5line\u21B5\u21B5end"_qs + PDI },
        IsolateRow { "controls_show", QString::fromUtf16(u"a\tb\u007Fc\u0000d", 7),
            FSI + u"a\uFFFDb\uFFFDc\uFFFDd"_qs + PDI },
        IsolateRow { "an_override_ends_with_the_name", u"abc"_qs + RLO + u"txt.exe"_qs,
            FSI + u"abc"_qs + RLO + u"txt.exe"_qs + PDI },
        IsolateRow { "a_stray_pop_cannot_end_it_early", u"a"_qs + PDI + RLO + u"b"_qs,
            FSI + u"a"_qs + RLO + u"b"_qs + PDI },
        IsolateRow { "an_open_isolate_is_closed", u"a"_qs + RLI + u"b"_qs,
            FSI + u"a"_qs + RLI + u"b"_qs + PDI + PDI },
        IsolateRow { "its_own_isolates_stay", u"a"_qs + LRI + u"b"_qs + PDI + u"c"_qs,
            FSI + u"a"_qs + LRI + u"b"_qs + PDI + u"c"_qs + PDI }),
    [](const auto &info) { return std::string(info.param.label); });

TEST(PlainTextPeerTest, APeersTextIsCutShortOnOneLine)
{
    // One repeat is 14 UTF-16 units, 13 of text plus the RLO, so 204800 / 14 = 14628 repeats give
    // 204792 units.
    const QString huge = (u"<h1>BIG</h1>\n"_qs + RLO).repeated(200 * 1024 / 14);
    const QString shown = plaintext::fromPeer(huge);
    EXPECT_EQ(shown.size(), plaintext::kPeerTextLength);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_EQ(plaintext::fromPeer(u"short\nmessage"_qs), u"short\u21B5message"_qs);
    // A character outside the basic plane is never cut in two.
    const QString emoji
        = QString(plaintext::kPeerTextLength - 2, u'x') + u"\U0001F600\U0001F600"_qs;
    // This text is two units over the limit. With one unit spent on the ellipsis, a plain cut
    // would keep the x's and half of the first emoji; chopped(1) takes the ellipsis off to reach
    // the last kept unit.
    EXPECT_FALSE(plaintext::fromPeer(emoji).chopped(1).back().isHighSurrogate());
}

} // namespace
} // namespace tarnwell
