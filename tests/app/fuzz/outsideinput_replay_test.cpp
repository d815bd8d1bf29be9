// Replays the fuzz seeds and the saved inputs of the fuzz targets for outside input (stored
// settings, launch arguments, dropped addresses, Finder property lists) through the same
// drivers, so a fault the fuzzers once found stays caught by the ordinary suite.
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../../../fuzz/appinput_driver.h"
#include "../../../fuzz/finderplist_driver.h"

namespace tarnwell {
namespace {

struct ReplayCase {
    const char *target; // the seed folder's name
    std::function<bool(const QByteArray &)> exercise;
};

void PrintTo(const ReplayCase &c, std::ostream *os) { *os << c.target; }

// The seeds, then what the fuzzers found (kept under the fixtures, one folder per target).
QStringList inputsOf(const char *target)
{
    QStringList paths;
    for (const QString &folder : { QStringLiteral(TARNWELL_SOURCE_DIR "/fuzz/seeds/"),
             QStringLiteral(TARNWELL_FIXTURES_DIR "/fuzz/") }) {
        const QDir dir(folder + QLatin1String(target));
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name))
            paths.append(info.absoluteFilePath());
    }
    return paths;
}

class OutsideInputReplayTest : public ::testing::TestWithParam<ReplayCase> { };

TEST_P(OutsideInputReplayTest, EveryInputKeepsItsPropertiesWithoutFault)
{
    const QStringList inputs = inputsOf(GetParam().target);
    ASSERT_FALSE(inputs.isEmpty()) << "no inputs for " << GetParam().target;
    for (const QString &path : inputs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(GetParam().exercise(file.readAll())) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, OutsideInputReplayTest,
    ::testing::Values(ReplayCase { "dropkeys", fuzzing::exerciseDropKeys },
        ReplayCase { "namehistory", fuzzing::exerciseNameHistory },
        ReplayCase { "launcharguments", fuzzing::exerciseLaunchArguments },
        ReplayCase { "fileurl", fuzzing::exerciseFileUrls },
        ReplayCase { "finderplist", fuzzing::exerciseFinderPlists }),
    [](const auto &info) { return std::string(info.param.target); });

} // namespace
} // namespace tarnwell
