#pragma once
// The drop-key bindings that the preferences window saves under "dropkeys" and the routing of
// opened items reads. The value is UTF-8 JSON without whitespace: an array of pairs, an
// action's name followed by an object with the optional members "characters" (string) and
// "modifiers" (integer: command 1, option 2, shift 4, control 8). Pairs come in any order.
// Plain functions; any thread.

#include <map>
#include <optional>

#include <QByteArray>
#include <QString>

#include "app/shell/dropaction.h"
#include "core/util/result.h"

namespace tarnwell {

class UserDefaults;

namespace dropkeysettings {

inline const QString kKey = QStringLiteral("dropkeys");

using Bindings = std::map<DropAction::Value, DropKeys>;
// Checks the shape of every element; an action named twice keeps its last binding.
Result<Bindings> decode(const QByteArray &json);
QByteArray encode(const Bindings &bindings);
// The stored bindings; none when nothing is stored, an error when the value is unreadable.
std::optional<Result<Bindings>> load(const UserDefaults &defaults);
// "[info: characters=[I] modifiers=none, list: none]" for log lines.
QString describe(const std::map<DropAction::Value, std::optional<DropKeys>> &bindings);

// Whether two bindings are made by the same keys: the same characters, letter case aside,
// and exactly the same modifiers (a binding without a modifier set wants none held).
bool sameKeys(const DropKeys &a, const DropKeys &b);
// The first action, in the actions' order, whose binding the held keys make (sameKeys).
std::optional<DropAction> matching(const Bindings &bindings, const DropKeys &held);

} // namespace dropkeysettings

} // namespace tarnwell
