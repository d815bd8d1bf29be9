/*
 * Checks that the default worker counts follow the CPUs the calling thread may run on. A scoped
 * mask narrows the thread's affinity to 1 and then to 3 CPUs, the counts are read while it holds,
 * and its destructor puts the saved mask back.
 */
#include "core/util/cpus.h"

#include <vector>

#include <sched.h>

#include <gtest/gtest.h>

#include "core/fs/foldersize.h"
#include "core/search/directorywalk.h"

namespace tarnwell {
namespace {

// Restricts the calling thread to the first `count` CPUs of its mask while it lives.
class AffinityMask {
public:
    explicit AffinityMask(int count)
    {
        CPU_ZERO(&m_saved);
        // With fewer than `count` CPUs allowed, this is false: the affinity is left as it was and
        // the destructor has nothing to restore.
        m_ok
            = ::sched_getaffinity(0, sizeof m_saved, &m_saved) == 0 && CPU_COUNT(&m_saved) >= count;
        if (!m_ok)
            return;
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &narrow);
                ++taken;
            }
        }
        m_ok = ::sched_setaffinity(0, sizeof narrow, &narrow) == 0;
    }
    ~AffinityMask()
    {
        if (m_ok) {
            EXPECT_EQ(::sched_setaffinity(0, sizeof m_saved, &m_saved), 0);
        }
    }
    bool ok() const { return m_ok; }

private:
    cpu_set_t m_saved;
    bool m_ok = false;
};

TEST(WorkerCounts, FollowTheCpusTheThreadMayUse)
{
    for (int cpus : { 1, 3 }) {
        // The mask is destroyed at the end of each pass, so the pass for 3 starts from the saved
        // mask and not from a single CPU.
        AffinityMask mask(cpus);
        if (!mask.ok())
            GTEST_SKIP() << "fewer than " << cpus << " CPUs to run on";
        EXPECT_EQ(usableCpuCount(), cpus);
        EXPECT_EQ(FolderSize::defaultThreads(), cpus);
        EXPECT_EQ(DirectoryWalkCatalog::defaultThreads(), cpus);
        EXPECT_EQ(DirectoryWalkCatalog().threads(), cpus);
    }
    // Without a narrower mask, the walks keep their ceiling of twelve.
    EXPECT_EQ(FolderSize::defaultThreads(), std::min(usableCpuCount(), 12));
}

} // namespace
} // namespace tarnwell
