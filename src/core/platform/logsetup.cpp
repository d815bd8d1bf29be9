/*
 * Builds the process's log back end and puts it in place. initializeLogging reads the settings and
 * hands them to configure, which has makeLog prepare the folders, prune old files and open a sink
 * for each log wanted, then joins the sinks in one logger. Failures on the way go to the system
 * log and leave a logger with fewer sinks, or none, so start-up goes on. Only initializeLogging
 * touches global state.
 */
#include "core/platform/logsetup.h"

#include <chrono>
#include <cstdlib>

#include <syslog.h>

#include <spdlog/spdlog.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/platform/appid.h"
#include "core/platform/dailylogsink.h"
#include "core/platform/logger.h"
#include "core/platform/privatefiles.h"
#include "core/platform/userdefaults.h"
#include "core/platform/vellumloghandler.h"
#include "core/util/atomic.h"

namespace tarnwell::logsetup {

namespace {

constexpr auto kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] [thread %t] [%!] [%g:%#] %v";

void writeSystemLog(int priority, const QString &message)
{
    openlog("tarnwell", LOG_PID, LOG_USER);
    // The message is an argument, not the format, so a percent sign in a path is printed as it is.
    syslog(priority, "%s", message.toUtf8().constData());
    closelog();
}

// The name serves as both subfolder and file base: "error" gives error/error_2024-05-10.log under
// the log folder.
struct LogFile {
    const char *name;
    spdlog::level::level_enum level;
    int days;
};

// Makes the folder and the sink of one log; on failure reports to the system log. The log
// folder and the folder of each log are the program's own and only the user may enter them.
std::shared_ptr<spdlog::sinks::sink> makeLog(const Options &options, const LogFile &log)
{
    const QString folder = options.logFolder + u'/' + QLatin1String(log.name);
    // Outer folder first, so that both are closed to other users before a log file is made in
    // them.
    for (const QString &own : { options.logFolder, folder }) {
        if (auto made = privatefiles::makeFolder(QFile::encodeName(own), true); !made) {
            options.systemLog(LOG_ERR,
                QStringLiteral("[ERROR] unable to create log directories. ") + made.error().message
                    + QStringLiteral(" (") + own + u')');
            return nullptr;
        }
    }
    pruneLogFiles(folder, QLatin1String(log.name), log.days, options.today);
    try {
        // Nothing is removed by the sink; pruneLogFiles does it.
        auto sink = std::make_shared<DailyLogSink>(QFile::encodeName(folder), QByteArray(log.name));
        sink->set_level(log.level);
        return sink;
    } catch (const spdlog::spdlog_ex &e) {
        options.systemLog(LOG_ERR,
            QStringLiteral("[ERROR] unable to create log directories. ")
                + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

} // namespace

QString defaultLogFolder()
{
    QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // XDG base directories must be absolute; a relative value is ignored.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + u'/' + QLatin1String(kApplicationId) + QStringLiteral("/logs");
}

Options optionsFromSettings(const UserDefaults &defaults, const QString &logFolder)
{
    Options options;
    options.logFolder = logFolder;
    options.debugLogs = defaults.boolean(QStringLiteral("debugLogs"));
    options.systemLog = writeSystemLog;
    return options;
}

Configuration configure(const Options &given)
{
    Options options = given;
    // makeLog calls this without checking, and calling an empty std::function throws.
    if (!options.systemLog)
        options.systemLog = writeSystemLog;

    Configuration result;
    std::vector<spdlog::sink_ptr> sinks;
    bool failed = false;
    if (options.debugLogs) {
        options.systemLog(
            LOG_NOTICE, QStringLiteral("Debug logs are enabled. Setting up log directory..."));
        if (auto sink = makeLog(options, { "full", spdlog::level::debug, kFullLogDays })) {
            sinks.push_back(sink);
            result.fullLog = true;
        } else {
            failed = true;
        }
    }
    // A failed full log also skips the error log, which leaves no sink at all. The other way
    // round, a full log already made stays in use when the error log fails.
    if (!failed) {
        if (auto sink = makeLog(options, { "error", spdlog::level::err, kErrorLogDays })) {
            sinks.push_back(sink);
            result.errorLog = true;
        }
    }

    result.logger = std::make_shared<spdlog::logger>("tarnwell", sinks.begin(), sinks.end());
    // Must follow the adding of the sinks: the pattern is set on those the logger holds at this
    // moment.
    result.logger->set_pattern(kPattern);
    // The logger filters before its sinks do, so it needs the lower of their levels; with both
    // logs, the error sink's own level still keeps debug records out of its file.
    result.logger->set_level(result.fullLog ? spdlog::level::debug
            : result.errorLog               ? spdlog::level::err
                                            : spdlog::level::off);
    result.logger->flush_on(spdlog::level::err);
    return result;
}

void pruneLogFiles(const QString &folder, const QString &base, int days, const QDate &today)
{
    // The greedy first group takes all before the last date, so "error_old_2024-05-01.log" has the
    // base "error_old" and is left alone when pruning "error".
    static const QRegularExpression dated(
        QStringLiteral("^(.+)_(\\d{4})-(\\d{2})-(\\d{2})(\\.\\d+)?\\.log$"));
    QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const auto match = dated.match(name);
        if (!match.hasMatch() || match.captured(1) != base)
            continue;
        const QDate date(
            match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
        // With 3 days and today 10 May, a file of 7 May is 3 days old and goes, while 8 May stays:
        // three dates remain, today included. Impossible dates such as 02-30 are kept, as are
        // future ones, whose distance is negative.
        if (!date.isValid() || date.daysTo(today) < days)
            continue;
        // A file that cannot be removed now is tried again at the next start.
        dir.remove(name);
    }
}

bool initializeLogging()
{
    static Atomic<bool> done(false);
    // The flag is taken before the work starts, so a second caller gets false at once, perhaps
    // while the first is still setting up.
    if (!done.compareAndSet(false, true))
        return false;

    const UserDefaults defaults;
    const Configuration configuration
        = configure(optionsFromSettings(defaults, defaultLogFolder()));
    spdlog::set_default_logger(configuration.logger);
    spdlog::flush_every(std::chrono::seconds(3));
    LoggingSystem::bootstrap([](const QString &label) {
        return std::make_unique<VellumLogHandler>(label, LogMetadata {});
    });
    std::atexit(flush);
    return true;
}

void flush()
{
    // The default logger is null after spdlog has been shut down, and this also runs at exit.
    if (auto logger = spdlog::default_logger())
        logger->flush();
}

} // namespace tarnwell::logsetup
