#pragma once
// The events of a find window's store. Values; the controls and rows fire theirs on the GUI
// thread, a search's batches and its end come from the search's thread. The window also
// fires WindowEvents::loaded (declared with the global commands), which the reducer ignores.

#include <optional>

#include <QList>
#include <QString>

#include "app/find/findwindowstate.h"
#include "core/fs/path.h"
#include "core/search/namesearchoption.h"
#include "core/search/searchdescriptor.h"
#include "core/store/event.h"

namespace tarnwell::findwindow {

// A search began; fired before its operation starts, so its batches find it in the state.
class SearchStarted final : public Event {
public:
    SearchStarted(ActiveSearch reference, SearchDescriptor criteria)
        : reference(std::move(reference))
        , criteria(std::move(criteria))
    { }
    ActiveSearch reference;
    SearchDescriptor criteria;
};

// Matches of the search `serial`, in catalog order.
class SearchResultsUpdated final : public Event {
public:
    SearchResultsUpdated(PathBatch batch, quint64 serial, bool finished = true)
        : batch(std::move(batch))
        , finished(finished)
        , serial(serial)
    { }
    PathBatch batch;
    bool finished;
    quint64 serial;
};

// The user (or the result limit) stopped the search; with `showResults` its matches go on.
class SearchTerminated final : public Event {
public:
    explicit SearchTerminated(bool showResults)
        : showResults(showResults)
    { }
    bool showResults;
};

// The search `serial` ran to its end (or failed inside the engine).
class SearchCompleted final : public Event {
public:
    explicit SearchCompleted(quint64 serial)
        : serial(serial)
    { }
    quint64 serial;
};

class SearchLocationUpdated final : public Event {
public:
    explicit SearchLocationUpdated(SearchLocation location)
        : location(std::move(location))
    { }
    SearchLocation location;
};

class ResultActionUpdated final : public Event {
public:
    explicit ResultActionUpdated(ResultAction action)
        : action(action)
    { }
    ResultAction action;
};

// None: no limit.
class MaxResultsUpdated final : public Event {
public:
    explicit MaxResultsUpdated(std::optional<int> value)
        : value(value)
    { }
    std::optional<int> value;
};

class NameCriterionUpdated final : public Event {
public:
    NameCriterionUpdated(bool enabled, NameSearchOption option, bool caseSensitive, bool negated)
        : enabled(enabled)
        , option(std::move(option))
        , caseSensitive(caseSensitive)
        , negated(negated)
    { }
    bool enabled;
    NameSearchOption option;
    bool caseSensitive;
    bool negated;
};

// The name row's pattern does not compile, for `reason`; no search starts until it does.
class InvalidRegexPatternEntered final : public Event {
public:
    explicit InvalidRegexPatternEntered(QString reason = {})
        : reason(std::move(reason))
    { }
    QString reason;
};

class ExtensionCriterionUpdated final : public Event {
public:
    ExtensionCriterionUpdated(bool enabled, QString value, bool negated)
        : enabled(enabled)
        , value(std::move(value))
        , negated(negated)
    { }
    bool enabled;
    QString value;
    bool negated;
};

// "Visibilty" is the event's own name, kept as it is.
class VisibiltyCriterionUpdated final : public Event {
public:
    VisibiltyCriterionUpdated(bool enabled, bool invisible)
        : enabled(enabled)
        , invisible(invisible)
    { }
    bool enabled;
    bool invisible;
};

class PackageCriterionUpdated final : public Event {
public:
    explicit PackageCriterionUpdated(bool includePackages)
        : includePackages(includePackages)
    { }
    bool includePackages;
};

class PackageRequirementCriterionUpdated final : public Event {
public:
    PackageRequirementCriterionUpdated(bool enabled, bool requirePackages)
        : enabled(enabled)
        , requirePackages(requirePackages)
    { }
    bool enabled;
    bool requirePackages;
};

class FileKindCriterionUpdate final : public Event {
public:
    FileKindCriterionUpdate(bool enabled, TypeDescriptor predicate)
        : enabled(enabled)
        , predicate(predicate)
    { }
    bool enabled;
    TypeDescriptor predicate;
};

} // namespace tarnwell::findwindow
