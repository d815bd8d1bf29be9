#pragma once
// Everything an info window knows: its items, which one the panes show, the pending,
// unwritten edits of that item and the item as last read. Changed only by its reducer,
// which never touches the disk: the panes draw the displayed item from its reading
// (`onDisk`, kept current by followDisplayedItem), pending edits are compared with it, and
// an edit equal to it is dropped, at once or when the next reading arrives. Reduced on the
// store's thread (the GUI thread); a copyable value.

#include <optional>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "app/info/itemondisk.h"
#include "core/fs/path.h"
#include "core/fs/pathmap.h"
#include "core/store/event.h"
#include "core/store/selectablefilestate.h"
#include "core/text/timestamp.h"
#include "core/util/result.h"
#include "core/util/workgate.h"

namespace tarnwell {

class InfoWindowState final : public SelectableFileState {
public:
    InfoWindowState();

    // The info window; parent of the date sheets. None until its interface has loaded.
    QPointer<QWidget> window;
    // Every item the window was opened with, in the order given.
    QList<Path> paths;
    // Index into `paths` of the item shown; -1 once every item went to the Trash.
    qsizetype displayed = 0;
    // Pending edits of the displayed item. An empty value is an entry of its own.
    QMap<EditableField, FieldValue> changes;
    // Moved forward whenever the state must differ without any other field changing: made at
    // the time the state is, then one nanosecond on per such event, never from the clock.
    Timestamp lastUpdate;
    // The displayed item as last read, or why it could not be read, and the path it was
    // read for. A reading for another path is not shown and compares with nothing.
    std::optional<ItemOnDisk> onDisk;
    std::optional<Error> onDiskFailure;
    std::optional<Path> onDiskPath;
    // False from a write until the next reading: the reading is still shown, but edits
    // compare with nothing until the disk has been read again.
    bool onDiskCurrent = false;
    // The folder whose size is copied once it has been walked.
    std::optional<Path> pendingSizeCopy;
    // What the window's queued work checks before it acts: discarded with the pending edits
    // (another item shown, a revert), closed with the window.
    WorkGate work;

    void react(const Event &event);

    // The displayed item alone; nothing once every item went to the Trash.
    QList<Path> selectedItems() const override;
    // The displayed item; none when `displayed` is outside `paths`.
    std::optional<Path> displayedPath() const;
    // The reading of the displayed item, when there is one, to draw from.
    const ItemOnDisk *displayedOnDisk() const;
    // Why the displayed item could not be read, when its last reading failed.
    const Error *displayedFailure() const;

    QString description() const;

private:
    // Whether `value` equals what the displayed item has.
    bool isField(EditableField field, const FieldValue &value) const;
    void update(EditableField field, const FieldValue &value);
    // Replaces each moved or renamed item in place, moving lastUpdate on for every pair.
    void follow(const PathMap &moves);
    void touch();
};

} // namespace tarnwell
