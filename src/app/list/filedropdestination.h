#pragma once
// The list window's drop target: a view of the window's interface file that accepts every
// drag entering it and, on a drop, reads the dragged locations as URLs (text/uri-list
// through QMimeData::urls()) and hands the local file URLs, in drop order, to its delegate.
// URLs that name no local file (http:, smb: and the like) are skipped with a warning; a drop
// that yields none is refused and the delegate is not called. The delegate is called after
// the drop has returned, from the event loop, and only while the view and its delegate are
// still there. GUI thread.

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QWidget>

#include "core/fs/fileurl.h"

class QMimeData;

namespace tarnwell::listwindow {

class FileDropDelegate {
public:
    virtual ~FileDropDelegate() = default;
    // Local file URLs, in drop order; never empty.
    virtual void dropped(const QList<QUrl> &files) = 0;
};

class FileDropDestination final : public QWidget {
    Q_OBJECT
public:
    // Copy, move and link: every operation Qt offers between applications.
    static constexpr Qt::DropActions kAcceptedActions
        = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    explicit FileDropDestination(QWidget *parent = nullptr);

    // The delegate must outlive the view or be cleared before it goes.
    FileDropDelegate *delegate() const { return m_delegate; }
    void setDelegate(FileDropDelegate *delegate) { m_delegate = delegate; }

    // The local file URLs the data carries, in order; logs what it skips.
    static QList<QUrl> droppedFiles(const QMimeData &data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    FileDropDelegate *m_delegate = nullptr;
};

} // namespace tarnwell::listwindow
