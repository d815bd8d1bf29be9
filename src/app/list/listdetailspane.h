#pragma once
// The details pane of a list window, a stack of three pages: the empty list's, one selected
// row's (icon, name, kind, size, dates, as the row read them off the GUI thread; a folder's total
// size and item counts are walked on the work pool and shown when they arrive, or dropped when the
// pane has moved on) and the count of several or no selected rows. A size walked to its end goes
// into knownSizes even when the pane has moved on; the counts of a folder no longer shown stop, and
// every walk stops when the window closes (stopWalks) or the pane goes. The window draws it after
// every event. GUI thread.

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

    // Stops the walks started so far; later redraws start new ones.
    void stopWalks();
    // What the size walks started from now on stop on.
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
    // The folder whose size is being walked; a result for an older walk is dropped.
    std::optional<Path> m_sizeWalk;
    quint64 m_sizeGeneration = 0;
    WalkStopper m_walks;
    // The count of the folder being walked; a fresh one for each walk.
    std::stop_source m_counting;
};

} // namespace tarnwell::listwindow
