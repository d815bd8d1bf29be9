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
    // The lock is taken here and given back on the GUI thread, where quitting is decided.
    std::shared_ptr<QEventLoopLocker> locker;
    if (QCoreApplication::instance())
        locker = std::make_shared<QEventLoopLocker>();
    pool.start([task = std::move(task), locker]() mutable {
        task();
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [locker = std::move(locker)]() mutable { locker.reset(); },
                Qt::QueuedConnection);
    });
}

void runOnMainThread(std::function<void()> task)
{
    auto *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

} // namespace tarnwell
