// The confirmation sheet renaming real files in a temporary folder: each button, a name that
// is taken, names swapped and shared within one batch (no file may be lost), failures in the
// middle of Rename Remaining, and what results() holds afterwards.
#include "app/rename/renameconfirmationdialog.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "core/rename/basicrenamingstrategy.h"
#include "support/isolates.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// A rule with a fixed answer per name; other names fail.
class TableRule final : public RenamingStrategy {
public:
    explicit TableRule(QHash<QString, QString> names)
        : m_names(std::move(names))
    { }
    // The setters drop their argument and the getters return constants, so the table alone decides
    // what apply answers.
    std::optional<QString> prefix() const override { return {}; }
    void setPrefix(std::optional<QString>) override { }
    std::optional<QString> suffix() const override { return {}; }
    void setSuffix(std::optional<QString>) override { }
    bool preserveExtensions() const override { return true; }
    void setPreserveExtensions(bool) override { }
    std::optional<int> maxLength() const override { return {}; }
    void setMaxLength(std::optional<int>) override { }
    std::optional<CaseFormat> caseFormat() const override { return {}; }
    void setCaseFormat(std::optional<CaseFormat>) override { }
    bool validate() const override { return true; }
    // A name missing from the table gives an Error, not the unchanged name, so a test can make the
    // rule fail for chosen items: with { "b", "c" }, "b" becomes "c" and "a" fails with EINVAL.
    Result<QString> apply(const QString &name) const override
    {
        const auto found = m_names.constFind(name);
        if (found == m_names.cend())
            return Error { EINVAL, QStringLiteral("no name for ") + name };
        return found.value();
    }

private:
    QHash<QString, QString> m_names;
};

// The suffix goes in front of the extension: with "-1", a.txt becomes a-1.txt, while a name
// without an extension, such as c, becomes c-1.
std::shared_ptr<const RenamingStrategy> suffixRule(const char *suffix)
{
    auto rule = std::make_shared<BasicRenamingStrategy>();
    rule->setSuffix(QString::fromUtf8(suffix));
    return rule;
}

// Holds one dialog and the spy on its end. The tests press its buttons by object name, then
// compare the disk, the log and results() with what they expect.
class RenameConfirmationTest : public test::TempDir {
protected:
    // The spy is attached before open(), so that no ending can slip past it. A second call
    // replaces both the dialog and the spy, which starts the count of endings from zero again.
    RenameConfirmationDialog &make(QList<Path> items, std::shared_ptr<const RenamingStrategy> rule)
    {
        dialog = std::make_unique<RenameConfirmationDialog>(std::move(items), std::move(rule));
        finished = std::make_unique<QSignalSpy>(dialog.get(), &QDialog::finished);
        dialog->open();
        return *dialog;
    }
    // Gives null when no button has that object name, so the names used in the tests must match
    // those the dialog sets.
    QPushButton *button(const char *name) const
    {
        return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QString field(const char *name) const
    {
        return dialog->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }
    // Null as long as the dialog has no alert among its children, which lets a test use it both to
    // find the alert and to show that none was raised.
    QMessageBox *alert() const
    {
        return dialog->findChild<QMessageBox *>(QStringLiteral("renameAlert"));
    }
    // 12345 stands for "not exactly one ending", so each comparison with kOk or kAbort also proves
    // that finished was emitted once and no more.
    int endedWith() const { return finished->size() == 1 ? finished->at(0).at(0).toInt() : 12345; }
    bool exists(const char *name) const { return QFileInfo::exists(QString::fromUtf8(at(name))); }

    // Declared first and so destroyed last: the capture is still there while the dialog goes away.
    test::LogCapture log;
    std::unique_ptr<RenameConfirmationDialog> dialog;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(RenameConfirmationTest, RenameEachItemShowsProgressAndEndsWithOk)
{
    const Path a = createFile("a.txt", "A"), b = createFile("b.txt", "B"), c = createFile("c", "C");
    make({ a, b, c }, suffixRule("-1"));
    EXPECT_EQ(field("currentNameLabel"), QStringLiteral("a.txt"));
    EXPECT_EQ(field("newNameField"), QStringLiteral("a-1.txt"));
    // Read before each click, so the three values are the share already done: 0 of 3, 1 of 3 and 2
    // of 3, as percentages.
    std::vector<double> progress;
    for (int i = 0; i < 3; ++i) {
        progress.push_back(dialog->progress());
        ASSERT_TRUE(button("renameButton")->isEnabled());
        // A click renames the item and moves on before it returns, so no waiting is needed between
        // items.
        button("renameButton")->click();
    }
    EXPECT_NEAR(progress[0], 0.0, 0.01);
    EXPECT_NEAR(progress[1], 33.33, 0.01);
    EXPECT_NEAR(progress[2], 66.67, 0.01);
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    EXPECT_EQ(dialog->results(),
        (PathMap { { a, path("a-1.txt") }, { b, path("b-1.txt") }, { c, path("c-1") } }));
    EXPECT_EQ(readFile("a-1.txt"), "A");
    EXPECT_EQ(readFile("c-1"), "C");
    EXPECT_FALSE(exists("a.txt"));
}

TEST_F(RenameConfirmationTest, SkipOnTheLastItemEndsWithoutRenamingIt)
{
    const Path a = createFile("a"), b = createFile("b");
    make({ a, b }, suffixRule("-1"));
    button("renameButton")->click();
    // A skipped item leaves no entry in results(), and skipping the last one still ends the sheet
    // with kOk, not kAbort.
    button("skipButton")->click();
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    EXPECT_EQ(dialog->results(), (PathMap { { a, path("a-1") } }));
    EXPECT_TRUE(exists("b"));
    EXPECT_FALSE(exists("b-1"));
}

TEST_F(RenameConfirmationTest, AbortKeepsWhatWasDone)
{
    const Path a = createFile("a"), b = createFile("b");
    make({ a, b }, suffixRule("-1"));
    button("renameButton")->click();
    button("abortButton")->click();
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kAbort);
    // Aborting undoes nothing: the first rename stays on disk, and results() must still report it
    // so that the caller can follow the file.
    EXPECT_EQ(dialog->results(), (PathMap { { a, path("a-1") } }));
    EXPECT_TRUE(exists("a-1"));
    EXPECT_TRUE(exists("b"));
}

TEST_F(RenameConfirmationTest, EscapeAborts)
{
    make({ createFile("a") }, suffixRule("-1"));
    // The key goes to the dialog itself and not to the abort button, so this covers the keyboard's
    // own way out.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kAbort);
    EXPECT_TRUE(exists("a"));
}

TEST_F(RenameConfirmationTest, TakenNameIsRefusedWithAnAlertAndBothFilesIntact)
{
    const Path a = createFile("a", "mine"), b = createFile("b");
    // The rule turns a into a-1, which this file already holds.
    createFile("a-1", "theirs");
    make({ a, b }, suffixRule("-1"));
    button("renameButton")->click();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), QStringLiteral("Unable to rename file"));
    // After a failure the sheet stays on the same item with Rename switched off, so the user can
    // only leave the item or the batch, not repeat the same rename.
    EXPECT_FALSE(button("renameButton")->isEnabled());
    EXPECT_EQ(dialog->index(), 0);
    EXPECT_EQ(finished->size(), 0);
    // Contents are compared, not just existence, because a plain POSIX rename replaces an existing
    // target without an error and would leave one file where there were two.
    EXPECT_EQ(readFile("a"), "mine");
    EXPECT_EQ(readFile("a-1"), "theirs");
    EXPECT_EQ(log.matching("Failed to move item: ").size(), 1u);
    alert()->accept();
    // The user goes on with the next item.
    button("skipButton")->click();
    EXPECT_EQ(field("currentNameLabel"), QStringLiteral("b"));
    EXPECT_TRUE(button("renameButton")->isEnabled());
    button("renameButton")->click();
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    // Only b is here: an item that failed and was then skipped counts as not renamed.
    EXPECT_EQ(dialog->results(), (PathMap { { b, path("b-1") } }));
}

TEST_F(RenameConfirmationTest, TheWindowUnderTheSheetIsActiveAgainAfterTheFailureAlert)
{
    // Window managers leave the keyboard on the alert just gone unless a window asks for it.
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    // Takes the only item's new name, so that the batch fails and raises the alert.
    createFile("a-1");
    // Built by hand because make() passes no parent window.
    dialog = std::make_unique<RenameConfirmationDialog>(
        QList<Path> { createFile("a") }, suffixRule("-1"), &owner);
    // The owner is a local variable and the dialog its child, so the owner's destructor would
    // delete a dialog that the unique_ptr still holds, and it would be deleted twice. Declared
    // after the owner, the guard runs before it goes, also when an assertion leaves the test
    // early.
    const auto beforeTheOwnerGoes = qScopeGuard([this] { dialog.reset(); });
    finished = std::make_unique<QSignalSpy>(dialog.get(), &QDialog::finished);
    dialog->open();
    // Activation comes back from the window system in its own time, so it is polled here and
    // below.
    TW_TRY_COMPARE(QApplication::activeWindow(), dialog.get());
    button("renameRemainingButton")->click();
    TW_TRY_VERIFY(alert() && alert()->isVisible());
    TW_TRY_COMPARE(QApplication::activeWindow(), alert());
    alert()->accept();
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    TW_TRY_COMPARE(QApplication::activeWindow(), &owner);
}

TEST_F(RenameConfirmationTest, RuleWithoutANameDisablesRename)
{
    const Path a = createFile("a"), b = createFile("b");
    // The table knows only b, so the rule fails for a. Skip must still lead on to b, where a new
    // name exists and Rename comes back.
    make({ a, b }, std::make_shared<TableRule>(QHash<QString, QString> { { "b", "c" } }));
    EXPECT_EQ(field("newNameField"), QStringLiteral("Unable to calculate new name"));
    EXPECT_FALSE(button("renameButton")->isEnabled());
    button("skipButton")->click();
    EXPECT_EQ(field("newNameField"), QStringLiteral("c"));
    EXPECT_TRUE(button("renameButton")->isEnabled());
}

// One batch and its outcome. The rule maps old to new names, and after must list the whole folder,
// since the number of files left is compared with its size.
struct BatchCase {
    // Makes googletest print the label in its messages in place of the raw bytes of the struct.
    friend void PrintTo(const BatchCase &row, std::ostream *os) { *os << row.label; }
    const char *label;
    std::vector<std::pair<const char *, const char *>> files; // name, contents
    QHash<QString, QString> rule;
    std::vector<const char *> order; // the items, in order
    std::vector<std::pair<const char *, const char *>> renamed; // old, new in results
    std::vector<std::pair<const char *, const char *>> after; // name, contents on disk
    // Counts the items that log a failure; anything above zero also means that an alert must
    // appear.
    size_t failures;
};

class RenameRemainingTest : public RenameConfirmationTest,
                            public ::testing::WithParamInterface<BatchCase> { };

TEST_P(RenameRemainingTest, RenamesTheRestAndLosesNoFile)
{
    const BatchCase &c = GetParam();
    for (const auto &[name, contents] : c.files)
        createFile(name, contents);
    QList<Path> items;
    // Paths are built from the names and not taken from createFile(), so that a row can list an
    // item that was never on disk.
    for (const char *name : c.order)
        items.append(path(name));
    make(items, std::make_shared<TableRule>(c.rule));
    button("renameRemainingButton")->click();
    // The batch may still be running when click() returns.
    TW_TRY_VERIFY(!dialog->isRenaming());
    if (c.failures > 0) {
        // The failures are shown before the sheet ends.
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(finished->size(), 0);
        alert()->accept();
    } else {
        EXPECT_EQ(alert(), nullptr);
    }
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    PathMap expected;
    for (const auto &[from, to] : c.renamed)
        expected.insert(path(from), path(to));
    EXPECT_EQ(dialog->results(), expected);
    EXPECT_EQ(log.matching("Failed to rename item during batch rename. item=").size(), c.failures);
    QDir folder(QString::fromUtf8(root()));
    // The count catches a stray extra file, which reading the expected names one by one would
    // miss. Hidden files are included so that an item left under a dot name shows up too.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), qsizetype(c.after.size()));
    for (const auto &[name, contents] : c.after)
        EXPECT_EQ(readFile(name), QByteArray(contents)) << name;
}

// Items are tried once each, in order, against the disk as it is then. In the swap, a cannot
// become b because b exists, and b cannot become a because a never moved: two failures. In the
// chain, a to b is refused while b is still there, then b becomes c; a is not tried again although
// b is now free. With one name for two items, a takes x and b finds it taken. The labels become
// part of the test names, so they must be plain letters, digits or underscores and differ from one
// another.
INSTANTIATE_TEST_SUITE_P(Batches, RenameRemainingTest,
    ::testing::Values(
        BatchCase { "allSucceed", { { "a", "1" }, { "b", "2" } }, { { "a", "x" }, { "b", "y" } },
            { "a", "b" }, { { "a", "x" }, { "b", "y" } }, { { "x", "1" }, { "y", "2" } }, 0 },
        BatchCase { "swappedNamesAreBothRefused", { { "a", "1" }, { "b", "2" } },
            { { "a", "b" }, { "b", "a" } }, { "a", "b" }, {}, { { "a", "1" }, { "b", "2" } }, 2 },
        BatchCase { "twoItemsGivenOneNameKeepTheSecond", { { "a", "1" }, { "b", "2" } },
            { { "a", "x" }, { "b", "x" } }, { "a", "b" }, { { "a", "x" } },
            { { "x", "1" }, { "b", "2" } }, 1 },
        BatchCase { "chainGoesAsFarAsItCan", { { "a", "1" }, { "b", "2" } },
            { { "a", "b" }, { "b", "c" } }, { "a", "b" }, { { "b", "c" } },
            { { "a", "1" }, { "c", "2" } }, 1 },
        BatchCase { "failureInTheMiddleGoesOn",
            { { "a", "1" }, { "b", "2" }, { "c", "3" }, { "taken", "t" } },
            { { "a", "a2" }, { "b", "taken" }, { "c", "c2" } }, { "a", "b", "c" },
            { { "a", "a2" }, { "c", "c2" } },
            { { "a2", "1" }, { "b", "2" }, { "c2", "3" }, { "taken", "t" } }, 1 },
        BatchCase { "nameNoItemCanHave", { { "a", "1" } }, { { "a", "x/y" } }, { "a" }, {},
            { { "a", "1" } }, 1 },
        BatchCase { "vanishedItem", { { "a", "1" } }, { { "a", "x" }, { "gone", "y" } },
            { "gone", "a" }, { { "a", "x" } }, { { "x", "1" } }, 1 }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(RenameConfirmationTest, AFolderAndItsEntriesAreRenamedDeepestFirst)
{
    // Given folder first, as a selection often is; renaming it first would leave every
    // entry missing when its turn came.
    const Path folder = createFolder("f"), sub = createFolder("f/s");
    const Path x = createFile("f/x", "X"), y = createFile("f/s/y", "Y");
    // The same tree goes through both ways of renaming. The loop variable hides the fixture's
    // button(), hence the this-> below.
    for (const char *button : { "renameButton", "renameRemainingButton" }) {
        SCOPED_TRACE(button);
        const QList<Path> items { folder, x, sub, y };
        make(items, suffixRule("-1"));
        // The dialog sorts by depth, deepest first: y lies two folders down, x and sub one. Items
        // of equal depth keep the order they were given in, so x stays ahead of sub.
        EXPECT_EQ(dialog->items(), (QList<Path> { y, x, sub, folder }));
        if (QByteArray(button) == "renameButton") {
            for (int i = 0; i < items.size(); ++i)
                this->button(button)->click();
        } else {
            this->button(button)->click();
            TW_TRY_VERIFY(!dialog->isRenaming());
        }
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
        // Each item where it ended up, under its folder's new name.
        EXPECT_EQ(dialog->results(),
            (PathMap { { folder, path("f-1") }, { sub, path("f-1/s-1") }, { x, path("f-1/x-1") },
                { y, path("f-1/s-1/y-1") } }));
        // y is first renamed to f/s/y-1, then moves along as s becomes s-1 and f becomes f-1, so
        // its final path holds three renames.
        EXPECT_EQ(readFile("f-1/x-1"), "X");
        EXPECT_EQ(readFile("f-1/s-1/y-1"), "Y");
        // Back for the next round.
        ASSERT_EQ(::rename(at("f-1/s-1/y-1").constData(), at("f-1/s-1/y").constData()), 0);
        // Undone from the inside out as well: each source path here runs through f-1, so putting
        // f-1 back first would leave these paths pointing nowhere.
        ASSERT_EQ(::rename(at("f-1/x-1").constData(), at("f-1/x").constData()), 0);
        ASSERT_EQ(::rename(at("f-1/s-1").constData(), at("f-1/s").constData()), 0);
        ASSERT_EQ(::rename(at("f-1").constData(), at("f").constData()), 0);
    }
}

TEST_F(RenameConfirmationTest, RenameRemainingFromTheSecondItemLeavesTheFirst)
{
    const Path a = createFile("a"), b = createFile("b"), c = createFile("c"), d = createFile("d");
    // Makes c fail between two items that succeed.
    createFile("c-1");
    make({ a, b, c, d }, suffixRule("-1"));
    button("skipButton")->click();
    button("renameRemainingButton")->click();
    TW_TRY_VERIFY(!dialog->isRenaming());
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(test::withoutIsolates(alert()->informativeText()).contains(QStringLiteral("c:")));
    alert()->accept();
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    // Neither the skipped a nor the failed c has an entry.
    EXPECT_EQ(dialog->results(), (PathMap { { b, path("b-1") }, { d, path("d-1") } }));
    EXPECT_TRUE(exists("a"));
    EXPECT_TRUE(exists("c"));
}

TEST_F(RenameConfirmationTest, AbortDuringRenameRemainingKeepsEveryFileAndReportsWhatWasDone)
{
    QList<Path> items;
    // Each file holds its own number, so a file overwritten by or swapped with another would show
    // in its contents.
    for (int i = 0; i < 200; ++i)
        items.append(createFile("f" + QByteArray::number(i), QByteArray::number(i)));
    make(items, suffixRule("-1"));
    button("renameRemainingButton")->click();
    // With 200 items the batch is still under way when click() returns, which is what the abort
    // below depends on.
    EXPECT_TRUE(dialog->isRenaming());
    EXPECT_FALSE(button("renameButton")->isEnabled());
    button("abortButton")->click();
    // Abort may only take hold once the rename under way has come to a stop, so the ending is
    // waited for.
    TW_TRY_COMPARE(finished->size(), 1);
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kAbort);
    // However far the batch got, each file is in exactly one place and results say where.
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        // How many items were renamed depends on timing, so results() itself says where each file
        // should be, and the disk has to agree.
        const bool moved = dialog->results().contains(path(name));
        EXPECT_EQ(exists(name.constData()), !moved) << name.constData();
        EXPECT_EQ(readFile(moved ? name + "-1" : name), QByteArray::number(i));
    }
}

TEST_F(RenameConfirmationTest, NoItemsRenamesNothing)
{
    make({}, suffixRule("-1"));
    EXPECT_FALSE(button("renameButton")->isEnabled());
    // Qt ignores click() on a disabled button, so the sheet must still be open afterwards.
    button("renameButton")->click();
    EXPECT_EQ(finished->size(), 0);
    // An empty batch is no failure: it ends with kOk, without an alert or any results.
    button("renameRemainingButton")->click();
    TW_TRY_VERIFY(!dialog->isRenaming());
    EXPECT_EQ(endedWith(), RenameConfirmationDialog::kOk);
    EXPECT_TRUE(dialog->results().isEmpty());
}

TEST_F(RenameConfirmationTest, TheRootIsRefusedNotRenamed)
{
    // The rule does have a new name for "/", so Rename is enabled and it is the rename itself that
    // refuses.
    make({ Path(QByteArray("/")) },
        std::make_shared<TableRule>(QHash<QString, QString> { { "/", "x" } }));
    button("renameButton")->click();
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(test::withoutIsolates(alert()->informativeText()).contains(QStringLiteral("root")));
    EXPECT_TRUE(dialog->results().isEmpty());
}

} // namespace
} // namespace tarnwell

namespace tarnwell {
namespace {

TEST(RenameConfirmationItemsTest, OnlyItemsWhoseNameChangesGoOn)
{
    // Covers the three outcomes: a name that stays, names that change, and d, which is missing
    // from the table and makes the rule fail.
    const TableRule rule({ { "same", "same" }, { "b", "c" }, { "e", "f" } });
    const Path same("/x/same"), b("/x/b"), failing("/x/d"), e("/x/e");
    test::LogCapture log;
    // Only names matter here, so none of these paths need exist. The items that are kept stay in
    // their given order.
    EXPECT_EQ(RenameConfirmationDialog::itemsChangedBy(rule, { same, b, failing, e }),
        (QList<Path> { b, e }));
    // A rule's error drops its item with a warning rather than silently.
    const auto failed = log.matching("failed to apply name change");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, spdlog::level::warn);
    EXPECT_NE(failed[0].message.find("/x/d"), std::string::npos);
    // The log puts the new name first and the old one second, then whether they are equal.
    EXPECT_EQ(log.matching("same == same ? true").size(), 1u);
    EXPECT_EQ(log.matching("c == b ? false").size(), 1u);
    EXPECT_TRUE(RenameConfirmationDialog::itemsChangedBy(rule, {}).isEmpty());
}

} // namespace
} // namespace tarnwell
