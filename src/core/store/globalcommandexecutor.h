#pragma once
// Carries out global commands. The command values and the stores know nothing of windows;
// the application installs the executor that opens them, copies, moves and trashes. Until
// one is installed, commands are logged and nothing else happens. execute() runs on the
// firing store's thread (the GUI thread); outcomes go back as events on `firingStore`.

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "core/fs/path.h"
#include "core/store/globalcommand.h"
#include "core/store/store.h"

namespace tarnwell {

// What an executor knows of the store a command was fired on.
struct GlobalCommandContext {
    // The firing state's selection; none when the state offers no selection.
    std::optional<QList<Path>> selection;
    // A description of the firing state, for log lines.
    QString stateDescription;
    // Where ItemsMoved, ItemsTrashed and itemsRenamed go back to; usable from any thread.
    EventSink firingStore;

    // The command's own items, else the selection (even an empty one), else none.
    std::optional<QList<Path>> itemsOf(const GlobalCommand &command) const
    {
        return command.items() ? command.items() : selection;
    }
};

class GlobalCommandExecutor {
public:
    virtual ~GlobalCommandExecutor() = default;
    virtual void execute(const GlobalCommand &command, const GlobalCommandContext &context) = 0;

    // The executor commands go to; installing null brings back the logging one. Any thread.
    static void install(std::shared_ptr<GlobalCommandExecutor> executor);
    static std::shared_ptr<GlobalCommandExecutor> installed();
};

} // namespace tarnwell
