#pragma once
// The state of the application-wide store: the controllers of the open windows, kept alive
// while their windows are open. Its reducer sends the "Window Opened" usage event on every
// announcement. It offers no selection, so global commands fired on the application store
// without items fall back to their own behaviour. Store thread (the GUI thread).

#include "core/store/activewindows.h"
#include "core/store/event.h"

namespace tarnwell {

class GlobalState {
public:
    ActiveWindows activeWindows;

    void react(const Event &event);
};

} // namespace tarnwell
