// Drives real list windows over many rows and prints, per operation, two measures of how long
// the GUI thread was unavailable: the longest time the event loop went without delivering an
// event (a repeating 1 ms timer keeps it busy, so a gap is time spent inside one event), and
// the longest wait of a ping sent every millisecond by a child process over a socket (the
// outside view: what input would have waited). Beside them the process's peak resident memory
// so far. After launch it prints the memory the rows took per row and how fast their details
// settled:
//   gui-stalls [ROWS] [FOLDER]
// ROWS defaults to 100000. FOLDER, when given, must hold ROWS files named f0000000...;
// otherwise they are made in a temporary folder. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise. Settings, logs and caches go to the temporary folder, never the user's own.
// bench/gui-stalls.sh runs it at the sizes and settings the results are recorded for.
// GUI_STALLS_STAMPS=1 prints each operation's start and end on the monotonic clock to stderr,
// for picking its span out of a profile (`perf record -k mono`, `perf report --time`).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

#include "app/application/appdelegate.h"
#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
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

// A line of /proc/self/status in MB: "VmHWM:" the peak resident set so far, "VmRSS:" now.
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(key);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}
double peakRssMb() { return statusMb("VmHWM:"); }

int64_t monotonicNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A child process that sends the time every millisecond; the GUI thread reads the pings as
// they come and keeps the longest any of them waited. Started before any thread exists.
class OutsidePinger {
public:
    OutsidePinger()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
            std::perror("socketpair");
            std::exit(1);
        }
        const pid_t parent = ::getpid();
        m_child = ::fork();
        if (m_child == 0) {
            ::close(pair[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(0);
            for (;;) {
                const int64_t now = monotonicNs();
                if (::send(pair[1], &now, sizeof now, MSG_NOSIGNAL) != sizeof now)
                    ::_exit(0);
                const timespec interval { 0, 1'000'000 };
                ::nanosleep(&interval, nullptr);
            }
        }
        ::close(pair[1]);
        m_socket = pair[0];
    }
    ~OutsidePinger()
    {
        ::close(m_socket);
        if (m_child > 0)
            ::kill(m_child, SIGTERM);
    }

    // Reads pings from the GUI thread's event loop from now on.
    void listen()
    {
        m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
    }
    void reset()
    {
        drain();
        m_worst = 0;
    }
    double worstMs()
    {
        drain();
        return double(m_worst) / 1e6;
    }

private:
    void drain()
    {
        // One ping per message; the oldest waiting one shows the wait.
        for (;;) {
            int64_t stamp = 0;
            if (::recv(m_socket, &stamp, sizeof stamp, MSG_DONTWAIT) != sizeof stamp)
                return;
            m_worst = std::max(m_worst, monotonicNs() - stamp);
        }
    }

    pid_t m_child = -1;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int64_t m_worst = 0;
};

int shownRows();

// Measures the gaps between the turns of the event loop, and the pings' waits, while an
// operation and the work it starts run, until `settled` holds and the loop has turned freely
// for a while.
class StallMeter : public QObject {
public:
    explicit StallMeter(OutsidePinger &pinger)
        : m_pinger(pinger)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        // The timer keeps the loop from sleeping; the gaps are taken between any two events
        // the loop delivers, since a stream of posted events can starve the timer itself.
        connect(&m_tick, &QTimer::timeout, this, [] {});
        m_tick.start();
        QCoreApplication::instance()->installEventFilter(this);
        m_pinger.listen();
        if (const int limit = qEnvironmentVariableIntValue("GUI_STALLS_SETTLE_S"); limit > 0)
            m_limit = std::chrono::seconds(limit);
    }

    bool eventFilter(QObject *, QEvent *) override
    {
        const auto now = Clock::now();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
        return false;
    }

    // Without `drainFirst` the operation starts while earlier work still runs (the details of
    // rows just added, say), and that work is charged to it.
    double run(const char *label, const std::function<void()> &operation,
        const std::function<bool()> &settled, bool drainFirst = true)
    {
        // Let earlier work drain first, so it is not charged to this operation.
        if (drainFirst)
            quiet([] { return true; }, std::chrono::milliseconds(300));
        m_worst = {};
        m_pinger.reset();
        m_last = Clock::now();
        const auto started = m_last;
        auto ended = started;
        QTimer::singleShot(0, this, [&] {
            operation();
            ended = Clock::now();
        });
        const bool done = quiet(settled, std::chrono::milliseconds(300));
        if (qEnvironmentVariableIsSet("GUI_STALLS_STAMPS")) {
            using seconds = std::chrono::duration<double>;
            std::fprintf(stderr, "stamp %s %.6f %.6f\n", label,
                seconds(started.time_since_epoch()).count(),
                seconds(Clock::now().time_since_epoch()).count());
        }
        // Until the operation returned or its work settled, whichever is later; the calm wait
        // at the end is not part of it.
        const auto took = std::max(ended, m_settledAt) - started;
        using ms = std::chrono::duration<double, std::milli>;
        std::printf("%-48s worst_stall_ms=%7.1f ping_ms=%7.1f total_ms=%8.1f peak_rss_mb=%6.1f "
                    "rows=%d%s\n",
            label, ms(m_worst).count(), m_pinger.worstMs(), ms(took).count(), peakRssMb(),
            shownRows(), done ? "" : " (did not settle)");
        std::fflush(stdout);
        return ms(took).count();
    }

private:
    // Runs the loop until `settled` has held for `calm` on end, at most m_limit.
    bool quiet(const std::function<bool()> &settled, Clock::duration calm)
    {
        const auto limit = Clock::now() + m_limit;
        auto since = Clock::now();
        m_settledAt = since;
        while (Clock::now() < limit) {
            QCoreApplication::processEvents(
                QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            if (!settled() || workPool().activeThreadCount() > 0) {
                since = Clock::now();
                m_settledAt = since;
                continue;
            }
            if (Clock::now() - since >= calm)
                return true;
        }
        return false;
    }

    OutsidePinger &m_pinger;
    QTimer m_tick;
    Clock::time_point m_last = Clock::now();
    Clock::time_point m_settledAt = Clock::now();
    Clock::duration m_worst {};
    Clock::duration m_limit = std::chrono::minutes(5);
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
    // Before any thread: the pinger is a fork of this process.
    OutsidePinger pinger;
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

    const double rssAtStart = statusMb("VmRSS:");
    const bool given = argc > 2;
    const QByteArray folder = given ? QByteArray(argv[2]) : home + "/items";
    if (!given)
        QDir().mkpath(QFile::decodeName(folder));
    const QList<Path> items = makeFiles(folder, rows, !given);
    std::printf("rows=%d folder=%s locale=%s threads=%d peak_rss_mb_before=%.1f\n", rows,
        folder.constData(), qPrintable(QLocale().name()), QThread::idealThreadCount(), peakRssMb());

    AppDelegate::Environment environment;
    environment.defaults
        = std::make_shared<UserDefaults>(QFile::decodeName(home + "/settings.ini"));
    environment.defaults->setValue(QStringLiteral("dropAction"), QStringLiteral("list"));
    AppDelegate delegate(environment);
    StallMeter meter(pinger);

    // As launched with the items as arguments and the drop action "list": main() hands the
    // items over before the loop runs and finishes launching from the loop's first turn.
    QList<QByteArray> arguments;
    arguments.reserve(items.size());
    for (const Path &item : items)
        arguments.append(item.native());
    delegate.openFiles(arguments);
    const double rssBefore = statusMb("VmRSS:");
    const double settle = meter.run(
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
    // The bench's own list of paths existed before; the rows share its path bytes. Counted
    // with them, as a launch's arguments are, and without.
    const double rssAfter = statusMb("VmRSS:");
    std::printf("launch: details settled at %.0f rows/s; resident per row after launch: %.2f KB "
                "with the paths, %.2f KB without (%.2f KB at the peak)\n",
        rows / (settle / 1000.0), (rssAfter - rssAtStart) * 1024.0 / rows,
        (rssAfter - rssBefore) * 1024.0 / rows, (peakRssMb() - rssBefore) * 1024.0 / rows);
    std::fflush(stdout);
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
        "type-ahead on a date cell",
        [&] {
            view(window)->setCurrentIndex(
                model(window)->index(rows / 3, ListWindowDataSource2::modifiedColumn));
            view(window)->keyboardSearch(QStringLiteral("f"));
        },
        settled);
    meter.run(
        "select 10000 scattered rows",
        [&] {
            view(window)->selectionModel()->select(
                scattered(model(window), std::max(1, rows / 10000), 3),
                QItemSelectionModel::ClearAndSelect);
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
            gone = gone.first(std::min<qsizetype>(gone.size(), 10000));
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
    static QPointer<ListWindow> second;
    meter.run(
        "search results to a new list (rows shown)",
        [&] { delegate.reactor().fire(GlobalCommands<GlobalState>::list(items)); },
        [first, rows] {
            if (!second && frontList() != first)
                second = frontList();
            return second && model(second)->rowCount() == rows;
        });
    if (!second)
        return 1;
    meter.run(
        "sort by icon while details load",
        [&] {
            view(second)->header()->setSortIndicator(
                ListWindowDataSource2::iconColumn, Qt::AscendingOrder);
        },
        [] { return idle(second); }, false);
    meter.run(
        "select all (new list)", [&] { view(second)->selectAll(); }, [] { return idle(second); });
    meter.run(
        "remove all rows (from list)", [&] { second->removeItem(); },
        [] { return idle(second) && model(second)->rowCount() == 0; });
    std::printf("done: peak_rss_mb=%.1f\n", peakRssMb());
    std::fflush(stdout);
    // The windows are not torn down: the figures are out, and freeing millions of rows
    // measures nothing.
    scratch.remove();
    std::_Exit(0);
}
