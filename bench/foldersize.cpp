// Prints the total size of a folder as the attribute views compute it, and the time the
// walk took: `foldersize TREE [THREADS] [--forks]` (default min(cores, 8) threads; --forks
// adds every file's resource fork, as the views do not).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QByteArray>

#include "core/fs/foldersize.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: foldersize TREE [THREADS]\n");
        return 2;
    }
    using tarnwell::FolderSize;
    int threads = FolderSize::defaultThreads();
    FolderSize::Forks forks = FolderSize::Forks::dataOnly;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--forks") == 0)
            forks = FolderSize::Forks::withResourceForks;
        else
            threads = std::atoi(argv[i]);
    }
    const auto start = std::chrono::steady_clock::now();
    const tarnwell::FolderTotals t = FolderSize::measure(QByteArray(argv[1]), threads, forks);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("size=%lld allocated=%lld files=%llu folders=%llu threads=%d seconds=%.3f\n",
        static_cast<long long>(t.size), static_cast<long long>(t.allocated),
        static_cast<unsigned long long>(t.files), static_cast<unsigned long long>(t.folders),
        threads, took.count());
    return 0;
}
