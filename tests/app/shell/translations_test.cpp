// The application's texts on Qt's translation system: the catalogue linked into the program,
// and a tiny test catalogue (tests/fixtures/translations/lookup_de.ts) reaching every window.
#include <algorithm>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeView>
#include <QXmlStreamReader>

#include "app/application/mainmenu.h"
#include "app/application/mainwindow.h"
#include "app/find/findwindow.h"
#include "app/find/historyentry.h"
#include "app/find/searchprogresssheet.h"
#include "app/info/dateadjustersheet.h"
#include "app/info/datepickersheet.h"
#include "app/info/infowindow.h"
#include "app/info/infowindowevents.h"
#include "app/list/listwindow.h"
#include "app/list/listwindowevents.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "app/application/cleaningactions.h"
#include "app/application/desktopcommandexecutor.h"
#include "app/shell/dropkeybindingsheet.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/failurelist.h"
#include "app/shell/itempickerdialog.h"
#include "app/shell/preferencescontroller.h"
#include "core/rename/basicrenamingstrategy.h"
#include "core/fs/accounts.h"
#include "core/fs/files.h"
#include "core/fs/filesystem.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/text/dates.h"
#include "core/text/localized.h"
#include "support/app/settle.h"
#include "support/printers.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

namespace tarnwell {
namespace {

// Translators are counted among the application object's children before and after the calls. The
// Canadian English locale must add exactly one and the refused German call none: two before means
// three after, not four.
TEST(TranslationsTest, TheCatalogueIsBuiltAndLoadedForTheUsersLocale)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/i18n/tarnwell_en.qm")));
    const auto before = QCoreApplication::instance()->findChildren<QTranslator *>();
    EXPECT_TRUE(localization::installTranslations(QLocale(QLocale::English, QLocale::Canada)));
    EXPECT_FALSE(localization::installTranslations(QLocale(QLocale::German, QLocale::Germany)))
        << "no translations ship";
    const auto after = QCoreApplication::instance()->findChildren<QTranslator *>();
    ASSERT_EQ(after.size(), before.size() + 1) << "one translator for the locale";
    // Only a translator missing from the earlier snapshot was added here. It is taken out again,
    // so that later tests find the application as it was.
    for (QTranslator *translator : after) {
        if (!before.contains(translator)) {
            EXPECT_TRUE(translator->isEmpty()) << "the English catalogue holds no translations";
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

// Qt's own catalogue names the standard buttons in the user's language, as the program's
// own texts are.
TEST(TranslationsTest, QtsOwnCatalogueNamesTheStandardButtons)
{
    // The snapshot lets the loop at the end remove just what installQtTranslations added. A German
    // catalogue left installed would change the button names that later tests see.
    const auto before = QCoreApplication::instance()->findChildren<QTranslator *>();
    ASSERT_TRUE(localization::installQtTranslations(QLocale(QLocale::German, QLocale::Germany)));
    // The box is built once the catalogue is installed, so its buttons take their German names on
    // construction.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        if (!before.contains(translator)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

// Runs each test with the German test catalogue installed, an application store published and a
// temporary folder for files and settings. The windows get a manual executor, which the tests
// drain or settle themselves.
class WindowTextsTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        // A catalogue that fails to load ends the set-up here and the test body is skipped, as its
        // comparisons with German texts would fail for the same reason.
        ASSERT_TRUE(catalogue.load(QStringLiteral(TARNWELL_TEST_CATALOGUE)));
        QCoreApplication::installTranslator(&catalogue);
        publishApplicationStore(&appStore);
    }
    void TearDown() override
    {
        // Removing a translator that is not installed does nothing, so a test may take the
        // catalogue out itself, as the lookup test and ShownTextsTest do.
        QCoreApplication::removeTranslator(&catalogue);
        // The published pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        publishApplicationStore(nullptr);
        TempDir::TearDown();
    }
    // Each call makes a new object on the same settings.ini in the test's folder. Code that needs
    // one object twice must keep the first result, as the find window case below does.
    std::shared_ptr<UserDefaults> settings()
    {
        return std::make_shared<UserDefaults>(QFile::decodeName(at("settings.ini")));
    }
    // Finds a child at any depth by its type and object name. A missing one is a non-fatal failure
    // that names it and yields an empty string, so the remaining checks still run.
    template <class T> static QString textOf(QObject *root, const char *name)
    {
        T *object = root->findChild<T *>(QLatin1String(name));
        EXPECT_NE(object, nullptr) << name;
        return object ? object->text() : QString();
    }

    QTranslator catalogue;
    // Declared before appStore, whose initializer uses it: members are initialized in the order of
    // their declaration.
    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    ApplicationStore appStore { GlobalState(), executor };
    test::ScopedRecordingCommands commands;
};

TEST_F(WindowTextsTest, EveryWindowsTextsGoThroughTheCatalogue)
{
    {
        PreferencesController window(settings());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Einstellungen")); // "Localizable"
        EXPECT_EQ(textOf<QPushButton>(&window, "useDefaultsButton"),
            QStringLiteral("Standardwerte")); // the interface file's
        // The key words of the desktop come from the translators too.
        EXPECT_EQ(window.dropKeys()->field(DropAction::ask)->text(), QStringLiteral("Strg"));
        DropKeyBindingSheet sheet(&window);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Tasten aufnehmen"));
    }
    {
        listwindow::ListWindow window({}, executor);
        EXPECT_EQ(textOf<QAction>(&window, "addItemAction"),
            QString::fromUtf8("Objekte hinzuf\u00fcgen\u2026"));
    }
    {
        InfoWindow window(executor);
        EXPECT_EQ(textOf<QAction>(&window, "revealAction"), QStringLiteral("Zeigen"));
    }
    {
        findwindow::FindWindow window(
            findwindow::FindWindow::Environment { executor, settings(), {} });
        EXPECT_EQ(textOf<QLabel>(&window, "locationLabel"), QStringLiteral("Suchen in:"));
    }
    {
        RenameDialog dialog({}, nullptr, executor);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Objekte umbenennen"));
    }
    {
        // The owner is declared before the bar and so destroyed after it. createActions runs
        // before populate, which is handed only the bar.
        QObject owner;
        MainMenu::createActions(&owner);
        QMenuBar bar;
        MainMenu::populate(&bar);
        EXPECT_EQ(bar.findChild<QMenu *>(QLatin1String(MainMenu::kFileMenu))->title(),
            QStringLiteral("&Ablage"));
        // Only "Default" has this one.
        EXPECT_EQ(MainMenu::action(QLatin1String(MainMenu::kOpenListItem))->text(),
            QStringLiteral("Liste \u00f6ffnen..."));
    }
    executor->drain();
}

// A catalogue that translates the texts of one interface file.
class FormCatalogue final : public QTranslator {
public:
    // Keeps the pointer to the form's name without copying it, so the name must outlive the
    // object, as a string literal does. Both members are set before the object installs itself,
    // since Qt may ask it for a translation from then on.
    FormCatalogue(const char *form, StringTable texts)
        : m_form(form)
        , m_texts(std::move(texts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~FormCatalogue() override { QCoreApplication::removeTranslator(this); }
    // No file is loaded into the base class, which would therefore call itself empty. For an empty
    // translator installTranslator returns false and announces no language change.
    bool isEmpty() const override { return false; }
    // Answers for one context only. A null string makes Qt ask the next translator and at last
    // fall back on the source text, so lookups from other forms pass through untouched.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return qstrcmp(context, m_form) == 0 ? m_texts.value(QString::fromUtf8(source)) : QString();
    }

private:
    const char *m_form;
    StringTable m_texts;
};

// An interface file's text is translated once: by its form's entry, which is not looked up
// again as a key, else by the shared tables, in every window alike.
TEST_F(WindowTextsTest, AnInterfaceTextIsLookedUpOnceInItsFormThenInTheSharedTables)
{
    // The fixture's catalogue would answer too and hide which of the two sources below gave a
    // text.
    QCoreApplication::removeTranslator(&catalogue);
    const FormCatalogue listForm("ListWindow",
        { { QString::fromUtf8("Add Items\u2026"),
            QString::fromUtf8("Objekte hinzuf\u00fcgen\u2026") } });
    // The first entry is a trap, as its key is the form's German result: a second lookup of that
    // result would show "twice". "Remove" and "Execute" are not in the form's table, so only these
    // tables can give "Entfernen" and "Ausführen".
    const ScopedStringTables shared(
        { { QString::fromUtf8("Objekte hinzuf\u00fcgen\u2026"), QStringLiteral("twice") },
            { QStringLiteral("Remove"), QStringLiteral("Entfernen") },
            { QStringLiteral("Execute"), QString::fromUtf8("Ausf\u00fchren") } },
        {});
    {
        listwindow::ListWindow window({}, executor);
        EXPECT_EQ(textOf<QAction>(&window, "addItemAction"),
            QString::fromUtf8("Objekte hinzuf\u00fcgen\u2026"));
        EXPECT_EQ(textOf<QAction>(&window, "removeItemAction"), QStringLiteral("Entfernen"));
    }
    {
        RenameDialog dialog({}, nullptr, executor);
        EXPECT_EQ(
            textOf<QPushButton>(&dialog, "executeButton"), QString::fromUtf8("Ausf\u00fchren"));
    }
    executor->drain();
}

// A catalogue holding exactly what lupdate collected from the sources, each text translated
// as itself in marks: a text shown without marks never reached the catalogue.
class CollectedTexts final : public QTranslator {
public:
    // Walks the XML once, remembering the latest context name and storing each source under it, so
    // a name must come before its messages.
    explicit CollectedTexts(const QString &tsFile)
    {
        QFile file(tsFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << tsFile.toStdString();
        QXmlStreamReader xml(&file);
        QString context;
        // atEnd is also true after a parse error, so a broken file ends the loop as well; hasError
        // tells the two apart afterwards.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                m_texts.insert(context + QLatin1Char('\n') + xml.readElementText());
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_FALSE(m_texts.isEmpty());
    }
    bool isEmpty() const override { return false; }
    // Gives a known text back in marks: "Remove" becomes "⟦Remove⟧". A place holder such as %1
    // stays inside, so a value filled in later stands within the marks too. An unknown pair of
    // context and text gives null.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QString text = QString::fromUtf8(source);
        if (!m_texts.contains(QString::fromUtf8(context) + QLatin1Char('\n') + text))
            return {};
        return kOpen + text + kClose;
    }
    // The marks are not letters, so one left over is not taken for a word. uncollected spells the
    // same two characters in its pattern, and they must change together.
    static constexpr QChar kOpen = u'\u27e6';
    static constexpr QChar kClose = u'\u27e7';

private:
    // Context and source joined by a newline, which keeps apart pairs that would otherwise run
    // together, such as "A" with "BC" and "AB" with "C".
    QSet<QString> m_texts;
};

// What a widget and everything in it shows as text: window titles, labels, buttons, group
// titles, pop-up items, tabs, menus and actions with their tool tips, place holders, spin box
// affixes and the headers of views.
void collectShown(QWidget *root, QStringList &texts);

// Works in turns with collectShown, which calls back here for a submenu's own actions, so nested
// menus are followed at every depth.
void collectActions(const QList<QAction *> &actions, QStringList &texts)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        // Where none were set, Qt derives the tool tip and the icon text from the action's text,
        // so one text can turn up three times.
        texts << action->text() << action->toolTip() << action->iconText();
        if (QMenu *menu = action->menu())
            collectShown(menu, texts);
    }
}

// Qt names the standard buttons, an alert's details button and a calendar's months and days
// from its own catalogue and the locale.
bool namedByQt(QWidget *widget)
{
    // The walk starts at the parent: the widgets inside a calendar are left out, but the
    // calendar's own tool tip is still collected.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QCalendarWidget *>(up))
            return true;
    }
    auto *button = qobject_cast<QAbstractButton *>(widget);
    auto *box = qobject_cast<QDialogButtonBox *>(widget->parentWidget());
    if (!button || !box)
        return false;
    if (auto *alert = qobject_cast<QMessageBox *>(box->parentWidget())) {
        // The details button has no standard value, so it is known by its text. Comparing with
        // Qt's translation makes this hold in whatever language is installed.
        for (const char *details : { "Show Details...", "Hide Details..." }) {
            if (button->text() == QCoreApplication::translate("QMessageBox", details))
                return true;
        }
        // A button added with a text of its own has no standard value and gives NoButton, so its
        // text is collected.
        return alert->standardButton(button) != QMessageBox::NoButton;
    }
    return box->standardButton(button) != QDialogButtonBox::NoButton;
}

void collectShown(QWidget *root, QStringList &texts)
{
    // findChildren leaves out the root itself, hence the prepend. Visibility is not asked, so
    // texts of hidden widgets are checked as well.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (namedByQt(widget))
            continue;
        if (widget->isWindow())
            texts << widget->windowTitle();
        // Empty texts are collected too and do no harm, as uncollected reports only what holds a
        // letter.
        texts << widget->toolTip();
        collectActions(widget->actions(), texts);
        // Typed text and a view's cells are left out: a line edit gives its place holder, a view
        // its headers.
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << group->title();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << edit->placeholderText();
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            texts << spin->prefix() << spin->suffix() << spin->specialValueText();
        else if (auto *menu = qobject_cast<QMenu *>(widget))
            texts << menu->title();
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            // Asks the model rather than the header widget, so hidden columns count too.
            for (int column = 0; column < view->model()->columnCount(); ++column)
                texts << view->model()->headerData(column, Qt::Horizontal).toString();
        }
    }
}

// The texts among `shown` that hold words outside the catalogue's marks, but for `data`
// (names, dates, accounts: what the item and the system hold).
QStringList uncollected(const QStringList &shown, const QStringList &data)
{
    // A text whose arguments were texts of the catalogue too holds marks inside marks.
    static const QRegularExpression innermost(QStringLiteral("\u27e6[^\u27e6\u27e7]*\u27e7"));
    // A letter of any script. Digits and punctuation outside the marks pass: "⟦Size⟧: 12" leaves
    // ": 12" and is accepted, while "⟦Size⟧ bytes" leaves " bytes" and is reported.
    static const QRegularExpression word(QStringLiteral("\\p{L}"));
    QStringList found;
    // The copy is cut down while the full text is kept for the report. From "⟦Move ⟦a⟧ to b⟧" the
    // first pass takes "⟦a⟧" and the second the rest. Each pass removes at least one pair, so the
    // loop ends.
    for (QString text : shown) {
        const QString original = text;
        while (text.contains(innermost))
            text.remove(innermost);
        // Comes after the marks, so a value matters only outside them. An empty value, as for a
        // volume without a name, changes nothing.
        for (const QString &value : data)
            text.replace(value, QString());
        if (text.contains(word))
            found << original;
    }
    found.removeDuplicates();
    return found;
}

// Puts the collected texts in place of the German catalogue and provides two files named by
// digits, which never count as words.
class ShownTextsTest : public WindowTextsTest {
protected:
    void SetUp() override
    {
        WindowTextsTest::SetUp();
        // With both installed, a text unknown to the collected ones would be looked up in the
        // German catalogue as well.
        QCoreApplication::removeTranslator(&catalogue);
        QCoreApplication::installTranslator(&collected);
        createFile("1");
        createFile("2");
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&collected);
        // Settles while the application store is still published, since the base TearDown
        // withdraws it.
        for (int i = 0; i < 4; ++i)
            test::settle(*executor);
        WindowTextsTest::TearDown();
    }
    // Takes the data by value because it sorts it. With "Tarn" and "Tarnwell" as values, removing
    // the shorter first would leave "well" behind and report it. Findings are non-fatal, so one
    // run names them for all windows.
    void expectCollected(const char *window, QWidget *root, QStringList data = {})
    {
        // The longest first, so that no value is cut out of a longer one.
        std::sort(data.begin(), data.end(),
            [](const QString &a, const QString &b) { return a.size() > b.size(); });
        QStringList shown;
        collectShown(root, shown);
        for (const QString &text : uncollected(shown, data))
            ADD_FAILURE() << window << ": " << text.toStdString();
    }
    Path item(const char *name) const { return Path(at(name)); }
    // What the windows show of the items: their folder, its volume and their dates.
    QStringList itemData() const
    {
        // Asking the first item is enough for the folder and volume, as both files lie in the same
        // folder.
        const Path one = item("1");
        QStringList data { QFile::decodeName(root()),
            one.fileSystem()->volumeName(one).value_or(QString()) };
        // A value is cut out only where it matches to the letter, so the dates are spelled by
        // dates::string.
        if (const auto disk = Files::dates(one))
            data << dates::string(disk->modified) << dates::string(disk->accessed);
        return data;
    }

    CollectedTexts collected { QStringLiteral(TARNWELL_COLLECTED_TEXTS) };
};

// Builds the windows one after another, with digits where names are needed, and looks for words
// outside the marks. What is not the program's own text, such as a path, a date or an account
// name, must be passed as data or it is reported.
TEST_F(ShownTextsTest, EveryTextShownIsOneTheCatalogueCollects)
{
    {
        MainWindow window;
        expectCollected("main window", &window, { QStringLiteral("Tarnwell") }); // its name
    }
    {
        RenameDialog dialog({ item("1"), item("2") }, nullptr, executor);
        executor->drain();
        expectCollected("rename dialog", &dialog);
    }
    {
        RenameConfirmationDialog dialog({ item("1") }, std::make_shared<BasicRenamingStrategy>());
        expectCollected("rename confirmation", &dialog);
    }
    {
        PreferencesController window(settings());
        expectCollected("preferences", &window);
        // Created after the window's own check, so that a failure names the right one of the two.
        DropKeyBindingSheet sheet(&window);
        expectCollected("drop-key sheet", &sheet);
    }
    for (TimestampType type : { TimestampType::Creation, TimestampType::Modified,
             TimestampType::Accessed, TimestampType::LastBackup }) {
        DateAdjusterSheet sheet(type, Timestamp {}, [](std::optional<Timestamp>) {});
        expectCollected("date adjuster", &sheet, { dates::string(Timestamp {}) });
    }
    // No starting date is given and no data passed. Month and day names inside a calendar are left
    // out by namedByQt.
    for (EditableField field :
        { EditableField::created, EditableField::modified, EditableField::accessed }) {
        DatePickerSheet sheet(field, std::nullopt, [](std::optional<Timestamp>) {});
        expectCollected("date picker", &sheet);
    }
    {
        findwindow::SearchProgressSheet sheet;
        expectCollected("search progress", &sheet);
    }
    {
        auto defaults = settings();
        // Stored before the window is built and through the settings object the window gets. The
        // names are digits, so only words around them can be reported.
        findwindow::namehistory::store(*defaults,
            { { true, NameSearchOption::startsWith({ QStringLiteral("1"), QStringLiteral("2") }),
                false } });
        findwindow::FindWindow window(
            findwindow::FindWindow::Environment { executor, defaults, {} });
        window.showWindow();
        test::settle(*executor);
        // The places are named by their folders; the extension field's example is an extension.
        expectCollected(
            "find window", &window, itemData() << QDir::home().dirName() << QStringLiteral("txt"));
    }
    {
        ItemPickerDialog picker(QStringLiteral("title"), {});
        expectCollected("open panel", &picker, { QStringLiteral("title") });
    }
    {
        // The first two functions hand back plain pointers, wrapped here so that the array owns
        // and deletes all the alerts. None is shown: their texts are read as built.
        std::unique_ptr<QMessageBox> alerts[] = {
            std::unique_ptr<QMessageBox>(DesktopCommandExecutor::makeCopyOverItselfAlert()),
            std::unique_ptr<QMessageBox>(DesktopCommandExecutor::makeNothingToMoveAlert(item("1"))),
            CleaningActions::makeConfirmationAlert(),
            CleaningActions::makeAlreadyEmptyAlert(),
            CleaningActions::makeLeftItemsAlert({ { QStringLiteral("1"), QStringLiteral("2") } }),
        };
        for (const auto &alert : alerts)
            expectCollected("alert", alert.get(), { QFile::decodeName(root()) });
        QMessageBox failures;
        // The items hold digits only, so a letter outside the marks must come from the text around
        // them.
        setFailureList(
            &failures, QList<FailedItem>(40, { QStringLiteral("1"), QStringLiteral("2") }));
        expectCollected("failure list", &failures);
    }
    {
        listwindow::ListWindow window({}, executor);
        window.core().fire(listwindow::ItemsAddedEvent({ item("1"), item("2") }));
        window.showWindow();
        test::settle(*executor);
        expectCollected("list window", &window, itemData());
        // The details of one item, then of both.
        QItemSelectionModel *selection = window.outlineView()->selectionModel();
        // Select without Clear adds to the selection: row 0 alone in the first round, rows 0 and 1
        // in the second. Settling comes before each reading of the texts.
        for (int row : { 0, 1 }) {
            selection->select(window.outlineView()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            test::settle(*executor);
            expectCollected("list window selection", &window, itemData());
        }
    }
    {
        InfoWindow window(executor);
        window.core().fire(info::Initialized({ item("1") }));
        window.showWindow();
        test::settle(*executor);
        // Accounts that cannot be read add nothing to the data. The longest-first order matters
        // here, as one account name may be part of another.
        expectCollected("info window", &window,
            itemData() + allUsers().value_or(QStringList()) + allGroups().value_or(QStringList()));
    }
    {
        QObject owner;
        MainMenu::createActions(&owner);
        QMenuBar bar;
        MainMenu::populate(&bar);
        expectCollected("main menu", &bar);
    }
}

} // namespace
} // namespace tarnwell
