#pragma once
// The interface between the preferences window and its panes, and the widget base the three
// panes share. The window knows its active pane only through PreferencesPane. A pane's view
// comes from the window's interface file; the window hands it the settings and then calls
// viewDidLoad(), where the pane finds its controls by object name and shows the stored
// values. GUI thread.

#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "core/util/result.h"

namespace tarnwell {

class UserDefaults;

class PreferencesPane {
public:
    virtual ~PreferencesPane() = default;

    // "general", "dropkeys" or "advanced" (log lines).
    virtual QString name() const = 0;
    // Puts the stored settings into the controls.
    virtual void revertChanges() = 0;
    // Puts the built-in values into the controls, storing nothing.
    virtual void applyDefaults() = 0;
    // Stores the controls' values; none means saved.
    virtual std::optional<Error> save() = 0;
};

class PreferencesPaneView : public QWidget, public PreferencesPane {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void setUserDefaults(std::shared_ptr<UserDefaults> defaults)
    {
        m_defaults = std::move(defaults);
    }
    // Once, after the interface file has made the pane's controls.
    virtual void viewDidLoad() = 0;

protected:
    UserDefaults &defaults() const { return *m_defaults; }

    // The control of that object name; the interface file must provide it.
    template <class T> T *outlet(const char *objectName) const
    {
        return findChild<T *>(QLatin1String(objectName));
    }

private:
    std::shared_ptr<UserDefaults> m_defaults;
};

// The error a pane answers when the settings file would not take a value.
Error settingsWriteError(const QString &key);

} // namespace tarnwell
