/*
 * Maps the stored kind to one global command and fires it on the given store; only the list kind
 * passes its items along.
 */
#include "app/shell/menucommand.h"

#include "core/store/globalcommands.h"
#include "core/util/log.h"

namespace tarnwell {

void MenuCommand::execute(ApplicationStore *store) const
{
    using Commands = GlobalCommands<GlobalState>;
    if (!store) {
        TW_LOG_ERROR("no application store to carry out the menu command");
        return;
    }
    // There is no default branch, so compilers can warn when a new kind lacks a case.
    switch (m_kind) {
    case Case::list:
        store->fire(Commands::list(m_items));
        break;
    case Case::fileInfo:
        store->fire(Commands::fileInfo());
        break;
    case Case::finderInfo:
        store->fire(Commands::finderInfo());
        break;
    case Case::preferences:
        store->fire(Commands::showPreferences());
        break;
    }
}

} // namespace tarnwell
