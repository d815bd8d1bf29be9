// Drives real list windows over many rows and prints, per operation, the longest time the
// GUI event loop went without delivering an event (a repeating 1 ms timer keeps it busy, so
// a gap is time spent inside one event) and the process's peak resident memory so far:
//   gui-stalls [ROWS] [FOLDER]
// ROWS defaults to 100000. FOLDER, when given, must hold ROWS files named f0000000...;
// otherwise they are made in a temporary folder. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise. Settings, logs and caches go to the temporary folder, never the user's own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "app/shell/appdelegate.h"
#include "app/shell/windowtracker.h"
#include "core/fs/filesystems.h"
#include "core/platform/userdefaults.h"
#include "core/store/globalcommands.h"
#include "core/store/globalstate.h"
#include "core/util/background.h"

using namespace tarnwell;
using listwindow::ListWindow;
using listwindow::ListWindowDataSource2;
using Clock = std::chrono::steady_clock;

namespace {

// The process's peak resident set so far, from the kernel's high-water mark, in MB.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

int shownRows();

// Measures the gaps between the turns of the event loop while an operation and the work it
// starts run, until `settled` holds and the loop has turned freely for a while.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        // The timer keeps the loop from sleeping; the gaps are taken between any two events
        // the loop delivers, since a stream of posted events can starve the timer itself.
        connect(&m_tick, &QTimer::timeout, this, [] {});
        m_tick.start();
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *) override
    {
        const auto now = Clock::now();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
        return false;
    }

    void run(const char *label, const std::function<void()> &operation,
        const std::function<bool()> &settled)
    {
        // Let earlier work drain first, so it is not charged to this operation.
        quiet([] { return true; }, std::chrono::milliseconds(300));
        m_worst = {};
        m_last = Clock::now();
        const auto started = m_last;
        QTimer::singleShot(0, this, operation);
        const bool done = quiet(settled, std::chrono::milliseconds(300));
        const auto took = Clock::now() - started;
        using ms = std::chrono::duration<double, std::milli>;
        std::printf("%-44s worst_stall_ms=%7.1f total_ms=%8.1f peak_rss_mb=%6.1f rows=%d%s\n",
            label, ms(m_worst).count(), ms(took).count(), peakRssMb(), shownRows(),
            done ? "" : " (did not settle)");
        std::fflush(stdout);
    }

private:
    // Runs the loop until `settled` has held for `calm` on end, at most a minute.
    bool quiet(const std::function<bool()> &settled, Clock::duration calm)
    {
        const auto limit = Clock::now() + std::chrono::minutes(1);
        auto since = Clock::now();
        while (Clock::now() < limit) {
            QCoreApplication::processEvents(
                QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            if (!settled() || workPool().activeThreadCount() > 0) {
                since = Clock::now();
                continue;
            }
            if (Clock::now() - since >= calm)
                return true;
        }
        return false;
    }

    QTimer m_tick;
    Clock::time_point m_last = Clock::now();
    Clock::duration m_worst {};
};

QList<Path> makeFiles(const QByteArray &folder, int count, bool create)
{
    QList<Path> paths;
    paths.reserve(count);
    const auto fileSystem = FileSystems::defaultFileSystem();
    for (int i = 0; i < count; ++i) {
        const QByteArray path = folder + "/f" + QByteArray::number(i).rightJustified(7, '0');
        if (create) {
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::perror(path.constData());
                std::exit(1);
            }
            if (i % 7 == 0 && ::write(fd, "data", size_t(i % 5)) < 0)
                std::perror(path.constData());
            ::close(fd);
        }
        paths.append(Path(fileSystem, path));
    }
    return paths;
}

ListWindow *frontList() { return WindowTracker::instance().frontController<ListWindow>(); }

QTreeView *view(ListWindow *window) { return window->outlineView(); }

ListWindowDataSource2 *model(ListWindow *window) { return window->core().state().dataSource.get(); }

int shownRows()
{
    ListWindow *window = frontList();
    if (!window)
        return 0;
    // The title ends in the count of rows shown.
    return QLocale().toInt(window->windowTitle().section(QLatin1Char(' '), -1));
}

bool idle(ListWindow *window) { return window && model(window)->pendingWork() == 0; }

// Every `step`th top-level row, selected as rows.
QItemSelection scattered(QAbstractItemModel *m, int step, int offset)
{
    QItemSelection selection;
    const int columns = m->columnCount() - 1;
    for (int row = offset; row < m->rowCount(); row += step)
        selection.select(m->index(row, 0), m->index(row, columns));
    return selection;
}

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/gui-stalls-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    const QByteArray home = QFile::encodeName(scratch.path());
    for (const char *name :
        { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
        ::setenv(name, home.constData(), 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication::setOrganizationName(QStringLiteral("Tarnwell"));
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    QApplication app(argc, argv);

    const bool given = argc > 2;
    const QByteArray folder = given ? QByteArray(argv[2]) : home + "/items";
    if (!given)
        QDir().mkpath(QFile::decodeName(folder));
    const QList<Path> items = makeFiles(folder, rows, !given);
    std::printf(
        "rows=%d folder=%s peak_rss_mb_before=%.1f\n", rows, folder.constData(), peakRssMb());

    AppDelegate::Environment environment;
    environment.defaults
        = std::make_shared<UserDefaults>(QFile::decodeName(home + "/settings.ini"));
    environment.defaults->setValue(QStringLiteral("dropAction"), QStringLiteral("list"));
    AppDelegate delegate(environment);
    StallMeter meter;

    // As launched with the items as arguments and the drop action "list": main() hands the
    // items over before the loop runs and finishes launching from the loop's first turn.
    QList<QByteArray> arguments;
    arguments.reserve(items.size());
    for (const Path &item : items)
        arguments.append(item.native());
    delegate.openFiles(arguments);
    meter.run(
        "launch with items (dropAction=list)", [&] { delegate.applicationDidFinishLaunching(); },
        [] {
            // Looking the window up is not free; once found it is kept.
            static QPointer<ListWindow> shown;
            if (!shown)
                shown = frontList();
            return idle(shown);
        });
    ListWindow *window = frontList();
    if (!window || model(window)->rowCount() != rows) {
        std::fprintf(stderr, "no list window with %d rows\n", rows);
        return 1;
    }
    window->resize(1200, 700);
    QHeaderView *header = view(window)->header();
    const auto settled = [window] { return idle(window); };

    for (int column = 0; column < ListWindowDataSource2::kColumnCount; ++column) {
        const QByteArray label = "sort by "
            + ListWindowDataSource2::columnIdentifier(column).toUtf8() + " (ascending)";
        meter.run(
            label.constData(), [&] { header->setSortIndicator(column, Qt::AscendingOrder); },
            settled);
    }
    meter.run(
        "sort by name (descending)",
        [&] { header->setSortIndicator(ListWindowDataSource2::nameColumn, Qt::DescendingOrder); },
        settled);
    meter.run(
        "select all", [&] { view(window)->selectAll(); }, settled);
    meter.run(
        "select one row (details pane)",
        [&] {
            view(window)->selectionModel()->setCurrentIndex(model(window)->index(rows / 2, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        },
        settled);
    meter.run(
        "select 10000 scattered rows",
        [&] {
            view(window)->selectionModel()->select(
                scattered(model(window), 10, 3), QItemSelectionModel::ClearAndSelect);
        },
        settled);
    meter.run(
        "remove 10000 scattered rows (from list)", [&] { window->removeItem(); }, settled);
    meter.run(
        "remove 10000 scattered rows (trashed)",
        [&] {
            // What the trash command fires once the items are in the trash.
            QList<Path> gone;
            for (int row = 5; row < model(window)->rowCount(); row += 9)
                gone.append(model(window)->items()[size_t(row)]->source());
            gone = gone.first(std::min<qsizetype>(gone.size(), rows / 10));
            window->core().fire(listwindow::ItemsRemovedEvent(gone, true));
        },
        settled);

    // A folder of ROWS entries: the items' own folder, as one more row.
    window->core().fire(
        listwindow::ItemsAddedEvent({ Path(FileSystems::defaultFileSystem(), folder) }));
    meter.run(
        "(add the folder row)", [] {}, settled);
    meter.run(
        "expand a folder of all the items",
        [&] {
            const QModelIndex last = model(window)->index(model(window)->rowCount() - 1, 0);
            view(window)->expand(last);
        },
        settled);
    meter.run(
        "append search results to the front list",
        [&] { delegate.reactor().fire(GlobalCommands<GlobalState>::addToFrontList(items)); },
        settled);
    ListWindow *first = window;
    meter.run(
        "search results to a new list",
        [&] { delegate.reactor().fire(GlobalCommands<GlobalState>::list(items)); },
        [first] {
            static QPointer<ListWindow> shown;
            if (!shown && frontList() != first)
                shown = frontList();
            return idle(shown);
        });
    // The end of the program's event loop: the work still running ends before the windows,
    // the application and the globals go.
    delegate.applicationWillTerminate();
    return 0;
}
