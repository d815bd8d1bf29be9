/*
 * Reduces the info window's events to its next state without touching the disk. Edits pass through
 * update(), which keeps an entry in `changes` only while it differs from the displayed item, and
 * each accepted reading runs the same comparison over the entries left. `onDiskPath` ties the
 * reading to one item, so renames and moves have to carry it along with `paths`, while
 * `onDiskCurrent` suspends comparing between a write and the next reading.
 */
#include "app/info/infowindowstate.h"

#include <algorithm>
#include <chrono>

#include "app/info/infowindowevents.h"
#include "core/store/applicationevents.h"
#include "core/store/globalcommand.h"
#include "core/store/sharedevents.h"

namespace tarnwell {

using namespace info;

// The one place the clock is read; the cast gives the nanosecond precision that touch() steps by.
InfoWindowState::InfoWindowState()
    : lastUpdate(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()))
{ }

QList<Path> InfoWindowState::selectedItems() const
{
    if (auto path = displayedPath())
        return { *path };
    return {};
}

std::optional<Path> InfoWindowState::displayedPath() const
{
    // With three paths, 0 to 2 are valid. The lower bound matters after every item was trashed:
    // `displayed` is then -1 while `paths` is still filled.
    if (displayed < 0 || displayed >= paths.size())
        return std::nullopt;
    return paths[displayed];
}

const ItemOnDisk *InfoWindowState::displayedOnDisk() const
{
    // Two empty optionals compare equal, so `onDiskPath` is tested on its own before it is
    // compared with the displayed path.
    if (!onDisk || !onDiskPath || onDiskPath != displayedPath())
        return nullptr;
    return &*onDisk;
}

const Error *InfoWindowState::displayedFailure() const
{
    if (!onDiskFailure || !onDiskPath || onDiskPath != displayedPath())
        return nullptr;
    return &*onDiskFailure;
}

QString InfoWindowState::description() const
{
    return QStringLiteral("InfoWindowState(paths=%1 displayed=%2 changes=%3)")
        .arg(describePaths(paths))
        .arg(displayed)
        .arg(changes.size());
}

bool InfoWindowState::isField(EditableField field, const FieldValue &value) const
{
    const auto path = displayedPath();
    if (!path)
        return false;
    // The name is compared with the path, not the reading, so it works before a reading has
    // arrived or while it is out of date.
    if (field == EditableField::name) {
        const QString *name = value.toText();
        return name && *name == path->displayName();
    }
    // Without a current reading the answer is false, so update() keeps the edit until the next
    // reading decides.
    const ItemOnDisk *disk = onDiskCurrent ? displayedOnDisk() : nullptr;
    return disk && disk->holds(field, value);
}

void InfoWindowState::update(EditableField field, const FieldValue &value)
{
    // Typing the old value back removes the edit: with the display name "Notes", "Notes 2" adds an
    // entry and "Notes" takes it out again.
    if (isField(field, value))
        changes.remove(field);
    else
        changes.insert(field, value);
}

void InfoWindowState::follow(const PathMap &moves)
{
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        if (const qsizetype index = paths.indexOf(it.key()); index >= 0)
            paths[index] = it.value();
        // The reading goes with its item.
        if (onDiskPath == it.key())
            onDiskPath = it.value();
        touch();
    }
}

void InfoWindowState::touch()
{
    // A step, not a reading of the clock: the reducer stays a function of state and event.
    lastUpdate += std::chrono::nanoseconds(1);
}

void InfoWindowState::react(const Event &event)
{
    if (const auto *e = event.as<Initialized>()) {
        paths = e->paths;
    } else if (const auto *e = event.as<WindowLoaded>()) {
        window = e->window;
    } else if (const auto *e = event.as<FieldUpdated>()) {
        update(e->field, e->value);
    } else if (const auto *e = event.as<FieldsUpdated>()) {
        for (auto it = e->update.cbegin(); it != e->update.cend(); ++it)
            update(it.key(), it.value());
    } else if (event.as<InterfaceInvalidated>()) {
        touch();
    } else if (event.as<StateReset>()) {
        changes.clear();
    } else if (const auto *e = event.as<ChangesApplied>()) {
        if (e->replacementPath && displayedPath()) {
            // Must come before the path is replaced: displayedPath() reads `paths`, so afterwards
            // it would give the new path and the reading would stay tied to the old one.
            if (onDiskPath == displayedPath())
                onDiskPath = e->replacementPath;
            paths[displayed] = *e->replacementPath;
        }
        changes.clear();
        // The disk has changed: compare with nothing until it has been read again.
        onDiskCurrent = false;
    } else if (const auto *e = event.as<ItemsTrashed>()) {
        QList<Path> remaining = paths;
        remaining.removeIf([&](const Path &p) { return e->items.contains(p); });
        // With the third of three items shown (2) and one trashed, two remain and the index
        // becomes 1. With none left it becomes -1, and `paths` keeps its old entries.
        displayed = std::min(displayed, remaining.size() - 1);
        if (!remaining.isEmpty())
            paths = remaining;
    } else if (event.as<ChangesFailed>()) {
        // A roll-back may have left the disk otherwise than it was read.
        onDiskCurrent = false;
    } else if (const auto *e = event.as<SelectedPathUpdated>()) {
        // A path that is not among the window's items leaves the shown item as it is, but the
        // pending edits are dropped all the same.
        if (const qsizetype index = paths.indexOf(e->path); index >= 0)
            displayed = index;
        changes.clear();
    } else if (const auto *e = event.as<ApplicationEvents>()) {
        if (e->kind() == ApplicationEvents::Case::itemsRenamed)
            follow(e->items());
    } else if (const auto *e = event.as<SizeCopyPending>()) {
        pendingSizeCopy = e->folder;
    } else if (const auto *e = event.as<SizeCopyEnded>()) {
        // A copy asked for later, for another folder, keeps its mark when the earlier one ends.
        if (pendingSizeCopy == e->folder)
            pendingSizeCopy.reset();
    } else if (const auto *e = event.as<ItemsMoved>()) {
        // Items moved from this window's toolbar stay shown at their new places.
        follow(e->items);
    } else if (const auto *e = event.as<DisplayedItemRead>()) {
        if (displayedPath() != e->path)
            return;
        onDiskPath = e->path;
        // True after a failed reading too. displayedOnDisk() is then null, so edits other than the
        // name still match nothing.
        onDiskCurrent = true;
        if (e->reading) {
            onDisk = *e->reading;
            onDiskFailure.reset();
        } else {
            onDisk.reset();
            onDiskFailure = e->reading.error();
        }
        // Edits made before the reading arrived, or that the disk has caught up with.
        const auto pending = changes;
        // Walks a copy, since removing from the map being walked would invalidate the iterator.
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            if (isField(it.key(), it.value()))
                changes.remove(it.key());
        }
    }
}

} // namespace tarnwell
