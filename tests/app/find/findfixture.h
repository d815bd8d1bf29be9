#pragma once
// What the find window's tests share: an application store driven by hand with a recorder
// of global commands, and a stand-in catalog that serves a given number of batches under the
// search root and then waits until the search is cancelled.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QThreadPool>

#include "app/find/findwindowcommands.h"
#include "core/search/catalog.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/util/background.h"
#include "support/recordingcommands.h"

namespace tarnwell::findwindow::test {

class PacedCatalog final : public Catalog {
public:
    PacedCatalog(int batches, int perBatch)
        : m_batches(batches)
        , m_perBatch(perBatch)
    { }

    CatalogResult search(
        const QByteArray &root, const SearchBlock &block, uint32_t, SearchState &state) override
    {
        block.results->clear();
        if (m_served < m_batches) {
            for (int i = 0; i < m_perBatch; ++i) {
                CatalogMatch match;
                const QByteArray folder = root == "/" ? QByteArray() : root;
                match.nameOffset = folder.size() + 1;
                match.hasFullPath = true;
                block.results->add(
                    folder + "/item-" + QByteArray::number(m_served * m_perBatch + i), match);
            }
            ++m_served;
            return { CatalogStatus::more, 0 };
        }
        if (m_endAfterBatches)
            return { CatalogStatus::done, 0 };
        waiting = true;
        while (!state.isCancelled())
            std::this_thread::yield();
        cancelled = true;
        return { CatalogStatus::more, 0 };
    }

    // Ends the search after the batches instead of waiting for a cancel.
    PacedCatalog &endingOnItsOwn()
    {
        m_endAfterBatches = true;
        return *this;
    }

    std::atomic<bool> waiting { false }; // all batches served; waiting for the cancel
    std::atomic<bool> cancelled { false };

private:
    int m_batches;
    int m_perBatch;
    int m_served = 0;
    bool m_endAfterBatches = false;
};

inline SearchEnvironment environmentWith(std::shared_ptr<Catalog> catalog)
{
    SearchEnvironment environment;
    environment.catalog = std::move(catalog);
    environment.output = [](std::string_view) {};
    return environment;
}

class ApplicationStoreFixture {
protected:
    ApplicationStoreFixture() { publishApplicationStore(&appStore); }
    ~ApplicationStoreFixture()
    {
        workPool().waitForDone();
        publishApplicationStore(nullptr);
    }

    // Matches are handed on from the work pool: waits for that, then runs what it fired.
    void deliver()
    {
        workPool().waitForDone();
        appExecutor->drain();
    }

    std::vector<GlobalCommand> commands() const { return recorder->commands(); }

    std::shared_ptr<ManualExecutor> appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), appExecutor };
    tarnwell::test::ScopedRecordingCommands recorder;
};

} // namespace tarnwell::findwindow::test
