#pragma once
// Chooses the drop action for items opened at launch from the held keys and the settings:
// the key-combination setting "{" + modifier bits + "}" + characters first (a key holding
// "/" or "\" is never a setting), then the bindings saved under "dropkeys", then the
// built-in bindings of the actions that have none saved, then "dropAction", then "info".
// Logs each step at debug level.
// GUI thread.

#include <optional>

#include <QString>

#include "app/shell/dropaction.h"
#include "app/shell/dropkeysettings.h"

namespace tarnwell {

class Logger;
class UserDefaults;

// "{5}il": the settings key of a held combination.
QString keyCombinationKey(const DropKeys &keys);

// The action the held keys choose by their bindings alone: a saved binding, else the
// built-in binding of an action that has none saved. `saved` tells which of the two.
struct BoundAction {
    DropAction action;
    bool saved;
};
std::optional<BoundAction> boundAction(
    const DropKeys &held, const dropkeysettings::Bindings &saved);

DropAction routeDrop(const std::optional<QString> &characters, ModifierKeys modifiers,
    const UserDefaults &defaults, const Logger &log);

} // namespace tarnwell
