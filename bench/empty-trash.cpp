// How Empty Trash behaves with a large Trash: the longest stall of the GUI event loop while
// the menu action counts and empties, and how long Abort takes to stop it. Fills a Trash
// under a temporary XDG_DATA_HOME with N items (files with their records), drives the real
// Empty Trash action offscreen with the confirmation answered, and meters the event loop
// with a repeating 5 ms timer.
//   empty-trash [--items N] [--abort-after MS] [--folder DIR]
// First run: Abort is clicked MS (default 500) after the progress window is made; prints the
// abort latency and the items left. Second run: the Trash topped up to N and emptied to the
// end; prints the total time. Both print the longest stall.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "app/application/cleaningactions.h"
#include "app/shell/filemanagerbridge.h"
#include "core/fs/trashcan.h"

namespace {

class NoFileManager final : public tarnwell::FileManagerBridge {
public:
    void quit(bool, Done done) override { done({}); }
};

bool writeFile(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    return ok;
}

// Tops the Trash up to `items` entries named item0, item1...; answers how many were made.
int fill(const std::string &trash, int items)
{
    int made = 0;
    for (int i = 0; i < items; ++i) {
        const std::string name = "item" + std::to_string(i);
        struct stat st;
        if (::lstat((trash + "/files/" + name).c_str(), &st) == 0)
            continue;
        writeFile(trash + "/files/" + name, "x");
        writeFile(trash + "/info/" + name + ".trashinfo",
            "[Trash Info]\nPath=/tmp/" + name + "\nDeletionDate=2026-01-01T00:00:00\n");
        ++made;
    }
    return made;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

struct Run {
    qint64 longestStallMs = 0;
    qint64 totalMs = 0;
    qint64 abortLatencyMs = -1;
    int itemsLeft = 0;
};

// One Empty Trash from the action to its end; with `abortAfterMs` >= 0, Abort is clicked
// that long after the progress window is up.
Run emptyOnce(tarnwell::CleaningActions &actions, const std::string &trash, int abortAfterMs)
{
    Run run;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 clicked = -1;
    qint64 progressSeen = -1;
    QTimer meter;
    meter.setInterval(5);
    QObject::connect(&meter, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        run.longestStallMs = std::max(run.longestStallMs, now - last);
        last = now;
        QProgressDialog *progress = actions.progressWindow();
        if (progress && progressSeen < 0)
            progressSeen = now;
        if (abortAfterMs >= 0 && progress && clicked < 0 && now - progressSeen >= abortAfterMs) {
            if (auto *abort = progress->findChild<QPushButton *>()) {
                clicked = clock.elapsed();
                abort->click();
            }
        }
    });
    QEventLoop loop;
    QObject::connect(&actions, &tarnwell::CleaningActions::emptyTrashEnded, &loop, [&] {
        run.totalMs = clock.elapsed();
        if (clicked >= 0)
            run.abortLatencyMs = run.totalMs - clicked;
        loop.quit();
    });
    clock.start();
    meter.start();
    QTimer::singleShot(0, &actions, [&] { actions.emptyTrash(); });
    loop.exec();
    meter.stop();
    const auto left = tarnwell::trash::countItems({ QByteArray::fromStdString(trash) });
    run.itemsLeft = left.ok() ? left.items : -1;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    int items = 100000;
    int abortAfter = 500;
    std::string base = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--items") == 0)
            items = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--abort-after") == 0)
            abortAfter = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--folder") == 0)
            base = argv[i + 1];
    }
    std::string root = base + "/empty-trash-XXXXXX";
    if (!::mkdtemp(root.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    for (const char *part : { "/home", "/data", "/data/Trash", "/data/Trash/files",
             "/data/Trash/info", "/config", "/state" })
        ::mkdir((root + part).c_str(), 0700);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string trash = root + "/data/Trash";

    QApplication app(argc, argv);
    tarnwell::CleaningActions actions(tarnwell::CleaningActions::Environment {
        [trash] { return std::vector<QByteArray> { QByteArray::fromStdString(trash) }; },
        [] { return true; }, [] {}, std::make_shared<NoFileManager>(),
        [](const QList<tarnwell::FailedItem> &left) {
            std::printf("left: %lld entries\n", static_cast<long long>(left.size()));
        } });

    QElapsedTimer filling;
    filling.start();
    fill(trash, items);
    std::printf("filled %d items in %lld ms\n", items, static_cast<long long>(filling.elapsed()));

    const Run aborted = emptyOnce(actions, trash, abortAfter);
    std::printf("aborted run: abort clicked %d ms after the emptying began, stopped %lld ms "
                "after the click, %d items left, longest stall %lld ms\n",
        abortAfter, static_cast<long long>(aborted.abortLatencyMs), aborted.itemsLeft,
        static_cast<long long>(aborted.longestStallMs));

    fill(trash, items);
    const Run whole = emptyOnce(actions, trash, -1);
    std::printf("whole run: %d items emptied in %lld ms, %d left, longest stall %lld ms\n", items,
        static_cast<long long>(whole.totalMs), whole.itemsLeft,
        static_cast<long long>(whole.longestStallMs));

    ::nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
