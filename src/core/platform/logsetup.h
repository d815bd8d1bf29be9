#pragma once
// The one-time log set-up of the process. Two daily log files under the log folder
// ($XDG_STATE_HOME/<app id>/logs, by default ~/.local/state/...): "error" (error and above,
// kept 14 days, always) and "full" (debug and above, kept 3 days, only when the setting
// "debugLogs" is true at start-up). Files older than their days are removed at set-up.
// Records are written synchronously by the logging thread, each in one write to the file
// (DailyLogSink), so nothing waits in a buffer. The logs hold every path processed: the
// files are 0600 and the log folders 0700. A folder that cannot be made is reported
// only to the system log; the logs made before it stay. initializeLogging() is thread-safe
// and does its work once per process; configure() has no global effect (tests).

#include <functional>
#include <memory>

#include <QDate>
#include <QString>

namespace spdlog {
class logger;
}

namespace tarnwell {

class UserDefaults;

namespace logsetup {

inline constexpr int kFullLogDays = 3;
inline constexpr int kErrorLogDays = 14;

// Receives the set-up's messages for the system log (syslog(3) in the process).
using SystemLog = std::function<void(int priority, const QString &message)>;

struct Options {
    QString logFolder;
    bool debugLogs = false;
    SystemLog systemLog;
    QDate today = QDate::currentDate();
};

struct Configuration {
    // The back end: one sink per log, in the order made (full log first). Its level is
    // the lowest level any log records ("off" when none was made).
    std::shared_ptr<spdlog::logger> logger;
    bool fullLog = false;
    bool errorLog = false;
};

QString defaultLogFolder();
// Options for the process: the default folder, "debugLogs" from the settings, syslog(3).
Options optionsFromSettings(const UserDefaults &defaults, const QString &logFolder);

// Makes the folders, prunes old files and builds the back end; installs nothing.
Configuration configure(const Options &options);

// Removes "<base>_YYYY-MM-DD[.N].log" files in `folder` dated `days` or more days before
// `today`. Other files are left alone.
void pruneLogFiles(const QString &folder, const QString &base, int days, const QDate &today);

// Once per process: configure from the settings, make the result spdlog's default logger,
// bootstrap the front-end loggers and arrange the flush at exit. True for the call that
// did the work.
bool initializeLogging();

// Writes out what the default logger holds.
void flush();

} // namespace logsetup
} // namespace tarnwell
