/*
 * Narrows each incoming event to an application event and turns window openings and closings into
 * changes of activeWindows; any other event leaves the state as it was.
 */
#include "core/store/globalstate.h"

#include "core/platform/analytics.h"
#include "core/store/applicationevents.h"
#include "core/util/typename.h"

namespace tarnwell {

void GlobalState::react(const Event &event)
{
    const auto *application = event.as<ApplicationEvents>();
    if (!application)
        return;
    QObject *controller = application->controller();
    switch (application->kind()) {
    case ApplicationEvents::Case::windowOpened:
        if (!controller)
            return;
        // typeid on the dereferenced pointer yields the controller's runtime class, so the null
        // check has to come first.
        analytics::trackEvent(QStringLiteral("Window Opened"),
            { { QStringLiteral("controller"), unqualifiedTypeName(typeid(*controller)) } });
        activeWindows.insert(controller);
        return;
    case ApplicationEvents::Case::windowClosed:
        activeWindows.remove(controller);
        return;
    case ApplicationEvents::Case::itemsRenamed:
        return;
    }
}

} // namespace tarnwell
