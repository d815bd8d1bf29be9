#pragma once
// The find window's command: ExecuteSearch starts a search for the state's criteria under
// its location (the root folder or the home folder; other locations start nothing, and nor
// does a name pattern that does not compile). The
// search runs as one operation on the search queue, shared by every find window, and never
// on the GUI thread; its batches and its end come back as SearchResultsUpdated and
// SearchCompleted on the window's store, which may be gone by then (they are dropped). The
// operation holds the application open while it runs; cancelling it stops the walk promptly.
// carryOutSearchEffects is the store's middleware for what the reducer asks of the world
// (FindWindowState::effects): it cancels, and hands matches on to the application store
// from the work pool, where their paths are made.

#include <optional>

#include "app/find/findwindowstate.h"
#include "core/fs/path.h"
#include "core/search/searchengine.h"
#include "core/store/store.h"

class QThreadPool;

namespace tarnwell::findwindow {

using FindWindowStore = Store<FindWindowState>;

class ExecuteSearch final : public Command<FindWindowState> {
public:
    ExecuteSearch() = default;
    // Tests give the engine a catalog or output of their own.
    explicit ExecuteSearch(SearchEnvironment environment)
        : m_environment(std::move(environment))
    { }

    void execute(const FindWindowState &state, FindWindowStore &store) const override;

private:
    SearchEnvironment m_environment;
};

// Cancels the operation and hands on the matches that `state.effects` names. Middleware of
// every find window's store.
void carryOutSearchEffects(const Event &event, const FindWindowState &state);

// Where a location is searched from; none for the locations that are not searched.
std::optional<Path> searchRoot(const SearchLocation &location);

// The queue every search runs on.
QThreadPool &searchQueue();

} // namespace tarnwell::findwindow
