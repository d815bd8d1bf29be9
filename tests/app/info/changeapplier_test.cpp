// The apply's steps one by one: what planning refuses before any write, which undo steps
// each write records, and a roll-back that puts a renamed and re-dated item back while never
// touching an item that refused the rename.
#include "app/info/changeapplier.h"

#include <chrono>

#include <gtest/gtest.h>

#include "core/fs/filesystem.h"
#include "core/fs/xattr.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

using namespace info;
using namespace std::chrono;
using Changes = QMap<EditableField, FieldValue>;

// The two dates lie 100,000,000 seconds apart, so a date that was written can't pass for the one
// the file began with.
const Timestamp kModified { seconds(1'600'000'000) };
const Timestamp kNewDate { seconds(1'700'000'000) };

class ChangeApplierTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        item = createFile("a.txt", "hello", { kModified, kModified });
    }
    Timestamp modifiedOf(const Path &p) const
    {
        return p.fileSystem()->basicAttributes(p)->lastModifiedDate();
    }
    // Stands at the root only until SetUp() assigns the file it creates.
    Path item { QByteArray("/") };
};

TEST_F(ChangeApplierTest, PlanningRefusesBeforeAnythingIsWritten)
{
    // The "icon" and "nameWithSlash" rows pair a valid new date with a field that is refused. If
    // planning wrote as it went, the date could already have moved by the time the bad field was
    // met, and the check of the modified date below would show it.
    const struct {
        const char *name;
        Changes changes;
        int code;
    } cases[] = {
        { "icon", { { EditableField::modified, kNewDate }, { EditableField::icon, true } },
            ENOTSUP },
        { "noAccessDate", { { EditableField::accessed, FieldValue() } }, ENOTSUP },
        { "owner", { { EditableField::owner, QStringLiteral("root") } }, ENOTSUP },
        { "nameWithSlash",
            { { EditableField::modified, kNewDate }, { EditableField::name, "x/y" } }, EINVAL },
        { "flagAsText", { { EditableField::invisible, QStringLiteral("yes") } }, EINVAL },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto planned = ChangeApplier::plan(item, c.changes);
        // Stops the test on an accepted plan, because the next line reads the error of the result.
        ASSERT_FALSE(planned.ok());
        EXPECT_EQ(planned.error().code, c.code);
        EXPECT_EQ(modifiedOf(item), kModified);
    }
    // Even an empty set of changes is refused for an item that doesn't exist.
    EXPECT_EQ(ChangeApplier::plan(path("missing"), {}).error().code, ENOENT);
}

TEST_F(ChangeApplierTest, EachStepRecordsItsUndoAndTheRollBackPutsAllBack)
{
    auto applier = ChangeApplier::plan(
        item, { { EditableField::name, "b.txt" }, { EditableField::modified, kNewDate } });
    ASSERT_TRUE(applier.ok());
    EXPECT_EQ(applier->destination(), path("b.txt"));
    ASSERT_TRUE(applier->unlock().ok());
    EXPECT_TRUE(applier->undoSteps().isEmpty()) << "nothing was locked";
    ASSERT_TRUE(applier->writeAttributes().ok());
    ASSERT_TRUE(applier->rename().ok());
    ASSERT_TRUE(applier->finishRename().ok());
    // The names stand in the order of the writes. unlock() added none and neither did
    // finishRename(), so two entries remain after four steps.
    EXPECT_EQ(applier->undoSteps(), (QStringList { "basic attributes", "rename" }));
    EXPECT_EQ(applier->current(), path("b.txt"));
    // The date was written under the old name and is read under the new one.
    EXPECT_EQ(modifiedOf(path("b.txt")), kNewDate);

    applier->rollBack();
    EXPECT_TRUE(applier->undoSteps().isEmpty());
    // current() follows the file back to its old name, so the applier can still be asked where the
    // item is.
    EXPECT_EQ(applier->current(), item);
    EXPECT_FALSE(item.fileSystem()->exists(path("b.txt")));
    EXPECT_EQ(readFile("a.txt"), "hello");
    EXPECT_EQ(modifiedOf(item), kModified);
}

TEST_F(ChangeApplierTest, ARefusedRenameRecordsNothingSoTheOtherItemIsLeftAlone)
{
    // Content and date both differ from the item's, so an overwrite or an undo aimed at the wrong
    // file would show in one of them.
    const Path other = createFile("b.txt", "other", { kNewDate, kNewDate });
    auto applier = ChangeApplier::plan(item,
        { { EditableField::name, "b.txt" }, { EditableField::modified, Timestamp(seconds(5)) } });
    ASSERT_TRUE(applier.ok());
    ASSERT_TRUE(applier->writeAttributes().ok());
    EXPECT_FALSE(applier->rename().ok());
    // A step is listed after it has succeeded. Had the refused rename been listed too, undoing it
    // could have moved the other b.txt to the name a.txt.
    EXPECT_EQ(applier->undoSteps(), QStringList { "basic attributes" });
    applier->rollBack();
    EXPECT_EQ(modifiedOf(item), kModified);
    EXPECT_EQ(readFile("b.txt"), "other");
    EXPECT_EQ(modifiedOf(other), kNewDate);
}

TEST_F(ChangeApplierTest, ARollBackPutsBackTheFinderInformationAsItWasAbsentOrNot)
{
    TARNWELL_REQUIRE_USER_XATTRS();
    const QString finderInfo = QString::fromLatin1(xattr::kFinderInfo);
    // None at all, and a record of zeros that was there before the apply.
    for (const std::optional<QByteArray> &before :
        { std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray(32, '\0')) }) {
        SCOPED_TRACE(before ? "zeros" : "none");
        // Neither starting state has a flag set, yet they differ on disk: the roll-back has to
        // remove the attribute in one and write 32 zero bytes back in the other. The file is
        // unlinked at the end of the round, so the second starts anew under the same name.
        const Path file = createFile("plain.txt", "x", {},
            before ? std::map<QByteArray, QByteArray> { { "user.com.apple.FinderInfo", *before } }
                   : std::map<QByteArray, QByteArray> {});
        // Occupies the new name, so that the rename fails after the flags have been written and
        // there is something to roll back.
        createFile("taken.txt", "in the way");
        auto applier = ChangeApplier::plan(file,
            { { EditableField::invisible, true }, { EditableField::nameLocked, true },
                { EditableField::name, "taken.txt" } });
        ASSERT_TRUE(applier.ok());
        ASSERT_TRUE(applier->writeAttributes().ok());
        ASSERT_TRUE(xattr::readNoFollow(file.native(), finderInfo).ok()) << "the flags were set";
        EXPECT_FALSE(applier->rename().ok());
        applier->rollBack();

        const auto after = xattr::readNoFollow(file.native(), finderInfo);
        if (before) {
            ASSERT_TRUE(after.ok());
            EXPECT_EQ(*after, *before);
        } else {
            ASSERT_FALSE(after.ok()) << after->toHex().constData();
            // ENODATA means that the attribute is absent, which an empty value would not give.
            EXPECT_EQ(after.error().code, ENODATA);
        }
        ::unlink(file.c_str());
    }
}

} // namespace
} // namespace tarnwell
