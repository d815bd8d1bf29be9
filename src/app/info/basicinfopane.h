#pragma once
// The top of the info window: the displayed item's name (editable), icon, kind, location,
// tags, total size and three dates, each date with a pop-up that sets it to now, copies the
// related date, opens a date sheet or (the access date) clears it. It redraws everything
// from each state of the window's store, pending edits before the disk, and fires only what
// the user does: FieldUpdated events and UpdateDate commands. It draws the item from the
// state's reading alone; an item that cannot be read shows empty fields, disabled date
// pop-ups and the reason. A folder's total size is walked by SizeWalks and kept in
// knownSizes, shared by every info window, so redraws within its lifetime take it from there;
// the pane stops waiting for a walk when it shows another item, when the window closes
// (stopWalks) or when it goes, and a walk nobody waits for stops. GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "app/info/infowindowcommands.h"
#include "app/info/infowindowstate.h"
#include "core/text/timestamp.h"
#include "core/util/background.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class BasicInfoPane;
}

namespace tarnwell {

class BasicInfoPane final : public QWidget {
    Q_OBJECT
public:
    explicit BasicInfoPane(QWidget *parent = nullptr);
    ~BasicInfoPane() override;

    // The window whose title follows the displayed item's name; none leaves titles alone.
    std::function<QWidget *()> window = [] { return static_cast<QWidget *>(nullptr); };
    void setReactor(InfoWindowStore *reactor) { m_reactor = reactor; }
    // setReactor, then a redraw for every state of `store` while the pane lives.
    void attach(InfoWindowStore &store);
    void redraw(const InfoWindowState &state);

    QLineEdit *nameField() const;
    QLabel *nameModifiedMarker() const;
    QLabel *iconButton() const;
    QLabel *iconModifiedMarker() const;
    QLabel *kindLabel() const;
    QLabel *locationField() const;
    QLabel *totalSizeField() const;
    QComboBox *createdField() const;
    QComboBox *modifiedField() const;
    QComboBox *accessedField() const;
    QLabel *createdModifiedMarker() const;
    QLabel *modifiedModifiedMarker() const;
    QLabel *accessedModifiedMarker() const;
    // Why the item cannot be read; hidden while it can.
    QLabel *unreadableLabel() const;
    // The tag tokens drawn last, in the order shown.
    QStringList tagTokens() const { return m_tagTokens; }

    // Stops waiting for the size walks asked for so far; later redraws ask again.
    void stopWalks();
    // What the waits for size walks asked for from now on stop on.
    std::stop_token walkStopToken() const { return m_walks.token(); }

public Q_SLOTS:
    // The action of the three date pop-ups: `index` was chosen in `popup`.
    void onDateChanged(QComboBox *popup, int index);
    // Editing of a text field carrying an "editableField" tag ended.
    void controlTextDidEndEditing(QLineEdit *field);

private:
    // `copyText` names the copy item, %1 standing for the related date.
    void updateDateCombobox(QComboBox *popup, std::optional<Timestamp> value,
        std::optional<Timestamp> relatedValue, const QString &copyText);
    void drawDates(const InfoWindowState &state, const ItemOnDisk *disk);
    void drawTotalSize(const Path &item, const ItemOnDisk *disk);

    std::unique_ptr<Ui::BasicInfoPane> m_ui;
    InfoWindowStore *m_reactor = nullptr;
    QStringList m_tagTokens;
    // The folder whose walk the pane waits for.
    std::optional<Path> m_walked;
    WalkStopper m_walks;
};

} // namespace tarnwell
