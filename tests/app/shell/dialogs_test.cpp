#include "app/shell/dialogs.h"

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTreeView>

#include "app/shell/itempickerdialog.h"
#include "core/util/background.h"
#include "support/waitfor.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

template <class T> T *findPanel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return qobject_cast<T *>(w);
    }
    return nullptr;
}

// What a callback received, and on which thread.
struct Delivery {
    std::mutex lock;
    std::atomic<int> calls { 0 };
    std::vector<std::string> paths;
    bool onMainThread = false;

    void record(const QList<Path> &chosen)
    {
        std::lock_guard g(lock);
        for (const Path &p : chosen)
            paths.push_back(p.native().toStdString());
        onMainThread = QThread::currentThread() == qApp->thread();
        ++calls;
    }
};

class DialogsTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        createFolder("folder");
        createFile("b.txt");
        createFile(".hidden");
    }
    void TearDown() override
    {
        workPool().waitForDone();
        QCoreApplication::processEvents();
        TempDir::TearDown();
    }
    QString dir() const { return QFile::decodeName(root()); }
    std::string path(const char *name) const { return at(name).toStdString(); }

    // Opens the picker's folder and waits until its rows are listed.
    void showFolder(ItemPickerDialog *picker)
    {
        picker->setFolder(dir());
        TW_TRY_COMPARE(picker->model()->rowCount(picker->view()->rootIndex()), 3);
        // The model sorts after a delay: wait until the folder leads.
        TW_TRY_VERIFY(
            picker->model()->isDir(picker->model()->index(0, 0, picker->view()->rootIndex())));
    }
};

TEST_F(DialogsTest, SeveralItemsPanelDeliversFilesAndFoldersInOrderOffTheMainThread)
{
    Delivery delivery;
    Dialogs::chooseFiles(true, true, [&](const QList<Path> &p) { delivery.record(p); });
    auto *picker = findPanel<ItemPickerDialog>(Dialogs::kFilesPanel);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isModal());
    showFolder(picker); // the hidden file is listed
    picker->selectNames(
        { QStringLiteral("folder"), QStringLiteral(".hidden"), QStringLiteral("b.txt") });
    auto *open = picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    ASSERT_TRUE(open->isEnabled());
    open->click();

    TW_TRY_COMPARE(delivery.calls.load(), 1);
    std::lock_guard g(delivery.lock);
    EXPECT_EQ(delivery.paths, (std::vector { path("folder"), path(".hidden"), path("b.txt") }))
        << "in the panel's order: folders first, then by name";
    EXPECT_FALSE(delivery.onMainThread);
}

TEST_F(DialogsTest, FoldersOnlyPanelListsOnlyFolders)
{
    Delivery delivery;
    Dialogs::chooseFiles(true, false, [&](const QList<Path> &p) { delivery.record(p); });
    auto *picker = findPanel<ItemPickerDialog>(Dialogs::kFilesPanel);
    ASSERT_NE(picker, nullptr);
    picker->setFolder(dir());
    TW_TRY_COMPARE(picker->model()->rowCount(picker->view()->rootIndex()), 1);
    picker->close();
}

TEST_F(DialogsTest, CancelCallsNothing)
{
    Delivery delivery;
    Dialogs::chooseFiles(true, true, [&](const QList<Path> &p) { delivery.record(p); });
    auto *picker = findPanel<ItemPickerDialog>(Dialogs::kFilesPanel);
    ASSERT_NE(picker, nullptr);
    showFolder(picker);
    picker->selectNames({ QStringLiteral("b.txt") });
    QPointer<QWidget> alive(picker);
    picker->reject();
    TW_TRY_VERIFY(alive.isNull());
    workPool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivery.calls.load(), 0);
}

TEST_F(DialogsTest, OneFilePanelShowsHiddenFilesAndCallsBackOnTheMainThread)
{
    Delivery delivery;
    Dialogs::chooseFile(false, [&](const Path &p) { delivery.record({ p }); });
    auto *panel = findPanel<QFileDialog>(Dialogs::kFilePanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->filter().testFlag(QDir::Hidden));
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    panel->setDirectory(dir());
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral(".hidden"));
    static_cast<QDialog *>(panel)->accept();
    ASSERT_EQ(delivery.calls.load(), 1) << "synchronously, on the main thread";
    EXPECT_EQ(delivery.paths, std::vector { path(".hidden") });
    EXPECT_TRUE(delivery.onMainThread);
}

TEST_F(DialogsTest, OneItemPanelAcceptsAFolder)
{
    Delivery delivery;
    Dialogs::chooseFile(true, [&](const Path &p) { delivery.record({ p }); });
    auto *picker = findPanel<ItemPickerDialog>(Dialogs::kFilePanel);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->view()->selectionMode(), QAbstractItemView::SingleSelection);
    showFolder(picker);
    picker->selectNames({ QStringLiteral("folder") });
    picker->accept();
    ASSERT_EQ(delivery.calls.load(), 1);
    EXPECT_EQ(delivery.paths, std::vector { path("folder") });
    EXPECT_TRUE(delivery.onMainThread);
}

TEST_F(DialogsTest, FolderPanelDeliversOffTheMainThread)
{
    Delivery delivery;
    std::thread caller(
        [&] { Dialogs::chooseDirectory([&](const Path &p) { delivery.record({ p }); }); });
    caller.join();
    QFileDialog *panel = nullptr;
    TW_TRY_VERIFY((panel = findPanel<QFileDialog>(Dialogs::kDirectoryPanel)) != nullptr);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel->filter().testFlag(QDir::Hidden));
    auto *model = panel->findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    panel->setDirectory(dir());
    ASSERT_TRUE(loaded.wait());
    // As typed by the user (selectFile leaves a focused name field alone).
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("folder"));
    static_cast<QDialog *>(panel)->accept();
    TW_TRY_COMPARE(delivery.calls.load(), 1);
    std::lock_guard g(delivery.lock);
    EXPECT_EQ(delivery.paths, std::vector { path("folder") });
    EXPECT_FALSE(delivery.onMainThread);
}

} // namespace
} // namespace tarnwell
