// What the list window's outline view spends per shown row when it lays out all its rows (after
// every slice of rows that goes in at the top level, every removal and every sort), and when
// its header is painted with every row selected. Rows are the files of FOLDER, repeated up to
// TOP top-level rows, plus FOLDER itself as one more row, expanded:
//   list-layout [TOP] [FOLDER]
// TOP defaults to 2000000. FOLDER must hold files named f0000000... (bench/gui-stalls.sh makes
// /tmp/gui-stalls-items-1000000); without it 100000 files are made in a temporary folder.
// Prints the fastest of a few runs in ns per shown row. The figures are repeatable under
// callgrind (instruction counts of the layout alone):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='QTreeView::doItemsLayout()'
//       build/bench/list-layout 300000 FOLDER
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeView>

#include "app/list/listoutlineview.h"
#include "app/list/listwindowdatasource2.h"
#include "core/fs/filesystems.h"
#include "core/util/background.h"

using namespace tarnwell;
using listwindow::ListOutlineView;
using listwindow::ListWindowDataSource2;
using Clock = std::chrono::steady_clock;

namespace {

void settle(const ListWindowDataSource2 &model)
{
    while (model.pendingWork() > 0 || workPool().activeThreadCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The fastest of a few runs, in ns per shown row.
template <typename Work> double fastest(int rows, Work work)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto started = Clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double, std::nano>(Clock::now() - started).count());
    }
    return best / rows;
}

} // namespace

int main(int argc, char **argv)
{
    const int top = argc > 1 ? std::atoi(argv[1]) : 2000000;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/list-layout-XXXXXX"));
    QByteArray folder = argc > 2 ? QByteArray(argv[2]) : QFile::encodeName(scratch.path());
    int entries = 0;
    if (argc > 2) {
        entries = int(QDir(QFile::decodeName(folder)).count()) - 2;
    } else {
        entries = 100000;
        for (int i = 0; i < entries; ++i) {
            const QByteArray path = folder + "/f" + QByteArray::number(i).rightJustified(7, '0');
            ::close(::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
    }
    if (entries <= 0) {
        std::fprintf(stderr, "no files in %s\n", folder.constData());
        return 1;
    }
    const auto fileSystem = FileSystems::defaultFileSystem();
    QList<Path> paths;
    paths.reserve(top);
    for (int i = 0; i < top; ++i)
        paths.append(Path(
            fileSystem, folder + "/f" + QByteArray::number(i % entries).rightJustified(7, '0')));
    paths.append(Path(fileSystem, folder));

    ListWindowDataSource2 model;
    model.append(paths);
    settle(model);
    ListOutlineView view;
    view.setUniformRowHeights(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setModel(&model);
    view.setTreePosition(ListWindowDataSource2::nameColumn);
    view.resize(1200, 700);
    view.show();
    view.expand(model.index(model.rowCount() - 1, 0));
    settle(model);
    view.doItemsLayout();
    const int shown = model.rowCount() + model.rowCount(model.index(model.rowCount() - 1, 0));
    std::printf("rows shown=%d (top level %d, entries %d)\n", shown, model.rowCount(),
        shown - model.rowCount());

    std::printf("layout of every shown row: %.1f ns a row\n",
        fastest(shown, [&] { view.doItemsLayout(); }));
    view.selectAll();
    std::printf("header painted with every row selected: %.1f ns a row\n",
        fastest(shown, [&] { view.header()->viewport()->repaint(); }));
    std::fflush(stdout);
    std::_Exit(0);
}
