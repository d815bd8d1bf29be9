// What an alert lists of the items that failed: one line per item that fits the alert, long
// paths elided in the middle, and every line whole in the details when anything was cut.
#include "app/shell/failurelist.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

#include "core/text/plaintext.h"
#include "support/isolates.h"
#include "support/printers.h"

namespace tarnwell {
namespace {

// Comes to 329 characters (10 + 12 × 26 + 7), with a recognisable start and end, so a cut in the
// middle can be told from one at either end.
const QString kLongPath = QStringLiteral("/home/ann/")
    + QStringLiteral("a folder with a long name/").repeated(12) + QStringLiteral("end.txt");

// Finds the label by the object name Qt gives it inside a message box. Qt creates it once
// informative text is set, so an alert without such text yields null.
QLabel *informativeLabel(const QMessageBox &alert)
{
    return alert.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
}

TEST(FailureListTest, LongPathsAreElidedInTheMiddleAndKeptWholeInTheDetails)
{
    QMessageBox alert;
    alert.setText(QStringLiteral("Some items could not be moved to the Trash"));
    // The long path comes once as the item's name and once inside the reason, because either part
    // can make a line too wide. The third item fits as it is.
    setFailureList(&alert,
        { { kLongPath, QStringLiteral("Permission denied") },
            { QStringLiteral("new\nline.txt"),
                QStringLiteral("cannot move ") + kLongPath + QStringLiteral(" to the Trash") },
            { QStringLiteral("short"), QStringLiteral("No such file or directory") } });

    const int width = alertLineWidth(&alert);
    const QFontMetrics metrics = alert.fontMetrics();
    const QStringList lines = alert.informativeText().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << "a line break in a name makes no line of its own";
    // Every line fits the alert and is never wrapped: nothing breaks in the middle of a path.
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width + 2) << line.toStdString();
    // Direction isolates are stripped first: they are invisible, but at either end of a line they
    // would make startsWith and endsWith fail.
    const QString first = test::withoutIsolates(lines[0]);
    EXPECT_TRUE(first.startsWith(QStringLiteral("/home/ann/a folder"))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("end.txt: Permission denied")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QChar(0x2026)));
    const QString second = test::withoutIsolates(lines[1]);
    // The words on both sides of the path survive, so the cut falls inside the path even when it
    // stands in the reason.
    EXPECT_TRUE(second.startsWith(u"new\u21B5line.txt: cannot move /"_qs)) << second.toStdString();
    EXPECT_TRUE(second.endsWith(QStringLiteral("end.txt to the Trash"))) << second.toStdString();
    EXPECT_EQ(test::withoutIsolates(lines[2]), QStringLiteral("short: No such file or directory"));

    // One cut line is enough to bring the whole list here, including the short item that was
    // already shown in full.
    const QString details = test::withoutIsolates(alert.detailedText());
    EXPECT_EQ(details.split(u'\n'),
        (QStringList { kLongPath + QStringLiteral(": Permission denied"),
            u"new\u21B5line.txt: cannot move "_qs + kLongPath + QStringLiteral(" to the Trash"),
            QStringLiteral("short: No such file or directory") }));

    // The alert is as wide as its lines, not as its longest path.
    ASSERT_NE(informativeLabel(alert), nullptr);
    EXPECT_EQ(informativeLabel(alert)->textFormat(), Qt::PlainText);
    EXPECT_FALSE(informativeLabel(alert)->wordWrap());
    // Without word wrap the label's minimum width is that of its widest line, so a line left uncut
    // would stretch the alert with it.
    EXPECT_LE(informativeLabel(alert)->minimumSizeHint().width(), width + 8);
}

TEST(FailureListTest, ShortListsNeedNoDetailsAndLongOnesListTheRestThere)
{
    QMessageBox alert;
    setFailureList(&alert, { { QStringLiteral("a"), QStringLiteral("gone") } });
    EXPECT_EQ(test::withoutIsolates(alert.informativeText()), QStringLiteral("a: gone"));
    EXPECT_TRUE(alert.detailedText().isEmpty());

    QList<FailedItem> many;
    for (int i = 0; i < 13; ++i)
        many << FailedItem { QStringLiteral("item %1").arg(i), QStringLiteral("gone") };
    QMessageBox longer;
    setFailureList(&longer, many);
    const QStringList lines = longer.informativeText().split(u'\n');
    // Thirteen items give ten lines and a closing "and 3 more", eleven in total, while the details
    // repeat the ten and add the other three.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.back(), QStringLiteral("and 3 more"));
    EXPECT_EQ(longer.detailedText().split(u'\n').size(), 13);
}

} // namespace
} // namespace tarnwell
