#pragma once
// The details pane of a list window, a stack of three pages: the empty list's, one selected
// row's (icon, name, kind, size, dates, as the row read them off the GUI thread; a folder's
// total size, walked by SizeWalks, and its item counts, walked on the walk pool, are shown
// when they arrive) and the count of several or no selected rows. The pane stops waiting for
// a folder's walks when it shows another item, when the window closes (stopWalks) or when it
// goes; a size walk nobody waits for any more stops. The window draws it after every event.
// GUI thread.

#include <optional>
#include <stop_token>

#include <QModelIndex>
#include <QObject>

#include "app/list/outlineselection.h"
#include "core/fs/path.h"
#include "core/util/background.h"

namespace Ui {
class ListWindow;
}

namespace tarnwell::listwindow {

class ListWindowDataSource2;
class PathListItem;

class ListDetailsPane final : public QObject {
    Q_OBJECT
public:
    // `ui` holds the pane's widgets and outlives the pane.
    ListDetailsPane(Ui::ListWindow &ui, QObject *parent);
    ~ListDetailsPane() override;

    // The page of a list without rows.
    void showEmptyList();
    // The page of the one selected row, or the count of the rows selected. Answers whether
    // one row was shown.
    bool draw(const SelectionSummary &selected, const ListWindowDataSource2 &model);
    // The row shown had not got its details yet; it is drawn again when work finishes.
    bool isPending() const { return m_pending; }

    // Stops waiting for the walks asked for so far; later redraws ask again.
    void stopWalks();
    // What the wait for the size walk of the folder shown stops on.
    std::stop_token walkStopToken() const { return m_walks.token(); }
    // What the count of the folder shown now stops on.
    std::stop_token countStopToken() const { return m_counting.get_token(); }

private:
    void drawSingleItem(
        const PathListItem &item, const QModelIndex &index, const ListWindowDataSource2 &model);
    void drawFolderSize(const Path &folder);
    void stopSizeWalk();

    Ui::ListWindow &m_ui;
    bool m_pending = false;
    // The folder whose size and counts are being walked; a result for an older one is dropped.
    std::optional<Path> m_sizeWalk;
    quint64 m_sizeGeneration = 0;
    WalkStopper m_walks;
    // The count of the folder being walked; a fresh one for each walk.
    std::stop_source m_counting;
};

} // namespace tarnwell::listwindow
