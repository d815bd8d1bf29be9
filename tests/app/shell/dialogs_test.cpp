/*
 * Drives the panels that Dialogs opens the way a user would, against a real temporary folder. A
 * test opens a panel, finds it by object name, points it at the folder, waits for the listing,
 * then selects names or types a path and accepts or cancels. Delivery collects what the callback
 * receives; it is locked because some panels call back off the main thread and others on it,
 * inside the click. Listings and those deliveries finish later, so tests poll for what should
 * happen and drain the work pool and the event queue before claiming that nothing did.
 */
#include "app/shell/dialogs.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTreeView>

#include "app/shell/folderlistingmodel.h"
#include "app/shell/itempickerdialog.h"
#include "core/util/background.h"
#include "support/asuser.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// Skips hidden widgets, because a panel that was dismissed can exist for a while under the same
// name until it is deleted. Returns null when nothing matches, so callers can either assert on it
// or poll until the panel appears.
ItemPickerDialog *findPanel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return qobject_cast<ItemPickerDialog *>(w);
    }
    return nullptr;
}

// What a callback received, and on which thread.
struct Delivery {
    // Guards paths and onMainThread. The counter is atomic so that a test can poll it without
    // taking the lock.
    std::mutex lock;
    std::atomic<int> calls { 0 };
    std::vector<QByteArray> paths;
    bool onMainThread = false;

    // Keeps native bytes rather than text, so that names which are not valid UTF-8 can be compared
    // exactly.
    void record(const QList<Path> &chosen)
    {
        std::lock_guard g(lock);
        for (const Path &p : chosen)
            paths.push_back(p.native());
        onMainThread = QThread::currentThread() == qApp->thread();
        // Counted last and still under the lock: a test that sees the count and then takes the
        // lock finds the paths and the thread flag filled in.
        ++calls;
    }
};

// Not valid UTF-8: shown with replacement characters, delivered as these bytes.
const QByteArray kLatin1File = "caf\xe9.txt";
// Each escape ends after one byte because the letter that follows it, "u" or "s", is not a hex
// digit.
const QByteArray kLatin1Folder = "r\xe9sum\xe9s";

class DialogsTest : public test::TempDir {
protected:
    // Gives three entries at the top, which is the default row count of showFolder(). One of them
    // is a folder, so a panel that lists folders only shows one row.
    void SetUp() override
    {
        TempDir::SetUp();
        createFolder("folder");
        createFile("b.txt");
        createFile(".hidden");
    }
    void TearDown() override
    {
        // Let running jobs finish first, then handle the events they posted, so that no listing is
        // still reading the folder while it is being removed.
        workPool().waitForDone();
        QCoreApplication::processEvents();
        // The fixture removes its folder by decoded names, which these bytes would not survive.
        ::unlink(at(kLatin1File).constData());
        ::rmdir(at(kLatin1Folder).constData());
        // Last, once the two odd names are gone. Their removal is not checked, since a test that
        // never made them has nothing to remove.
        TempDir::TearDown();
    }
    QByteArray pathOf(const QByteArray &name) const { return at(name); }

    // Opens the picker's folder and waits until its rows are listed.
    void showFolder(ItemPickerDialog *picker, int rows = 3)
    {
        // The listing is read in the background, so the rows can be counted only after the model
        // stops loading.
        picker->setFolder(Path(root()));
        TW_TRY_VERIFY(!picker->model()->isLoading());
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on
        // with whatever the panel lists.
        ASSERT_EQ(picker->model()->rowCount(), rows);
    }
    // The display text in the model's order. For a name that is not valid UTF-8 this differs from
    // the bytes on disk, so such names are looked up with rowOf() instead.
    QStringList names(ItemPickerDialog *picker) const
    {
        QStringList out;
        for (int row = 0; row < picker->model()->rowCount(); ++row)
            out << picker->model()->index(row).data().toString();
        return out;
    }
    // The panel's real button, so a click passes through the dialog's own wiring. Clicking a
    // disabled button does nothing, which is why tests assert isEnabled() first: otherwise they
    // would fail later, waiting for a delivery.
    QPushButton *openButton(ItemPickerDialog *picker) const
    {
        return picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    }
};

TEST_F(DialogsTest, SeveralItemsPanelDeliversFilesAndFoldersInOrderOffTheMainThread)
{
    Delivery delivery;
    Dialogs::chooseFiles(
        QStringLiteral("Add Items"), true, true, [&](const QList<Path> &p) { delivery.record(p); });
    auto *picker = findPanel(Dialogs::kFilesPanel);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isModal());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Add Items"));
    showFolder(picker); // the hidden file is listed
    EXPECT_EQ(names(picker), (QStringList { "folder", ".hidden", "b.txt" }))
        << "folders first, then by name";
    // Named in another order than listed, on purpose: the delivery has to follow the rows (folder,
    // .hidden, b.txt) and not the order of selection.
    picker->selectNames({ "b.txt", "folder", ".hidden" });
    ASSERT_TRUE(openButton(picker)->isEnabled());
    openButton(picker)->click();

    TW_TRY_COMPARE(delivery.calls.load(), 1);
    // The callback ran on another thread and may still be inside record() when the count is seen;
    // taking the lock waits for it to leave.
    std::lock_guard g(delivery.lock);
    EXPECT_EQ(
        delivery.paths, (std::vector { pathOf("folder"), pathOf(".hidden"), pathOf("b.txt") }))
        << "in the panel's order";
    EXPECT_FALSE(delivery.onMainThread);
}

// Nothing is selected here, yet Open is enabled and the folder being shown is itself delivered:
// the root, not the "folder" row inside it.
TEST_F(DialogsTest, FoldersOnlyPanelListsOnlyFoldersAndTakesTheShownOneWhenNoneIsSelected)
{
    Delivery delivery;
    Dialogs::chooseFiles(QStringLiteral("Add Contents"), true, false,
        [&](const QList<Path> &p) { delivery.record(p); });
    auto *picker = findPanel(Dialogs::kFilesPanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker, 1);
    EXPECT_EQ(names(picker), QStringList { "folder" });
    ASSERT_TRUE(openButton(picker)->isEnabled());
    openButton(picker)->click();
    TW_TRY_COMPARE(delivery.calls.load(), 1);
    std::lock_guard g(delivery.lock);
    EXPECT_EQ(delivery.paths, std::vector { root() });
}

TEST_F(DialogsTest, CancelCallsNothing)
{
    Delivery delivery;
    Dialogs::chooseFiles(
        QStringLiteral("Add Items"), true, true, [&](const QList<Path> &p) { delivery.record(p); });
    auto *picker = findPanel(Dialogs::kFilesPanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker);
    picker->selectNames({ "b.txt" });
    // Turns null when the panel is deleted, which shows that cancelling also disposes of it.
    QPointer<QWidget> alive(picker);
    picker->reject();
    TW_TRY_VERIFY(alive.isNull());
    // A delivery under way would come through the pool or the event queue. Both are emptied first,
    // so the zero below means no call rather than no call yet.
    workPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivery.calls.load(), 0);
}

TEST_F(DialogsTest, OneFilePanelShowsHiddenFilesAndCallsBackOnTheMainThread)
{
    Delivery delivery;
    Dialogs::chooseFile(
        QStringLiteral("Copy From"), false, [&](const Path &p) { delivery.record({ p }); });
    auto *picker = findPanel(Dialogs::kFilePanel);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->view()->selectionMode(), QAbstractItemView::SingleSelection);
    showFolder(picker);
    picker->selectNames({ "folder" });
    // The panel was opened with false for its second argument, so selecting a folder leaves Open
    // disabled. The next test passes true and the same selection is accepted.
    EXPECT_FALSE(openButton(picker)->isEnabled()) << "a folder is not a file";
    picker->selectNames({ ".hidden" });
    ASSERT_TRUE(openButton(picker)->isEnabled());
    openButton(picker)->click();
    // Not polled: the callback must have run by the time click() returns. As it runs on this same
    // thread, the paths can be read without the lock.
    ASSERT_EQ(delivery.calls.load(), 1) << "synchronously, on the main thread";
    EXPECT_EQ(delivery.paths, std::vector { pathOf(".hidden") });
    EXPECT_TRUE(delivery.onMainThread);
}

TEST_F(DialogsTest, OneItemPanelAcceptsAFolder)
{
    Delivery delivery;
    Dialogs::chooseFile(
        QStringLiteral("Copy From"), true, [&](const Path &p) { delivery.record({ p }); });
    auto *picker = findPanel(Dialogs::kFilePanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker);
    picker->selectNames({ "folder" });
    picker->accept();
    ASSERT_EQ(delivery.calls.load(), 1);
    EXPECT_EQ(delivery.paths, std::vector { pathOf("folder") });
    EXPECT_TRUE(delivery.onMainThread);
}

TEST_F(DialogsTest, FolderPanelDeliversOffTheMainThread)
{
    Delivery delivery;
    // Called from a plain thread, while widgets may be created only on the main one, so the panel
    // has to be opened there through the event loop.
    std::thread caller([&] {
        Dialogs::chooseDirectory(
            QStringLiteral("Copy To"), [&](const Path &p) { delivery.record({ p }); });
    });
    // The main thread is blocked here and handles no events, so chooseDirectory() must return
    // without waiting for the panel. The panel appears during the polling below, which runs the
    // event loop.
    caller.join();
    ItemPickerDialog *picker = nullptr;
    TW_TRY_VERIFY((picker = findPanel(Dialogs::kDirectoryPanel)) != nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Copy To"));
    showFolder(picker, 1);
    picker->selectNames({ "folder" });
    picker->accept();
    TW_TRY_COMPARE(delivery.calls.load(), 1);
    std::lock_guard g(delivery.lock);
    EXPECT_EQ(delivery.paths, std::vector { pathOf("folder") });
    EXPECT_FALSE(delivery.onMainThread);
}

TEST_F(DialogsTest, DoubleClickingAFolderOpensItAndTheLocationFollows)
{
    createFile("folder/inner");
    Dialogs::chooseFile(QStringLiteral("Copy From"), false, [](const Path &) {});
    auto *picker = findPanel(Dialogs::kFilePanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker);
    // Row 0 is "folder", since folders sort first. The view's signal is emitted directly, which
    // avoids depending on where the row is drawn.
    Q_EMIT picker->view()->doubleClicked(picker->model()->index(0));
    TW_TRY_VERIFY(!picker->model()->isLoading());
    EXPECT_EQ(picker->folder(), path("folder"));
    EXPECT_EQ(names(picker), QStringList { "inner" });
    EXPECT_EQ(picker->findChild<QLineEdit *>(QStringLiteral("location"))->text(),
        QFile::decodeName(pathOf("folder")));
    picker->reject();
}

// A path typed in the location field and entered, in each kind of panel.
struct TypedCase {
    const char *label;
    bool files; // the panel takes files (else folders only)
    const char *typed; // inside the test folder
    const char *delivered; // none: nothing chosen
    const char *shownFolder; // the folder shown afterwards, when nothing was chosen
    const char *reason; // what the panel then says, the typed path filled in; none: nothing
    friend void PrintTo(const TypedCase &c, std::ostream *os) { *os << c.label; }
};

// Takes WithParamInterface rather than TestWithParam, because DialogsTest already derives from
// GoogleTest's Test class and a second such base would be ambiguous.
class DialogsTypedPathTest : public DialogsTest,
                             public ::testing::WithParamInterface<TypedCase> { };

// A row ends in one of three ways: delivered is set and the path is the choice; reason is set and
// the path is refused with the panel left open; or neither is set and the panel moves to the typed
// folder.
TEST_P(DialogsTypedPathTest, EnteringATypedPathChoosesOrOpensIt)
{
    const TypedCase &c = GetParam();
    Delivery delivery;
    auto record = [&](const Path &p) { delivery.record({ p }); };
    if (c.files)
        Dialogs::chooseFile(QStringLiteral("Copy From"), false, record);
    else
        Dialogs::chooseDirectory(QStringLiteral("Move To"), record);
    ItemPickerDialog *picker = nullptr;
    TW_TRY_VERIFY(
        (picker = findPanel(c.files ? Dialogs::kFilePanel : Dialogs::kDirectoryPanel)) != nullptr);
    showFolder(picker, c.files ? 3 : 1);
    auto *location = picker->findChild<QLineEdit *>(QStringLiteral("location"));
    const QString typed = QFile::decodeName(pathOf(c.typed));
    location->setText(typed);
    QTest::keyClick(location, Qt::Key_Return);
    if (c.delivered) {
        // Polling serves both kinds of panel: the file panel has already called back by now, the
        // folder panel does so later from another thread.
        TW_TRY_COMPARE(delivery.calls.load(), 1);
        std::lock_guard g(delivery.lock);
        EXPECT_EQ(delivery.paths, std::vector { pathOf(c.delivered) });
        return;
    }
    auto *reason = picker->findChild<QLabel *>(QStringLiteral("reason"));
    ASSERT_NE(reason, nullptr);
    // The typed path is not judged at once, so wait for the sign this row expects: the reason line
    // appearing, or the shown folder changing.
    if (c.reason)
        TW_TRY_VERIFY(reason->isVisibleTo(picker));
    else
        TW_TRY_COMPARE(picker->folder(), Path(pathOf(c.shownFolder)));
    workPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivery.calls.load(), 0);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->folder(), Path(pathOf(c.shownFolder)));
    if (c.reason) {
        // The table's text holds a %1 where the typed path goes; the path depends on the temporary
        // folder and is known only at run time.
        EXPECT_EQ(reason->toolTip(), QString::fromUtf8(c.reason).arg(typed));
        // A path may contain characters that look like markup; as plain text they are shown as
        // they are.
        EXPECT_EQ(reason->textFormat(), Qt::PlainText);
        EXPECT_EQ(location->text(), typed) << "kept for mending";
    } else {
        EXPECT_FALSE(reason->isVisibleTo(picker));
        EXPECT_EQ(location->text(), QFile::decodeName(pathOf(c.shownFolder)));
    }
    picker->reject();
}

// The same typed "folder" is the choice in a folder panel but is merely opened in a file panel,
// and "b.txt" is the choice in a file panel but refused in a folder panel. The refused rows keep
// the folder that was shown before.
INSTANTIATE_TEST_SUITE_P(Panels, DialogsTypedPathTest,
    ::testing::Values(TypedCase { "folderInAFolderPanelIsTheChoice", false, "folder", "folder",
                          nullptr, nullptr },
        TypedCase { "fileInAFilePanelIsTheChoice", true, "b.txt", "b.txt", nullptr, nullptr },
        TypedCase { "folderInAFilePanelIsOpened", true, "folder", nullptr, "folder", nullptr },
        TypedCase { "missingPathIsRefusedWithItsReason", true, "nothing", nullptr, "",
            "There is no item at “%1”." },
        TypedCase { "fileInAFolderPanelIsRefusedWithItsReason", false, "b.txt", nullptr, "",
            "“%1” is not a folder." }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DialogsTest, APathThatIsNotFullIsRefusedWithItsReason)
{
    Dialogs::chooseFile(QStringLiteral("Copy From"), false, [](const Path &) {});
    auto *picker = findPanel(Dialogs::kFilePanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker);
    auto *location = picker->findChild<QLineEdit *>(QStringLiteral("location"));
    location->setText(QStringLiteral("b.txt"));
    QTest::keyClick(location, Qt::Key_Return);
    auto *reason = picker->findChild<QLabel *>(QStringLiteral("reason"));
    // Checked right after the key press, without polling: a relative path is refused on its form,
    // within the handling of the key.
    EXPECT_TRUE(reason->isVisibleTo(picker));
    EXPECT_EQ(reason->toolTip(), QStringLiteral("“b.txt” is not a full path; it begins with “/”."));
    EXPECT_EQ(location->text(), QStringLiteral("b.txt"));
    picker->reject();
}

TEST_F(DialogsTest, ALongPathInTheReasonDoesNotWidenThePanel)
{
    Dialogs::chooseFile(QStringLiteral("Copy From"), false, [](const Path &) {});
    auto *picker = findPanel(Dialogs::kFilePanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker);
    // Measured before any reason is shown, as the width that the long text must not exceed.
    const int narrowest = picker->minimumSizeHint().width();
    auto *location = picker->findChild<QLineEdit *>(QStringLiteral("location"));
    // Fifteen times 13 letters make one component of 195 characters with no space to break at, the
    // hardest case for a label that wraps. It stays below the usual limit of 255 bytes for a name.
    location->setText(QFile::decodeName(pathOf(QByteArray("averylongname").repeated(15) + "/x")));
    QTest::keyClick(location, Qt::Key_Return);
    auto *reason = picker->findChild<QLabel *>(QStringLiteral("reason"));
    TW_TRY_VERIFY(reason->isVisibleTo(picker));
    EXPECT_LE(picker->minimumSizeHint().width(), narrowest);
    picker->reject();
}

TEST_F(DialogsTest, AFolderThatCannotBeListedSaysWhy)
{
    createFile("locked/inside");
    // The unprivileged user must reach the folder, but not read it.
    ASSERT_EQ(::chmod(root().constData(), 0755), 0);
    // 0311 gives write and search to the owner and search alone to the rest, with no read bit for
    // anyone: the folder can be entered but not listed. Root would ignore these bits, hence the
    // switch of user below.
    ASSERT_EQ(::chmod(at("locked").constData(), 0311), 0);
    Dialogs::chooseDirectory(QStringLiteral("Copy To"), [](const Path &) {});
    ItemPickerDialog *picker = nullptr;
    TW_TRY_VERIFY((picker = findPanel(Dialogs::kDirectoryPanel)) != nullptr);
    // Two rows: "folder" and "locked". The files are left out, as this panel lists folders only.
    showFolder(picker, 2);
    auto *reason = picker->findChild<QLabel *>(QStringLiteral("reason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_FALSE(reason->isVisibleTo(picker)) << "a folder that lists says nothing";
    test::asUnprivilegedUser([&] {
        picker->setFolder(path("locked"));
        // The listing is read on the work pool, under the same user.
        workPool().waitForDone();
    });
    // The pool is done, but the outcome still has to reach the model through the event loop, which
    // may happen after the user is switched back.
    TW_TRY_VERIFY(!picker->model()->isLoading());
    EXPECT_EQ(picker->model()->rowCount(), 0);
    EXPECT_TRUE(reason->isVisibleTo(picker));
    EXPECT_EQ(reason->toolTip(),
        QStringLiteral("“%1” cannot be listed: Permission denied")
            .arg(QFile::decodeName(at("locked"))));
    // Another folder takes the line away again.
    picker->setFolder(Path(root()));
    // Not polled: the old reason has to go as soon as another folder is set, before its listing
    // arrives.
    EXPECT_FALSE(reason->isVisibleTo(picker));
    picker->reject();
}

// Each panel, with an entry whose name is not valid UTF-8 among the others.
struct PanelCase {
    const char *label;
    const char *objectName;
    // Takes the Delivery as an argument because the table is built before any test runs, while the
    // Delivery belongs to the running test.
    std::function<void(Delivery &)> open;
    QByteArray entry; // chosen by name
    int rows; // entries listed
    friend void PrintTo(const PanelCase &c, std::ostream *os) { *os << c.label; }
};

class DialogsEveryNameTest : public DialogsTest,
                             public ::testing::WithParamInterface<PanelCase> { };

// Follows one name through the whole panel: found and selected by its bytes, displayed as lossy
// text, delivered as the same bytes. A conversion to text and back along the way would lose the
// 0xe9 byte and fail the last check.
TEST_P(DialogsEveryNameTest, NamesThatAreNotUtf8AreListedAndDeliveredByteForByte)
{
    const PanelCase &c = GetParam();
    createFile(kLatin1File);
    // Made directly: the fixture's folders go through decoded names.
    ASSERT_EQ(::mkdir(at(kLatin1Folder).constData(), 0755), 0);
    Delivery delivery;
    c.open(delivery);
    ItemPickerDialog *picker = nullptr;
    TW_TRY_VERIFY((picker = findPanel(c.objectName)) != nullptr);
    showFolder(picker, c.rows);
    const int row = picker->model()->rowOf(c.entry);
    ASSERT_GE(row, 0) << "listed";
    EXPECT_TRUE(picker->model()->index(row).data().toString().contains(QChar(0xfffd)))
        << "shown with a replacement character";
    picker->selectNames({ c.entry });
    ASSERT_TRUE(openButton(picker)->isEnabled());
    openButton(picker)->click();
    TW_TRY_COMPARE(delivery.calls.load(), 1);
    std::lock_guard g(delivery.lock);
    EXPECT_EQ(delivery.paths, std::vector { pathOf(c.entry) });
}

// The rows are the fixture's entries plus the two made by the test: 3 + 2 = 5 where files are
// listed, and 1 + 1 = 2 in the folder panel, which leaves out the odd file.
INSTANTIATE_TEST_SUITE_P(Panels, DialogsEveryNameTest,
    ::testing::Values(PanelCase { "oneFile", Dialogs::kFilePanel,
                          [](Delivery &d) {
                              Dialogs::chooseFile(QStringLiteral("Copy From"), false,
                                  [&d](const Path &p) { d.record({ p }); });
                          },
                          kLatin1File, 5 },
        PanelCase { "severalItems", Dialogs::kFilesPanel,
            [](Delivery &d) {
                Dialogs::chooseFiles(QStringLiteral("Add Items"), true, true,
                    [&d](const QList<Path> &p) { d.record(p); });
            },
            kLatin1File, 5 },
        PanelCase { "oneFolder", Dialogs::kDirectoryPanel,
            [](Delivery &d) {
                Dialogs::chooseDirectory(
                    QStringLiteral("Move To"), [&d](const Path &p) { d.record({ p }); });
            },
            kLatin1Folder, 2 }),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace tarnwell
