#pragma once
// A fixture for the preferences window: the window under test (deleted at the end), a
// settings file in a temporary folder (planted with
// QSettings itself, so any key and type can be set), an application store on a manual
// executor published for the test, and a log capture.

#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QVariant>

#include "app/shell/preferencescontroller.h"
#include "core/platform/userdefaults.h"
#include "core/store/applicationstore.h"
#include "core/store/executor.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace tarnwell::test {

// Settings to plant: key and value, in order.
using PlantedSettings = std::vector<std::pair<const char *, QVariant>>;

class PreferencesFixture : public TempDir {
protected:
    using Settings = PlantedSettings;

    void SetUp() override
    {
        TempDir::SetUp();
        publishApplicationStore(store.get());
    }
    void TearDown() override
    {
        // The store's set may hold the window; let it go before the window is deleted.
        store.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
        publishApplicationStore(nullptr);
        TempDir::TearDown();
    }

    QString iniFile() const { return QFile::decodeName(at("settings.ini")); }

    void plant(const Settings &settings) const
    {
        QSettings raw(iniFile(), QSettings::IniFormat);
        for (const auto &[key, value] : settings)
            raw.setValue(QLatin1String(key), value);
    }
    // The stored value as a fresh reader sees it.
    QVariant stored(const char *key) const
    {
        return QSettings(iniFile(), QSettings::IniFormat).value(QLatin1String(key));
    }
    std::shared_ptr<UserDefaults> defaults() const
    {
        return std::make_shared<UserDefaults>(iniFile());
    }
    // Settings that cannot be written: their folder is a plain file (fails as root too).
    std::shared_ptr<UserDefaults> unwritableDefaults()
    {
        createFile("not-a-folder");
        return std::make_shared<UserDefaults>(QFile::decodeName(at("not-a-folder/settings.ini")));
    }

    std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
    std::unique_ptr<ApplicationStore> store
        = std::make_unique<ApplicationStore>(GlobalState(), executor);
    LogCapture logs;
    QPointer<PreferencesController> window;
};

} // namespace tarnwell::test
