// Replays saved fuzz inputs and the fuzz seeds through both fuzz drivers, so a fault the
// fuzzers once found stays caught by the ordinary suite.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../../../fuzz/resourcefork_driver.h"

namespace tarnwell {
namespace {

// Lists the plain files directly in the folder, sorted by name so that runs replay them in the
// same order. A missing folder yields an empty list, which the caller must reject.
QStringList inputsIn(const QString &folder)
{
    QStringList paths;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        paths.append(info.absoluteFilePath());
    return paths;
}

std::string folderName(const ::testing::TestParamInfo<const char *> &info)
{
    // Indexed by parameter position, so the entries must stay in step with the folder list passed
    // to the suite. The folder paths cannot serve as test names because they contain slashes.
    static const char *const names[] = { "Regressions", "StableSeeds", "ChangingSeeds" };
    return names[info.index];
}

class ResourceForkReplayTest : public ::testing::TestWithParam<const char *> { };

TEST_P(ResourceForkReplayTest, EveryInputKeepsTheReaderSound)
{
    const QString folder = QString::fromUtf8(GetParam());
    const QStringList inputs = inputsIn(folder);
    // Without this check a moved or empty folder would let the loop run zero times and the test
    // pass.
    ASSERT_FALSE(inputs.isEmpty()) << "no inputs in " << folder.toStdString();
    for (const QString &path : inputs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray input = file.readAll();
        // Both drivers get every input, whichever folder it came from. EXPECT lets the loop go on
        // after a failure, so one run reports each failing file by path.
        EXPECT_TRUE(fuzzing::exerciseStable(input)) << path.toStdString();
        EXPECT_TRUE(fuzzing::exerciseChanging(input)) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, ResourceForkReplayTest,
    ::testing::Values(TARNWELL_FIXTURES_DIR "/resourcefork/regressions",
        TARNWELL_SOURCE_DIR "/fuzz/seeds/resourcefork",
        TARNWELL_SOURCE_DIR "/fuzz/seeds/resourcefork_changing"),
    folderName);

} // namespace
} // namespace tarnwell
