// Prints the total size of a folder as the attribute views compute it (data and resource
// forks of its regular files), and the time the walk took:
//   folder-size TREE [THREADS]   (default min(usable CPUs, 12) threads)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "core/fs/foldersize.h"

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: folder-size TREE [THREADS]\n");
        return 2;
    }
    using tarnwell::FolderSize;
    const int threads = argc > 2 ? std::atoi(argv[2]) : FolderSize::defaultThreads();
    const auto start = std::chrono::steady_clock::now();
    const tarnwell::FolderTotals t = FolderSize::measure(QByteArray(argv[1]), threads);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf(
        "size=%lld allocated=%lld files=%llu folders=%llu skipped=%llu threads=%d seconds=%.3f\n",
        static_cast<long long>(t.size), static_cast<long long>(t.allocated),
        static_cast<unsigned long long>(t.files), static_cast<unsigned long long>(t.folders),
        static_cast<unsigned long long>(t.skipped), threads, took.count());
    return 0;
}
