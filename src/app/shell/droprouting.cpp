/*
 * Chooses the action for opened items from the held keys, trying a setting for that exact
 * combination, then the saved bindings, then the built-in ones, and last the general "dropAction"
 * setting. The first source that yields an action ends the search, and info stands behind them
 * all. Settings are only read here, and carrying out the action is left to the caller.
 */
#include "app/shell/droprouting.h"

#include "app/shell/dropkeysettings.h"
#include "core/platform/logger.h"
#include "core/platform/userdefaults.h"

namespace tarnwell {

// Shift (4) with "i" gives "{4}i", and no keys at all give "{0}". Letter case is kept, so "i" and
// "I" make different keys.
QString keyCombinationKey(const DropKeys &keys)
{
    return QStringLiteral("{") + QString::number(keys.modifiers ? keys.modifiers->rawValue() : 0)
        + QStringLiteral("}") + keys.characters.value_or(QString());
}

namespace {

DropAction fallback(const UserDefaults &defaults, const Logger &log)
{
    // A missing setting and one that names no action both end in info.
    const auto stored = defaults.string(QStringLiteral("dropAction"));
    const DropAction action = DropAction::fromRawValue(stored.value_or(QString()))
                                  .value_or(DropAction(DropAction::info));
    log.debug(QStringLiteral("no alternate drop launch detected. using default action: ")
        + action.rawValue());
    return action;
}

// The bindings saved in the preferences window, before the built-in ones.
std::optional<DropAction> savedBinding(
    const DropKeys &keys, const UserDefaults &defaults, const Logger &log)
{
    const auto saved = dropkeysettings::load(defaults);
    if (!saved)
        return std::nullopt;
    // An unreadable value counts as no saved binding, so the built-in ones still get their turn.
    if (!*saved) {
        log.warning(
            QStringLiteral("unreadable drop key bindings. error=") + saved->error().message);
        return std::nullopt;
    }
    const auto action = dropkeysettings::matching(**saved, keys);
    if (action)
        log.debug(QStringLiteral("found saved drop key binding: ") + action->rawValue());
    return action;
}

} // namespace

DropAction routeDrop(const std::optional<QString> &characters, ModifierKeys modifiers,
    const UserDefaults &defaults, const Logger &log)
{
    const DropKeys keys(characters, modifiers);
    log.debug(QStringLiteral("keyboard state: ") + keys.description());

    if (const auto stored = defaults.string(keyCombinationKey(keys))) {
        log.debug(QStringLiteral("drop action modifier keys: ") + keys.description());
        if (const auto action = DropAction::fromRawValue(*stored))
            return *action;
        // A setting that names no action skips the built-in bindings too.
        return fallback(defaults, log);
    }

    if (const auto action = savedBinding(keys, defaults, log))
        return *action;

    // Also reached when bindings are saved but none matches, so an action saved with other keys
    // still answers to its built-in ones.
    if (const auto action = DropAction::defaultAction(keys)) {
        log.debug(QStringLiteral("found default drop key setting: ") + action->rawValue());
        return *action;
    }
    log.debug(QStringLiteral("no alternate action associated with keyboard state: ")
        + keys.description());
    return fallback(defaults, log);
}

} // namespace tarnwell
