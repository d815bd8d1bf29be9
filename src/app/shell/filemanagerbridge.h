#pragma once
// Quitting and relaunching the session's file manager: the process that owns
// "org.freedesktop.FileManager1" on the session bus gets SIGTERM, and a relaunch asks the bus
// to activate the name again once the old owner has left it. Only a process of this user
// that is neither this program nor the session's shell is ever signalled. GUI thread; the
// outcome arrives on the GUI thread.

#include <functional>
#include <memory>

#include <sys/types.h>

#include <QByteArray>

#include "core/util/result.h"

namespace tarnwell {

class FileManagerBridge {
public:
    using Done = std::function<void(Result<void>)>;

    virtual ~FileManagerBridge() = default;
    // Ends the file manager; with `relaunch`, starts it again afterwards. `done` is called
    // once, when the work is over or has failed.
    virtual void quit(bool relaunch, Done done) = 0;
};

// Whether the owner of the name (process `pid` of user `ownerUid`, whose command name is
// `command` as /proc/PID/comm gives it) may be signalled by user `self`; else why not.
Result<void> mayTerminate(pid_t pid, uid_t ownerUid, uid_t self, const QByteArray &command);

// The session bus's file manager.
std::shared_ptr<FileManagerBridge> sessionFileManager();

} // namespace tarnwell
