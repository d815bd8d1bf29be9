#pragma once
// The General pane of the preferences window: the start-up action ("startupAction") and the
// default drop action ("dropAction"), each a pop-up whose items carry their value as item
// data at fixed positions (the positions between them are separators). Only info, list and
// rename are offered as drop actions. Saving writes both keys every time. GUI thread.

#include <QComboBox>
#include <QPointer>

#include "app/shell/preferencespane.h"

namespace tarnwell {

class GeneralPreferenceController : public PreferencesPaneView {
    Q_OBJECT
public:
    using PreferencesPaneView::PreferencesPaneView;

    QString name() const override { return QStringLiteral("general"); }
    void viewDidLoad() override;
    void revertChanges() override;
    void applyDefaults() override;
    std::optional<Error> save() override;

    QComboBox *startupActionPopup() const { return m_startupActionPopup; }
    QComboBox *dropActionPopup() const { return m_dropActionPopup; }

private:
    QPointer<QComboBox> m_startupActionPopup;
    QPointer<QComboBox> m_dropActionPopup;
};

} // namespace tarnwell
