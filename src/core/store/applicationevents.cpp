/*
 * Builds events through named factories over one private constructor, passing null or an empty map
 * for the payload a kind does not use, so both accessors can be called whatever the kind.
 */
#include "core/store/applicationevents.h"

namespace tarnwell {

ApplicationEvents::ApplicationEvents(Case kind, QObject *controller, PathMap items)
    : m_kind(kind)
    , m_controller(controller)
    , m_items(std::move(items))
{ }

ApplicationEvents ApplicationEvents::windowOpened(QObject *controller)
{
    return ApplicationEvents(Case::windowOpened, controller, {});
}

ApplicationEvents ApplicationEvents::windowClosed(QObject *controller)
{
    return ApplicationEvents(Case::windowClosed, controller, {});
}

ApplicationEvents ApplicationEvents::itemsRenamed(PathMap items)
{
    return ApplicationEvents(Case::itemsRenamed, nullptr, std::move(items));
}

} // namespace tarnwell
