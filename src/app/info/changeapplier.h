#pragma once
// The steps that write an info window's pending edits to one item, each its own call, over
// one undo list. A step that writes first records how to take its write back, so that after
// a failure rollBack() puts back what the earlier steps and the failing one wrote, newest
// first; a rename is recorded only once it has happened, so that a refused rename never
// moves another item. The steps run in the order unlock, writeAttributes, rename,
// finishRename: a locked item refuses every other write and its rename, so it is unlocked
// first and locked last, wherever the rename took it. A step with nothing to do succeeds.
// One applier for one apply, on one thread (the work pool); failures of the roll-back are
// only logged.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QMap>
#include <QStringList>

#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "core/fs/attributeviews.h"
#include "core/fs/mutableappleattributes.h"
#include "core/fs/mutablebasicattributes.h"
#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell::info {

class ChangeApplier {
public:
    // Sorts the edits of `item` into the steps. An item that cannot be read, a value of the
    // wrong kind, an invalid new name or an edit this platform cannot write (an icon, no
    // access date, an owner, a group, permissions) fails here, before anything is written.
    static Result<ChangeApplier> plan(
        const Path &item, const QMap<EditableField, FieldValue> &changes);

    // Lifts the lock of an item that the edits unlock.
    Result<void> unlock();
    // Writes the basic attributes, then the Finder attributes (a new lock waits for
    // finishRename).
    Result<void> writeAttributes();
    // Moves the item to its new name in the same folder, never onto an existing item.
    Result<void> rename();
    // At the item's new place: makes it visible once the rename took its dot away, then
    // locks it when the edits lock it.
    Result<void> finishRename();
    // Takes back every recorded write, newest first, and forgets them.
    void rollBack();

    // Where the item is now.
    const Path &current() const { return m_current; }
    // The item's new path when the edits rename it.
    const std::optional<Path> &destination() const { return m_destination; }
    // The names of the recorded undo steps, oldest first.
    QStringList undoSteps() const;

private:
    struct Undo {
        QString name;
        std::function<void(ChangeApplier &)> run;
    };

    ChangeApplier(Path item, std::shared_ptr<const BasicAttributeView> basicView,
        std::shared_ptr<const AppleAttributeView> finderView);
    void record(QString name, std::function<void(ChangeApplier &)> run);
    // The saved Finder values at the item's current place; `keepUnlocked` leaves the lock
    // off, so that the rest can still be put back.
    void restoreFinder(bool keepUnlocked);
    void restoreBasic();

    Path m_item;
    Path m_current;
    std::shared_ptr<const BasicAttributeView> m_basicView;
    std::shared_ptr<const AppleAttributeView> m_finderView;
    MutableBasicAttributes m_basic;
    // The Finder edits written before the rename; a new lock is left out of them.
    MutableAppleAttributes m_finder;
    // Made before anything is written: they hold the comment and tags as they were.
    MutableBasicAttributes m_savedBasic;
    MutableAppleAttributes m_savedFinder;
    std::optional<Path> m_destination;
    bool m_unlocking = false;
    bool m_locking = false;
    bool m_unhideAfterRename = false;
    std::vector<Undo> m_undo;
};

} // namespace tarnwell::info
