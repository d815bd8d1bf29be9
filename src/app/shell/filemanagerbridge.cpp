/*
 * Ends the process that owns the file manager's bus name and, if asked, has the bus start the
 * service again. quit looks up the owner's process and user, reads its command name and lets
 * mayTerminate decide before a signal goes out. Without relaunch the outcome is known at once;
 * with it, quit returns and the event loop later delivers the name's release or the timeout.
 * Failures found early call done before quit returns.
 */
#include "app/shell/filemanagerbridge.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QTimer>

#include "core/text/plaintext.h"

namespace tarnwell {
namespace {

const QString kName = QStringLiteral("org.freedesktop.FileManager1");
constexpr int kReleaseTimeoutMs = 10000;

// Command names (at most 15 bytes, as the kernel keeps them) of session shells and
// session managers that may also claim the name; ending one would end the desktop.
constexpr const char *kSessionShells[] = {
    "gnome-shell",
    "gnome-session-b",
    "plasmashell",
    "kwin_x11",
    "kwin_wayland",
    "cinnamon",
    "mutter",
    "budgie-wm",
    "xfce4-session",
    "mate-session",
    "lxqt-session",
    "ksmserver",
};

Error refusal(const QString &why) { return Error { EPERM, why }; }

class SessionFileManager final : public FileManagerBridge {
public:
    void quit(bool relaunch, Done done) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface *busInterface = bus.isConnected() ? bus.interface() : nullptr;
        if (!busInterface) {
            done(Error { EIO, QStringLiteral("no session bus") });
            return;
        }
        const QDBusReply<uint> pid = busInterface->servicePid(kName);
        const QDBusReply<uint> uid = busInterface->serviceUid(kName);
        if (!pid.isValid() || !uid.isValid()) {
            // Reports the error of the query that failed, the process lookup first if both did.
            done(Error { ESRCH,
                QStringLiteral("no file manager on the session bus: %1")
                    .arg(plaintext::fromPeer((pid.isValid() ? uid : pid).error().message())) });
            return;
        }
        const auto ownerPid = static_cast<pid_t>(pid.value());
        QFile comm(QStringLiteral("/proc/%1/comm").arg(ownerPid));
        // A command name that cannot be read becomes empty, which mayTerminate refuses.
        const QByteArray command
            = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
        if (auto allowed = mayTerminate(ownerPid, uid.value(), ::geteuid(), command); !allowed) {
            done(allowed.error());
            return;
        }
        if (!relaunch) {
            // Success here means that the signal was sent, not that the process has ended.
            done(signal(ownerPid));
            return;
        }
        // Watch before signalling, so a quick exit is not missed.
        auto *watcher
            = new QDBusServiceWatcher(kName, bus, QDBusServiceWatcher::WatchForUnregistration);
        // The name's release, the timeout and a failed signal can each call finish, the first two
        // through copies of it; the shared flag makes done run once.
        auto finished = std::make_shared<bool>(false);
        auto finish = [watcher, finished, done](Result<void> outcome) {
            if (*finished)
                return;
            *finished = true;
            // Deletion is deferred because finish can run inside a handler of this watcher. The
            // timer has the watcher as its context, so deleting it also drops a pending timeout.
            watcher->deleteLater();
            done(std::move(outcome));
        };
        QObject::connect(
            watcher, &QDBusServiceWatcher::serviceUnregistered, watcher, [finish, busInterface] {
                const QDBusReply<void> started = busInterface->startService(kName);
                if (started.isValid())
                    finish({});
                else
                    finish(Error { EIO, plaintext::fromPeer(started.error().message()) });
            });
        QTimer::singleShot(kReleaseTimeoutMs, watcher, [finish] {
            finish(Error {
                ETIMEDOUT, QStringLiteral("the file manager did not leave the session bus") });
        });
        // After a failed signal there is no exit to wait for, so the error goes out now and not
        // after the 10 seconds.
        if (auto sent = signal(ownerPid); !sent)
            finish(sent);
    }

private:
    static Result<void> signal(pid_t pid)
    {
        if (::kill(pid, SIGTERM) != 0)
            return Error::fromErrno();
        return {};
    }
};

} // namespace

Result<void> mayTerminate(pid_t pid, uid_t ownerUid, uid_t self, const QByteArray &command)
{
    // kill takes 0 as the caller's process group and -1 as every process it may signal, and 1 is
    // the init process, so none of these may reach it.
    if (pid <= 1 || pid == ::getpid())
        return refusal(QStringLiteral("the file manager's name is held by process %1").arg(pid));
    if (ownerUid != self)
        return refusal(QStringLiteral("the file manager runs as another user (%1)").arg(ownerUid));
    // Without a name the list below could not rule out a session shell.
    if (command.isEmpty())
        return refusal(QStringLiteral("cannot tell which program holds the file manager's name"));
    for (const char *shell : kSessionShells) {
        if (command == shell)
            return refusal(QStringLiteral("the file manager's name is held by the session (%1)")
                               .arg(QString::fromLocal8Bit(command)));
    }
    return {};
}

std::shared_ptr<FileManagerBridge> sessionFileManager()
{
    // One object can serve all callers because it has no fields: the state of each quit lives in
    // the captures of its handlers.
    static const auto bridge = std::make_shared<SessionFileManager>();
    return bridge;
}

} // namespace tarnwell
