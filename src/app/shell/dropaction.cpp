/*
 * Converts drop actions to and from tags, raw names and key presses, and carries one out by firing
 * the matching command on the application store. The tag ties the lookups together: it indexes
 * both kActions and allCases(), so the two lists must keep the same order.
 */
#include "app/shell/dropaction.h"

#include "core/platform/logger.h"
#include "core/store/globalcommands.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {
struct ActionInfo {
    const char *name;
    const char *letter; // the built-in binding's characters; nullptr for none
};
// Rows are found by tag, not by name: a row inserted or moved here alone would give later actions
// the wrong name and letter.
constexpr ActionInfo kActions[] = {
    { "info", "I" },
    { "list", "L" },
    { "rename", "R" },
    { "move", "M" },
    { "copy", "C" },
    { "group", "G" },
    { "alias", "A" },
    { "similar", "S" },
    { "ask", nullptr },
};
} // namespace

const std::array<DropAction, 9> &DropAction::allCases()
{
    static const std::array<DropAction, 9> all
        = { info, list, rename, move, copy, group, alias, similar, ask };
    return all;
}

std::optional<DropAction> DropAction::fromTag(int tag)
{
    // Checked before the cast, as a negative tag would become a huge index; 0 to 8 pass, -1 and 9
    // give nullopt.
    if (tag < 0 || tag >= static_cast<int>(allCases().size()))
        return std::nullopt;
    return allCases()[static_cast<size_t>(tag)];
}

std::optional<DropAction> DropAction::fromRawValue(const QString &rawValue)
{
    for (DropAction action : allCases()) {
        if (rawValue == QLatin1String(kActions[action.tag()].name))
            return action;
    }
    return std::nullopt;
}

std::optional<DropAction> DropAction::defaultAction(const DropKeys &keys)
{
    if (keys.characters) {
        // Letters count only when modifiers are given and empty; absent modifiers match nothing.
        // With an empty set, "m" is raised to "M" and gives move.
        if (!keys.modifiers || !keys.modifiers->isEmpty())
            return std::nullopt;
        const QString upper = keys.characters->toUpper();
        for (DropAction action : allCases()) {
            const char *letter = kActions[action.tag()].letter;
            if (letter && upper == QLatin1String(letter))
                return action;
        }
        return std::nullopt;
    }
    // Without characters, only command alone gives ask; the comparison is for equality, so command
    // plus another modifier does not match.
    if (keys.modifiers && *keys.modifiers == ModifierKeys(ModifierKeys::command))
        return ask;
    return std::nullopt;
}

QString DropAction::rawValue() const { return QLatin1String(kActions[tag()].name); }

DropKeys DropAction::defaultKey() const
{
    if (m_value == ask)
        return DropKeys(std::nullopt, ModifierKeys(ModifierKeys::command));
    return DropKeys(QLatin1String(kActions[tag()].letter), std::nullopt);
}

// Depends on the enumerator order: an action placed before copy would count as supported.
bool DropAction::isSupported() const { return m_value <= copy; }

void DropAction::execute(const QList<Path> &paths, ApplicationStore *store) const
{
    using Commands = GlobalCommands<GlobalState>;
    // Comes before the store check, so an unsupported action is logged as such even when the store
    // is null.
    if (!isSupported()) {
        static const Logger log(QStringLiteral("AppPreferences"));
        log.warning(QStringLiteral("unsupported drop action: ") + rawValue());
        return;
    }
    if (!store) {
        TW_LOG_ERROR("no application store to carry out the drop action. action={}", rawValue());
        return;
    }
    switch (m_value) {
    case info:
        store->fire(Commands::fileInfo(paths));
        break;
    case list:
        store->fire(Commands::list(paths));
        break;
    case rename:
        store->fire(Commands::rename(paths));
        break;
    case move:
        store->fire(Commands::move(paths));
        break;
    case copy:
        store->fire(Commands::copy(paths));
        break;
    default:
        break;
    }
}

} // namespace tarnwell
