#pragma once
// The preferences window: a pop-up choosing one of three panes (General, Drop Keys,
// Advanced) on a tab view, a button that puts the built-in values into the shown pane and a
// button that saves the shown pane and closes the window. Only the shown pane is saved;
// values changed on another pane are dropped with the window.
//
// The window announces itself to the application store with windowOpened when it loads and
// with windowClosed when it closes, after a successful save or by its title-bar button; the
// store's set of open windows owns it.
// A failed save logs, shows the "Failed to save preferences" alert on the window and keeps
// it open. showPreferences() is what the global command of that name runs. GUI thread.

#include <memory>

#include <QPointer>
#include <QWidget>

#include "app/shell/advancedpreferencecontroller.h"
#include "app/shell/dropkeyspreferencecontroller.h"
#include "app/shell/generalpreferencecontroller.h"
#include "app/shell/preferencespane.h"

class QComboBox;
class QTabWidget;

namespace Ui {
class PreferencesController;
}

namespace tarnwell {

class UserDefaults;

class PreferencesController : public QWidget {
    Q_OBJECT
public:
    // `defaults`: the settings the panes read and write; by default the settings file.
    explicit PreferencesController(
        std::shared_ptr<UserDefaults> defaults = nullptr, QWidget *parent = nullptr);
    ~PreferencesController() override;

    // Makes a new window, announces it to the application store and shows it centred on
    // the screen.
    static PreferencesController *showPreferences(std::shared_ptr<UserDefaults> defaults = nullptr);

    QTabWidget *tabContainer() const { return m_tabContainer; }
    GeneralPreferenceController *general() const { return m_general; }
    DropKeysPreferenceController *dropKeys() const { return m_dropKeys; }
    AdvancedPreferenceController *advanced() const { return m_advanced; }
    PreferencesPane *activePane() const { return m_activePane; }

public Q_SLOTS:
    // Shows the tab at the sections pop-up's position.
    void sectionSelected(int index);
    void tabSelected(int index);
    void useDefaults();
    void saveChanges();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void windowDidLoad();
    void showSaveFailure();

    std::unique_ptr<Ui::PreferencesController> m_ui;
    std::shared_ptr<UserDefaults> m_defaults;
    QPointer<QTabWidget> m_tabContainer;
    QPointer<GeneralPreferenceController> m_general;
    QPointer<DropKeysPreferenceController> m_dropKeys;
    QPointer<AdvancedPreferenceController> m_advanced;
    PreferencesPane *m_activePane = nullptr;
};

} // namespace tarnwell
