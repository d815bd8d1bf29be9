/*
 * Turns drop-key bindings into the JSON bytes kept in the user defaults and back, and compares
 * bindings with held keys. load fetches the stored value and hands it to decode, which gives up at
 * the first malformed element, so a caller gets the full map or an error and nothing in between.
 * encode writes the same flat array of pairs that decode reads. matching rests on sameKeys, which
 * is looser than DropKeys' own equality.
 */
#include "app/shell/dropkeysettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "core/platform/userdefaults.h"

namespace tarnwell::dropkeysettings {

namespace {
Error decodeError(const QString &message) { return Error { EINVAL, message }; }
} // namespace

Result<Bindings> decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return decodeError(parseError.errorString());
    if (!document.isArray())
        return decodeError(QStringLiteral("the value is not an array"));
    const QJsonArray array = document.array();
    // Names sit at even positions with their bindings right after them, so an even count is what
    // makes array.at(i + 1) below valid.
    if (array.size() % 2 != 0)
        return decodeError(QStringLiteral("the array has an odd number of elements"));
    Bindings bindings;
    for (qsizetype i = 0; i < array.size(); i += 2) {
        const QJsonValue name = array.at(i);
        const auto action
            = name.isString() ? DropAction::fromRawValue(name.toString()) : std::nullopt;
        if (!action)
            return decodeError(QStringLiteral("element %1 names no drop action").arg(i));
        const QJsonValue object = array.at(i + 1);
        const auto keys = object.isObject() ? DropKeys::fromJson(object.toObject()) : std::nullopt;
        if (!keys)
            return decodeError(QStringLiteral("element %1 is not a key binding").arg(i + 1));
        // insert_or_assign lets a later pair replace an earlier one for the same action; emplace
        // would keep the first.
        bindings.insert_or_assign(*action, *keys);
    }
    return bindings;
}

QByteArray encode(const Bindings &bindings)
{
    QJsonArray array;
    for (const auto &[action, keys] : bindings) {
        array.append(DropAction(action).rawValue());
        array.append(keys.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<Result<Bindings>> load(const UserDefaults &defaults)
{
    const auto stored = defaults.value(kKey);
    if (!stored)
        return std::nullopt;
    // Written as data; a hand-edited file may hold it as text.
    const QByteArray json = stored->metaType().id() == QMetaType::QByteArray
        ? stored->toByteArray()
        : stored->toString().toUtf8();
    return decode(json);
}

QString describe(const std::map<DropAction::Value, std::optional<DropKeys>> &bindings)
{
    QStringList entries;
    for (const auto &[action, keys] : bindings)
        entries << DropAction(action).rawValue() + QStringLiteral(": ")
                + (keys ? keys->description() : QStringLiteral("none"));
    return QStringLiteral("[") + entries.join(QStringLiteral(", ")) + QStringLiteral("]");
}

bool sameKeys(const DropKeys &a, const DropKeys &b)
{
    // Absent characters stay absent, so a binding of modifiers alone matches only held keys
    // without characters. The order of the characters counts: "il" and "IL" agree, "il" and "LI"
    // do not.
    const auto upper = [](const std::optional<QString> &c) {
        return c ? std::optional<QString>(c->toUpper()) : std::nullopt;
    };
    return upper(a.characters) == upper(b.characters)
        && a.modifiers.value_or(ModifierKeys()) == b.modifiers.value_or(ModifierKeys());
}

std::optional<DropAction> matching(const Bindings &bindings, const DropKeys &held)
{
    for (const auto &[action, keys] : bindings) {
        if (sameKeys(keys, held))
            return DropAction(action);
    }
    return std::nullopt;
}

} // namespace tarnwell::dropkeysettings
