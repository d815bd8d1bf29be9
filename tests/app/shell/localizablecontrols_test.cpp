/*
 * Checks that controls loaded from an interface show text from the string tables: menu items, text
 * fields, tool bar items, plain actions, the preferences window and the main menu. The usual path
 * is to set keys and titles as a loader would, run localizeInterface or awakeFromNib, then compare
 * the shown text. Lookup goes to the main table, then the fallback, and otherwise keeps the given
 * text. Much of the care goes into what a second lookup does, as a translation can itself be a
 * key. A last test, apart from the tables, covers a button that ignores the user.
 */
#include "app/shell/localizablecontrols.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "app/application/mainmenu.h"
#include "app/shell/dropkeybindingsheet.h"
#include "app/shell/immutablebutton.h"
#include "app/shell/localizablemenuitem.h"
#include "app/shell/localizabletoolbaritem.h"
#include "app/shell/localizedtextfield.h"
#include "app/shell/preferencescontroller.h"
#include "core/platform/userdefaults.h"
#include "core/text/localized.h"

namespace tarnwell {
namespace {

// "Close" is in the main table, "Open" only in the fallback, "Quit" in neither.
class LocalizationTest : public ::testing::Test {
protected:
    // Two entries are traps. "Schließen" is itself a key, so text looked up twice turns into "Zu",
    // and the fallback's "Nicht diese" would appear if it were asked before the main table.
    ScopedStringTables tables {
        { { "Close", "Schließen" }, { "Save", "Sichern" }, { "Preferences", "Einstellungen" },
            { "close-key", "Fenster schließen" }, { "Schließen", "Zu" },
            { "Failed to save preferences", "Sichern fehlgeschlagen" },
            { "Takes effect the next time Tarnwell starts.", "Gilt ab dem nächsten Start." } },
        { { "Open", "Öffnen" }, { "Close", "Nicht diese" } }
    };
};

struct MenuItemRow {
    const char *name;
    const char *title; // as the interface gives it
    const char *key; // null: none
    const char *shown;
    friend void PrintTo(const MenuItemRow &row, std::ostream *os) { *os << row.name; }
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class LocalizableMenuItemTest : public LocalizationTest,
                                public ::testing::WithParamInterface<MenuItemRow> { };

TEST_P(LocalizableMenuItemTest, TitleComesFromTheTables)
{
    const MenuItemRow &row = GetParam();
    QWidget root;
    auto *item = new LocalizableMenuItem(QString::fromUtf8(row.title), &root);
    if (row.key)
        item->setProperty("key", QString::fromUtf8(row.key)); // as an interface file sets it
    // Setting the title after the key must not discard the key: the last row has the title
    // "Whatever" and still shows the text for "close-key".
    item->setText(QString::fromUtf8(row.title)); // the interface's title comes later
    localizeInterface(&root);
    EXPECT_EQ(item->text(), QString::fromUtf8(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Titles, LocalizableMenuItemTest,
    ::testing::Values(MenuItemRow { "mainTableFirst", "Close", nullptr, "Schließen" },
        MenuItemRow { "thenTheFallback", "Open", nullptr, "Öffnen" },
        MenuItemRow { "elseTheTitle", "Quit", nullptr, "Quit" },
        MenuItemRow { "keyWins", "Whatever", "close-key", "Fenster schließen" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LocalizationTest, ClearingAMenuItemsKeyBringsBackTheInterfaceTitle)
{
    LocalizableMenuItem item;
    item.setKey(QStringLiteral("close-key")); // loading sets the key, then the title
    item.setText(QStringLiteral("Close"));
    item.awakeFromNib();
    EXPECT_EQ(item.text(), QStringLiteral("Fenster schließen"));
    // The item must remember the title "Close" as it was given. Looking up the shown "Fenster
    // schließen" would find nothing and leave it standing.
    item.setKey(QString());
    EXPECT_EQ(item.text(), QStringLiteral("Schließen"));
    item.setTable(QStringLiteral("Other")); // the table takes no part in the lookup
    EXPECT_EQ(item.text(), QStringLiteral("Schließen"));
}

TEST_F(LocalizationTest, ATextFieldIsLookedUpAgainFromItsLocalizedText)
{
    LocalizedTextField field;
    field.setText(QStringLiteral("Close"));
    field.awakeFromNib();
    EXPECT_EQ(field.text(), QStringLiteral("Schließen"));
    field.setTable(QString()); // none: nothing happens
    EXPECT_EQ(field.text(), QStringLiteral("Schließen"));
    field.setTable(QStringLiteral("Localizable"));
    // Unlike the menu item, the field takes its shown text as the next key: "Close" became
    // "Schließen", and that now becomes "Zu".
    EXPECT_EQ(field.text(), QStringLiteral("Zu"));
    field.setKey(QStringLiteral("Open"));
    // A key takes effect at once, without another awakeFromNib, and is found in the fallback
    // table.
    EXPECT_EQ(field.text(), QStringLiteral("Öffnen"));
}

TEST_F(LocalizationTest, ThePreferencesWindowIsLocalizedWhenLoaded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Nothing but the constructor runs before the title is checked, so loading itself must do the
    // localizing. The settings go to a temporary folder, away from the user's own.
    PreferencesController window(std::make_shared<UserDefaults>(folder.filePath("settings.ini")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Einstellungen"));
    auto *note = window.findChild<LocalizedTextField *>("debugLogsNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Gilt ab dem nächsten Start."));

    // Declared after its parent window, the sheet is destroyed first and leaves the window's
    // children; in the other order the window would delete an object on the stack.
    DropKeyBindingSheet sheet(&window);
    QTest::keyClick(&sheet, Qt::Key_Space);
    EXPECT_EQ(sheet.combinationText(), QStringLiteral("Space")) << "the key's own name";
}

TEST_F(LocalizationTest, AToolBarItemLocalizesItsThreeTexts)
{
    QWidget root;
    auto *item = new LocalizableToolBarItem(&root);
    // Only the palette label gets a key. The other two texts are looked up by what the interface
    // gave: the icon text becomes the label, and the tool tip its own translation.
    item->setProperty("paletteLabelKey", QStringLiteral("close-key"));
    item->setText(QStringLiteral("Close")); // then the interface's own texts
    item->setIconText(QStringLiteral("Open"));
    item->setToolTip(QStringLiteral("Save"));
    localizeInterface(&root);
    EXPECT_EQ(item->paletteLabel(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(item->label(), QStringLiteral("Öffnen"));
    EXPECT_EQ(item->itemToolTip(), QStringLiteral("Sichern"));

    item->setPaletteLabelKey(QString()); // back to the interface's palette label
    // The palette label falls back to the item's text "Close", translated once, and not to the
    // label "Öffnen".
    EXPECT_EQ(item->paletteLabel(), QStringLiteral("Schließen"));
}

TEST_F(LocalizationTest, AToolBarItemWithoutAToolTipKeepsNoneUntilItsKeyIsSet)
{
    LocalizableToolBarItem item;
    item.setText(QStringLiteral("Quit"));
    item.awakeFromNib();
    // QAction reports its text as tool tip when none was set, which would be "Quit" here, so the
    // item has to tell a missing tool tip from a given one.
    EXPECT_EQ(item.itemToolTip(), std::nullopt);
    item.setToolTipKey(QStringLiteral("Close"));
    EXPECT_EQ(item.itemToolTip(), QStringLiteral("Schließen"));
    item.setTable(QStringLiteral("Default"));
    // Naming a table starts no second lookup, which would have turned "Schließen" into "Zu".
    EXPECT_EQ(item.itemToolTip(), QStringLiteral("Schließen"));
}

TEST_F(LocalizationTest, AnInterfacesPlainActionsAreLocalizedOnceByTheirPlace)
{
    QWidget root;
    auto *toolbar = new QToolBar(&root);
    auto *onToolBar = new QAction(QStringLiteral("Close"), &root);
    onToolBar->setToolTip(QStringLiteral("Save"));
    toolbar->addAction(onToolBar);
    auto *menu = new QMenu(QStringLiteral("Open"), &root);
    auto *inMenu = new QAction(QStringLiteral("Close"), &root);
    // A plain action has no key of its own, so the key travels as a dynamic property that
    // localizeInterface reads.
    inMenu->setProperty("key", QStringLiteral("close-key"));
    menu->addAction(inMenu);
    localizeInterface(&root);
    EXPECT_EQ(onToolBar->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(onToolBar->toolTip(), QStringLiteral("Sichern"));
    EXPECT_EQ(inMenu->text(), QStringLiteral("Fenster schließen"));
    EXPECT_EQ(menu->title(), QStringLiteral("Öffnen"));
    // A window's contents may be passed over again along with what encloses them, so actions
    // already translated must be left alone.
    localizeInterface(&root); // an enclosing window's pass
    EXPECT_EQ(onToolBar->text(), QStringLiteral("Schließen")) << "not looked up again as \"Zu\"";
}

TEST_F(LocalizationTest, TheMainMenuIsBuiltFromLocalizableItems)
{
    // These tables take over from the fixture's for this test. The ampersand of a mnemonic is part
    // of the key, so the fixture's "Close" would not match "&Close". "&Quit" is in neither table
    // and stays as it is.
    ScopedStringTables menuTables { { { "&Close", "&Schließen" }, { "&File", "&Ablage" } }, {} };
    QObject owner;
    MainMenu::createActions(&owner);
    QAction *close = MainMenu::action(QLatin1String(MainMenu::kCloseItem));
    ASSERT_NE(close, nullptr);
    EXPECT_NE(qobject_cast<LocalizableMenuItem *>(close), nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Schließen"));
    EXPECT_EQ(
        MainMenu::action(QLatin1String(MainMenu::kQuitItem))->text(), QStringLiteral("&Quit"));
    // The menu titles are looked up too: "&File" must come out as "&Ablage" once the bar is
    // filled.
    QMenuBar bar;
    MainMenu::populate(&bar);
    EXPECT_EQ(bar.findChild<QMenu *>(QLatin1String(MainMenu::kFileMenu))->title(),
        QStringLiteral("&Ablage"));
}

TEST(ImmutableButtonTest, ClicksAndKeysChangeNothing)
{
    ImmutableButton button(QStringLiteral("Locked"));
    button.setChecked(true);
    button.show();
    // The spies start after the first setChecked, so what they count can come from the mouse and
    // the key alone.
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QSignalSpy toggled(&button, &QAbstractButton::toggled);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::mouseDClick(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_TRUE(toggled.isEmpty());

    button.setChecked(false); // code still sets the state
    EXPECT_FALSE(button.isChecked());
}

} // namespace
} // namespace tarnwell
