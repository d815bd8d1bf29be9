// The rename dialog driven through its controls, offscreen: what each mode shows, how typing
// and the pop-ups change the rule, the preview and Execute, how the sheet ends, and Execute
// in a window of its own going on to the confirmation and reporting the renames.
#include "app/rename/renamedialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamepreviewmodel.h"
#include "app/shell/pathicon.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/util/background.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// Work that the dialog queues waits in a ManualExecutor until drain() runs it on the test's own
// thread. The helpers that act on the dialog drain before they return, so a test sees the state
// after each step; results from the work pool still have to be polled for.
class RenameDialogTest : public test::TempDir {
protected:
    void TearDown() override
    {
        // A QPointer turns null when its object is gone, and deleting null does nothing, so this
        // holds with or without a parent window, and for a dialog that has already gone.
        delete dialog.data();
        delete parentWindow.data();
        test::TempDir::TearDown();
    }

    // As a sheet, the dialog gets a parent and open(), which makes it window modal; otherwise it
    // has no parent and show() gives it a window of its own. What Execute does depends on which of
    // the two it is.
    RenameDialog &make(QList<Path> items, bool asSheet = false)
    {
        if (asSheet)
            parentWindow = new QWidget;
        dialog = new RenameDialog(std::move(items), parentWindow.data(), executor);
        if (asSheet) {
            parentWindow->show();
            dialog->open();
        } else {
            dialog->show();
        }
        // Lets the first state reach the controls before the test reads them.
        executor->drain();
        return *dialog;
    }
    template <class T> T *control(const char *name) const
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        // Reports the name that was not found, as a null pointer alone would not tell which
        // control was meant.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Replaces the field's text the way a user would, with key events, since setText() does not
    // emit textEdited. Typing nothing would send no key at all, so an empty text is entered by
    // deleting the selection.
    void type(const char *field, const QString &text)
    {
        QLineEdit *edit = control<QLineEdit>(field);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        executor->drain();
    }
    void choose(const char *popup, int index)
    {
        QComboBox *combo = control<QComboBox>(popup);
        combo->setCurrentIndex(index);
        // Qt emits activated only when the user picks an item, not from setCurrentIndex(), so it
        // is sent by hand.
        Q_EMIT combo->activated(index);
        executor->drain();
    }
    // The mode pop-up's items are the modes in their order.
    void chooseMode(ChangeMode mode) { choose("nameModificationType", static_cast<int>(mode)); }
    // The item of `popup` that stands for `value`.
    template <class T> void chooseValue(const char *popup, T value)
    {
        // Finds the item by its data, so the tests do not depend on the order in the pop-up.
        // findData() gives -1 for an unknown value, and the assertion then leaves this helper
        // before anything is chosen.
        const int index = control<QComboBox>(popup)->findData(static_cast<int>(value));
        ASSERT_GE(index, 0) << popup;
        choose(popup, index);
    }
    void click(const char *name)
    {
        // Does nothing on a disabled button, just as a real click would.
        control<QAbstractButton>(name)->click();
        executor->drain();
    }
    // isHidden() asks whether this control itself was hidden. isVisible() would also be false
    // whenever some parent is not on screen, which would blur which control a mode hides.
    bool shown(const char *name) const { return !control<QWidget>(name)->isHidden(); }
    bool executable() const { return control<QPushButton>("executeButton")->isEnabled(); }
    // The text in the column of new names; it is empty as long as there is no rule.
    QString preview(int row) const
    {
        const RenamePreviewModel *model = dialog->previewModel();
        return model->data(model->index(row, RenamePreviewModel::updated)).toString();
    }

    // Shared with the dialog, which gets it in make(), so draining it here runs the dialog's work.
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    QPointer<QWidget> parentWindow;
    QPointer<RenameDialog> dialog;
};

TEST_F(RenameDialogTest, OpensWithNoRuleAndPreviewsAndCountsEveryItem)
{
    make({ createFile("a.txt"), createFolder("folder"), createFile("b.txt") });
    // Without a rule there is nothing to execute, however many items are listed.
    EXPECT_FALSE(executable());
    // Folders as well as files: in the preview and the count alike, before the disk is read.
    const RenamePreviewModel *model = dialog->previewModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("folder"));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(preview(row), QString());
    EXPECT_EQ(
        control<QLabel>("applicableCountLabel")->text(), QStringLiteral("Items to rename: 3"));
    EXPECT_EQ(
        dialog->itemsToRename(), (QList<Path> { path("a.txt"), path("folder"), path("b.txt") }));
    // The folder's icon once the kinds have been read on the work pool.
    const auto icon = [model](int row) {
        // QIcon has no comparison, so icons are compared by the image each draws at one size.
        return model->data(model->index(row, 0), Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(16)
            .toImage();
    };
    // Drains on each round of the poll, because the kinds arrive from another thread at no fixed
    // moment and are applied only when the executor runs.
    TW_TRY_VERIFY((executor->drain(), icon(1) == folderIcon().pixmap(16).toImage()));
    EXPECT_EQ(icon(0), fileIconForName(QStringLiteral("a.txt")).pixmap(16).toImage());
    // The controls start as the state does.
    EXPECT_EQ(control<QComboBox>("nameModificationType")->currentIndex(), 0);
    EXPECT_TRUE(control<QCheckBox>("caseSensitiveCheckbox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("preserveExtensionsCheckbox")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("shortenNamesCheckbox")->isChecked());
}

TEST_F(RenameDialogTest, RenamesATakenNameWouldRefuseAreMarkedBeforeExecute)
{
    // Both "a" become "x.txt", and "c.md" the name of an item outside the batch.
    createFile("x.md");
    make({ createFile("a.txt"), createFile("a2.txt"), createFile("c.md"), createFile("d.md") });
    chooseMode(ChangeMode::regex);
    type("replacementValue", QStringLiteral("x"));
    const RenamePreviewModel *model = dialog->previewModel();
    // Created just before the pattern is typed, so that only markings from here on count.
    QSignalSpy marked(model, &RenamePreviewModel::collisionsMarked);
    // Extensions are preserved, so the expression sees a, a2, c and d. The first two become x.txt,
    // c becomes x.md, which is on disk but not in the batch, and d does not match.
    type("nameValue", QStringLiteral("^(a2?|c)$"));
    TW_TRY_VERIFY((executor->drain(), marked.size() > 0 && !model->isComputing()));
    const auto mark = [model](int row) {
        return model
            ->data(
                model->index(row, RenamePreviewModel::updated), RenamePreviewModel::kCollisionRole)
            .toString();
    };
    EXPECT_EQ(mark(0), QStringLiteral("Another item in this folder gets the same name"));
    // Both items that share the name are marked, not only the second.
    EXPECT_EQ(mark(1), mark(0));
    EXPECT_EQ(preview(1), QStringLiteral("x.txt")) << "the new name still shows";
    EXPECT_EQ(mark(2), QStringLiteral("An item with this name is already in the folder"));
    EXPECT_EQ(mark(3), QString()) << "d.md keeps its name";
    EXPECT_FALSE(model->data(model->index(2, RenamePreviewModel::updated), Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
    // Nothing is refused before the renames themselves.
    EXPECT_TRUE(executable());
}

TEST_F(RenameDialogTest, TypingMakesTheRuleAndAnEmptyReplacementUndoesIt)
{
    // These files are never made: names are worked out from the paths alone.
    make({ path("Banana.txt"), path("Kiwi.txt") });
    type("nameValue", QStringLiteral("a"));
    // In this mode a pattern without a replacement is not yet a rule.
    EXPECT_FALSE(executable());
    type("replacementValue", QStringLiteral("o"));
    EXPECT_TRUE(executable());
    // Only the first match is replaced at first, so Banana becomes Bonana; with all matches it
    // becomes Bonono. Kiwi has no a and shows its own name.
    EXPECT_EQ(preview(0), QStringLiteral("Bonana.txt"));
    EXPECT_EQ(preview(1), QStringLiteral("Kiwi.txt"));
    chooseValue("replacementOccurances", ReplacementMode::all);
    EXPECT_EQ(preview(0), QStringLiteral("Bonono.txt"));
    type("replacementValue", QString());
    EXPECT_FALSE(executable());
    EXPECT_EQ(preview(0), QString());
}

TEST_F(RenameDialogTest, TextTypedBeforeTheDialogDrawsStaysInItsField)
{
    // Keys reach both fields before the store has drawn the first of them, as when a read
    // from the disk lands while the user types.
    make({ path("Banana.txt") });
    // type() would drain after each field and hide the case, so the keys are sent directly and the
    // executor runs once, after both fields have changed. Drawing the state after the first key
    // must not wipe the o from the second field.
    QTest::keyClicks(control<QLineEdit>("nameValue"), QStringLiteral("a"));
    QTest::keyClicks(control<QLineEdit>("replacementValue"), QStringLiteral("o"));
    executor->drain();
    EXPECT_EQ(control<QLineEdit>("replacementValue")->text(), QStringLiteral("o"));
    EXPECT_EQ(preview(0), QStringLiteral("Bonana.txt"));
    type("replacementValue", QString());
    EXPECT_FALSE(executable()) << "the field and the rule agree";
}

TEST_F(RenameDialogTest, DeleteModeDropsTheReplacement)
{
    make({ path("a copy.txt") });
    type("nameValue", QStringLiteral(" copy"));
    type("replacementValue", QStringLiteral("X"));
    // The X typed before is ignored: the match is removed, giving a.txt and not aX.txt.
    chooseMode(ChangeMode::deleteText);
    EXPECT_TRUE(executable());
    EXPECT_EQ(preview(0), QStringLiteral("a.txt"));
    EXPECT_FALSE(shown("replacementValue"));
    chooseMode(ChangeMode::replaceText);
    // The replacement was cleared and not merely hidden, so going back to replacing finds an empty
    // field and no rule.
    EXPECT_FALSE(executable());
    EXPECT_EQ(control<QLineEdit>("replacementValue")->text(), QString());
}

// One mode and the controls it should show; replacement stands for both the field and the label in
// front of it.
struct ModeLayout {
    friend void PrintTo(const ModeLayout &row, std::ostream *os) { *os << row.name; }
    const char *name;
    ChangeMode mode;
    bool pattern, replacement, warning, container;
    // The rows without a value are those whose container is hidden.
    std::optional<bool> locations; // none: left as it was
};

class RenameDialogModeTest : public RenameDialogTest,
                             public ::testing::WithParamInterface<ModeLayout> { };

TEST_P(RenameDialogModeTest, ShowsTheControlsOfTheMode)
{
    const ModeLayout &m = GetParam();
    make({ path("a") });
    chooseMode(m.mode);
    EXPECT_EQ(shown("nameValue"), m.pattern);
    EXPECT_EQ(shown("replacementValue"), m.replacement);
    EXPECT_EQ(shown("withLabel"), m.replacement);
    EXPECT_EQ(shown("warningTextContainer"), m.warning);
    EXPECT_EQ(shown("occurancesAndLocationsContainer"), m.container);
    if (m.locations) {
        EXPECT_EQ(shown("matchLocations"), *m.locations);
    }
    // Maintaining case is offered for replacing characters and is disabled, not hidden, in the
    // other modes.
    EXPECT_EQ(control<QCheckBox>("maintainCaseCheckbox")->isEnabled(),
        m.mode == ChangeMode::replaceCharacters);
}

INSTANTIATE_TEST_SUITE_P(Modes, RenameDialogModeTest,
    ::testing::Values(
        ModeLayout { "replaceText", ChangeMode::replaceText, true, true, false, true, true },
        ModeLayout { "deleteText", ChangeMode::deleteText, true, false, false, true, true },
        ModeLayout { "replaceCharacters", ChangeMode::replaceCharacters, true, true, true, false,
            std::nullopt },
        ModeLayout { "deleteCharacters", ChangeMode::deleteCharacters, true, false, true, false,
            std::nullopt },
        ModeLayout { "regex", ChangeMode::regex, true, true, false, true, false },
        ModeLayout { "none", ChangeMode::none, false, false, false, false, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RenameDialogTest, AfterRegexTheLocationsComeBack)
{
    make({ path("a") });
    // Each row above starts with a fresh dialog, so only this order shows that hiding the
    // locations for an expression is undone afterwards.
    chooseMode(ChangeMode::regex);
    EXPECT_FALSE(shown("matchLocations"));
    chooseMode(ChangeMode::replaceText);
    EXPECT_TRUE(shown("matchLocations"));
}

TEST_F(RenameDialogTest, RegexEnablesExecuteOnlyWhenItCompiles)
{
    make({ path("IMG_1.jpg") });
    chooseMode(ChangeMode::regex);
    // The group is left open, so the expression does not compile and Execute stays off even with a
    // replacement in place.
    type("nameValue", QStringLiteral("IMG_(\\d"));
    type("replacementValue", QStringLiteral("photo-$1"));
    EXPECT_FALSE(executable());
    // Now group 1 captures the 1 of IMG_1, which gives photo-1, and the extension is put back.
    type("nameValue", QStringLiteral("IMG_(\\d)"));
    EXPECT_TRUE(executable());
    // Expressions are worked out off the GUI thread.
    TW_TRY_COMPARE(preview(0), QStringLiteral("photo-1.jpg"));
}

TEST_F(RenameDialogTest, RunawayExpressionIsThatRowsErrorAndLeavesTheWindowFree)
{
    // The b at the end keeps $ from matching after the run of a, so (a+)+ tries every way of
    // splitting 40 letters, and the ways double with each letter. The second name matches at once.
    make({ Path(QByteArray("/x/") + QByteArray(40, 'a') + "b"), path("aa") });
    chooseMode(ChangeMode::regex);
    type("replacementValue", QStringLiteral("x"));
    type("nameValue", QStringLiteral("(a+)+$"));
    // The names are being worked out elsewhere while the window takes input.
    EXPECT_TRUE(dialog->previewModel()->isComputing());
    // Execute depends on the rule being usable and does not wait for the preview.
    EXPECT_TRUE(executable());
    TW_TRY_VERIFY(!dialog->previewModel()->isComputing());
    const RenamePreviewModel *model = dialog->previewModel();
    const QModelIndex failed = model->index(0, RenamePreviewModel::updated);
    // The role carries the bare reason, while the text of the cell puts an explanation in front of
    // it.
    EXPECT_EQ(model->data(failed, RenamePreviewModel::kErrorRole).toString(),
        QStringLiteral("time limit exceeded"));
    // The reason is shown in the row itself, beside the warning icon.
    EXPECT_EQ(preview(0), QStringLiteral("Unable to calculate new name: time limit exceeded"));
    EXPECT_FALSE(model->data(failed, Qt::DecorationRole).value<QIcon>().isNull());
    // A row that fails does not stop the rows after it.
    EXPECT_EQ(preview(1), QStringLiteral("x"));
    EXPECT_TRUE(executable());
}

TEST_F(RenameDialogTest, CancelStopsTheWorkUnderWay)
{
    // Enough items for their kinds and names to be worked out on the work pool, each name
    // one that keeps a runaway expression busy until its time limit.
    QList<Path> many;
    // The number makes each name different, and the final b keeps the pattern below from matching.
    for (int i = 0; i < RenamePreviewModel::kInlineRows + 744; ++i)
        many << Path(at(QByteArray(40, 'a') + QByteArray::number(i) + "b"));
    make(many);
    // The rows may arrive in more than one step, so it drains and counts until all are there.
    TW_TRY_VERIFY((executor->drain(), dialog->previewModel()->rowCount() == many.size()));
    chooseMode(ChangeMode::regex);
    type("replacementValue", QStringLiteral("x"));
    type("nameValue", QStringLiteral("(a+)+\\d+$"));
    // Cancelling proves nothing unless work is under way, so the test stops here if there is none.
    ASSERT_TRUE(dialog->previewModel()->isComputing());
    click("cancelButton");
    // The model counts as idle as soon as the click returns, even if the pool still has a name to
    // finish.
    EXPECT_FALSE(dialog->previewModel()->isComputing());
    // Left alone, the names would take well over a minute; what was under way when the user
    // cancelled (a name of each stopped rule) may take a while on a busy machine.
    EXPECT_TRUE(workPool().waitForDone(20000));
}

TEST_F(RenameDialogTest, LengthFieldTurnsTrimmingOnAndOff)
{
    make({ path("Photograph.jpeg") });
    chooseMode(ChangeMode::none);
    EXPECT_FALSE(executable()) << "a rule that changes no name";
    // Typing a length ticks the box by itself. The extension .jpeg alone takes all 5 characters
    // and leaves none for the name, so the rule cannot be executed.
    type("maxNameLengthField", QStringLiteral("5"));
    EXPECT_TRUE(control<QCheckBox>("shortenNamesCheckbox")->isChecked());
    EXPECT_FALSE(executable());
    type("maxNameLengthField", QStringLiteral("8"));
    // 8 characters less the 5 of .jpeg leave 3, hence Pho.
    EXPECT_EQ(preview(0), QStringLiteral("Pho.jpeg"));
    EXPECT_TRUE(executable());
    click("shortenNamesCheckbox");
    EXPECT_EQ(preview(0), QStringLiteral("Photograph.jpeg"));
    type("maxNameLengthField", QString());
    EXPECT_FALSE(control<QCheckBox>("shortenNamesCheckbox")->isChecked());
    // An empty field turns trimming off but keeps the last valid length in the state.
    EXPECT_EQ(dialog->reactor().state().maxNameLength, 8);
}

TEST_F(RenameDialogTest, PrefixPopupHidesAndRestoresTheField)
{
    make({ path("a.txt") });
    chooseMode(ChangeMode::none);
    type("prefixField", QStringLiteral("x_"));
    EXPECT_EQ(preview(0), QStringLiteral("x_a.txt"));
    // The second item means no prefix: it hides the field and takes the prefix out of the rule,
    // yet the text is kept, so going back brings x_ with it.
    choose("prefixPopup", 1);
    EXPECT_FALSE(shown("prefixField"));
    EXPECT_EQ(preview(0), QStringLiteral("a.txt"));
    choose("prefixPopup", 0);
    EXPECT_TRUE(shown("prefixField"));
    EXPECT_EQ(preview(0), QStringLiteral("x_a.txt"));
    type("suffixField", QStringLiteral("-2"));
    chooseValue("caseTransformPopup", CaseFormat::upper);
    // The suffix goes in front of the preserved extension, and the case change covers prefix,
    // name, suffix and extension alike.
    EXPECT_EQ(preview(0), QStringLiteral("X_A-2.TXT"));
    click("preserveExtensionsCheckbox");
    // With the extension no longer set apart, the suffix goes after the whole of a.txt.
    EXPECT_EQ(preview(0), QStringLiteral("X_A.TXT-2"));
}

// Adds an application store for the dialog to announce itself to and records the announcements in
// order.
class RenameDialogAnnouncedTest : public RenameDialogTest {
protected:
    void SetUp() override
    {
        RenameDialogTest::SetUp();
        // Published before a test makes its dialog, so that the opening of the window is recorded
        // too.
        publishApplicationStore(&appStore);
        // The middleware sees other kinds of event as well; only those of ApplicationEvents are
        // kept.
        appStore.addMiddleware([this](const Event &event, const GlobalState &) {
            if (const auto *e = event.as<ApplicationEvents>())
                announced.push_back(*e);
        });
    }
    void TearDown() override
    {
        // The dialog is deleted while the store is still published. The store is then withdrawn
        // before the fixture destroys it, so no published pointer is left to a dead object.
        RenameDialogTest::TearDown();
        publishApplicationStore(nullptr);
    }
    // Reduces the record to its kinds, so that a whole sequence can be compared in one go.
    std::vector<ApplicationEvents::Case> kinds() const
    {
        std::vector<ApplicationEvents::Case> out;
        for (const auto &e : announced)
            out.push_back(e.kind());
        return out;
    }

    // Separate from the dialog's executor, so announcements show only after this one is drained.
    // It is declared before the store because members are initialised in order and the store's
    // initialiser uses it.
    std::shared_ptr<ManualExecutor> appExecutor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), appExecutor };
    std::vector<ApplicationEvents> announced;
};

using Kind = ApplicationEvents::Case;

TEST_F(RenameDialogAnnouncedTest, SheetEndsWithContinueOnExecute)
{
    make({ path("a") }, true);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    EXPECT_TRUE(dialog->windowModality() == Qt::WindowModal);
    // Without find and replace, the prefix alone is enough to make a rule.
    chooseMode(ChangeMode::none);
    type("prefixField", QStringLiteral("x_"));
    click("executeButton");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), RenameDialog::kContinue);
    // Read in the finished handler by the command that opened the sheet.
    EXPECT_NE(dialog->strategy(), nullptr);
    appExecutor->drain();
    // The closing is announced when the sheet ends, although the dialog object lives on until
    // teardown.
    EXPECT_EQ(kinds(), (std::vector { Kind::windowOpened, Kind::windowClosed }));
}

TEST_F(RenameDialogAnnouncedTest, SheetEndsWithCancel)
{
    make({ path("a") }, true);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    click("cancelButton");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), RenameDialog::kCancel);
    appExecutor->drain();
    EXPECT_EQ(kinds(), (std::vector { Kind::windowOpened, Kind::windowClosed }));
    // Opening and closing must balance, or the store would go on listing a window that is gone.
    EXPECT_TRUE(appStore.state().activeWindows.isEmpty());
}

TEST_F(RenameDialogAnnouncedTest, OwnWindowConfirmsTheChangedItemsAndReportsTheRenames)
{
    const Path a = createFile("a.txt", "A"), b = createFile("b.txt", "B"),
               c = createFile("c.md", "C");
    make({ a, b, c });
    // The confirmation need not be there when the click returns, so its opening is waited for
    // through this signal.
    QSignalSpy opened(dialog.data(), &RenameDialog::confirmationOpened);
    type("nameValue", QStringLiteral(".txt"));
    // Only the names the rule changes go on: c.md keeps its name.
    chooseMode(ChangeMode::deleteText);
    // While extensions are preserved, .txt is no part of the text being searched. Once they are
    // not, a.txt becomes a.
    click("preserveExtensionsCheckbox");
    EXPECT_EQ(preview(0), QStringLiteral("a"));
    click("executeButton");
    TW_TRY_COMPARE(opened.size(), 1);
    RenameConfirmationDialog *confirmation = dialog->confirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->items(), (QList<Path> { a, b }));
    EXPECT_TRUE(confirmation->windowModality() == Qt::WindowModal);
    EXPECT_EQ(confirmation->parentWidget(), dialog.data());
    confirmation->findChild<QPushButton *>(QStringLiteral("renameRemainingButton"))->click();
    // The dialog lets go of its confirmation once that has ended, which marks the batch as done.
    TW_TRY_VERIFY(!dialog->confirmation());
    executor->drain();
    appExecutor->drain();
    EXPECT_EQ(readFile("a"), "A");
    EXPECT_EQ(readFile("b"), "B");
    const PathMap expected { { a, path("a") }, { b, path("b") } };
    // Two windows open, the dialog and its confirmation, but only the confirmation closes; the
    // renames are reported after that.
    ASSERT_EQ(kinds(),
        (std::vector {
            Kind::windowOpened, Kind::windowOpened, Kind::windowClosed, Kind::itemsRenamed }));
    EXPECT_EQ(announced.back().items(), expected);
    // The dialog stays open and names the items where they are now.
    EXPECT_TRUE(dialog->isVisible());
    // Renamed items are replaced where they stood in the list, and c keeps its old path.
    EXPECT_EQ(dialog->reactor().state().items, (QList<Path> { path("a"), path("b"), c }));
    EXPECT_EQ(dialog->previewModel()->data(dialog->previewModel()->index(0, 0)).toString(),
        QStringLiteral("a"));
    // The rule now changes no name, so there is nothing left to execute.
    EXPECT_FALSE(executable());
}

// A tree to make, the selection and the text to replace, with the renames that should come of it.
// Selected items that the rule leaves alone do not appear among the renames.
struct BatchCase {
    const char *label;
    // Folders are made in the order given, so a parent has to stand before its child.
    std::vector<const char *> folders, files; // made first
    std::vector<const char *> selected; // in the order given to the dialog
    const char *find, *replacement;
    std::vector<std::pair<const char *, const char *>> renamed; // old to final path
    friend void PrintTo(const BatchCase &c, std::ostream *os) { *os << c.label; }
};

class RenameDialogBatchTest : public RenameDialogAnnouncedTest,
                              public ::testing::WithParamInterface<BatchCase> { };

TEST_P(RenameDialogBatchTest, FoldersAreRenamedLikeFiles)
{
    const BatchCase &c = GetParam();
    for (const char *folder : c.folders)
        createFolder(folder);
    // Each file holds its own old path, so its contents later tell which file arrived under a new
    // name.
    for (const char *file : c.files)
        createFile(file, file);
    QList<Path> items;
    for (const char *item : c.selected)
        items << path(item);
    make(items);
    EXPECT_EQ(control<QLabel>("applicableCountLabel")->text(),
        QStringLiteral("Items to rename: %1").arg(items.size()));
    type("nameValue", QString::fromUtf8(c.find));
    type("replacementValue", QString::fromUtf8(c.replacement));
    ASSERT_TRUE(executable());
    QSignalSpy opened(dialog.data(), &RenameDialog::confirmationOpened);
    click("executeButton");
    TW_TRY_COMPARE(opened.size(), 1);
    // Unchanged items are dropped before the confirmation: of old stuff, keep.txt and old
    // notes.txt, two go on.
    EXPECT_EQ(dialog->confirmation()->items().size(), qsizetype(c.renamed.size()));
    dialog->confirmation()
        ->findChild<QPushButton *>(QStringLiteral("renameRemainingButton"))
        ->click();
    TW_TRY_VERIFY(!dialog->confirmation());
    appExecutor->drain();
    PathMap expected;
    for (const auto &[old, now] : c.renamed) {
        expected.insert(path(old), path(now));
        // Looking for the old path as well shows that the item was moved and not copied.
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(at(old)))) << old;
        EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(at(now)))) << now;
    }
    // Stops here when nothing was announced, since back() on an empty vector is undefined.
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().kind(), Kind::itemsRenamed);
    EXPECT_EQ(announced.back().items(), expected);
    for (const char *file : c.files) {
        // Folders have no contents to compare, and a file that was not renamed matches no pair.
        for (const auto &[old, now] : c.renamed) {
            if (QByteArray(old) == file) {
                EXPECT_EQ(readFile(now), QByteArray(file)) << "contents travel with the name";
            }
        }
    }
}

// The rule sees only the last part of a path. For old/old a.txt the file first becomes old/new
// a.txt, and the rename of its folder then makes it new/new a.txt.
INSTANTIATE_TEST_SUITE_P(Batches, RenameDialogBatchTest,
    ::testing::Values(BatchCase { "foldersAlone", { "old 1", "old 2" }, {}, { "old 1", "old 2" },
                          "old", "new", { { "old 1", "new 1" }, { "old 2", "new 2" } } },
        BatchCase { "foldersWithFiles", { "old stuff" }, { "old notes.txt", "keep.txt" },
            { "old stuff", "keep.txt", "old notes.txt" }, "old", "new",
            { { "old stuff", "new stuff" }, { "old notes.txt", "new notes.txt" } } },
        // The entries are renamed first, and reported where they end up.
        BatchCase { "aFolderWithItsOwnEntries", { "old", "old/old sub" }, { "old/old a.txt" },
            { "old", "old/old a.txt", "old/old sub" }, "old", "new",
            { { "old", "new" }, { "old/old a.txt", "new/new a.txt" },
                { "old/old sub", "new/new sub" } } }),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace tarnwell
