// The numbers the interface files carry, checked against the names they stand for: every
// value of each tagged enum has its control with that tag, and every tagged control's tag
// names a value, so that an edit of a .ui file or an enum cannot part them unnoticed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMultiMap>
#include <QSpinBox>

#include "app/find/findwindow.h"
#include "app/find/findwindowstate.h"
#include "app/info/copyableattribute.h"
#include "app/info/dateadjustersheet.h"
#include "app/info/editablefield.h"
#include "app/info/infowindow.h"
#include "app/info/infowindowtoolbarcontroller.h"
#include "app/list/listwindow.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "app/shell/dropaction.h"
#include "app/shell/dropkeyfield.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/preferencescontroller.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/text/timestamptype.h"
#include "support/printers.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

// The controls under `root` that carry `property`, by its value.
template <class T> QMultiMap<int, T *> tagged(QObject *root, const char *property)
{
    // A multimap keeps both of two controls that carry the same number, so a doubled tag shows in
    // values() and in the size. A plain map would let the second replace the first.
    QMultiMap<int, T *> found;
    for (T *control : root->findChildren<T *>()) {
        bool ok = false;
        // A control without the property gives an invalid QVariant, for which toInt() returns 0
        // and sets ok to false. Without the check, every untagged control under the root would be
        // filed under 0.
        const int tag = control->property(property).toInt(&ok);
        if (ok)
            found.insert(tag, control);
    }
    return found;
}

// Does for a menu what tagged() does for a tree of objects, but goes through the menu's list of
// actions, since a menu can show actions that are not its children. Items of a submenu are not
// looked into, and items without the tag, such as plain separators, are left out.
QMultiMap<int, QAction *> taggedItems(const QMenu *menu)
{
    QMultiMap<int, QAction *> found;
    for (QAction *item : menu->actions()) {
        bool ok = false;
        const int tag = item->property(InfoWindowToolbarController::kTagProperty).toInt(&ok);
        if (ok)
            found.insert(tag, item);
    }
    return found;
}

// The lists of every value are in the order of their numbers, which fromRawValue and the
// like index them by.
TEST(TaggedEnumsTest, EveryValueComesBackFromItsNumber)
{
    // Each loop goes from a value to its number and back. If two entries of a list changed places,
    // the lookup by number would hand back the other one and both would fail here.
    for (CopyableAttribute attribute : kCopyableAttributes)
        EXPECT_EQ(copyableAttributeFromRawValue(rawValue(attribute)), attribute);
    for (EditableField field : kEditableFields)
        EXPECT_EQ(editableFieldFromRawValue(rawValue(field)), field);
    for (TimestampType type : kTimestampTypes)
        EXPECT_EQ(timestampTypeFromRawValue(rawValue(type)), type);
    for (DateAdjustment::Unit unit : DateAdjustment::kUnits)
        EXPECT_EQ(DateAdjustment::unitFromTag(static_cast<int>(unit)), unit);
    for (ChangeMode mode : kChangeModes)
        EXPECT_EQ(changeModeForTag(static_cast<int>(mode)), mode);
    for (findwindow::ResultAction action : findwindow::kResultActions)
        EXPECT_EQ(findwindow::resultActionFromTag(rawValue(action)), action);
    for (auto scope : InfoWindowToolbarController::kListScopes)
        EXPECT_EQ(InfoWindowToolbarController::listScopeFromTag(static_cast<int>(scope)), scope);
}

// Gives each test a published application store on a manual executor, recorded global commands and
// a folder of its own, which is what the windows under test are built on. The windows themselves
// are locals of the tests, so they are gone before TearDown runs.
class InterfaceTagsTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        publishApplicationStore(&appStore);
    }
    void TearDown() override
    {
        // What the test's window left in the queue runs while the store is still published. The
        // store is withdrawn after that, because the published pointer is to a member that dies
        // with the fixture.
        executor->drain();
        publishApplicationStore(nullptr);
        TempDir::TearDown();
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    // Members are initialised in the order of their declaration, so the executor has to stand
    // above the store that is given it.
    ApplicationStore appStore { GlobalState(), executor };
    test::ScopedRecordingCommands commands;
};

TEST_F(InterfaceTagsTest, TheInfoWindowsMenuItemsCarryWhatTheyAreNamedFor)
{
    InfoWindow window(executor);
    // "copy_kindDescriptionAction" copies the kind description, and so on.
    const std::pair<CopyableAttribute, const char *> copies[] = {
        { CopyableAttribute::kindDescription, "kindDescription" },
        { CopyableAttribute::shortVersion, "shortVersion" },
        { CopyableAttribute::longVersion, "longVersion" },
        { CopyableAttribute::sizeInfo, "sizeInfo" },
        { CopyableAttribute::forkSizes, "forkSizes" },
        { CopyableAttribute::createdDate, "createdDate" },
        { CopyableAttribute::modifiedDate, "modifiedDate" },
        { CopyableAttribute::accessedDate, "accessedDate" },
        { CopyableAttribute::backupDate, "backupDate" },
        { CopyableAttribute::fileType, "fileType" },
        { CopyableAttribute::creator, "creator" },
        { CopyableAttribute::path, "path" },
        { CopyableAttribute::hfsPath, "hfsPath" },
        { CopyableAttribute::parent, "parent" },
        { CopyableAttribute::hfsParent, "hfsParent" },
    };
    // An attribute added to kCopyableAttributes but not to this table makes the lengths differ and
    // stops the test before the loop, which goes by the table and would never ask for the new one.
    ASSERT_EQ(std::size(copies), kCopyableAttributes.size()) << "an attribute the table lacks";
    const auto copyItems = taggedItems(window.toolbar()->copyAttributeMenu());
    // This total and the check for exactly one item per row work together: 15 tagged items in all
    // and one for each of the 15 rows leave none with a repeated or unknown number.
    EXPECT_EQ(copyItems.size(), int(kCopyableAttributes.size()));
    for (const auto &[attribute, name] : copies) {
        const QList<QAction *> items = copyItems.values(rawValue(attribute));
        // Has to stop the test when it fails, as front() must not be called on an empty list. Two
        // items with one tag would give a size of 2 and fail as well.
        ASSERT_EQ(items.size(), 1) << name;
        EXPECT_EQ(
            items.front()->objectName(), QStringLiteral("copy_%1Action").arg(QLatin1String(name)));
    }

    using Scope = InfoWindowToolbarController::ListScope;
    const std::pair<Scope, const char *> scopes[] = {
        { Scope::item, "listItemAction" },
        { Scope::folderContents, "listContentsAction" },
        { Scope::allItems, "listAllAction" },
    };
    const auto listItems = taggedItems(window.toolbar()->listViewMenu());
    EXPECT_EQ(listItems.size(), int(InfoWindowToolbarController::kListScopes.size()));
    for (const auto &[scope, name] : scopes) {
        const QList<QAction *> items = listItems.values(static_cast<int>(scope));
        ASSERT_EQ(items.size(), 1) << name;
        EXPECT_EQ(items.front()->objectName(), QLatin1String(name));
    }

    // The controls that edit a field say which by its number.
    const struct {
        const char *control;
        EditableField field;
    } editors[] = {
        { "nameField", EditableField::name },
        { "createdField", EditableField::created },
        { "modifiedField", EditableField::modified },
        { "accessedField", EditableField::accessed },
        { "extensionHiddenCheckbox", EditableField::hiddenExtension },
        { "invisibleCheckbox", EditableField::invisible },
        { "nameLockedCheckbox", EditableField::nameLocked },
        { "lockedCheckbox", EditableField::fileLocked },
    };
    // The editors are both text fields and check boxes, so they are collected by their common
    // base. Only the size of the map is used; the loop finds the controls by name.
    const auto editing = tagged<QWidget>(&window, "editableField");
    for (const auto &editor : editors) {
        const auto *control = window.findChild<QWidget *>(QLatin1String(editor.control));
        ASSERT_NE(control, nullptr) << editor.control;
        EXPECT_EQ(
            editableFieldFromRawValue(control->property("editableField").toInt()), editor.field)
            << editor.control;
    }
    // The count also backs up the loop: toInt() gives 0 for a missing property, which could pass
    // for the field numbered 0. A control that had lost its tag would leave 7 here instead of 8.
    EXPECT_EQ(editing.size(), int(std::size(editors))) << "a tagged control the table lacks";
}

TEST_F(InterfaceTagsTest, TheDateAdjustersSteppersCarryTheirUnits)
{
    // The empty timestamp and the callback that drops its result will do, since only the steppers
    // are looked at and the sheet is never confirmed.
    DateAdjusterSheet sheet(TimestampType::Modified, Timestamp {}, [](std::optional<Timestamp>) {});
    const auto steppers = tagged<QSpinBox>(&sheet, "tag");
    EXPECT_EQ(steppers.size(), int(DateAdjustment::kUnits.size()));
    for (DateAdjustment::Unit unit : DateAdjustment::kUnits) {
        const QSpinBox *stepper = sheet.stepper(unit);
        ASSERT_NE(stepper, nullptr);
        EXPECT_EQ(DateAdjustment::unitFromTag(stepper->property("tag").toInt()), unit)
            << stepper->objectName().toStdString();
    }
}

TEST_F(InterfaceTagsTest, EachDropKeyRecordButtonCarriesTheActionOfItsField)
{
    // The preferences go to a file in the test's own folder, not to the user's settings.
    PreferencesController window(std::make_shared<UserDefaults>(QFile::decodeName(at("a.ini"))));
    const DropKeysPreferenceController *pane = window.dropKeys();
    const auto buttons = tagged<QAbstractButton>(window.dropKeys(), "tag");
    // Counts the tagged buttons of the whole pane, so a button with a tag but no action behind it
    // fails here, where the loop over the actions would not come across it.
    EXPECT_EQ(buttons.size(), int(DropAction::allCases().size()));
    for (DropAction action : DropAction::allCases()) {
        // "getInfoBinding" is recorded by "getInfoCapture".
        const DropKeyField *field = pane->field(action);
        ASSERT_NE(field, nullptr) << action.rawValue().toStdString();
        QString name = field->objectName();
        // Changes only the local copy of the name. If a field's name has no "Binding" in it, the
        // search goes on with the name unchanged, and the failure below prints it.
        name.replace(QLatin1String("Binding"), QLatin1String("Capture"));
        const auto *button = pane->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // Closes the circle: the action gave the field, the field's name gave the button, and the
        // button's tag has to give the same action again.
        EXPECT_EQ(DropAction::fromTag(button->property("tag").toInt()), action)
            << name.toStdString();
    }
}

TEST_F(InterfaceTagsTest, TheFindWindowsPopUpsCarryTheirActionsAndLimits)
{
    findwindow::FindWindow window(findwindow::FindWindow::Environment {
        executor, std::make_shared<UserDefaults>(QFile::decodeName(at("a.ini"))), {} });
    using findwindow::ResultAction;
    const std::pair<ResultAction, const char *> destinations[] = {
        { ResultAction::newList, "a new list window" },
        { ResultAction::addToFrontList, "the front list window" },
        { ResultAction::infoWindow, "info windows" },
    };
    const QComboBox *results = window.resultActionPopup();
    ASSERT_EQ(results->count(), int(findwindow::kResultActions.size()));
    for (const auto &[action, text] : destinations) {
        // The number is item data under kTagRole, not the row, so the items may be put in another
        // order without failing. findData() returns -1 when no item has the number, which is why
        // the index is checked before the text is read.
        const int item = results->findData(rawValue(action), findwindow::FindWindow::kTagRole);
        ASSERT_GE(item, 0) << text;
        EXPECT_EQ(results->itemText(item), QLatin1String(text));
    }

    // Each limit is the number its item names; 0 is none.
    const QComboBox *limits = window.resultLimitPopup();
    // With an empty pop-up the loop would pass without checking anything, and with a single item
    // there would be nothing to choose between.
    ASSERT_GT(limits->count(), 1);
    for (int i = 0; i < limits->count(); ++i) {
        // An item without data reads as 0 and so must be the one called "no limit". An item with
        // 100 as its data would have to read "100 matches".
        const int limit = limits->itemData(i, findwindow::FindWindow::kTagRole).toInt();
        if (limit == 0)
            EXPECT_EQ(limits->itemText(i), QStringLiteral("no limit"));
        else
            EXPECT_EQ(limits->itemText(i), QStringLiteral("%1 matches").arg(limit));
    }
}

TEST_F(InterfaceTagsTest, TheListWindowsActionsCarryTheTagsItActsOn)
{
    using listwindow::ListWindow;
    // The first argument is left empty where the list window's own tests pass a data source; only
    // the actions are looked at, and they need no rows.
    ListWindow window({}, executor);
    const struct {
        const char *action;
        int tag;
    } actions[] = {
        { "renameAction", ListWindow::renameTag },
        { "infoToolbarItem", ListWindow::infoTag },
        { "openToolbarItem", ListWindow::openTag },
    };
    for (const auto &row : actions) {
        const auto *action = window.findChild<QAction *>(QLatin1String(row.action));
        ASSERT_NE(action, nullptr) << row.action;
        EXPECT_EQ(action->property("tag").toInt(), row.tag) << row.action;
    }
}

TEST_F(InterfaceTagsTest, TheRenameDialogsModePopUpHasOneItemPerMode)
{
    RenameDialog dialog({}, nullptr, executor);
    const auto *modes = dialog.findChild<QComboBox *>(QStringLiteral("nameModificationType"));
    ASSERT_NE(modes, nullptr);
    // A mode added to kChangeModes without an item in the pop-up, or an item without a mode, makes
    // the two counts differ.
    EXPECT_EQ(modes->count(), int(kChangeModes.size()));
}

} // namespace
} // namespace tarnwell
