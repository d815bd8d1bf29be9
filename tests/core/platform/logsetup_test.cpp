/*
 * Runs the logging set-up against folders of a temporary directory and reads back the files it
 * leaves, and runs the front-end logger against a back end in memory. In the set-up tests, options
 * go into `configure`, and the logger it returns is wrapped in a `VellumLogHandler` and then a
 * `Logger`, so a record travels the whole way to disk. Pruning is also called directly, with a
 * fixed date. The handler takes its threshold from the back end when it is built, so back-end
 * levels have to be set first. The last test changes the process-wide default logger and puts the
 * old one back.
 */
#include "core/platform/logsetup.h"

#include <csignal>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/platform/logger.h"
#include "core/platform/userdefaults.h"
#include "core/platform/vellumloghandler.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// For "error" and 1 March 2026 this gives "error_2026-03-01.log". The tests use it both to plant
// old files and to find those the set-up writes, so it must match the naming in the set-up.
QString dated(const QString &base, const QDate &day)
{
    return base + u'_' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

// `lstat` reports a link itself, not its target. The mask keeps the setuid, setgid and sticky
// bits, so a comparison with 0700 also fails when one of them is set. A missing file fails the
// expectation and gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

struct SetupRow {
    const char *name;
    std::optional<bool> debugLogs; // absent: the key is not written
    bool fullLog;
    LogLevel threshold;
    // googletest finds this by argument-dependent lookup and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const SetupRow &row, std::ostream *os) { *os << row.name; }
};

class LogSetupTest : public test::TempDir, public ::testing::WithParamInterface<SetupRow> {
protected:
    QString folder() const { return QFile::decodeName(at("logs")); }
    // Each log has a folder of its own name: logs/error/error_2026-03-01.log.
    QString file(const char *log, const QDate &day) const
    {
        return folder() + u'/' + QLatin1String(log) + u'/' + dated(QLatin1String(log), day);
    }
    // A file that cannot be opened reads as empty, which lets the test check the full log's text
    // even when that log is off.
    QByteArray read(const QString &name) const
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(LogSetupTest, FoldersRecordsThresholdAndPruning)
{
    const SetupRow row = GetParam();
    const QDate today = QDate::currentDate();
    const QString ini = QFile::decodeName(at("settings.ini"));
    {
        // The block destroys the writer before a second `UserDefaults` opens the same file.
        UserDefaults defaults(ini);
        // Tests whether a value is present, not what it is: the "false" row does write the key,
        // and "absent" leaves it out to exercise the default.
        if (row.debugLogs) {
            ASSERT_TRUE(defaults.setValue(QStringLiteral("debugLogs"), *row.debugLogs));
        }
    }
    // These must exist before `configure`, which does the pruning: 20 days is past the limit, 5
    // days is within it, and notes.txt carries no date. Planting them also creates logs and
    // logs/error, so the mode checks below meet folders that `configure` did not make itself.
    createFile("logs/error/" + dated("error", today.addDays(-20)).toUtf8(), "old\n");
    createFile("logs/error/" + dated("error", today.addDays(-5)).toUtf8(), "recent\n");
    createFile("logs/error/notes.txt", "kept\n");

    std::vector<QString> systemLog;
    logsetup::Options options = logsetup::optionsFromSettings(UserDefaults(ini), folder());
    // Keeps the text and ignores the number. The vector is captured by reference and so has to
    // outlive the options.
    options.systemLog = [&](int, const QString &message) { systemLog.push_back(message); };
    const logsetup::Configuration configuration = logsetup::configure(options);

    EXPECT_EQ(configuration.fullLog, row.fullLog);
    EXPECT_TRUE(configuration.errorLog);
    // The logs hold every path processed: only the user may read them, made so even where
    // an earlier version left the folders open.
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(folder() + QStringLiteral("/error")), 0700u);
    EXPECT_EQ(modeOf(file("error", today)), 0600u);
    if (row.fullLog) {
        EXPECT_EQ(modeOf(folder() + QStringLiteral("/full")), 0700u);
        EXPECT_EQ(modeOf(file("full", today)), 0600u);
    }
    EXPECT_EQ(QFileInfo::exists(folder() + QStringLiteral("/full")), row.fullLog);
    EXPECT_FALSE(QFileInfo::exists(file("error", today.addDays(-20))));
    EXPECT_TRUE(QFileInfo::exists(file("error", today.addDays(-5))));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/error/notes.txt")));
    // The whole list is compared, so an unexpected extra message fails the test too.
    const std::vector<QString> expectedSystemLog = row.fullLog
        ? std::vector<QString> { u"Debug logs are enabled. Setting up log directory..."_qs }
        : std::vector<QString> {};
    EXPECT_EQ(systemLog, expectedSystemLog);

    Logger logger(QStringLiteral("Test"),
        std::make_unique<VellumLogHandler>(
            QStringLiteral("Test"), LogMetadata {}, configuration.logger));
    // The front end has no level set here; it derives this one from the back end's.
    EXPECT_EQ(logger.logLevel(), row.threshold);
    logger.debug(QStringLiteral("a debug record"));
    logger.info(QStringLiteral("an info record"));
    logger.error(
        QStringLiteral("an error record"), { { QStringLiteral("key"), QStringLiteral("v") } });
    // Records may still sit in the file sink's buffer; without the flush the reads below could
    // miss them.
    configuration.logger->flush();

    const QByteArray errors = read(file("error", today));
    EXPECT_TRUE(errors.contains("an error record :: [key: v]")) << errors.constData();
    EXPECT_FALSE(errors.contains("a debug record"));
    EXPECT_FALSE(errors.contains("an info record"));
    EXPECT_TRUE(errors.contains("logsetup_test.cpp")) << "the record shows its call site";

    const QByteArray full = read(file("full", today));
    // With the full log off there is no file, `read` returns nothing and all three are false. With
    // it on, the error record appears in both logs.
    EXPECT_EQ(full.contains("a debug record"), row.fullLog);
    EXPECT_EQ(full.contains("an info record"), row.fullLog);
    EXPECT_EQ(full.contains("an error record"), row.fullLog);
}

INSTANTIATE_TEST_SUITE_P(DebugLogsSetting, LogSetupTest,
    ::testing::Values(SetupRow { "absent", std::nullopt, false, LogLevel::error },
        SetupRow { "false", false, false, LogLevel::error },
        SetupRow { "true", true, true, LogLevel::debug }),
    [](const auto &info) { return std::string(info.param.name); });

// These add nothing to `TempDir`; they give the tests below suite names apart from the
// parameterized one.
class LogSetupFailureTest : public test::TempDir { };
class LogRecordTest : public test::TempDir { };

// Processes killed while they log, one start after another: every record they wrote is a
// whole line, and none is written onto the half of another.
TEST_F(LogRecordTest, AKilledProcessLeavesWholeRecordsOnly)
{
    constexpr int kRecords = 400;
    const QString folder = QFile::decodeName(at("logs"));
    // The second process appends to the same day's file, so a record cut short by the first kill
    // would show up joined to the second's first record.
    for (int start = 0; start < 2; ++start) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            logsetup::Options options;
            options.logFolder = folder;
            options.debugLogs = true;
            options.systemLog = [](int, const QString &) {};
            const auto configuration = logsetup::configure(options);
            // The padding runs from 0 to 96 characters, so records end at shifting offsets. There
            // is no flush before the kill, and SIGKILL lets no destructor or exit handler run: a
            // record counts only if it had left the process by then.
            for (int i = 0; i < kRecords; ++i)
                configuration.logger->debug(
                    "start {} record {} {}", start, i, std::string(size_t(i % 97), 'x'));
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended in another way, such as by a crash in the set-up, must not pass for a
        // killed one.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    QFile log(
        folder + QStringLiteral("/full/") + dated(QStringLiteral("full"), QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    ASSERT_TRUE(text.endsWith('\n')) << "the last record was cut";
    // The final newline is dropped first, or the split would yield an empty extra line and 801
    // instead of 800.
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    EXPECT_EQ(lines.size(), 2 * kRecords);
    for (const QByteArray &line : lines) {
        // Two records run together would hold the level mark twice; a tail without its head would
        // not start with the bracket.
        EXPECT_TRUE(line.startsWith('[') && line.count("] [debug] ") == 1) << line.constData();
    }
}

TEST_F(LogSetupFailureTest, AFolderThatCannotBeMadeGoesToTheSystemLogAndStopsTheSetUp)
{
    createFile("blocker", "a file where a folder should be");
    std::vector<QString> systemLog;
    logsetup::Options options;
    // The parent is a regular file, so creating the folder fails whatever the user's rights, even
    // for root.
    options.logFolder = QFile::decodeName(at("blocker/logs"));
    options.debugLogs = true;
    options.systemLog = [&](int, const QString &message) { systemLog.push_back(message); };
    const auto configuration = logsetup::configure(options);

    EXPECT_FALSE(configuration.fullLog);
    EXPECT_FALSE(configuration.errorLog) << "a failed full log skips the error log";
    // The first message is the notice that debug logs are enabled, the second the failure. The
    // assertion guards the index below.
    ASSERT_EQ(systemLog.size(), 2u);
    EXPECT_TRUE(
        systemLog[1].startsWith(QStringLiteral("[ERROR] unable to create log directories. ")))
        << systemLog[1].toStdString();
    // A failed set-up still returns a usable logger, switched off, so callers need no null check.
    EXPECT_EQ(configuration.logger->level(), spdlog::level::off);
    // Logging into a back end with no logs is harmless.
    Logger logger(QStringLiteral("Test"),
        std::make_unique<VellumLogHandler>(
            QStringLiteral("Test"), LogMetadata {}, configuration.logger));
    logger.critical(QStringLiteral("dropped"));
}

// `days` is how long files are kept and `age` how many days before today the file is dated; a
// negative age lies in the future.
struct PruneRow {
    const char *name;
    int days;
    int age;
    bool kept;
    friend void PrintTo(const PruneRow &row, std::ostream *os) { *os << row.name; }
};

class LogPruneTest : public test::TempDir, public ::testing::WithParamInterface<PruneRow> { };

TEST_P(LogPruneTest, RemovesFilesDatedPastTheirDays)
{
    const PruneRow row = GetParam();
    // A fixed date keeps the rows independent of the calendar: 13 days before 1 March is 16
    // February, which takes the count across a month end.
    const QDate today(2026, 3, 1);
    const QString name = dated(QStringLiteral("full"), today.addDays(-row.age));
    createFile(name.toUtf8(), "x");
    createFile(dated(QStringLiteral("error"), today.addDays(-row.age)).toUtf8(), "other log");
    logsetup::pruneLogFiles(QFile::decodeName(root()), QStringLiteral("full"), row.days, today);
    EXPECT_EQ(QFileInfo::exists(QFile::decodeName(at(name.toUtf8()))), row.kept);
    EXPECT_TRUE(QFileInfo::exists(
        QFile::decodeName(at(dated(QStringLiteral("error"), today.addDays(-row.age)).toUtf8()))))
        << "files of another log are left alone";
}

// Today counts as the first kept day: with 3 days, files of 1 March, 28 and 27 February stay and
// 26 February goes. A file dated 5 March stays as well.
INSTANTIATE_TEST_SUITE_P(Ages, LogPruneTest,
    ::testing::Values(PruneRow { "today", 3, 0, true }, PruneRow { "lastKeptDay", 3, 2, true },
        PruneRow { "firstDayPast", 3, 3, false }, PruneRow { "acrossMonthEnd", 14, 13, true },
        PruneRow { "twentyDaysOld", 14, 20, false }, PruneRow { "futureDate", 3, -4, true }),
    [](const auto &info) { return std::string(info.param.name); });

// A back end that keeps every record at every level.
struct CaptureBackEnd {
    // Holds the last 16 records, more than any test here writes. It is declared before the logger,
    // which is initialized from it.
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink
        = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    std::shared_ptr<spdlog::logger> logger = std::make_shared<spdlog::logger>("capture", sink);
    // A new spdlog logger starts at info, which would drop trace and debug.
    CaptureBackEnd() { logger->set_level(spdlog::level::trace); }
};

struct LevelRow {
    const char *name;
    LogLevel level;
    spdlog::level::level_enum backEnd;
    friend void PrintTo(const LevelRow &row, std::ostream *os) { *os << row.name; }
};

class FrontEndLevelTest : public ::testing::TestWithParam<LevelRow> { };

TEST_P(FrontEndLevelTest, MapsToTheBackEndSeverity)
{
    CaptureBackEnd backEnd;
    Logger logger(QStringLiteral("Label"),
        std::make_unique<VellumLogHandler>(
            QStringLiteral("Label"), LogMetadata {}, backEnd.logger));
    EXPECT_EQ(logger.logLevel(), LogLevel::trace);
    logger.log(GetParam().level, QStringLiteral("message"));
    const auto records = backEnd.sink->last_raw();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, GetParam().backEnd);
}

// Seven front-end levels fall onto five severities: notice is written as info and critical as err,
// so the two cannot be told apart from their neighbours in the back end.
INSTANTIATE_TEST_SUITE_P(Levels, FrontEndLevelTest,
    ::testing::Values(LevelRow { "trace", LogLevel::trace, spdlog::level::trace },
        LevelRow { "debug", LogLevel::debug, spdlog::level::debug },
        LevelRow { "info", LogLevel::info, spdlog::level::info },
        LevelRow { "notice", LogLevel::notice, spdlog::level::info },
        LevelRow { "warning", LogLevel::warning, spdlog::level::warn },
        LevelRow { "error", LogLevel::error, spdlog::level::err },
        LevelRow { "critical", LogLevel::critical, spdlog::level::err }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FrontEndLoggerTest, MetadataOfTheCallIsAppendedAndTheHandlersOwnIsNot)
{
    CaptureBackEnd backEnd;
    Logger logger(QStringLiteral("Label"),
        std::make_unique<VellumLogHandler>(QStringLiteral("Label"),
            LogMetadata { { QStringLiteral("own"), QStringLiteral("x") } }, backEnd.logger));
    logger.info(QStringLiteral("plain"));
    logger.info(QStringLiteral("with"), { { QStringLiteral("path"), QStringLiteral("/a b") } });
    logger.entry();
    // Formatted records begin with a time and other fields that vary, so only their ends are
    // compared.
    const auto records = backEnd.sink->last_formatted();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].ends_with("plain\n")) << records[0];
    EXPECT_TRUE(records[1].ends_with("with :: [path: /a b]\n")) << records[1];
    EXPECT_TRUE(records[2].ends_with("entered\n")) << records[2];
    EXPECT_EQ(logger.handler().metadataValue(QStringLiteral("own")), QStringLiteral("x"));
}

TEST(FrontEndLoggerTest, RecordsBelowTheThresholdNeverReachTheBackEnd)
{
    CaptureBackEnd backEnd;
    // Set before the handler is built, because that is when the threshold is read.
    backEnd.logger->set_level(spdlog::level::err);
    Logger logger(QStringLiteral("Label"),
        std::make_unique<VellumLogHandler>(
            QStringLiteral("Label"), LogMetadata {}, backEnd.logger));
    EXPECT_EQ(logger.logLevel(), LogLevel::error);
    backEnd.logger->set_level(spdlog::level::trace); // the handler keeps its own threshold
    logger.debug(QStringLiteral("dropped"));
    logger.entry();
    logger.warning(QStringLiteral("dropped too"));
    // Passes the error threshold, yet arrives as err because the back end gets no separate
    // critical severity.
    logger.critical(QStringLiteral("kept"));
    const auto records = backEnd.sink->last_raw();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::err);
}

TEST(LogSetupOnceTest, ASecondCallChangesNothing)
{
    // Kept so that the end of the test can restore it for tests that run later in this process.
    const auto before = spdlog::default_logger();
    // Succeeds only on the first call in the process, so no other test may call it earlier.
    ASSERT_TRUE(logsetup::initializeLogging());
    const auto installed = spdlog::default_logger();
    EXPECT_NE(installed, before);
    EXPECT_TRUE(QFileInfo(logsetup::defaultLogFolder() + QStringLiteral("/error")).isDir());
    EXPECT_TRUE(
        logsetup::defaultLogFolder().startsWith(QFile::decodeName(qgetenv("XDG_STATE_HOME"))));
    EXPECT_FALSE(logsetup::initializeLogging());
    EXPECT_EQ(spdlog::default_logger(), installed);
    EXPECT_FALSE(LoggingSystem::bootstrap(nullptr)) << "the front end is bootstrapped once";
    spdlog::set_default_logger(before);
}

} // namespace
} // namespace tarnwell
