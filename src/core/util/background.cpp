/*
 * Moves work to a thread pool and back to the GUI thread, with a quit lock held meanwhile. The
 * lock is taken before a task is queued, travels inside it, and is released through
 * runOnMainThread().
 */
#include "core/util/background.h"

#include <memory>

#include <QCoreApplication>
#include <QEventLoopLocker>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace tarnwell {

QThreadPool &workPool()
{
    // Never deleted, so no pool destructor waits for running tasks at exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(); // lives to the end of the process
        p->setObjectName(QStringLiteral("tarnwell-work"));
        return p;
    }();
    return *pool;
}

void runInBackground(std::function<void()> task) { runInBackground(workPool(), std::move(task)); }

void runInBackground(QThreadPool &pool, std::function<void()> task)
{
    pool.start([task = std::move(task), hold = holdApplication()]() mutable {
        task();
        hold.reset();
    });
}

std::shared_ptr<void> holdApplication()
{
    if (!QCoreApplication::instance())
        return {};
    // The deleter runs on whichever thread drops the last copy, so it posts the locker to the GUI
    // thread rather than deleting it there.
    return std::shared_ptr<QEventLoopLocker>(new QEventLoopLocker, [](QEventLoopLocker *locker) {
        // Owned by the posted call, so it is freed even when the loop never runs it.
        runOnMainThread(
            [owned = std::shared_ptr<QEventLoopLocker>(locker)]() mutable { owned.reset(); });
    });
}

void runOnMainThread(std::function<void()> task)
{
    auto *app = QCoreApplication::instance();
    // With no application there is no loop to queue to, so the task runs on the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace tarnwell
