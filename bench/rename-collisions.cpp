// What the rename preview's collision marks cost for one folder of 100,000 files, all of
// them renamed: reading the folder's entries once (the listing and the case probe, as the
// dialog does on the work pool when it opens) and marking the new names against them (done
// again for every rule the user types). The files are made in a fresh folder under
// $TMPDIR and removed afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/rename/namecollisions.h"

using namespace tarnwell;

namespace {

constexpr int kFiles = 100000;

struct Folder {
    Folder()
    {
        const QByteArray root = QFile::encodeName(dir.path());
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray name = "photo_" + QByteArray::number(i) + ".jpeg";
            const int fd = ::open((root + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) {
                std::perror("open");
                std::exit(1);
            }
            ::close(fd);
            items.append(Path(root + '/' + name));
            // Every tenth name is taken by the next file, the rest are free.
            newNames.push_back(
                QStringLiteral("photo_%1.jpeg").arg(i % 10 == 0 ? i + 1 : i + kFiles));
        }
    }
    QTemporaryDir dir;
    QList<Path> items;
    std::vector<std::optional<QString>> newNames;
};

Folder &folder()
{
    static Folder made;
    return made;
}

void readEntries(benchmark::State &state)
{
    const std::atomic<bool> running { false };
    const QList<Path> &items = folder().items;
    for (auto _ : state) {
        FolderEntriesMap entries = readFolderEntries(items, running);
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void markNames(benchmark::State &state)
{
    const std::atomic<bool> running { false };
    const FolderEntriesMap entries = readFolderEntries(folder().items, running);
    for (auto _ : state) {
        std::vector<NameCollision> marks
            = findNameCollisions(folder().items, folder().newNames, entries);
        benchmark::DoNotOptimize(marks);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

} // namespace

BENCHMARK(readEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(markNames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
