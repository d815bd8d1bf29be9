#pragma once
// The state of the rename dialog: the items, what the disk said of them, and the settings of
// the rule being built. Every item is previewed, counted and renamed, folders as well as
// files. Its reducer applies the dialog's events and, so that a dialog left open after a
// confirmation keeps naming real items, ApplicationEvents::itemsRenamed; it never touches the
// disk. isValid() and strategy() are worked out from the settings each time. A value; read and
// reduced on the store's thread, the rule it yields is safe to use on any thread.

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "app/rename/renamedialogevents.h"
#include "core/fs/path.h"
#include "core/rename/basicrenamingstrategy.h"
#include "core/store/event.h"

namespace tarnwell {

struct RenameDialogState {
    explicit RenameDialogState(QList<Path> items = {})
        : items(std::move(items))
    { }

    QList<Path> items;
    ChangeMode mode = ChangeMode::replaceText;
    QString pattern;
    std::optional<QString> replacement;
    MatchLocation locations = MatchLocation::everywhere;
    ReplacementMode replacementMode = ReplacementMode::first;
    std::optional<QString> prefix = QString();
    std::optional<QString> suffix = QString();
    bool trimLength = false;
    std::optional<int> maxNameLength;
    bool caseSensitive = true;
    bool maintainCase = false;
    bool preserveExtensions = true;
    std::optional<CaseFormat> caseFormat;
    // Handed to the rule, which does not consult them: every item is renamed.
    bool includeFiles = true;
    bool includeFolders = false;
    // The items that are folders, and the entries of the folders holding the items; none
    // until they have been read (ItemsRead).
    std::optional<QSet<Path>> folders;
    std::shared_ptr<const FolderEntriesMap> entries;

    void react(const Event &event);

    // Whether the pattern and replacement make sense for the mode.
    bool isValid() const;
    // The rule of these settings, or none while they cannot make one (then Execute is off).
    std::shared_ptr<const BasicRenamingStrategy> strategy() const;
};

} // namespace tarnwell
