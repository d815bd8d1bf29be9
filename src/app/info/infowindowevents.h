#pragma once
// The events the info window's store accepts, besides the shared ItemsTrashed, ItemsMoved
// and ApplicationEvents::itemsRenamed. Values; made on any thread (the outcome events come
// from file work on the pool), reduced on the store's thread.

#include <optional>

#include <QMap>
#include <QPointer>
#include <QWidget>

#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "app/info/itemondisk.h"
#include "core/fs/path.h"
#include "core/store/event.h"
#include "core/util/result.h"

namespace tarnwell::info {

// The items a new window shows, fired before the window is shown.
struct Initialized final : Event {
    explicit Initialized(QList<Path> paths)
        : paths(std::move(paths))
    { }
    QList<Path> paths;
};

// The window's interface has loaded; the window parents the date sheets. GUI thread.
struct WindowLoaded final : Event {
    explicit WindowLoaded(QWidget *window)
        : window(window)
    { }
    QPointer<QWidget> window;
};

// A pending edit of the displayed item; an empty value is an edit too.
struct FieldUpdated final : Event {
    FieldUpdated(EditableField field, FieldValue value)
        : field(field)
        , value(std::move(value))
    { }
    EditableField field;
    FieldValue value;
};

// Several pending edits, each compared with the disk on its own.
struct FieldsUpdated final : Event {
    explicit FieldsUpdated(QMap<EditableField, FieldValue> update)
        : update(std::move(update))
    { }
    QMap<EditableField, FieldValue> update;
};

// Nothing changed, but the controls must redraw (a date sheet was cancelled).
struct InterfaceInvalidated final : Event { };

// Drop every pending edit.
struct StateReset final : Event { };

// The pending edits were written; `replacementPath` is the item's new path after a rename.
struct ChangesApplied final : Event {
    explicit ChangesApplied(std::optional<Path> replacementPath = std::nullopt)
        : replacementPath(std::move(replacementPath))
    { }
    std::optional<Path> replacementPath;
};

// Writing the pending edits failed (and what was written was rolled back); they stay.
struct ChangesFailed final : Event {
    explicit ChangesFailed(Error error)
        : error(std::move(error))
    { }
    Error error;
};

// Show another of the window's items.
struct SelectedPathUpdated final : Event {
    explicit SelectedPathUpdated(Path path)
        : path(std::move(path))
    { }
    Path path;
};

// The displayed item as read from disk, or why it could not be read: the panes draw it,
// and pending edits equal to it are dropped.
struct DisplayedItemRead final : Event {
    DisplayedItemRead(Path path, Result<ItemOnDisk> reading)
        : path(std::move(path))
        , reading(std::move(reading))
    { }
    Path path;
    Result<ItemOnDisk> reading;
};

// A copy of the folder's size waits for its walk to end.
struct SizeCopyPending final : Event {
    explicit SizeCopyPending(Path folder)
        : folder(std::move(folder))
    { }
    Path folder;
};

// The copy of the folder's size was made, or given up.
struct SizeCopyEnded final : Event {
    explicit SizeCopyEnded(Path folder)
        : folder(std::move(folder))
    { }
    Path folder;
};

} // namespace tarnwell::info
