/*
 * Turns a plain GlobalCommand into a command that a store of a given state type can run. The
 * static factories wrap the matching GlobalCommand factories, and the wrapped value stays
 * unchanged. When the command runs, execute() gathers what the state offers into a
 * GlobalCommandContext and passes both to the executor installed at that moment. What a state
 * offers is settled at compile time, so a state needs no common interface to take part.
 */
#pragma once
// GlobalCommands<State>: a global command fired on a store whose state is State. Running it
// hands the command value, the state's selection (when State is a SelectableFileState) and
// a way back to the store to the installed GlobalCommandExecutor. Fire it like any command:
//   store.fire(GlobalCommands<ListWindowState>::fileInfo());          // the selection
//   appStore.fire(GlobalCommands<GlobalState>::list(QList<Path>{path}));
// A state may offer `QString description() const` for the executor's log lines.

#include <concepts>
#include <type_traits>
#include <typeinfo>

#include <QString>

#include "core/store/globalcommand.h"
#include "core/store/globalcommandexecutor.h"
#include "core/store/selectablefilestate.h"
#include "core/store/store.h"
#include "core/util/typename.h"

namespace tarnwell {

template <class State> class GlobalCommands final : public Command<State> {
public:
    using Items = GlobalCommand::Items;

    explicit GlobalCommands(GlobalCommand value)
        : m_value(std::move(value))
    { }

    // The default of no items leaves the choice to the selection. An empty list passed explicitly
    // counts as the command's own items, so GlobalCommandContext::itemsOf returns that empty list
    // even when something is selected.
    static GlobalCommands fileInfo(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::fileInfo(std::move(items)));
    }
    static GlobalCommands finderInfo(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::finderInfo(std::move(items)));
    }
    static GlobalCommands open(
        Items items = std::nullopt, std::optional<QString> application = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::open(std::move(items), std::move(application)));
    }
    static GlobalCommands list(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::list(std::move(items)));
    }
    static GlobalCommands copy(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::copy(std::move(items)));
    }
    static GlobalCommands move(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::move(std::move(items)));
    }
    // The items are required here, as in addToFrontList, so these two factories cannot make a
    // command that falls back to the selection.
    static GlobalCommands rename(QList<Path> items, QObject *parent = nullptr)
    {
        return GlobalCommands(GlobalCommand::rename(std::move(items), parent));
    }
    static GlobalCommands reveal(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::reveal(std::move(items)));
    }
    static GlobalCommands trash(Items items = std::nullopt)
    {
        return GlobalCommands(GlobalCommand::trash(std::move(items)));
    }
    static GlobalCommands showSearch() { return GlobalCommands(GlobalCommand::showSearch()); }
    static GlobalCommands showPreferences()
    {
        return GlobalCommands(GlobalCommand::showPreferences());
    }

    static GlobalCommands addToFrontList(QList<Path> items)
    {
        return GlobalCommands(GlobalCommand::addToFrontList(std::move(items)));
    }

    const GlobalCommand &value() const { return m_value; }

    void execute(const State &state, Store<State> &store) const override
    {
        GlobalCommandContext context;
        // For a state not derived from SelectableFileState this branch is dropped and selection
        // stays nullopt. That differs from a selectable state with nothing selected, which gives
        // an empty list.
        if constexpr (std::is_base_of_v<SelectableFileState, State>)
            context.selection = static_cast<const SelectableFileState &>(state).selectedItems();
        // The state is const here, so description() must be a const member to be found; a
        // non-const one fails the test without an error and the type name is logged instead.
        if constexpr (requires {
                          {
                              state.description()
                              } -> std::convertible_to<QString>;
                      })
            context.stateDescription = state.description();
        else
            context.stateDescription = typeName(typeid(State));
        // A sink is handed over in place of the store reference, so an executor can keep it and
        // report results after execute() has returned.
        context.firingStore = store.sink();
        // installed() returns a shared pointer that lives until the call ends, so installing
        // another executor meanwhile does not destroy the one still running.
        GlobalCommandExecutor::installed()->execute(m_value, context);
    }

private:
    GlobalCommand m_value;
};

} // namespace tarnwell
