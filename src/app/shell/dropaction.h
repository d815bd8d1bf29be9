#pragma once
// What happens to items the program is launched to open, chosen by the keys held at that
// moment: the actions, their positions (the tags of the preferences' controls), their
// names as stored in the settings and their built-in key bindings. A plain value; any
// thread.

#include <array>
#include <optional>

#include <QString>

#include "app/shell/dropkeys.h"

namespace tarnwell {

class DropAction {
public:
    enum Value { info, list, rename, move, copy, group, alias, similar, ask };

    constexpr DropAction(Value value) : m_value(value) {}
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

private:
    Value m_value;
};

} // namespace tarnwell
