/*
 * Converts a binding to JSON and back, and to a text for logs. The byte forms only wrap the object
 * forms, so the rules for the members sit in toJson() and fromJson(). Members with other names are
 * ignored, while one bad member refuses the whole binding.
 */
#include "app/shell/dropkeys.h"

#include <cmath>
#include <limits>

#include <QJsonDocument>
#include <QJsonValue>

namespace tarnwell {

DropKeys::DropKeys(std::optional<QString> chars, std::optional<ModifierKeys> mods)
    : characters(chars && chars->isEmpty() ? std::nullopt : std::move(chars))
    , modifiers(mods)
{ }

QJsonObject DropKeys::toJson() const
{
    QJsonObject object;
    if (characters)
        object.insert(QStringLiteral("characters"), *characters);
    if (modifiers)
        object.insert(QStringLiteral("modifiers"), modifiers->rawValue());
    return object;
}

std::optional<DropKeys> DropKeys::fromJson(const QJsonObject &object)
{
    DropKeys keys;
    // A missing member is undefined and is skipped; a JSON null is not undefined, so it is refused
    // as a wrong type.
    if (const QJsonValue c = object.value(QStringLiteral("characters")); !c.isUndefined()) {
        if (!c.isString())
            return std::nullopt;
        // Assigned past the constructor, so an empty string stays an empty string here and does
        // not become none.
        keys.characters = c.toString();
    }
    if (const QJsonValue m = object.value(QStringLiteral("modifiers")); !m.isUndefined()) {
        if (!m.isDouble())
            return std::nullopt;
        const double value = m.toDouble();
        // The range is checked before the cast, which is undefined for a double that does not fit
        // an int. 4.0 passes; 4.5 and 3000000000 are refused.
        if (value != std::floor(value) || value < std::numeric_limits<int>::min()
            || value > std::numeric_limits<int>::max())
            return std::nullopt;
        keys.modifiers = ModifierKeys::fromRawValue(static_cast<int>(value));
    }
    return keys;
}

QByteArray DropKeys::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<DropKeys> DropKeys::fromJsonBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QString DropKeys::description() const
{
    return QStringLiteral("characters=")
        + (characters ? QStringLiteral("[") + *characters + QStringLiteral("]")
                      : QStringLiteral("none"))
        + QStringLiteral(" modifiers=")
        + (modifiers ? modifiers->description() : QStringLiteral("none"));
}

} // namespace tarnwell
