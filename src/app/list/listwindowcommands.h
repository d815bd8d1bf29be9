#pragma once
// The list window's own commands. Each runs on the store's (GUI) thread with the state of
// the moment, takes the selection there, does its disk work on the work pool and reports
// the outcome as an event into the same store; alerts, panels and the clipboard go through
// the installed ListWindowServices. Failures are logged per item and the other items go on.
// No rename ever replaces an existing item: new names go through Path::child and the
// file system's no-replace move.

#include "app/list/listwindowstate.h"
#include "core/rename/caseformat.h"
#include "core/store/store.h"

namespace tarnwell::listwindow {

using ListWindowStore = Store<ListWindowState>;

// Files and folders from an open panel become rows.
class SelectItemsToAdd final : public Command<ListWindowState> {
public:
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
};

// The entries of folders chosen in an open panel become rows (the folders themselves do not).
class SelectContainersToAdd final : public Command<ListWindowState> {
public:
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
};

// Removes the selected rows; with `trash`, moves the items to the Trash first and removes the
// rows of the items that went.
class RemoveSelectedItems final : public Command<ListWindowState> {
public:
    explicit RemoveSelectedItems(bool trash)
        : trash(trash)
    { }
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
    bool trash;
};

// Changes the case of the selected items' names, extensions left as they are.
// Entries go before their folders, and each is reported at its final path; the names that
// could not be changed are shown in one alert with their reasons.
class ChangeCaseFormat final : public Command<ListWindowState> {
public:
    explicit ChangeCaseFormat(CaseFormat caseFormat)
        : caseFormat(caseFormat)
    { }
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
    CaseFormat caseFormat;
};

// The selected names, one a line, on the clipboard.
class CopyNames final : public Command<ListWindowState> {
public:
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
};

// Renames one item in its folder; a failure shows "Name change failed" with the reason.
class SimpleRename final : public Command<ListWindowState> {
public:
    SimpleRename(Path item, QString newName)
        : item(std::move(item))
        , newName(std::move(newName))
    { }
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
    Path item;
    QString newName;
};

// Removes the Finder creator code of the selected items, keeping their type code.
class ClearCreatorCommand final : public Command<ListWindowState> {
public:
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
};

// Removes the Finder type code of the selected items, keeping their creator code.
class ClearTypeCommand final : public Command<ListWindowState> {
public:
    void execute(const ListWindowState &state, ListWindowStore &store) const override;
};

// The name `name` would get under `caseFormat`: the part before the last "." changes, the
// extension does not; a leading "." starts no extension. User's locale.
QString changedCaseName(const QString &name, CaseFormat caseFormat);

} // namespace tarnwell::listwindow
