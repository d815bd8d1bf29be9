/*
 * Turns the start-up choice into its stored name and back, and carries it out by firing a command
 * on a store.
 */
#include "app/shell/startupaction.h"

#include "core/store/globalcommands.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {
// Indexed by Value, so the order must match the enum: find is 2, and kNames[2] is "find".
constexpr const char *kNames[] = { "none", "newList", "find" };
}

std::optional<StartupAction> StartupAction::fromRawValue(const QString &rawValue)
{
    for (int i = 0; i < 3; ++i) {
        if (rawValue == QLatin1String(kNames[i]))
            return StartupAction(static_cast<Value>(i));
    }
    return std::nullopt;
}

QString StartupAction::rawValue() const { return QLatin1String(kNames[m_value]); }

void StartupAction::execute(ApplicationStore *store) const
{
    using Commands = GlobalCommands<GlobalState>;
    if (m_value == none)
        return;
    // none has already returned, so a missing store matters only when there is a command to fire.
    if (!store) {
        TW_LOG_ERROR(
            "no application store to carry out the start-up action. action={}", rawValue());
        return;
    }
    if (m_value == newList)
        store->fire(Commands::list());
    else
        store->fire(Commands::showSearch());
}

} // namespace tarnwell
