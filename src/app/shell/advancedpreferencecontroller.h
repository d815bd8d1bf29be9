#pragma once
// The Advanced pane of the preferences window: whether the full debug log is written
// ("debugLogs", read when the program starts). GUI thread.

#include <QCheckBox>
#include <QPointer>

#include "app/shell/preferencespane.h"

namespace tarnwell {

class AdvancedPreferenceController : public PreferencesPaneView {
    Q_OBJECT
public:
    using PreferencesPaneView::PreferencesPaneView;

    QString name() const override { return QStringLiteral("advanced"); }
    void viewDidLoad() override;
    void revertChanges() override;
    void applyDefaults() override;
    std::optional<Error> save() override;

    QCheckBox *debugLogsCheckbox() const { return m_debugLogsCheckbox; }

private:
    void setChecked(bool checked);

    QPointer<QCheckBox> m_debugLogsCheckbox;
};

} // namespace tarnwell
