#include "core/store/globalcommandexecutor.h"

#include <mutex>

#include "core/util/log.h"

namespace tarnwell {

namespace {

class LoggingExecutor final : public GlobalCommandExecutor {
public:
    void execute(const GlobalCommand &command, const GlobalCommandContext &context) override
    {
        TW_LOG_INFO("global command not carried out: nothing executes commands. command=[{}] "
                    "state={}",
                    command.description(), context.stateDescription);
    }
};

std::mutex g_lock;
std::shared_ptr<GlobalCommandExecutor> g_executor;

} // namespace

void GlobalCommandExecutor::install(std::shared_ptr<GlobalCommandExecutor> executor)
{
    std::lock_guard guard(g_lock);
    g_executor = std::move(executor);
}

std::shared_ptr<GlobalCommandExecutor> GlobalCommandExecutor::installed()
{
    std::lock_guard guard(g_lock);
    if (!g_executor)
        g_executor = std::make_shared<LoggingExecutor>();
    return g_executor;
}

} // namespace tarnwell
