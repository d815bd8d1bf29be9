#pragma once
// How many processors this thread may run on: its affinity mask (taskset, cgroup cpusets),
// not the machine's count, so that worker pools do not outnumber the CPUs they get. Any
// thread; read again on every call, since the mask can change.

namespace tarnwell {

// At least 1.
int usableCpuCount();

} // namespace tarnwell
