// The attribute editors: what they copy from a view, the change flags every assignment sets,
// the size members that stay with the source view, and the restoring editors.
#include "core/fs/mutableappleattributes.h"
#include "core/fs/mutablebasicattributes.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

// A view whose size members say whether they were asked.
class FakeBasicView final : public BasicAttributeView {
public:
    const Path &path() const override { return m_path; }
    // The three dates differ in both numbers, so an editor that mixed up two of them would be
    // caught.
    std::optional<Timestamp> creationDate() const override { return timestampFrom(100, 1); }
    Timestamp lastModifiedDate() const override { return timestampFrom(200, 2); }
    Timestamp lastAccessedDate() const override { return timestampFrom(300, 3); }
    bool isDirectory() const override { return true; }
    bool isSymbolicLink() const override { return false; }
    bool isRegularFile() const override { return false; }
    bool isOther() const override { return false; }
    bool isInvisible() const override { return true; }
    bool isExtensionHidden() const override { return false; }
    // Answers a fixed size and notes that it was asked. Measuring a real folder can mean walking
    // its whole tree, so the tests need to see when an editor sets that off.
    FileSize totalSize(std::stop_token = {}) const override
    {
        sizeAsked = true;
        return { 4096, 4096 };
    }

    // Mutable because the size members are const and still have to leave a trace.
    mutable bool sizeAsked = false;

private:
    Path m_path { QByteArray("/somewhere/folder") };
};

// Gives a fixed answer for each member, most of them unlike an empty or false default, so that a
// value the editor failed to copy shows up.
class FakeAppleView final : public AppleAttributeView {
public:
    const Path &path() const override { return m_path; }
    std::optional<QString> comments() const override { return QStringLiteral("note"); }
    bool isStationary() const override { return true; }
    QString iconName() const override { return QStringLiteral("folder"); }
    std::optional<QString> creatorCode() const override { return QStringLiteral("ttxt"); }
    std::optional<QString> typeCode() const override { return QStringLiteral("TEXT"); }
    QList<FinderTag> tags() const override
    {
        return { FinderTag { QStringLiteral("Work"), std::nullopt } };
    }
    std::optional<QString> kind() const override { return QStringLiteral("Folder"); }
    bool isLocked() const override { return true; }
    bool isNameLocked() const override { return false; }
    bool isAlias() const override { return false; }
    bool isPackage() const override { return true; }
    std::optional<Timestamp> lastBackupDate() const override { return std::nullopt; }
    FileSize dataSize() const override
    {
        sizeAsked = true;
        return { 10, 20 };
    }
    // Leaves no trace when called, unlike dataSize, so the tests check its value but not the
    // moment it is read.
    std::optional<FileSize> resourceSize() const override { return FileSize { 3, 4 }; }
    // Says yes to any name, and the member below has a value for any name. An editor that passed
    // these calls on to its view would therefore be caught.
    bool hasExtendedAttribute(const QString &) const override { return true; }
    std::optional<QByteArray> extendedAttribute(const QString &) const override
    {
        return QByteArray("x");
    }

    mutable bool sizeAsked = false;

private:
    Path m_path { QByteArray("/somewhere/folder") };
};

// The order of the checks matters: the flag has to be seen unset after the copy and before the
// editor's own totalSize is called, because that call sets it.
TEST(MutableBasicAttributesTest, CopiesTheViewAndLeavesTheSizeToIt)
{
    const auto view = std::make_shared<FakeBasicView>();
    const MutableBasicAttributes editor(view);
    EXPECT_FALSE(view->sizeAsked);
    // Taking over the view's values is no assignment, so a new editor starts without changes.
    EXPECT_FALSE(editor.hasChanges());
    EXPECT_EQ(editor.path(), view->path());
    EXPECT_EQ(editor.creationDate(), timestampFrom(100, 1));
    EXPECT_EQ(editor.lastModifiedDate(), timestampFrom(200, 2));
    EXPECT_EQ(editor.lastAccessedDate(), timestampFrom(300, 3));
    EXPECT_TRUE(editor.isDirectory());
    EXPECT_TRUE(editor.isInvisible());
    EXPECT_FALSE(editor.isExtensionHidden());

    // The editor kept no size of its own: the answer comes from the view at this moment, as the
    // flag shows next.
    EXPECT_EQ(editor.totalSize(), (FileSize { 4096, 4096 }));
    EXPECT_TRUE(view->sizeAsked);
}

// Goes the same way as the test of the basic editor, with dataSize as the member that stays with
// the view.
TEST(MutableAppleAttributesTest, CopiesTheViewAndLeavesTheDataSizeToIt)
{
    const auto view = std::make_shared<FakeAppleView>();
    const MutableAppleAttributes editor(view);
    EXPECT_FALSE(view->sizeAsked);
    EXPECT_FALSE(editor.hasChanges());
    // Setters and getters are not symmetric for the optional members: a text here means the view
    // had one, while std::nullopt would mean that it had none.
    EXPECT_EQ(editor.comments(), QStringLiteral("note"));
    EXPECT_TRUE(editor.isStationary());
    EXPECT_EQ(editor.iconName(), QStringLiteral("folder"));
    EXPECT_EQ(editor.creatorCode(), QStringLiteral("ttxt"));
    EXPECT_EQ(editor.typeCode(), QStringLiteral("TEXT"));
    EXPECT_EQ(editor.tags(), view->tags());
    EXPECT_EQ(editor.kind(), QStringLiteral("Folder"));
    EXPECT_TRUE(editor.isLocked());
    EXPECT_TRUE(editor.isPackage());
    EXPECT_EQ(editor.resourceSize(), (FileSize { 3, 4 }));
    // An editor does not read the disk.
    EXPECT_FALSE(editor.hasExtendedAttribute(QStringLiteral("com.apple.FinderInfo")));
    // The view would answer "x" for this name, so an empty result proves that the editor did not
    // ask it.
    EXPECT_EQ(editor.extendedAttribute(QStringLiteral("com.apple.FinderInfo")), std::nullopt);

    // Comes last because it sets the flag that was checked as unset above.
    EXPECT_EQ(editor.dataSize(), (FileSize { 10, 20 }));
    EXPECT_TRUE(view->sizeAsked);
}

// Every assignment marks its field and the editor, even of the value already held.
struct BasicAssignRow {
    // Names the row in failure messages. Without it, GoogleTest would print the row's raw bytes,
    // as a std::function has no readable form.
    friend void PrintTo(const BasicAssignRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    // Makes one setter call on the editor it is given.
    std::function<void(MutableBasicAttributes &)> assign;
    // The one field that the call has to mark; the test expects all the others to stay unmarked.
    MutableBasicAttributes::Field field;
};

class MutableBasicAssignTest : public ::testing::TestWithParam<BasicAssignRow> { };

TEST_P(MutableBasicAssignTest, MarksTheFieldAndTheEditor)
{
    MutableBasicAttributes editor(std::make_shared<FakeBasicView>());
    // Copied before the assignment, so that the check at the end can tell whether the two editors
    // share their change flags.
    const MutableBasicAttributes untouched = editor;
    GetParam().assign(editor);
    EXPECT_TRUE(editor.hasChanges());
    using F = MutableBasicAttributes::Field;
    // Goes through all fields, not just the row's own: a setter that marked its neighbour's field
    // as well would fail here.
    for (F field : { F::creationDate, F::lastModifiedDate, F::lastAccessedDate, F::isInvisible,
             F::isExtensionHidden })
        EXPECT_EQ(editor.isChanged(field), field == GetParam().field);
    EXPECT_FALSE(untouched.hasChanges()); // copies are independent
}

// Some rows assign what the editor already holds, such as setInvisible(true), and others a new
// value, such as the last access date. Two rows share the field creationDate, as removing a date
// is a change just like setting one. The labels become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, MutableBasicAssignTest,
    ::testing::Values(BasicAssignRow { "creationDate",
                          [](MutableBasicAttributes &e) { e.setCreationDate(e.creationDate()); },
                          MutableBasicAttributes::Field::creationDate },
        BasicAssignRow { "noCreationDate",
            [](MutableBasicAttributes &e) { e.setCreationDate(std::nullopt); },
            MutableBasicAttributes::Field::creationDate },
        BasicAssignRow { "lastModifiedDate",
            [](MutableBasicAttributes &e) { e.setLastModifiedDate(e.lastModifiedDate()); },
            MutableBasicAttributes::Field::lastModifiedDate },
        BasicAssignRow { "lastAccessedDate",
            [](MutableBasicAttributes &e) { e.setLastAccessedDate(timestampFrom(1, 0)); },
            MutableBasicAttributes::Field::lastAccessedDate },
        BasicAssignRow { "isInvisible", [](MutableBasicAttributes &e) { e.setInvisible(true); },
            MutableBasicAttributes::Field::isInvisible },
        BasicAssignRow { "isExtensionHidden",
            [](MutableBasicAttributes &e) { e.setExtensionHidden(false); },
            MutableBasicAttributes::Field::isExtensionHidden }),
    [](const auto &info) { return std::string(info.param.label); });

// Works like BasicAssignRow, for the setters of the other editor.
struct AppleAssignRow {
    friend void PrintTo(const AppleAssignRow &row, std::ostream *os) { *os << row.label; }
    const char *label;
    std::function<void(MutableAppleAttributes &)> assign;
    MutableAppleAttributes::Field field;
};

class MutableAppleAssignTest : public ::testing::TestWithParam<AppleAssignRow> { };

using AF = MutableAppleAttributes::Field;
// Kept by hand and used by both the assignment test and the restoring test. A field that is
// missing here is not checked by either, so a new one has to be added along with its row below.
constexpr AF kAppleFields[] = { AF::comments, AF::isStationary, AF::icon, AF::creatorCode,
    AF::typeCode, AF::tags, AF::kind, AF::isLocked, AF::isNameLocked, AF::lastBackupDate };

TEST_P(MutableAppleAssignTest, MarksTheFieldAndTheEditor)
{
    MutableAppleAttributes editor(std::make_shared<FakeAppleView>());
    // A copy must keep its own flags, so this one has to stay without changes when the original is
    // assigned to.
    const MutableAppleAttributes untouched = editor;
    GetParam().assign(editor);
    EXPECT_TRUE(editor.hasChanges());
    // Exactly one of the ten comparisons expects a marked field; the other nine make sure that
    // nothing else was touched.
    for (AF field : kAppleFields)
        EXPECT_EQ(editor.isChanged(field), field == GetParam().field);
    EXPECT_FALSE(untouched.hasChanges());
}

// Only the creatorCode row changes a value, from "ttxt" to none. The others hand back what the
// editor holds: setNameLocked(false) and an empty backup date match the view's answers too, and
// still have to mark their fields. An editor that compared old and new values first would fail in
// nine of the ten rows.
INSTANTIATE_TEST_SUITE_P(Fields, MutableAppleAssignTest,
    ::testing::Values(
        AppleAssignRow { "comments", [](MutableAppleAttributes &e) { e.setComments(e.comments()); },
            AF::comments },
        AppleAssignRow { "isStationary", [](MutableAppleAttributes &e) { e.setStationary(true); },
            AF::isStationary },
        AppleAssignRow {
            "icon", [](MutableAppleAttributes &e) { e.setIconName(e.iconName()); }, AF::icon },
        AppleAssignRow { "creatorCode",
            [](MutableAppleAttributes &e) { e.setCreatorCode(std::nullopt); }, AF::creatorCode },
        AppleAssignRow { "typeCode", [](MutableAppleAttributes &e) { e.setTypeCode(e.typeCode()); },
            AF::typeCode },
        AppleAssignRow { "tags", [](MutableAppleAttributes &e) { e.setTags(e.tags()); }, AF::tags },
        AppleAssignRow { "kind", [](MutableAppleAttributes &e) { e.setKind(e.kind()); }, AF::kind },
        AppleAssignRow {
            "isLocked", [](MutableAppleAttributes &e) { e.setLocked(true); }, AF::isLocked },
        AppleAssignRow { "isNameLocked", [](MutableAppleAttributes &e) { e.setNameLocked(false); },
            AF::isNameLocked },
        AppleAssignRow { "lastBackupDate",
            [](MutableAppleAttributes &e) { e.setLastBackupDate(std::nullopt); },
            AF::lastBackupDate }),
    [](const auto &info) { return std::string(info.param.label); });

// A restoring editor differs from one built by the constructor in its flags alone: every field
// counts as changed from the start, so saved values are meant to be written back even where nobody
// assigned them.
TEST(MutableAttributesTest, RestoringEditorsMarkEveryFieldAndCopyTheSavedValues)
{
    const auto basicView = std::make_shared<FakeBasicView>();
    const auto basic = MutableBasicAttributes::restoring(basicView);
    using F = MutableBasicAttributes::Field;
    for (F field : { F::creationDate, F::lastModifiedDate, F::lastAccessedDate, F::isInvisible,
             F::isExtensionHidden })
        EXPECT_TRUE(basic.isChanged(field));
    // The values come from the view as they do in a plain editor; marking the fields must not
    // blank them.
    EXPECT_EQ(basic.lastModifiedDate(), basicView->lastModifiedDate());
    // Sizes cannot be assigned, so making a restoring editor gives no reason to ask for one.
    EXPECT_FALSE(basicView->sizeAsked);

    const auto appleView = std::make_shared<FakeAppleView>();
    const auto apple = MutableAppleAttributes::restoring(appleView);
    // Includes lastBackupDate, for which the view has no value: an absent value is marked for
    // restoring like any other.
    for (AF field : kAppleFields)
        EXPECT_TRUE(apple.isChanged(field));
    EXPECT_EQ(apple.comments(), QStringLiteral("note"));
    EXPECT_FALSE(appleView->sizeAsked);
}

} // namespace
} // namespace tarnwell
