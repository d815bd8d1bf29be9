#pragma once
// The sheet that sets one of an item's dates outright from a calendar day and a time of day.
// Window-modal on its parent, shown with open(); the callback receives the picked date on
// Save and nothing on Cancel, exactly once. A field that is no date logs an error and the
// sheet closes at once without calling back; the creation date, which the system cannot set,
// is shown with Save disabled. Announces itself on the application store when made. GUI
// thread.

#include <memory>
#include <optional>

#include <QDialog>

#include "app/info/editablefield.h"
#include "app/info/infoservices.h"

namespace Ui {
class DatePickerSheet;
}

namespace tarnwell {

class DatePickerSheet final : public QDialog {
    Q_OBJECT
public:
    DatePickerSheet(EditableField field, std::optional<Timestamp> originalValue,
        DateCallback callback, QWidget *parent = nullptr);
    ~DatePickerSheet() override;

    EditableField field() const { return m_field; }
    bool canSave() const;
    // The date the controls show now; none when the calendar has no such time.
    std::optional<Timestamp> pickedValue() const;
    // Sets the controls, as the user would.
    void setPicked(int year, int month, int day, int hour, int minute, int second);

    void open() override;
    void accept() override; // saveChanges
    void reject() override; // abortChanges

private:
    void finish(std::optional<Timestamp> result);

    std::unique_ptr<Ui::DatePickerSheet> m_ui;
    EditableField m_field;
    std::optional<Timestamp> m_originalValue;
    DateCallback m_callback;
    bool m_supported = true;
};

} // namespace tarnwell
