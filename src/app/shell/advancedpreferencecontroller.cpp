/*
 * Ties one checkbox to the stored "debugLogs" boolean: loading and reverting read the setting,
 * resetting to defaults only unticks the box, and nothing is written until save(), which hands a
 * failed write back as an error.
 */
#include "app/shell/advancedpreferencecontroller.h"

#include <QSignalBlocker>

#include "core/platform/userdefaults.h"
#include "core/util/log.h"

namespace tarnwell {

void AdvancedPreferenceController::viewDidLoad()
{
    m_debugLogsCheckbox = outlet<QCheckBox>("debugLogsCheckbox");
    revertChanges();
}

void AdvancedPreferenceController::revertChanges()
{
    setChecked(defaults().boolean(QStringLiteral("debugLogs")));
}

void AdvancedPreferenceController::applyDefaults() { setChecked(false); }

std::optional<Error> AdvancedPreferenceController::save()
{
    const bool on = m_debugLogsCheckbox->isChecked();
    TW_LOG_DEBUG("saving debug logs setting: {}", on ? "true" : "false");
    if (!defaults().setValue(QStringLiteral("debugLogs"), on))
        return settingsWriteError(QStringLiteral("debugLogs"));
    return std::nullopt;
}

void AdvancedPreferenceController::setChecked(bool checked)
{
    // Keeps the checkbox silent while code sets it, so listeners do not take a load or a revert
    // for a click.
    const QSignalBlocker blocker(m_debugLogsCheckbox);
    m_debugLogsCheckbox->setChecked(checked);
}

} // namespace tarnwell
