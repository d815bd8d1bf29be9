// The preview model: rows without a rule, with one, with a rule that fails for a name, and the
// sets large enough to be worked out on the work pool, where a newer rule must win over the
// one it replaced.
#include "app/rename/renamepreviewmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "core/rename/basicrenamingstrategy.h"
#include "core/util/background.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// Builds a rule that replaces every match anywhere in the name, so "a" to "o" turns "Banana.txt"
// into "Bonono.txt".
std::shared_ptr<const RenamingStrategy> replaceRule(const char *find, const char *with)
{
    auto rule = std::make_shared<BasicRenamingStrategy>();
    rule->setName(modification::Replace { QString::fromUtf8(find), QString::fromUtf8(with),
        ReplacementMode::all, MatchLocation::everywhere });
    return rule;
}

// Makes paths whose file names carry their own index, so a result that lands in the wrong row
// shows up as a wrong number.
QList<Path> items(int count)
{
    QList<Path> out;
    for (int i = 0; i < count; ++i)
        out.append(Path(QByteArray("/nonexistent/folder/item-") + QByteArray::number(i) + ".txt"));
    return out;
}

// An invalid QVariant turns into an empty string, so an empty cell and a cell that does not exist
// look the same here.
QString cell(const RenamePreviewModel &model, int row, int column, int role = Qt::DisplayRole)
{
    return model.data(model.index(row, column), role).toString();
}

TEST(RenamePreviewModelTest, RowsWithoutAndWithARule)
{
    RenamePreviewModel model;
    // Attached before the rows are set, so it checks the model's signals through every later
    // change and aborts on the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({ Path(QByteArray("/x/Banana.txt")), Path(QByteArray("/x/Cherry")) });
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(cell(model, 0, RenamePreviewModel::original), QStringLiteral("Banana.txt"));
    EXPECT_EQ(cell(model, 0, RenamePreviewModel::updated), QString());
    EXPECT_EQ(model.newName(0), std::nullopt);

    // Passing true lets a small set be worked out before the call returns, which is why the names
    // can be read with no waiting.
    model.setStrategy(replaceRule("a", "o"), true);
    EXPECT_FALSE(model.isComputing());
    EXPECT_EQ(cell(model, 0, RenamePreviewModel::updated), QStringLiteral("Bonono.txt"));
    // With a rule set, a name it does not change is still shown; the column is blank only without
    // one.
    EXPECT_EQ(cell(model, 1, RenamePreviewModel::updated), QStringLiteral("Cherry"));
    EXPECT_EQ(model.newName(0), QStringLiteral("Bonono.txt"));

    model.setStrategy(nullptr, true);
    EXPECT_EQ(cell(model, 0, RenamePreviewModel::updated), QString());
    // The model has two rows, so row 3 gives an invalid index, which data() must answer with
    // nothing.
    EXPECT_EQ(cell(model, 3, RenamePreviewModel::updated), QString());
}

// One failing name must not spoil the others: row 0 gets an error and no new name, while row 1
// still gets its result.
TEST(RenamePreviewModelTest, FailingNameKeepsItsNameAndShowsTheError)
{
    RenamePreviewModel model;
    model.setItems({ Path(QByteArray("/x/a-b")), Path(QByteArray("/x/c")) });
    // "-" to "/" cannot name an item.
    model.setStrategy(replaceRule("-", "/"), true);
    const QString reason
        = cell(model, 0, RenamePreviewModel::updated, RenamePreviewModel::kErrorRole);
    // Checked first, because an empty reason would let the comparison below pass on the fixed text
    // alone.
    EXPECT_FALSE(reason.isEmpty());
    // The new-name column says why, beside the warning icon.
    EXPECT_EQ(cell(model, 0, RenamePreviewModel::updated),
        QStringLiteral("Unable to calculate new name: ") + reason);
    EXPECT_FALSE(model.data(model.index(0, RenamePreviewModel::updated), Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
    EXPECT_FALSE(model.changesAnyName()) << "a-b fails and c stays c";
    EXPECT_EQ(model.newName(0), std::nullopt);
    EXPECT_TRUE(
        cell(model, 1, RenamePreviewModel::updated, RenamePreviewModel::kErrorRole).isEmpty());
    EXPECT_EQ(model.newName(1), QStringLiteral("c"));
}

TEST(RenamePreviewModelTest, LargeSetsAreWorkedOutInTheBackground)
{
    RenamePreviewModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Well above the number of rows the model works out at once, so the rule has to go to the
    // pool.
    const int count = RenamePreviewModel::kInlineRows * 8;
    model.setItems(items(count));
    QSignalSpy computed(&model, &RenamePreviewModel::computed);
    model.setStrategy(replaceRule("item", "first"), true);
    EXPECT_TRUE(model.isComputing());
    // Replaced before the first finishes: only the second rule's names may show.
    model.setStrategy(replaceRule("item", "second"), true);
    TW_TRY_VERIFY(!model.isComputing());
    for (int row : { 0, 1, count / 2, count - 1 })
        EXPECT_EQ(model.newName(row), QStringLiteral("second-%1.txt").arg(row)) << row;
    // One more turn of the event loop gives a late result of the first rule its chance to arrive
    // before the name is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.newName(0), QStringLiteral("second-0.txt"));
    // How often the signal comes is left open; only its absence is an error.
    EXPECT_GE(computed.size(), 1);
}

TEST(RenamePreviewModelTest, SlowRulesLeaveTheGuiThreadEvenForFewItems)
{
    RenamePreviewModel model;
    model.setItems(items(3));
    // Passing false sends even three rows to the background, whatever the size of the set.
    model.setStrategy(replaceRule("item", "x"), false);
    EXPECT_TRUE(model.isComputing());
    // The new name stays blank until the work is done.
    EXPECT_EQ(cell(model, 0, RenamePreviewModel::updated), QString());
    TW_TRY_VERIFY(!model.isComputing());
    EXPECT_EQ(model.newName(2), QStringLiteral("x-2.txt"));
}

TEST(RenamePreviewModelTest, NewItemsDropTheWorkForTheOldOnes)
{
    RenamePreviewModel model;
    model.setItems(items(RenamePreviewModel::kInlineRows * 4));
    model.setStrategy(replaceRule("item", "x"), true);
    model.setItems({ Path(QByteArray("/x/only")) });
    // Results for the old rows must not land in the new ones.
    workPool().waitForDone();
    // waitForDone() waits for the pool's threads but runs no events, so results queued for this
    // thread would be delivered here.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 1);
    // The earlier rule is not applied to the new items on its own, so row 0 has no new name.
    EXPECT_EQ(model.newName(0), std::nullopt);
    EXPECT_FALSE(model.isComputing());
}

} // namespace
} // namespace tarnwell
