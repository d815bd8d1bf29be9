#pragma once
// What the program does when it starts without items: nothing, an empty list window or
// the find window. Stored in the settings by name. A plain value; any thread (execute()
// fires on a store).

#include <optional>

#include <QString>

#include "core/store/applicationstore.h"

namespace tarnwell {

class StartupAction {
public:
    enum Value { none, newList, find };

    constexpr StartupAction(Value value)
        : m_value(value)
    { }
    constexpr operator Value() const { return m_value; }

    static std::optional<StartupAction> fromRawValue(const QString &rawValue);
    QString rawValue() const;

    // newList fires the list command without items, find the search command; none does
    // nothing.
    void execute(ApplicationStore *store = applicationStore()) const;

private:
    Value m_value;
};

} // namespace tarnwell
