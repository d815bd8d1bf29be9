#pragma once
// The state of a find window's store: where to search, the criteria the rows have built, the
// search under way with the matches gathered so far, where the matches go and how many of
// them a stopped search hands over. The reducer keeps the criteria and settings and never
// touches the disk or another store: what an event asks of the world (a search operation to
// cancel, matches to hand on) it writes into `effects`, which the search-effects middleware
// (findwindowcommands.h) carries out right after; the next event clears it. A search that
// ends with matches, or is stopped with them, hands at most `maxResults` of them on as a
// global command on the application store (a new list window, the front list window or an
// info window); a stopped or replaced search's operation is cancelled. Events of a search
// other than the current one (a stopped search finishing late) change nothing. Store thread
// (the GUI thread).

#include <array>
#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "core/fs/path.h"
#include "core/search/pathbatch.h"
#include "core/search/searchdescriptor.h"
#include "core/search/searchoperation.h"
#include "core/store/event.h"

namespace tarnwell::findwindow {

// Only `root` (the startup volume) and `home` (the user's home folder) are searched.
class SearchLocation {
public:
    enum class Case { other, local, root, home };

    static SearchLocation other(QList<Path> paths)
    {
        return SearchLocation(Case::other, std::move(paths));
    }
    static SearchLocation local() { return SearchLocation(Case::local); }
    static SearchLocation root() { return SearchLocation(Case::root); }
    static SearchLocation home() { return SearchLocation(Case::home); }

    Case kind() const { return m_kind; }
    // The folders of `other`; empty otherwise.
    const QList<Path> &paths() const { return m_paths; }
    bool isSearchable() const { return m_kind == Case::root || m_kind == Case::home; }

    friend bool operator==(const SearchLocation &, const SearchLocation &) = default;

private:
    explicit SearchLocation(Case kind, QList<Path> paths = {})
        : m_kind(kind)
        , m_paths(std::move(paths))
    { }
    Case m_kind;
    QList<Path> m_paths;
};

// The raw values are the tags of the result pop-up's items: the numbers those items have
// always carried, which is why the info windows are 4 and nothing is 2 or 3.
enum class ResultAction : int { newList = 0, addToFrontList = 1, infoWindow = 4 };
inline constexpr std::array kResultActions { ResultAction::newList, ResultAction::addToFrontList,
    ResultAction::infoWindow };
constexpr int rawValue(ResultAction action) { return static_cast<int>(action); }
// The action tagged `tag`; none for a tag no action has.
std::optional<ResultAction> resultActionFromTag(int tag);

// The matches of a search in arrival order, kept as the engine's batches: taking one in costs
// nothing per match, and a Path is made for each only where they are handed on.
class SearchResults {
public:
    void append(const PathBatch &batch);
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The first `count` matches.
    SearchResults first(qsizetype count) const;
    QList<Path> paths() const;

private:
    QList<PathBatch> m_batches;
    qsizetype m_count = 0;
};

// A search under way: the matches so far and its operation. `serial` tells its events from
// those of earlier searches.
struct ActiveSearch {
    SearchResults results;
    std::shared_ptr<SearchOperation> task;
    quint64 serial = 0;
};

// What the last event asks of the world; empty when nothing.
struct SearchEffects {
    // A search let go of while its operation may still be walking.
    std::shared_ptr<SearchOperation> cancel;
    // Matches to hand on, already cut to the limit, and where they go.
    std::optional<SearchResults> deliver;
    ResultAction deliverTo = ResultAction::newList;
};

class FindWindowState {
public:
    SearchLocation location = SearchLocation::root();
    SearchDescriptor criteria;
    std::optional<ActiveSearch> currentSearch;
    ResultAction resultAction = ResultAction::newList;
    // None: no limit.
    std::optional<int> maxResults;
    // Why the name row's pattern does not compile; while it is set no search starts, so a
    // pattern is never searched as the one before it or as none.
    std::optional<QString> invalidPattern;
    SearchEffects effects;

    void react(const Event &event);
    QString description() const;

private:
    void deliverResults();
};

} // namespace tarnwell::findwindow
