#pragma once
// The sheet that captures one key combination for a drop action. While it is open, every key
// press aimed at it is taken as the combination (only Tab and Escape keep their ordinary
// meaning: focus and cancel), and modifier changes update the held modifiers; a release of
// modifiers is taken only after 0.05 seconds without further change, and only while some
// modifier is still held, so letting go of a combination keeps it on show. The combination
// shows as DropKeyFormatter writes it ("Ctrl+Shift+M"). Save hands the
// binding to the callback (modifiers mapped command = Ctrl, option = Alt, shift = Shift,
// control = Meta) and closes; Cancel closes without calling back. A window-modal dialog that
// deletes itself when closed. GUI thread.

#include <functional>
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "app/shell/dropkeys.h"
#include "core/util/debouncer.h"

class QKeyEvent;
class QLabel;

namespace Ui {
class DropKeyBindingSheet;
}

namespace tarnwell {

class DropKeyBindingSheet : public QDialog {
    Q_OBJECT
public:
    using Callback = std::function<void(const DropKeys &)>;

    explicit DropKeyBindingSheet(QWidget *parent = nullptr);
    ~DropKeyBindingSheet() override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // The combination on show.
    QString combinationText() const;
    const QStringList &letters() const { return m_letters; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
    // Whether a release of modifiers waits to be taken.
    bool isReleasePending() const { return m_modifierDebouncer.hasHandler(); }

    // "[.command,.shift]": the flags as the sheet's log lines name them.
    static QString describeFlags(Qt::KeyboardModifiers flags);

public Q_SLOTS:
    void save();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keyDown(const QKeyEvent &event);
    void flagsChanged(Qt::KeyboardModifiers flags);
    void recalculateDisplayString();
    DropKeys capturedKeys() const;
    void removeMonitors();

    std::unique_ptr<Ui::DropKeyBindingSheet> m_ui;
    QPointer<QLabel> m_combination;
    Callback m_callback;
    QStringList m_letters;
    Qt::KeyboardModifiers m_modifiers;
    Debouncer m_modifierDebouncer { 0.05 };
    bool m_monitoring = false;
};

} // namespace tarnwell
