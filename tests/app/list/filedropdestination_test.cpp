// The list window's drop target: which drops it takes, what it hands its delegate and when.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "app/list/filedropdestination.h"
#include "support/waitfor.h"

namespace tarnwell::listwindow {
namespace {

// Keeps the list of each call, so a test can see how often the delegate was called as well as with
// what.
struct RecordingDelegate : FileDropDelegate {
    void dropped(const QList<QUrl> &files) override { calls.append(files); }
    QList<QList<QUrl>> calls;
};

struct DropCase {
    friend void PrintTo(const DropCase &row, std::ostream *os) { *os << row.name; }
    const char *name;
    QList<QUrl> urls; // set as text/uri-list when not empty
    QString text; // set as text/plain when not empty
    // Adds a text/uri-list holding only a line break: the format is present but names no file,
    // unlike a drag without that format.
    bool rawEmptyUriList;
    QList<QUrl> expected; // none: the drop is refused
};

// A drag entering the view and dropped on it; Qt delivers a drop to the view the drag entered.
bool dropOn(QWidget &view, const QMimeData &data, Qt::DropActions actions = Qt::CopyAction)
{
    QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QDropEvent event(QPointF(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
    // sendEvent() returns after the handler has run, so the flag already holds the view's answer.
    return event.isAccepted();
}

std::unique_ptr<QMimeData> mimeFor(const DropCase &c)
{
    auto data = std::make_unique<QMimeData>();
    if (!c.urls.isEmpty())
        data->setUrls(c.urls);
    if (!c.text.isEmpty())
        data->setText(c.text);
    if (c.rawEmptyUriList)
        data->setData(QStringLiteral("text/uri-list"), QByteArray("\r\n"));
    return data;
}

const QUrl kA = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
const QUrl kB = QUrl::fromLocalFile(QStringLiteral("/tmp/folder b"));
const QUrl kC = QUrl::fromLocalFile(QStringLiteral("/tmp/c"));
// Neither this nor kShare has the file scheme, so QUrl does not count them as local files.
const QUrl kWeb = QUrl(QStringLiteral("https://example.org/file.txt"));
const QUrl kShare = QUrl(QStringLiteral("smb://server/share/file"));

class FileDropTest : public ::testing::TestWithParam<DropCase> {
protected:
    void SetUp() override { view.setDelegate(&delegate); }
    bool drop(const QMimeData &data)
    {
        return dropOn(view, data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    }
    // Declared before the view, and so destroyed after it, because the view is given a pointer to
    // it.
    RecordingDelegate delegate;
    FileDropDestination view;
};

TEST_P(FileDropTest, HandsOnlyLocalFilesToTheDelegateInOrder)
{
    const DropCase &c = GetParam();
    const auto data = mimeFor(c);
    const bool accepted = drop(*data);
    EXPECT_EQ(accepted, !c.expected.isEmpty());
    // The delegate is called after the drop has returned.
    EXPECT_TRUE(delegate.calls.isEmpty());
    if (c.expected.isEmpty()) {
        // Gives a delayed call the chance to run; without this the list would be empty whether or
        // not the drop was refused.
        QCoreApplication::processEvents();
        EXPECT_TRUE(delegate.calls.isEmpty());
    } else {
        // Waits for the delayed call, and the first list is read only once it is there.
        TW_TRY_COMPARE(delegate.calls.size(), qsizetype(1));
        EXPECT_EQ(delegate.calls.first(), c.expected);
    }
}

// In "remoteSkipped" two of four URLs drop out and kA and kC keep their order. A path given as
// plain text is no file, but text that comes along with a file does not spoil the drop.
INSTANTIATE_TEST_SUITE_P(Drops, FileDropTest,
    ::testing::Values(DropCase { "threeFiles", { kA, kB, kC }, {}, false, { kA, kB, kC } },
        DropCase { "remoteSkipped", { kWeb, kA, kShare, kC }, {}, false, { kA, kC } },
        DropCase { "onlyRemote", { kWeb, kShare }, {}, false, {} },
        DropCase { "textOnly", {}, QStringLiteral("/tmp/a.txt"), false, {} },
        DropCase { "emptyUriList", {}, {}, true, {} },
        DropCase { "filesWithText", { kB }, QStringLiteral("hello"), false, { kB } }),
    [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });

// Entering and dropping are judged apart: plain text is accepted here, while the "textOnly" drop
// above is refused.
TEST(FileDropEnterTest, AcceptsEveryDragWithCopyMoveOrLink)
{
    FileDropDestination view;
    QMimeData text;
    text.setText(QStringLiteral("no files here"));
    // Whatever the drag carries, it is taken with an operation the source offers.
    for (Qt::DropActions offered :
        { Qt::DropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
            Qt::DropActions(Qt::CopyAction), Qt::DropActions(Qt::MoveAction),
            Qt::DropActions(Qt::LinkAction) }) {
        QDragEnterEvent event(QPoint(5, 5), offered, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        EXPECT_TRUE(event.isAccepted()) << offered.toInt();
        // The action has to be one of those offered; a fixed copy, for example, would fail for a
        // source that offers only a move.
        EXPECT_TRUE(offered.testFlag(event.dropAction())) << offered.toInt();
    }
}

TEST(FileDropActionTest, ADropReportsALinkOrACopyRatherThanAMove)
{
    struct Case {
        Qt::DropActions offered;
        Qt::DropAction reported;
    };
    // The order of preference is link, copy, move. A drag source may delete its originals after a
    // move, so a move is reported only when nothing else is offered.
    for (const Case &c :
        { Case { Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::LinkAction },
            Case { Qt::CopyAction | Qt::MoveAction, Qt::CopyAction },
            Case { Qt::MoveAction, Qt::MoveAction } }) {
        // A new view for each case, so no state is carried over from the drag before.
        FileDropDestination view;
        QMimeData data;
        data.setUrls({ kA });
        QDragEnterEvent enter(QPoint(5, 5), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDropEvent event(QPointF(5, 5), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        EXPECT_TRUE(event.isAccepted()) << c.offered.toInt();
        EXPECT_EQ(event.dropAction(), c.reported) << c.offered.toInt();
        QCoreApplication::processEvents();
    }
}

TEST(FileDropDelegateTest, DropWithoutDelegateIsTakenAndGoesNowhere)
{
    FileDropDestination view;
    QMimeData data;
    data.setUrls({ kA });
    EXPECT_TRUE(dropOn(view, data));
    // Lets anything the drop has queued run while the view still exists and has no delegate to
    // call.
    QCoreApplication::processEvents();
}

TEST(FileDropDelegateTest, ViewGoneBeforeTheCallCallsNobody)
{
    RecordingDelegate delegate;
    auto view = std::make_unique<FileDropDestination>();
    view->setDelegate(&delegate);
    QMimeData data;
    data.setUrls({ kA });
    ASSERT_TRUE(dropOn(*view, data));
    // The view goes after accepting the drop but before the event loop runs. The delegate is still
    // alive, so a call that was not dropped along with the view would be recorded.
    view.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.calls.isEmpty());
}

} // namespace
} // namespace tarnwell::listwindow
