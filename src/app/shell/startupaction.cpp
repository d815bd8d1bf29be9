#include "app/shell/startupaction.h"

namespace tarnwell {

namespace {
constexpr const char *kNames[] = {"none", "newList", "find"};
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

} // namespace tarnwell
