#include "core/util/cpus.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace tarnwell {

int usableCpuCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int n = CPU_COUNT(&mask);
        if (n > 0)
            return n;
    }
    // A mask wider than cpu_set_t, or no answer: the machine's count.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace tarnwell
