#pragma once
// The application-wide store: one per process, owned by the application delegate, which
// publishes it when it is made and withdraws it when it goes. Windows announce themselves on
// it, menus and drop routing fire global commands on it, and windows listen to it for
// renames through middleware.
//
// publishApplicationStore() runs on the GUI thread before other threads need the store;
// applicationStore() may be read on any thread (null before publication and after the
// withdrawal), and the store's own rules hold for what is done with it.
//
// The delegate's part:
//   ApplicationStore m_reactor;                      // GlobalState(), no middleware
//   constructor: publishApplicationStore(&m_reactor); WindowTracker::instance();
//   destructor:  publishApplicationStore(nullptr);
//   frontController<T>(): WindowTracker::instance().frontController<T>()
// Firing: applicationStore()->fire(GlobalCommands<GlobalState>::fileInfo(paths));
//         applicationStore()->fire(ApplicationEvents::windowOpened(controller));

#include "core/store/globalstate.h"
#include "core/store/store.h"

namespace tarnwell {

using ApplicationStore = Store<GlobalState>;

ApplicationStore *applicationStore();
// Replaces any earlier store; null withdraws it.
void publishApplicationStore(ApplicationStore *store);

// Forwards the renames announced on `app` (ApplicationEvents::itemsRenamed) into `window` as
// ItemsMoved, so a window follows items renamed in any window. Forwarding stops when the
// remover is called, and goes quiet with the window's store. Store thread of `app`.
Remover relayRenames(ApplicationStore &app, EventSink window);

} // namespace tarnwell
