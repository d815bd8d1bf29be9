// Hostile names, files and peers, met through the commands a user runs: names with markup and
// bidirectional controls, a file manager answering with a huge marked-up error, a label list
// nested 100,000 times, a link planted in a trash folder, and a trash folder itself sent to
// the Trash. Whatever the program shows of them is plain text with each name sealed off, and
// nothing on disk changes that the user did not ask for; trash-cli still reads the Trash.

#include "app/application/desktopcommandexecutor.h"

#include <unistd.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <QThreadPool>

#include "app/info/infowindow.h"
#include "core/fs/finderlabels.h"
#include "core/store/executor.h"
#include "core/store/store.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"
#include "support/plistbytes.h"
#include "support/scratchmount.h"
#include "support/tempdir.h"
#include "support/treesnapshot.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

struct NoState {
    void react(const Event &) { }
};

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// A file manager on the session bus that answers every call with the same error.
class FailingFileManager final : public QDBusVirtualObject {
public:
    explicit FailingFileManager(QString message)
        : m_message(std::move(message))
    { }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection(connection)
            .send(message.createErrorReply(QStringLiteral("org.example.Failed"), m_message));
        return true;
    }

private:
    QString m_message;
};

class HostileInputsTest;

// What a row sets up, and the command the user then runs on it.
struct Hostile {
    GlobalCommand command;
    QString shownName; // the hostile text the alert must show sealed off; empty: no alert
    bool needsMount = false;
};

struct HostileRow {
    const char *label;
    std::function<std::optional<Hostile>(HostileInputsTest &)> prepare;
};

void PrintTo(const HostileRow &row, std::ostream *out) { *out << row.label; }

class HostileInputsTest : public test::TempDir, public ::testing::WithParamInterface<HostileRow> {
public:
    using TempDir::at;
    using TempDir::createFile;
    using TempDir::createFolder;
    using TempDir::createSymlink;
    using TempDir::path;
    using TempDir::supportsUserXattrs;

    void SetUp() override
    {
        TempDir::SetUp();
        m_previousData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", at("data"));
        createFolder("home");
        // The session bus's own file manager client, with the row's peer when it sets one up.
        DesktopCommandExecutor::Environment environment;
        environment.openUrl = [](const QUrl &) { return false; };
        executor = std::make_unique<DesktopCommandExecutor>(std::move(environment));
    }
    void TearDown() override
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                box->done(0);
            else if (auto *info = qobject_cast<InfoWindow *>(widget)) {
                info->close();
                info->deleteLater();
            }
        }
        workPool().waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(FinderLabels::syncedPreferencesPath());
        FinderLabels::resetForTesting();
        mount.reset();
        if (fileManager) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
            bus.unregisterService(kFileManager);
            fileManager.reset();
        }
        qputenv("XDG_DATA_HOME", m_previousData);
        TempDir::TearDown();
    }

    // A trashed item with its record, as the Trash holds it.
    void trashed(const QByteArray &name)
    {
        createFile("data/Trash/files/" + name, "trashed");
        createFile("data/Trash/info/" + name + ".trashinfo",
            "[Trash Info]\nPath=" + at("items/" + name).toPercentEncoding("/")
                + "\nDeletionDate=2026-01-02T03:04:05\n");
    }
    QByteArray uid() const { return QByteArray::number(static_cast<qulonglong>(::geteuid())); }

    // What trash-list lists and complains of about the test's own folder (it reads the
    // trash folders of every mount, other tests' among them).
    std::pair<QByteArray, QByteArray> trashList() const
    {
        if (QStandardPaths::findExecutable(QStringLiteral("trash-list")).isEmpty())
            return {};
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QFile::decodeName(at("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(at("data")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("trash-list"), {});
        EXPECT_TRUE(process.waitForFinished(30000));
        const auto ours = [this](const QByteArray &output) {
            QByteArray lines;
            for (const QByteArray &line : output.split('\n')) {
                if (line.contains(root()))
                    lines += line + '\n';
            }
            return lines;
        };
        return { ours(process.readAllStandardOutput()), ours(process.readAllStandardError()) };
    }

    void run(const GlobalCommand &command)
    {
        GlobalCommandContext context;
        context.stateDescription = QStringLiteral("test state");
        context.firingStore = store.sink();
        executor->execute(command, context);
        workPool().waitForDone();
        QCoreApplication::processEvents();
        storeExecutor->drain();
    }

    // Puts a file manager on the session bus that fails every call with `message`; false
    // without a bus of the test's own (dbus-run-session), where a real one may answer.
    bool failingFileManager(const QString &message)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || bus.interface()->isServiceRegistered(kFileManager))
            return false;
        fileManager = std::make_unique<FailingFileManager>(message);
        return bus.registerVirtualObject(
                   QStringLiteral("/org/freedesktop/FileManager1"), fileManager.get())
            && bus.registerService(kFileManager);
    }

    std::unique_ptr<FailingFileManager> fileManager;
    std::shared_ptr<ManualExecutor> storeExecutor = std::make_shared<ManualExecutor>();
    Store<NoState> store { NoState(), storeExecutor };
    std::unique_ptr<DesktopCommandExecutor> executor;
    std::optional<test::ScratchMount> mount;

private:
    QByteArray m_previousData;
};

QMessageBox *visibleAlert()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

InfoWindow *visibleInfoWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<InfoWindow *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Every label on screen that holds something that looks like markup shows it as text.
void expectEveryLabelPlain()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (Qt::mightBeRichText(label->text())) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText)
                    << label->objectName().toStdString() << ": " << label->text().toStdString();
            }
        }
    }
}

TEST_P(HostileInputsTest, ShowsThemAsPlainTextAndChangesNothing)
{
    const std::optional<Hostile> hostile = GetParam().prepare(*this);
    if (!hostile)
        GTEST_SKIP() << (mount ? mount->reason()
                               : std::string("needs a session bus of its own or user attributes"));
    const test::TreeSnapshot before = test::snapshotTree(root());
    const auto listedBefore = trashList();

    run(hostile->command);
    if (hostile->shownName.isEmpty()) {
        TW_TRY_VERIFY(visibleInfoWindow());
    } else {
        TW_TRY_VERIFY(visibleAlert());
        const QMessageBox *alert = visibleAlert();
        // One line per item, short whatever the item or its peer sent.
        EXPECT_LE(alert->informativeText().size(), 2 * plaintext::kPeerTextLength);
        EXPECT_TRUE(alert->informativeText().contains(plaintext::isolated(hostile->shownName)))
            << alert->informativeText().toStdString();
    }
    QCoreApplication::processEvents();
    expectEveryLabelPlain();

    workPool().waitForDone();
    EXPECT_EQ(test::snapshotTree(root()), before);
    const auto listedAfter = trashList();
    EXPECT_EQ(listedAfter.first, listedBefore.first);
    EXPECT_EQ(listedAfter.second.toStdString(), "");
}

// A refused move of a trashed item to the Trash: the alert names it.
Hostile trashAgain(HostileInputsTest &test, const QByteArray &name)
{
    test.trashed(name);
    return { GlobalCommand::trash(QList<Path> { test.path("data/Trash/files/" + name) }),
        QString::fromUtf8(name) };
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInputsTest,
    ::testing::Values(HostileRow { "name_that_loads_an_image",
                          [](HostileInputsTest &t) {
                              t.createFile("data/Trash/files/pic.png", "not shown");
                              return std::optional(trashAgain(t, "<img src=pic.png>"));
                          } },
        HostileRow { "name_that_reverses_the_line",
            [](HostileInputsTest &t) {
                return std::optional(trashAgain(t, "abc\xE2\x80\xAEtxt.exe\xE2\x81\xA9 <b>x"));
            } },
        HostileRow { "trash_folder_sent_to_the_trash",
            [](HostileInputsTest &t) {
                t.trashed("kept.txt");
                return std::optional(
                    Hostile { GlobalCommand::trash(QList<Path> { t.path("data/Trash/info") }),
                        QStringLiteral("info") });
            } },
        HostileRow { "heading_name_behind_a_planted_link",
            [](HostileInputsTest &t) -> std::optional<Hostile> {
                t.createFolder("mnt");
                t.mount.emplace(t.at("mnt"), "tmpfs", "mode=0755");
                if (!t.mount->ok())
                    return std::nullopt;
                t.createFolder("data/Trash/files");
                t.createFolder("data/Trash/info");
                t.createFolder("mnt/victim");
                t.createFolder("mnt/.Trash-" + t.uid() + "/info");
                t.createSymlink("mnt/.Trash-" + t.uid() + "/files", t.at("mnt/victim"));
                t.createFile("mnt/<h1>BIG", "stays");
                return Hostile { GlobalCommand::trash(QList<Path> { t.path("mnt/<h1>BIG") }),
                    QStringLiteral("<h1>BIG") };
            } },
        HostileRow { "file_manager_answering_with_200_kb_of_markup",
            [](HostileInputsTest &t) -> std::optional<Hostile> {
                const Path item = t.createFile("<h1>item", "x");
                if (!t.failingFileManager(
                        (QStringLiteral("<h1>BIG</h1><img src=pic.png>\n") + QChar(0x202E))
                            .repeated(200 * 1024 / 32)))
                    return std::nullopt;
                return Hostile { GlobalCommand::reveal(QList<Path> { item }),
                    QStringLiteral("<h1>item") };
            } },
        HostileRow { "label_list_nested_100000_deep",
            [](HostileInputsTest &t) -> std::optional<Hostile> {
                if (!t.supportsUserXattrs())
                    return std::nullopt;
                const QString list = FinderLabels::syncedPreferencesPath();
                QDir().mkpath(QFileInfo(list).path());
                QFile file(list);
                if (!file.open(QIODevice::WriteOnly))
                    return std::nullopt;
                file.write(test::nestedBinaryArrays(100000));
                file.close();
                plist_t tags = plist_new_array();
                plist_array_append_item(tags, plist_new_string("<b>Work\n6"));
                const Path item = t.createFile("tagged.txt", "x", {},
                    { { "user.com.apple.metadata:_kMDItemUserTags", test::binaryPlist(tags) } });
                return Hostile { GlobalCommand::fileInfo(QList<Path> { item }), QString() };
            } }),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace tarnwell
