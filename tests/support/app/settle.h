#pragma once
// Runs a store driven by a ManualExecutor to rest: its queue, the work and walk pools it
// hands file work to, and the GUI hops back, until nothing is left. GUI thread.

#include <QCoreApplication>
#include <QThreadPool>

#include "core/store/executor.h"
#include "core/util/background.h"

namespace tarnwell::test {

inline void settle(ManualExecutor &executor)
{
    for (int round = 0; round < 10; ++round) {
        executor.drain();
        workPool().waitForDone();
        walkPool().waitForDone();
        QCoreApplication::processEvents();
        if (!executor.hasPending())
            return;
    }
}

} // namespace tarnwell::test
