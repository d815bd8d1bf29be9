/*
 * Records each global command with its context, then passes it to an optional hook through which a
 * test can react. The scoped object keeps the recorder installed between its construction and
 * destruction.
 */
#include "support/recordingcommands.h"

namespace tarnwell::test {

void RecordingCommandExecutor::execute(
    const GlobalCommand &command, const GlobalCommandContext &context)
{
    {
        std::lock_guard guard(m_lock);
        m_executed.push_back({ command, context });
    }
    // Runs after the lock is released, so the hook may call executed() or execute another command
    // without deadlock; the current command is already listed.
    if (onExecute)
        onExecute(command, context);
}

std::vector<ExecutedCommand> RecordingCommandExecutor::executed() const
{
    std::lock_guard guard(m_lock);
    return m_executed;
}

std::vector<GlobalCommand> RecordingCommandExecutor::commands() const
{
    std::lock_guard guard(m_lock);
    std::vector<GlobalCommand> commands;
    for (const ExecutedCommand &executed : m_executed)
        commands.push_back(executed.command);
    return commands;
}

ScopedRecordingCommands::ScopedRecordingCommands()
    : m_recorder(std::make_shared<RecordingCommandExecutor>())
    , m_previous(GlobalCommandExecutor::installed())
{
    GlobalCommandExecutor::install(m_recorder);
}

ScopedRecordingCommands::~ScopedRecordingCommands() { GlobalCommandExecutor::install(m_previous); }

} // namespace tarnwell::test
