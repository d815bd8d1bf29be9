#pragma once
// The extension criterion row: the enabled box, the pop-up (0 equal, 1 not equal) and the
// extension field become ExtensionCriterionUpdated, 1 s after the last keystroke and at once
// on a click. The extension is compared as typed, without a leading dot. GUI thread.

#include <QObject>

#include "core/store/store.h"
#include "core/util/debouncer.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tarnwell::findwindow {

class ExtensionRow final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QCheckBox *enabledCheckbox = nullptr;
        QComboBox *typePopup = nullptr;
        QLineEdit *valueField = nullptr;
    };
    static constexpr double kDebounceInterval = 1.0;

    explicit ExtensionRow(Outlets outlets, QObject *parent = nullptr);

    void setReactor(EventSink reactor) { m_reactor = std::move(reactor); }

    // `sender`: the control that was used; null for the debouncer.
    void onChange(QObject *sender);
    void controlTextDidChange();
    // Runs a change still waiting for the debouncer.
    void flush();

private:
    Outlets m_outlets;
    EventSink m_reactor;
    Debouncer m_debouncer { kDebounceInterval };
};

} // namespace tarnwell::findwindow
