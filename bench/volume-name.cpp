// How much a volume name costs once the mount table is cached: list windows ask for it
// per row. Compare with the raw lstat that every call makes first.
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/fs/path.h"

namespace {

void BM_VolumeName(benchmark::State &state)
{
    const auto &fs = tarnwell::FileSystems::defaultFileSystem();
    const tarnwell::Path here = tarnwell::Path::fromString(QStringLiteral("."));
    for (auto _ : state)
        benchmark::DoNotOptimize(fs->volumeName(here));
}
BENCHMARK(BM_VolumeName);

void BM_Lstat(benchmark::State &state)
{
    struct stat st;
    for (auto _ : state)
        benchmark::DoNotOptimize(::lstat(".", &st));
}
BENCHMARK(BM_Lstat);

} // namespace

BENCHMARK_MAIN();
