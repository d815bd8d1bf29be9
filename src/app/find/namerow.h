#pragma once
// The name criterion row of the find window: the enabled box, the search-type pop-up, the
// value field (one term per line) and the case box become NameCriterionUpdated, rebuilt
// 0.25 s after the last keystroke and at once on a click. The pop-up's item titles carry
// the words the row reads ("contain", "start", "end", "is", "length", "match"; "or" joins
// terms with or; "not" or "doesn't" negates); the pop-up's "identifiers" property gives each
// item's identifier, the option's case name, prefixed with "-" when negated.
//
// As a middleware of the window's store the row records the name criterion of every search
// that starts, newest first, in its own copy of the history, and stores the copy without
// repeats in the user defaults; the history button offers the entries to restore and a way
// to clear them. GUI thread.

#include <memory>
#include <optional>
#include <vector>

#include <QMenu>
#include <QObject>
#include <QPointer>

#include "app/find/historyentry.h"
#include "app/find/valuetextfield.h"
#include "core/store/store.h"
#include "core/util/debouncer.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;

namespace tarnwell {
class UserDefaults;
}

namespace tarnwell::findwindow {

class FindWindowState;

class NameRow final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QCheckBox *enabledCheckbox = nullptr;
        QComboBox *searchTypePopup = nullptr;
        ValueTextField *valueTextField = nullptr;
        QCheckBox *caseSensitiveCheckbox = nullptr;
        QAbstractButton *historyButton = nullptr;
    };
    static constexpr int kIdentifierRole = Qt::UserRole + 1;
    static constexpr double kDebounceInterval = 0.25;

    // `settings` defaults to the process's user defaults.
    NameRow(
        Outlets outlets, std::shared_ptr<UserDefaults> settings = {}, QObject *parent = nullptr);
    ~NameRow() override;

    void setReactor(EventSink reactor) { m_reactor = std::move(reactor); }

    // The store's middleware step.
    void middleware(const Event &event, const FindWindowState &state);

    // Rebuilds the criterion from the controls; `sender` is the control that was used, null
    // for the debouncer.
    void somethingChanged(QObject *sender);
    // A keystroke in the value field.
    void controlTextDidChange();
    // Runs a rebuild that is still waiting for the debouncer, so that a search started now
    // sees what the controls show.
    void flush();

    const std::vector<HistoryEntry> &history();
    bool isCheckingLength() const { return m_isCheckingLength; }

    // Fills the history menu and pops it up under the history button.
    void showHistoryMenu();
    // Fills the history menu without showing it.
    void rebuildHistoryMenu();
    QMenu *historyMenu() { return &m_historyMenu; }
    void loadHistoricalSearch(const HistoryEntry &entry);
    void clearHistory();

private:
    void applyLengthMode(bool length);
    int itemFor(const HistoryEntry &entry) const;

    Outlets m_outlets;
    EventSink m_reactor;
    Debouncer m_debouncer { kDebounceInterval };
    std::shared_ptr<UserDefaults> m_settings;
    QMenu m_historyMenu;
    std::optional<std::vector<HistoryEntry>> m_history;
    std::vector<HistoryEntry> m_menuEntries;
    bool m_isCheckingLength = false;
    RestrictiveIntegerFormatter m_integerFormatter;
};

} // namespace tarnwell::findwindow
