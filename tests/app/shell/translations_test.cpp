// The application's texts on Qt's translation system: the catalogue linked into the program,
// and a tiny test catalogue (tests/fixtures/translations/lookup_de.ts) reaching every window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTranslator>

#include "app/application/mainmenu.h"
#include "app/find/findwindow.h"
#include "app/info/infowindow.h"
#include "app/list/listwindow.h"
#include "app/rename/renameconfirmationdialog.h"
#include "app/rename/renamedialog.h"
#include "app/shell/dropkeybindingsheet.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/preferencescontroller.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "core/text/localized.h"
#include "support/recordingcommands.h"
#include "support/tempdir.h"

namespace tarnwell {
namespace {

TEST(TranslationsTest, TheCatalogueIsBuiltAndLoadedForTheUsersLocale)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/i18n/tarnwell_en.qm")));
    const auto before = QCoreApplication::instance()->findChildren<QTranslator *>();
    EXPECT_TRUE(localization::installTranslations(QLocale(QLocale::English, QLocale::Canada)));
    EXPECT_FALSE(localization::installTranslations(QLocale(QLocale::German, QLocale::Germany)))
        << "no translations ship";
    const auto after = QCoreApplication::instance()->findChildren<QTranslator *>();
    ASSERT_EQ(after.size(), before.size() + 1) << "one translator for the locale";
    for (QTranslator *translator : after) {
        if (!before.contains(translator)) {
            EXPECT_TRUE(translator->isEmpty()) << "the English catalogue holds no translations";
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

class WindowTextsTest : public test::TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        ASSERT_TRUE(catalogue.load(QStringLiteral(TARNWELL_TEST_CATALOGUE)));
        QCoreApplication::installTranslator(&catalogue);
        publishApplicationStore(&appStore);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&catalogue);
        publishApplicationStore(nullptr);
        TempDir::TearDown();
    }
    std::shared_ptr<UserDefaults> settings()
    {
        return std::make_shared<UserDefaults>(QFile::decodeName(at("settings.ini")));
    }
    template <class T> static QString textOf(QObject *root, const char *name)
    {
        T *object = root->findChild<T *>(QLatin1String(name));
        EXPECT_NE(object, nullptr) << name;
        return object ? object->text() : QString();
    }

    QTranslator catalogue;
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

} // namespace
} // namespace tarnwell
