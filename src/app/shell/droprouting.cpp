/*
 * Picks the drop action for the keys held at launch by asking ever more general sources in turn.
 * routeDrop tries the setting for the exact combination, then boundAction over the saved and
 * built-in bindings, then fallback. boundAction takes the saved map as an argument and reads no
 * settings itself, so the preferences pane can try unsaved bindings with it.
 */
#include "app/shell/droprouting.h"

#include "core/platform/logger.h"
#include "core/platform/userdefaults.h"

namespace tarnwell {

// An absent modifier set and an empty one both give "{0}". Letter case is kept, so "{4}I" and
// "{4}i" are different keys, although sameKeys treats such bindings as equal.
QString keyCombinationKey(const DropKeys &keys)
{
    return QStringLiteral("{") + QString::number(keys.modifiers ? keys.modifiers->rawValue() : 0)
        + QStringLiteral("}") + keys.characters.value_or(QString());
}

std::optional<BoundAction> boundAction(const DropKeys &held, const dropkeysettings::Bindings &saved)
{
    // With info saved as "m", info's built-in letter does not match its entry here, and the
    // contains check below keeps info from answering to that letter.
    if (const auto action = dropkeysettings::matching(saved, held))
        return BoundAction { *action, true };
    // An action with a saved binding no longer answers to its built-in one.
    if (const auto action = DropAction::defaultAction(held); action && !saved.contains(*action))
        return BoundAction { *action, false };
    return std::nullopt;
}

namespace {

DropAction fallback(const UserDefaults &defaults, const Logger &log)
{
    const auto stored = defaults.string(QStringLiteral("dropAction"));
    const DropAction action = DropAction::fromRawValue(stored.value_or(QString()))
                                  .value_or(DropAction(DropAction::info));
    log.debug(QStringLiteral("no alternate drop launch detected. using default action: ")
        + action.rawValue());
    return action;
}

// The bindings saved in the preferences window; none when nothing readable is stored.
dropkeysettings::Bindings savedBindings(const UserDefaults &defaults, const Logger &log)
{
    auto saved = dropkeysettings::load(defaults);
    if (!saved)
        return {};
    // An unreadable value counts as no saved bindings, so the built-in ones all answer again.
    if (!*saved) {
        log.warning(
            QStringLiteral("unreadable drop key bindings. error=") + saved->error().message);
        return {};
    }
    return std::move(**saved);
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

    // Reached only when the combination has no setting of its own, so the saved bindings are read,
    // and a bad value logged, only then.
    if (const auto bound = boundAction(keys, savedBindings(defaults, log))) {
        log.debug((bound->saved ? QStringLiteral("found saved drop key binding: ")
                                : QStringLiteral("found default drop key setting: "))
            + bound->action.rawValue());
        return bound->action;
    }
    log.debug(QStringLiteral("no alternate action associated with keyboard state: ")
        + keys.description());
    return fallback(defaults, log);
}

} // namespace tarnwell
