#pragma once
// The state of a list window's store: the outline view once the window has loaded, the
// outline model holding the rows (one object shared by every copy of the state and by the
// view) and a stamp that every event moves one nanosecond on from the time the state was
// made (the reducer never reads the clock). The reducer changes the rows through the model and
// never reads the disk: rows get their details from the model's background reads. The selection is
// the outline view's, read in tree order. The store runs on the GUI thread, and so does all of
// this: events fired elsewhere are queued there.

#include <memory>

#include <QList>
#include <QPointer>
#include <QAbstractItemView>
#include <QString>

#include "app/list/listwindowdatasource2.h"
#include "core/store/event.h"
#include "core/store/selectablefilestate.h"
#include "core/text/timestamp.h"

namespace tarnwell::listwindow {

class ListWindowState : public SelectableFileState {
public:
    // A new, empty list; `dataSource` may be given (tests pass one with its own runner).
    explicit ListWindowState(std::shared_ptr<ListWindowDataSource2> dataSource = {});

    QPointer<QAbstractItemView> view;
    std::shared_ptr<ListWindowDataSource2> dataSource;
    Timestamp lastUpdated;

    void react(const Event &event);

    // The paths of the selected rows in tree order, entries of open folders included; empty
    // before the window has loaded.
    QList<Path> selectedItems() const override;
    // The rows' count and the stamp, for the log lines of the commands this state fires.
    QString description() const;
};

} // namespace tarnwell::listwindow
