#pragma once
// The Drop Keys pane of the preferences window: one field per drop action showing its key
// binding, and a capture button per field that opens the binding sheet. The bindings of
// info, list, rename, move and copy are stored under "dropkeys" (dropkeysettings.h; only
// those that differ from the built-in ones); the other four fields only show what was
// captured. When two of the stored actions show the same keys, a note under the fields says
// so and names the action those keys would choose. A failed save logs, sends the usage event
// "dropkey-save-failure", stores nothing and answers the error. GUI thread.

#include <map>
#include <optional>

#include <QPointer>

#include "app/shell/dropaction.h"
#include "app/shell/dropkeyfield.h"
#include "app/shell/dropkeysettings.h"
#include "app/shell/preferencespane.h"

class QAbstractButton;
class QLabel;

namespace tarnwell {

class DropKeyBindingSheet;

class DropKeysPreferenceController : public PreferencesPaneView {
    Q_OBJECT
public:
    using PreferencesPaneView::PreferencesPaneView;

    QString name() const override { return QStringLiteral("dropkeys"); }
    void viewDidLoad() override;
    void revertChanges() override;
    void applyDefaults() override;
    std::optional<Error> save() override;

    // The field that shows the action's binding.
    DropKeyField *field(DropAction action) const;
    // Opens the binding sheet for the capture button `sender` (its "tag" property is the
    // position of its drop action, read again when the sheet hands back its binding).
    DropKeyBindingSheet *setBinding(QObject *sender);

private:
    void loadCurrentSettings();
    static std::optional<DropKeys> coalesce(
        const std::optional<DropKeys> &setting, DropAction action);
    // The bindings save() writes: those of the stored actions that differ from the built-in.
    dropkeysettings::Bindings bindingsToStore() const;
    // Says under the fields which stored actions share one combination, and which of them
    // opened items would go to.
    void showConflicts();
    // The action as its label names it.
    QString title(DropAction action) const;

    std::map<DropAction::Value, QPointer<DropKeyField>> m_fields;
    QPointer<QLabel> m_conflicts;
};

} // namespace tarnwell
