/*
 * Holds the installed executor for the whole process, with a logging fallback for commands that
 * arrive before the application provides one.
 */
#include "core/store/globalcommandexecutor.h"

#include "core/util/log.h"
#include "core/util/installedinstance.h"

namespace tarnwell {

namespace {

// Logs the command's own description and leaves context.selection out, so a command that relies on
// the selection shows no items in the log.
class LoggingExecutor final : public GlobalCommandExecutor {
public:
    void execute(const GlobalCommand &command, const GlobalCommandContext &context) override
    {
        TW_LOG_INFO("global command not carried out: nothing executes commands. command=[{}] "
                    "state={}",
            command.description(), context.stateDescription);
    }
};

InstalledInstance<GlobalCommandExecutor, LoggingExecutor> g_installed;

} // namespace

void GlobalCommandExecutor::install(std::shared_ptr<GlobalCommandExecutor> executor)
{
    g_installed.install(std::move(executor));
}

std::shared_ptr<GlobalCommandExecutor> GlobalCommandExecutor::installed()
{
    return g_installed.get();
}

} // namespace tarnwell
