#pragma once
// A temporary folder and an info window store for pane tests: the store keeps its reading
// of the displayed item current (as the window's does) and records the events it reduces;
// settle() runs it to rest. States made here hold a reading of their displayed item, as the
// window's do once it has come. GUI thread.

#include <memory>
#include <vector>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowevents.h"
#include "support/app/settle.h"
#include "support/tempdir.h"

namespace tarnwell::test {

class InfoPaneTest : public TempDir {
protected:
    void TearDown() override
    {
        if (m_stopFollowing)
            m_stopFollowing();
        TempDir::TearDown();
    }

    InfoWindowState stateFor(QList<Path> paths, QMap<EditableField, FieldValue> changes = {}) const
    {
        InfoWindowState state;
        state.paths = std::move(paths);
        state.changes = std::move(changes);
        if (const auto item = state.displayedPath())
            withReading(state, *item, ItemOnDisk::read(*item, accounts));
        return state;
    }
    // `state` showing its item at `index`, with that item's reading.
    void display(InfoWindowState &state, qsizetype index) const
    {
        state.displayed = index;
        withReading(state, state.paths[index], ItemOnDisk::read(state.paths[index], accounts));
    }
    // `state` with `reading` as the reading of `item`.
    static void withReading(InfoWindowState &state, const Path &item, Result<ItemOnDisk> reading)
    {
        state.onDiskPath = item;
        state.onDiskCurrent = true;
        state.onDisk.reset();
        state.onDiskFailure.reset();
        if (reading)
            state.onDisk = *reading;
        else
            state.onDiskFailure = reading.error();
    }

    // A store showing `paths`, with its first reading of the displayed item done.
    std::unique_ptr<InfoWindowStore> storeFor(QList<Path> paths)
    {
        auto store = std::make_unique<InfoWindowStore>(InfoWindowState(), executor);
        store->addMiddleware([this](const Event &event, const InfoWindowState &) {
            if (const auto *e = event.as<info::FieldUpdated>())
                fieldUpdates.push_back(*e);
            if (const auto *e = event.as<info::SelectedPathUpdated>())
                selections.push_back(e->path);
            if (event.as<info::StateReset>())
                ++resets;
            if (const auto *e = event.as<info::ChangesApplied>())
                applied.push_back(*e);
            if (const auto *e = event.as<info::ChangesFailed>())
                failed.push_back(*e);
        });
        m_stopFollowing = info::followDisplayedItem(*store, accounts);
        info::logFailures(*store); // goes with the store, as the window's does
        store->fire(info::Initialized(std::move(paths)));
        settle();
        return store;
    }

    void settle() { test::settle(*executor); }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    // The accounts the readings list; the system's unless a test says.
    ItemOnDisk::Accounts accounts;
    std::vector<info::FieldUpdated> fieldUpdates;
    std::vector<Path> selections;
    int resets = 0;
    std::vector<info::ChangesApplied> applied;
    std::vector<info::ChangesFailed> failed;

private:
    Remover m_stopFollowing;
};

} // namespace tarnwell::test
