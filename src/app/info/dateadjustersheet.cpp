/*
 * Shows a date beside six steppers and keeps the adjusted date in step with them. A change in a
 * stepper goes through onStepperUpdated into m_adjustment, and showAdjusted then composes and
 * shows the result. Apply and Cancel both end in finish, which hands the outcome to the callback
 * before the dialog closes.
 */
#include "app/info/dateadjustersheet.h"

#include <QPushButton>
#include <QSignalBlocker>

#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/text/localized.h"
#include "ui_DateAdjusterSheet.h"

namespace tarnwell {

namespace {

QString dateText(const std::optional<Timestamp> &date)
{
    // No date gives an empty text, so the adjusted date goes blank while the offsets lead to none.
    return date ? dates::string(*date, DateStyle::mediumStyle, DateStyle::mediumStyle) : QString();
}

// Each title is written out whole, so that the catalogue collects it.
QString titleOf(TimestampType type)
{
    switch (type) {
    case TimestampType::Creation:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Creation Date"));
    case TimestampType::Modified:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Last Modified Date"));
    case TimestampType::Accessed:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Last Accessed Date"));
    case TimestampType::LastBackup:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Last Backup Date"));
    }
    return {};
}

} // namespace

DateAdjusterSheet::DateAdjusterSheet(
    TimestampType type, Timestamp value, DateCallback callback, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DateAdjusterSheet>())
    , m_type(type)
    , m_adjustment(value)
    , m_callback(std::move(callback))
{
    m_ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    if (auto *store = applicationStore())
        store->fire(ApplicationEvents::windowOpened(this));

    m_ui->modalTitle->setText(titleOf(type));
    m_ui->currentDate->setText(dateText(value));
    // Only the caption changes: the button keeps its Ok role and so still emits accepted.
    m_ui->buttons->button(QDialogButtonBox::Ok)
        ->setText(localized(QT_TRANSLATE_NOOP("Localizable", "Apply")));
    // Linux keeps no settable birth time, and no backup date at all.
    const bool settable = type == TimestampType::Modified || type == TimestampType::Accessed;
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(settable);
    m_ui->unsupportedNote->setVisible(!settable);

    for (DateAdjustment::Unit unit : DateAdjustment::kUnits) {
        QSpinBox *box = stepper(unit);
        // The signal carries the box's whole value, not the step just taken. That suits adjust(),
        // which replaces the unit's offset: going from 2 to 3 passes 3, not 1.
        connect(box, &QSpinBox::valueChanged, this,
            [this, box](int offset) { onStepperUpdated(box, offset); });
    }
    // A button with the reset role triggers neither accepted nor rejected, so it needs a
    // connection of its own.
    connect(m_ui->buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
        &DateAdjusterSheet::resetCounters);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &DateAdjusterSheet::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &DateAdjusterSheet::reject);
    // Also fills in the adjusted date for the first time, since no stepper has changed yet.
    resetCounters();
}

DateAdjusterSheet::~DateAdjusterSheet() = default;

QSpinBox *DateAdjusterSheet::stepper(DateAdjustment::Unit unit) const
{
    switch (unit) {
    case DateAdjustment::Unit::year:
        return m_ui->yearStepper;
    case DateAdjustment::Unit::month:
        return m_ui->monthStepper;
    case DateAdjustment::Unit::day:
        return m_ui->dayStepper;
    case DateAdjustment::Unit::hour:
        return m_ui->hourStepper;
    case DateAdjustment::Unit::minute:
        return m_ui->minuteStepper;
    case DateAdjustment::Unit::second:
        return m_ui->secondStepper;
    }
    return nullptr;
}

QString DateAdjusterSheet::adjustedDateText() const { return m_ui->adjustedDate->text(); }

void DateAdjusterSheet::resetCounters()
{
    m_adjustment.reset();
    for (DateAdjustment::Unit unit : DateAdjustment::kUnits) {
        QSpinBox *box = stepper(unit);
        // Without the blocker each setValue would come back through onStepperUpdated and compose
        // the date again; it is shown once, after the loop.
        const QSignalBlocker blocker(box);
        box->setValue(0);
    }
    showAdjusted();
}

void DateAdjusterSheet::onStepperUpdated(QSpinBox *box, int offset)
{
    // The unit comes from the box's "tag" property, which must match the order of kUnits. A box
    // without the property would read as 0, the year.
    const auto unit = DateAdjustment::unitFromTag(box->property("tag").toInt());
    if (!unit)
        return;
    m_adjustment.adjust(*unit, offset);
    showAdjusted();
}

void DateAdjusterSheet::showAdjusted()
{
    m_ui->adjustedDate->setText(dateText(m_adjustment.adjusted()));
}

void DateAdjusterSheet::accept()
{
    const auto adjusted = m_adjustment.adjusted();
    // accept() can also be called directly, so the button's state is checked here again. With no
    // adjusted date the sheet stays open and keeps its callback.
    if (!adjusted || !m_ui->buttons->button(QDialogButtonBox::Ok)->isEnabled())
        return;
    finish(adjusted);
    QDialog::accept();
}

void DateAdjusterSheet::reject()
{
    // Escape and closing the window also arrive here, so they report nothing just as Cancel does.
    finish(std::nullopt);
    QDialog::reject();
}

void DateAdjusterSheet::finish(std::optional<Timestamp> result)
{
    // The member is emptied before the call, so a callback that closes the sheet again finds
    // nothing left to run.
    if (auto callback = std::exchange(m_callback, nullptr))
        callback(result);
}

} // namespace tarnwell
