// What we write into the Trash, read back by the desktop's own tools: trash-cli's trash-list
// and trash-restore, and gio with gvfs on a session bus of the test's own. Each case checks
// that the item is whole in the Trash, that the peers name its original path byte for byte,
// and that restoring it brings back exactly what was there.

#include "core/fs/trash.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "core/fs/trashcan.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"

namespace tarnwell {
namespace {

class TrashPeersTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        for (const char *program : { "trash-list", "trash-restore", "gio", "dbus-run-session" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh)";
        }
        m_previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", at("data"));
        createFolder("data");
        createFolder("home");
        createFolder("items");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_previous);
        TempDir::TearDown();
    }

    // Runs a peer with the test's home and data folders; its standard output, and its
    // standard error in `errorOutput` when given.
    QByteArray run(const QString &program, const QStringList &arguments,
        const QByteArray &input = {}, const QByteArray &folder = {},
        QByteArray *errorOutput = nullptr) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QFile::decodeName(at("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(at("data")));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QFile::decodeName(folder.isEmpty() ? at("items") : folder));
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
        const QByteArray errors = process.readAllStandardError();
        if (errorOutput)
            *errorOutput = errors;
        if (process.exitCode() != 0)
            ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                          << " failed: " << errors.toStdString();
        return process.readAllStandardOutput();
    }
    QByteArray trashList(QByteArray *errorOutput = nullptr) const
    {
        return run(QStringLiteral("trash-list"), {}, {}, {}, errorOutput);
    }
    // gio on a session bus of its own, which starts gvfs for the trash:/// location.
    QByteArray gio(const QStringList &arguments) const
    {
        return run(QStringLiteral("dbus-run-session"),
            QStringList { QStringLiteral("--"), QStringLiteral("gio") } + arguments);
    }
    // The original paths gio reads from the records below the test's folder, unescaped
    // ("\xNN" stands for a byte).
    std::vector<QByteArray> gioOriginalPaths() const
    {
        const QByteArray listing = gio({ QStringLiteral("list"), QStringLiteral("-a"),
            QStringLiteral("trash::orig-path"), QStringLiteral("trash:///") });
        std::vector<QByteArray> paths;
        const QByteArray key = "trash::orig-path=";
        for (qsizetype at = listing.indexOf(key); at >= 0; at = listing.indexOf(key, at + 1)) {
            const qsizetype start = at + key.size();
            const qsizetype end = listing.indexOf('\n', start);
            const QByteArray escaped = listing.mid(start, end < 0 ? -1 : end - start);
            QByteArray path;
            for (qsizetype i = 0; i < escaped.size(); ++i) {
                if (escaped.at(i) == '\\' && i + 3 < escaped.size() && escaped.at(i + 1) == 'x') {
                    path += char(escaped.mid(i + 2, 2).toInt(nullptr, 16));
                    i += 3;
                } else {
                    path += escaped.at(i);
                }
            }
            // Mounts of tests running beside this one show too; only ours count.
            if (path.startsWith(root() + '/'))
                paths.push_back(path);
        }
        return paths;
    }
    // The record's date as trash-list writes it.
    QByteArray listedDate(const QByteArray &infoPath) const
    {
        const std::string record = test::snapshotTree(infoPath)[""];
        const auto at = record.find("DeletionDate=");
        EXPECT_NE(at, std::string::npos) << record;
        QByteArray date = QByteArray::fromStdString(record.substr(at + 13, 19));
        date[10] = ' ';
        return date;
    }
    int entries(const QByteArray &relative) const
    {
        return int(test::snapshotTree(at(relative)).size()) - 1;
    }

private:
    QByteArray m_previous;
};

enum class Kind { File, Folder, DanglingLink };

struct PeerRow {
    const char *label;
    QByteArray name;
    Kind kind;
    bool text; // trash-cli 0.17 reads only records of names that are UTF-8 text
};

void PrintTo(const PeerRow &row, std::ostream *out) { *out << row.label; }

class TrashPeersCaseTest : public TrashPeersTest, public ::testing::WithParamInterface<PeerRow> { };

TEST_P(TrashPeersCaseTest, PeersListAndRestoreWhatWeTrashed)
{
    const PeerRow &row = GetParam();
    const QByteArray relative = "items/" + row.name;
    switch (row.kind) {
    case Kind::File:
        createFile(relative, "contents of " + row.name);
        break;
    case Kind::Folder:
        createFile(relative + "/inner/deep.txt", "deep");
        createFile(relative + "/top.txt", "top");
        createSymlink(relative + "/link", "top.txt");
        break;
    case Kind::DanglingLink:
        createSymlink(relative, "nowhere");
        break;
    }
    const test::TreeSnapshot before = test::snapshotTree(at(relative));
    const auto where = trash::moveToTrash(path(relative));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();
    EXPECT_EQ(entries("items"), 0);
    EXPECT_EQ(test::snapshotTree(where->native()), before);
    const QByteArray info = at("data/Trash/info/" + where->name() + ".trashinfo");

    const QByteArray original = at(relative);
    if (row.text) {
        const QByteArray listed = trashList();
        EXPECT_TRUE(listed.contains(listedDate(info) + ' ' + original + '\n'))
            << listed.toStdString();
    }
    const auto gioPaths = gioOriginalPaths();
    EXPECT_EQ(gioPaths, std::vector<QByteArray> { original });

    // gio 2.74 restores to the escaped text of the path ("\xff" spelt out), and trash-cli
    // cannot read such a record: the record's bytes and gio's listing are what we can check.
    if (!row.text)
        return;
    run(QStringLiteral("trash-restore"), { QFile::decodeName(original) }, "0\n");
    EXPECT_EQ(test::snapshotTree(original), before);
    EXPECT_EQ(entries("data/Trash/files"), 0);
    EXPECT_EQ(entries("data/Trash/info"), 0);
}

INSTANTIATE_TEST_SUITE_P(Items, TrashPeersCaseTest,
    ::testing::Values(PeerRow { "percent_escape", "pct%41.txt", Kind::File, true },
        PeerRow { "newline", "line\nbreak.txt", Kind::File, true },
        PeerRow { "space_ampersand_percent", "with space & 100%.txt", Kind::File, true },
        PeerRow { "quote_backslash", "say \"hi\" \\ bye", Kind::File, true },
        PeerRow { "not_text", "bad-\xff-name", Kind::File, false },
        PeerRow { "dangling_link", "dangling", Kind::DanglingLink, true },
        PeerRow { "folder", "a folder", Kind::Folder, true }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TrashPeersTest, TwoItemsOfOneNameKeepTheirOwnOrigins)
{
    createFile("items/a/same.txt", "first");
    createFile("items/b/same.txt", "second");
    const test::TreeSnapshot first = test::snapshotTree(at("items/a/same.txt"));
    const test::TreeSnapshot second = test::snapshotTree(at("items/b/same.txt"));
    const auto a = trash::moveToTrash(path("items/a/same.txt"));
    const auto b = trash::moveToTrash(path("items/b/same.txt"));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(test::snapshotTree(a->native()), first);
    EXPECT_EQ(test::snapshotTree(b->native()), second);

    const QByteArray listed = trashList();
    EXPECT_TRUE(listed.contains(' ' + at("items/a/same.txt") + '\n')) << listed.toStdString();
    EXPECT_TRUE(listed.contains(' ' + at("items/b/same.txt") + '\n')) << listed.toStdString();
    auto gioPaths = gioOriginalPaths();
    std::sort(gioPaths.begin(), gioPaths.end());
    EXPECT_EQ(
        gioPaths, (std::vector<QByteArray> { at("items/a/same.txt"), at("items/b/same.txt") }));

    run(QStringLiteral("trash-restore"), { QFile::decodeName(at("items/b")) }, "0\n");
    EXPECT_EQ(test::snapshotTree(at("items/b/same.txt")), second);
    EXPECT_EQ(test::snapshotTree(a->native()), first);
}

TEST_F(TrashPeersTest, AnItemOnAnotherMountIsListedWithItsWholePath)
{
    createFolder("items/mnt");
    // gvfs leaves the trash folders of tmpfs mounts alone; a disk it shows.
    test::ScratchMount mount
        = test::ScratchMount::ext4Image(at("disk.img"), at("items/mnt"), QStringLiteral("peers"));
    if (!mount.ok())
        GTEST_SKIP() << mount.reason();
    createFile("items/mnt/dir/x.txt", "on the mount");
    const test::TreeSnapshot before = test::snapshotTree(at("items/mnt/dir/x.txt"));
    const auto where = trash::moveToTrash(path("items/mnt/dir/x.txt"));
    ASSERT_TRUE(where.ok()) << where.error().message.toStdString();

    const QByteArray listed = trashList();
    EXPECT_TRUE(listed.contains(' ' + at("items/mnt/dir/x.txt") + '\n')) << listed.toStdString();
    const auto gioPaths = gioOriginalPaths();
    EXPECT_NE(
        std::find(gioPaths.begin(), gioPaths.end(), at("items/mnt/dir/x.txt")), gioPaths.end());

    run(QStringLiteral("trash-restore"), { QFile::decodeName(at("items/mnt/dir")) }, "0\n");
    EXPECT_EQ(test::snapshotTree(at("items/mnt/dir/x.txt")), before);
}

// A move to the Trash stopped dead at each of its steps, as a kill stops it: the Trash holds
// whole records or none, trash-list reads it without a parse error, and emptying the Trash
// leaves nothing of the move behind.
class TrashKilledTest : public TrashPeersTest,
                        public ::testing::WithParamInterface<trash::Step> { };

TEST_P(TrashKilledTest, AKilledMoveLeavesWholeRecordsOrNone)
{
    createFile("items/item.txt", "kept");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        trash::setStepHookForTesting([stop = GetParam()](trash::Step step) {
            if (step == stop)
                ::_exit(0);
        });
        (void)trash::moveToTrash(path("items/item.txt"));
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the move did not reach the step";
    EXPECT_EQ(readFile("items/item.txt"), "kept");

    const QByteArray whole
        = "[Trash Info]\nPath=" + trash::encodeRecordPath(at("items/item.txt")) + "\nDeletionDate=";
    for (const auto &[name, entry] : test::snapshotTree(at("data/Trash/info"))) {
        if (QByteArray::fromStdString(name).endsWith(".trashinfo")) {
            EXPECT_TRUE(QByteArray::fromStdString(entry).startsWith("file " + whole)) << entry;
        }
    }
    // trash-list reads every mount's trash folders, other tests' among them: only what it
    // says of this test's folder counts.
    QByteArray errors;
    trashList(&errors);
    for (const QByteArray &line : errors.split('\n'))
        EXPECT_FALSE(line.contains(root())) << line.constData();

    const trash::EmptyingOutcome emptied = trash::emptyFolders({ at("data/Trash") });
    EXPECT_TRUE(emptied.ok());
    EXPECT_EQ(entries("data/Trash/info"), 0);
    EXPECT_EQ(entries("data/Trash/files"), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, TrashKilledTest,
    ::testing::Values(trash::Step::RecordWritten, trash::Step::RecordPlaced), [](const auto &info) {
        return std::string(
            info.param == trash::Step::RecordWritten ? "record_written" : "record_placed");
    });

} // namespace
} // namespace tarnwell
