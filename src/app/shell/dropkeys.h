#pragma once
// A drop-key binding: the characters of the held keys and the held modifiers, each
// optional. Its JSON form is an object with the optional members "characters" (string) and
// "modifiers" (integer bit set), each written only when present. Decoding checks every
// member's type and keeps the values as read. A plain value; any thread.

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "app/shell/modifierkeys.h"

namespace tarnwell {

struct DropKeys {
    DropKeys() = default;
    // An empty `characters` becomes none.
    DropKeys(std::optional<QString> characters, std::optional<ModifierKeys> modifiers);

    std::optional<QString> characters;
    std::optional<ModifierKeys> modifiers;

    QJsonObject toJson() const;
    // None when a member has the wrong type or the modifiers are not a whole number.
    static std::optional<DropKeys> fromJson(const QJsonObject &object);
    QByteArray toJsonBytes() const;
    static std::optional<DropKeys> fromJsonBytes(const QByteArray &bytes);

    // "characters=[i] modifiers=[shift]", "none" for an absent member.
    QString description() const;

    friend bool operator==(const DropKeys &, const DropKeys &) = default;
};

} // namespace tarnwell
