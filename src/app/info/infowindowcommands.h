#pragma once
// The info window's commands: the work that events cannot do. Each runs with the state at
// the moment it is executed (on the GUI thread), does its file work on the work pool and
// reports by firing events into the window's store. Sheets, the open panel and the clipboard
// are reached through the installed InfoServices on the GUI thread. Every command acts on the
// displayed item and does nothing when there is none, and none acts once its window has
// closed: a write, a sheet or a cloned code also not once the pending edits it was asked for
// were thrown away (the state's work gate) while it waited for the pool.

#include <functional>
#include <optional>
#include <stop_token>

#include <QMap>

#include "app/info/copyableattribute.h"
#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "app/info/infowindowstate.h"
#include "core/store/store.h"
#include "core/util/result.h"

namespace tarnwell {

using InfoWindowStore = Store<InfoWindowState>;

namespace info {

// Writes the pending edits: the basic attributes, then the Finder attributes, then the
// rename (into the same folder, never replacing an item). A failing step rolls back what was
// written and fires ChangesFailed with that step's error; success fires ChangesApplied with
// the new path when the item was renamed, and announces the rename on the application store
// (ApplicationEvents::itemsRenamed) for the other windows. `onFinished`, when given, runs on
// the GUI thread after the outcome has been fired, with whether it succeeded.
class AcceptChanges final : public Command<InfoWindowState> {
public:
    explicit AcceptChanges(std::function<void(bool)> onFinished = {})
        : m_onFinished(std::move(onFinished))
    { }
    void execute(const InfoWindowState &state, InfoWindowStore &store) const override;

private:
    std::function<void(bool)> m_onFinished;
};

// Opens the date picker (adjust false) or the date adjuster (adjust true) on the window for
// one of the three dates, starting from the date on disk. A chosen date becomes a pending
// edit (FieldUpdated); a cancel fires InterfaceInvalidated. Other fields do nothing.
class UpdateDate final : public Command<InfoWindowState> {
public:
    UpdateDate(EditableField field, bool adjust)
        : m_field(field)
        , m_adjust(adjust)
    { }
    void execute(const InfoWindowState &state, InfoWindowStore &store) const override;

private:
    EditableField m_field;
    bool m_adjust;
};

// Ask for an item and take its creator code, type code or both as pending edits (an item
// without the code, or that cannot be read, gives an empty value).
class CloneCreator final : public Command<InfoWindowState> {
public:
    void execute(const InfoWindowState &state, InfoWindowStore &store) const override;
};
class CloneFileType final : public Command<InfoWindowState> {
public:
    void execute(const InfoWindowState &state, InfoWindowStore &store) const override;
};
class CloneTypeAndCreator final : public Command<InfoWindowState> {
public:
    void execute(const InfoWindowState &state, InfoWindowStore &store) const override;
};

// Puts one attribute of the displayed item on the clipboard as text; an attribute with no
// text leaves the clipboard as it was. The size of a folder not yet measured is copied when
// its walk (SizeWalks) ends, shown meanwhile as the state's pendingSizeCopy, unless `stop`
// ends the wait first or something else has been copied since.
class CopyAttribute final : public Command<InfoWindowState> {
public:
    explicit CopyAttribute(CopyableAttribute attribute, std::stop_token stop = {})
        : m_attribute(attribute)
        , m_stop(std::move(stop))
    { }
    void execute(const InfoWindowState &state, InfoWindowStore &store) const override;

private:
    CopyableAttribute m_attribute;
    std::stop_token m_stop;
};

// The apply itself, the steps of ChangeApplier in order and its roll-back on a failure,
// synchronous on the calling thread (the pool): the new path when the item was renamed.
// Pending values the platform cannot write (an icon, no access date, an owner, a group or
// permissions) fail before anything is written.
Result<std::optional<Path>> applyChanges(
    const Path &item, const QMap<EditableField, FieldValue> &changes);

// The displayed item's reading; an old comment resource found there is first carried over
// into the Finder comment, which the reading then shows. Any thread.
Result<ItemOnDisk> readDisplayedItem(const Path &item, const ItemOnDisk::Accounts &accounts = {});

// Keeps the state's reading of the displayed item current: after every event (but the
// readings themselves) the item is read again on the work pool and DisplayedItemRead fired.
// It also discards the window's queued work when the pending edits go (StateReset,
// SelectedPathUpdated). Store thread; the middleware goes with the store or when the remover
// is called.
Remover followDisplayedItem(InfoWindowStore &store, ItemOnDisk::Accounts accounts = {});

// Logs the failures the window's events report (a Trash that failed for some items, changes
// that could not be applied), once each. Store thread; the middleware goes with the store or
// when the remover is called.
Remover logFailures(InfoWindowStore &store);

} // namespace info
} // namespace tarnwell
