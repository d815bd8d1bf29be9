/*
 * Turns each event of a find window into a change of its state. The rows' events build up the
 * criteria, while the search events open, fill and close `currentSearch`, matched by serial where
 * they come from the search itself. A search that closes with something to hand on passes through
 * deliverResults, which cuts the matches to the limit and leaves them in `effects` for the
 * middleware.
 */
#include "app/find/findwindowstate.h"

#include "app/find/findwindowevents.h"
#include "core/store/globalcommand.h"

namespace tarnwell::findwindow {
namespace {

QString locationName(const SearchLocation &location)
{
    switch (location.kind()) {
    case SearchLocation::Case::other:
        return QStringLiteral("other ") + describePaths(location.paths());
    case SearchLocation::Case::local:
        return QStringLiteral("local");
    case SearchLocation::Case::root:
        return QStringLiteral("root");
    case SearchLocation::Case::home:
        return QStringLiteral("home");
    }
    return {};
}

} // namespace

void SearchResults::append(const PathBatch &batch)
{
    if (batch.isEmpty())
        return;
    m_batches.append(batch);
    // Kept equal to the sum of the batch sizes, so size() and the limit check need not walk the
    // batches.
    m_count += batch.size();
}

// Takes whole batches until the last one needed, which is cut. With batches of 400, 400 and 400
// and a count of 500, it takes 400, then first(100) of the second, and stops at the third. A count
// of 0 or less gives an empty result.
SearchResults SearchResults::first(qsizetype count) const
{
    SearchResults cut;
    for (const PathBatch &batch : m_batches) {
        if (cut.m_count >= count)
            break;
        cut.append(batch.first(count - cut.m_count));
    }
    return cut;
}

QList<Path> SearchResults::paths() const
{
    QList<Path> out;
    out.reserve(m_count);
    for (const PathBatch &batch : m_batches)
        batch.appendTo(out);
    return out;
}

std::optional<ResultAction> resultActionFromTag(int tag)
{
    // Compares with the known actions instead of casting, so a tag such as 2 gives none and not an
    // enum value without a name.
    for (ResultAction action : kResultActions) {
        if (rawValue(action) == tag)
            return action;
    }
    return std::nullopt;
}

void FindWindowState::react(const Event &event)
{
    // Comes before any early return: an effect left over from the previous event would be carried
    // out a second time.
    effects = {};
    if (const auto *e = event.as<MaxResultsUpdated>()) {
        maxResults = e->value;
    } else if (const auto *e = event.as<ResultActionUpdated>()) {
        resultAction = e->action;
    } else if (const auto *e = event.as<SearchLocationUpdated>()) {
        location = e->location;
    } else if (const auto *e = event.as<SearchStarted>()) {
        // A search replaced before it ended would otherwise walk on unseen.
        if (currentSearch && currentSearch->task && currentSearch->task != e->reference.task)
            effects.cancel = currentSearch->task;
        currentSearch = e->reference;
    } else if (const auto *e = event.as<SearchResultsUpdated>()) {
        // With search 6 current, a late batch of search 5 is ignored and cannot mix with the new
        // matches.
        if (currentSearch && currentSearch->serial == e->serial)
            currentSearch->results.append(e->batch);
    } else if (const auto *e = event.as<SearchTerminated>()) {
        if (!currentSearch)
            return;
        effects.cancel = currentSearch->task;
        // Must come before the reset, since deliverResults reads the matches from `currentSearch`.
        if (e->showResults)
            deliverResults();
        currentSearch.reset();
    } else if (const auto *e = event.as<SearchCompleted>()) {
        if (!currentSearch || currentSearch->serial != e->serial)
            return;
        // A search that ends before the limit stops it goes where the user chose, like one
        // stopped with its results.
        if (!currentSearch->results.isEmpty())
            deliverResults();
        currentSearch.reset();
    } else if (const auto *e = event.as<NameCriterionUpdated>()) {
        // Any update from the name row lifts the block on searching, also one that turns the
        // criterion off.
        invalidPattern.reset();
        if (e->enabled)
            criteria.name = NameCriterion { e->caseSensitive, e->option, e->negated };
        else
            criteria.name.reset();
    } else if (const auto *e = event.as<InvalidRegexPatternEntered>()) {
        invalidPattern = e->reason;
    } else if (const auto *e = event.as<ExtensionCriterionUpdated>()) {
        if (e->enabled)
            criteria.extension = ExtensionCriterion { e->value, e->negated };
        else
            criteria.extension.reset();
    } else if (const auto *e = event.as<VisibiltyCriterionUpdated>()) {
        criteria.invisible = e->enabled ? std::optional<bool>(e->invisible) : std::nullopt;
    } else if (const auto *e = event.as<PackageCriterionUpdated>()) {
        criteria.includePackageContents = e->includePackages;
    } else if (const auto *e = event.as<PackageRequirementCriterionUpdated>()) {
        criteria.isPackage = e->enabled ? std::optional<bool>(e->requirePackages) : std::nullopt;
    } else if (const auto *e = event.as<FileKindCriterionUpdate>()) {
        criteria.type = e->enabled ? std::optional<TypeDescriptor>(e->predicate) : std::nullopt;
    }
}

void FindWindowState::deliverResults()
{
    // Needs a current search. With 1200 matches and a limit of 1000 the first 1000 go on; with
    // 1000 or fewer all do. A negative limit counts as none, and a limit of 0 delivers an empty
    // set.
    SearchResults results = currentSearch->results;
    if (maxResults && *maxResults >= 0 && results.size() > *maxResults)
        results = results.first(*maxResults);
    effects.deliver = std::move(results);
    effects.deliverTo = resultAction;
}

QString FindWindowState::description() const
{
    return QStringLiteral("FindWindowState(location=%1 searching=%2 results=%3 resultAction=%4 "
                          "maxResults=%5)")
        .arg(locationName(location))
        .arg(currentSearch ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(currentSearch ? currentSearch->results.size() : 0)
        .arg(static_cast<int>(resultAction))
        .arg(maxResults ? QString::number(*maxResults) : QStringLiteral("none"));
}

} // namespace tarnwell::findwindow
