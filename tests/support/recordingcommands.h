#pragma once
// A global command executor that records what it is asked to do, with the context it was
// given; installed for its lifetime (the previous executor comes back afterwards). A test
// may give it `onExecute` to act as the real executor would (fire outcomes back). The
// record is thread-safe; onExecute is called on the firing store's thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/store/globalcommandexecutor.h"

namespace tarnwell::test {

struct ExecutedCommand {
    GlobalCommand command;
    GlobalCommandContext context;
};

class RecordingCommandExecutor : public GlobalCommandExecutor {
public:
    void execute(const GlobalCommand &command, const GlobalCommandContext &context) override;

    std::vector<ExecutedCommand> executed() const;
    std::vector<GlobalCommand> commands() const;

    std::function<void(const GlobalCommand &, const GlobalCommandContext &)> onExecute;

private:
    mutable std::mutex m_lock;
    std::vector<ExecutedCommand> m_executed;
};

// Installs a fresh recorder for the scope.
class ScopedRecordingCommands {
public:
    ScopedRecordingCommands();
    ~ScopedRecordingCommands();
    ScopedRecordingCommands(const ScopedRecordingCommands &) = delete;
    ScopedRecordingCommands &operator=(const ScopedRecordingCommands &) = delete;

    RecordingCommandExecutor &operator*() const { return *m_recorder; }
    RecordingCommandExecutor *operator->() const { return m_recorder.get(); }

private:
    std::shared_ptr<RecordingCommandExecutor> m_recorder;
    std::shared_ptr<GlobalCommandExecutor> m_previous;
};

} // namespace tarnwell::test
