#pragma once
// What the program does when it starts without items: nothing, an empty list window or
// the find window. Stored in the settings by name. A plain value; any thread.

#include <optional>

#include <QString>

namespace tarnwell {

class StartupAction {
public:
    enum Value { none, newList, find };

    constexpr StartupAction(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static std::optional<StartupAction> fromRawValue(const QString &rawValue);
    QString rawValue() const;

private:
    Value m_value;
};

} // namespace tarnwell
