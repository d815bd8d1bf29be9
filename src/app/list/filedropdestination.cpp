#include "app/list/filedropdestination.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include "core/util/log.h"

namespace tarnwell::listwindow {
namespace {

constexpr const char kUriListType[] = "text/uri-list";

// Accepts the drag with the operation the source proposes when we take it, else with the
// first of ours the source allows; every drag is taken, whatever it carries.
void acceptDrag(QDropEvent *event)
{
    if (FileDropDestination::kAcceptedActions.testFlag(event->proposedAction())) {
        event->acceptProposedAction();
        return;
    }
    for (Qt::DropAction action : { Qt::CopyAction, Qt::MoveAction, Qt::LinkAction }) {
        if (event->possibleActions().testFlag(action)) {
            event->setDropAction(action);
            break;
        }
    }
    event->accept();
}

// The operation a drop reports back: the list only refers to the items, so a link or a copy
// when the source allows one; a reported move could lead the source to remove its items.
void acceptDrop(QDropEvent *event)
{
    for (Qt::DropAction action : { Qt::LinkAction, Qt::CopyAction }) {
        if (event->possibleActions().testFlag(action)) {
            event->setDropAction(action);
            event->accept();
            return;
        }
    }
    acceptDrag(event);
}

} // namespace

FileDropDestination::FileDropDestination(QWidget *parent)
    : QWidget(parent)
{
    TW_LOG_DEBUG("registering for file URL drops...");
    setAcceptDrops(true);
}

QList<QUrl> FileDropDestination::droppedFiles(const QMimeData &data)
{
    QList<QUrl> files;
    // "pasteboard" in these lines stays word for word: log readers search for them.
    if (!data.hasUrls()) {
        TW_LOG_WARNING("no supported pasteboard type available.");
        return files;
    }
    TW_LOG_DEBUG("pasteboard available type => {}", kUriListType);
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty()) {
        TW_LOG_WARNING("no results for available type");
        return files;
    }
    for (const QUrl &url : urls) {
        TW_LOG_DEBUG("found results. {}", url.toString());
        // Only local files can become rows; a remote or malformed location is skipped.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            TW_LOG_WARNING("unsupported entry type. type={}", url.scheme());
            continue;
        }
        files.append(url);
    }
    return files;
}

void FileDropDestination::dragEnterEvent(QDragEnterEvent *event)
{
    TW_LOG_DEBUG("dragging entered view.");
    acceptDrag(event);
}

void FileDropDestination::dragMoveEvent(QDragMoveEvent *event) { acceptDrag(event); }

void FileDropDestination::dropEvent(QDropEvent *event)
{
    TW_LOG_DEBUG("drag operation triggered.");
    const QList<QUrl> files = event->mimeData() ? droppedFiles(*event->mimeData()) : QList<QUrl>();
    if (files.isEmpty()) {
        TW_LOG_DEBUG("no files dropped");
        event->ignore();
        return;
    }
    acceptDrop(event);
    // After the drop returns, and only while this view lives and has a delegate.
    QTimer::singleShot(0, this, [this, files] {
        if (m_delegate)
            m_delegate->dropped(files);
    });
}

} // namespace tarnwell::listwindow
