#pragma once
// What happens to items the program is launched to open, chosen by the keys held at that
// moment: the actions, their positions (the tags of the preferences' controls), their
// names as stored in the settings, their built-in key bindings, and how each is carried
// out through the global commands. A plain value; any thread (execute() fires on a store).

#include <array>
#include <optional>

#include <QString>

#include "app/shell/dropkeys.h"
#include "core/fs/path.h"
#include "core/store/applicationstore.h"

namespace tarnwell {

class DropAction {
public:
    enum Value { info, list, rename, move, copy, group, alias, similar, ask };

    constexpr DropAction(Value value)
        : m_value(value)
    { }
    constexpr operator Value() const { return m_value; }

    static const std::array<DropAction, 9> &allCases();
    // The action at position `tag` (0 to 8), none for any other tag.
    static std::optional<DropAction> fromTag(int tag);
    // The action named by a setting's text, none for any other text.
    static std::optional<DropAction> fromRawValue(const QString &rawValue);
    // The action whose built-in binding the held keys match, or none.
    static std::optional<DropAction> defaultAction(const DropKeys &keys);

    QString rawValue() const;
    int tag() const { return static_cast<int>(m_value); }
    DropKeys defaultKey() const;
    // Whether execute() does anything for this action.
    bool isSupported() const;

    // Fires the action's global command with the paths on the store (by default the
    // application store). group, alias, similar and ask only log a warning.
    void execute(const QList<Path> &paths, ApplicationStore *store = applicationStore()) const;

private:
    Value m_value;
};

} // namespace tarnwell
