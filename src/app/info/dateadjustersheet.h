#pragma once
// The sheet that shifts one of an item's dates by years, months, days, hours, minutes and
// seconds, each from the date as it was. Window-modal on its parent, shown with open(); the
// callback receives the adjusted date on Apply and nothing on Cancel, exactly once. A date
// the system cannot set (creation, last backup) is shown but Apply stays disabled.
// Announces itself on the application store when made. GUI thread.

#include <memory>

#include <QDialog>

#include "app/info/dateadjustment.h"
#include "app/info/infoservices.h"
#include "core/text/timestamptype.h"

class QSpinBox;

namespace Ui {
class DateAdjusterSheet;
}

namespace tarnwell {

class DateAdjusterSheet final : public QDialog {
    Q_OBJECT
public:
    DateAdjusterSheet(
        TimestampType type, Timestamp value, DateCallback callback, QWidget *parent = nullptr);
    ~DateAdjusterSheet() override;

    TimestampType type() const { return m_type; }
    const DateAdjustment &adjustment() const { return m_adjustment; }
    // The steppers by tag, 0 year to 5 second.
    QSpinBox *stepper(DateAdjustment::Unit unit) const;
    QString adjustedDateText() const;

    void accept() override; // applyAdjustment
    void reject() override; // abortAdjustment

public Q_SLOTS:
    void resetCounters();

private:
    void onStepperUpdated(QSpinBox *stepper, int value);
    void showAdjusted();
    void finish(std::optional<Timestamp> result);

    std::unique_ptr<Ui::DateAdjusterSheet> m_ui;
    TimestampType m_type;
    DateAdjustment m_adjustment;
    DateCallback m_callback;
};

} // namespace tarnwell
