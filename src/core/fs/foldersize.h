#pragma once
// The total size of a folder's contents: our own walk that follows no symbolic links,
// stays on the folder's own mount (by mount id: a bind mount inside is not entered either),
// carries on past entries it cannot read and adds with saturation at the 64-bit limit.
// Regular files count their data and their resource forks ("com.apple.ResourceFork", one
// attribute-size read per file); folders, links and special files add nothing of their own.
// Large trees are walked by several threads that share one stack of folders, and a large
// folder's files are counted by all of them; the calling thread takes part and blocks until
// the walk ends, or soon after a stop is requested. The descriptors a walk holds are bounded
// (a few per thread, and a share of the process's limit for folders whose subfolders wait),
// so a readable tree is counted whole under the usual limit of 1024; what it still has to
// pass over is counted in `skipped`. Any thread; no state between calls.

#include <cstdint>
#include <stop_token>

#include <QByteArray>

namespace tarnwell {

struct FolderTotals {
    int64_t size = 0; // data and resource forks of the regular files
    int64_t allocated = 0; // blocks the regular files occupy, plus their resource forks
    uint64_t files = 0; // regular files counted
    uint64_t folders = 0; // folders entered, the walked folder included
    bool stopped = false; // the walk ended on a stop request: the totals are partial
    // Entries passed over though their permissions allow reading them (no descriptor to
    // spare, an I/O error): the totals are short of them. Entries that may not be read, or
    // that went away during the walk, are not among them.
    uint64_t skipped = 0;
};

class FolderSize {
public:
    // min(usable CPUs, 12): the walk is bound by system calls (a stat and an attribute read per
    // file); twelve threads took 0.89 of the time of eight on a million entries.
    static int defaultThreads();
    // All zero when the path is not a folder (a link to one included), cannot be read or
    // holds a NUL.
    // Every walking thread stops at its next folder or directory read once `stop` is
    // requested.
    static FolderTotals measure(
        const QByteArray &nativePath, int maxThreads = defaultThreads(), std::stop_token stop = {});
};

} // namespace tarnwell
