/*
 * Lets the user set a date from a calendar and a time field. The constructor picks the title by
 * field and fills the controls through setPicked; accept reads them back through pickedValue. A
 * field that is no date leaves the constructor early with m_supported false, which canSave and
 * open both check. Save and Cancel report through finish, which uses up the callback.
 */
#include "app/info/datepickersheet.h"

#include <chrono>

#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/info/dateadjustment.h"
#include "core/store/applicationevents.h"
#include "core/store/applicationstore.h"
#include "core/text/dates.h"
#include "core/text/localized.h"
#include "core/util/log.h"
#include "ui_DatePickerSheet.h"

namespace tarnwell {

DatePickerSheet::DatePickerSheet(EditableField field, std::optional<Timestamp> originalValue,
    DateCallback callback, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DatePickerSheet>())
    , m_field(field)
    , m_originalValue(originalValue)
    , m_callback(std::move(callback))
{
    m_ui->setupUi(this);
    // The time as the locale writes it, like every other date of the window.
    m_ui->timePicker->setDisplayFormat(dates::timeFieldFormat());
    setWindowModality(Qt::WindowModal);
    if (auto *store = applicationStore())
        store->fire(ApplicationEvents::windowOpened(this));
    // Connected ahead of the switch, because its default case leaves the constructor.
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &DatePickerSheet::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &DatePickerSheet::reject);

    switch (field) {
    case EditableField::created:
        m_ui->sheetTitle->setText(localized(QT_TRANSLATE_NOOP("Localizable", "Creation Date")));
        break;
    case EditableField::modified:
        m_ui->sheetTitle->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Last Modified Date")));
        break;
    case EditableField::accessed:
        m_ui->sheetTitle->setText(
            localized(QT_TRANSLATE_NOOP("Localizable", "Last Accessed Date")));
        break;
    default:
        // "timetamp" stays: log readers search for the line as it is.
        TW_LOG_ERROR("tried to set unsupported timetamp");
        m_supported = false;
        return;
    }
    // Linux keeps no settable birth time.
    const bool settable = field != EditableField::created;
    // canSave() reads this state back, so the button itself records whether the field can be set.
    m_ui->buttons->button(QDialogButtonBox::Save)->setEnabled(settable);
    m_ui->unsupportedNote->setVisible(!settable);

    // Without an original value the controls start at the present moment. The cast fixes the
    // precision at nanoseconds, as the clock's own tick depends on the library.
    const Timestamp shown = originalValue.value_or(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    const dates::DateFields f = dates::fields(shown);
    // The controls are filled to the second, so a fraction of a second in the original value is
    // not carried into the picked date.
    setPicked(int(f.year), int(f.month), int(f.day), int(f.hour), int(f.minute), int(f.second));
    // Tells a missing date from a real one, which the controls cannot do: they show the present
    // moment in that case.
    m_ui->currentValue->setText(originalValue
            ? dates::string(*originalValue, DateStyle::mediumStyle, DateStyle::mediumStyle)
            : localized(QT_TRANSLATE_NOOP("Localizable", "None")));
}

DatePickerSheet::~DatePickerSheet() = default;

bool DatePickerSheet::canSave() const
{
    // Both checks are needed: for an unsupported field the constructor returns before it sets the
    // button's state.
    return m_supported && m_ui->buttons->button(QDialogButtonBox::Save)->isEnabled();
}

void DatePickerSheet::setPicked(int year, int month, int day, int hour, int minute, int second)
{
    // The blockers last to the end of the method, so filling in the controls sends no change
    // signals from either of them.
    const QSignalBlocker dayBlocker(m_ui->datePicker);
    const QSignalBlocker timeBlocker(m_ui->timePicker);
    m_ui->datePicker->setSelectedDate(QDate(year, month, day));
    m_ui->timePicker->setTime(QTime(hour, minute, second));
}

std::optional<Timestamp> DatePickerSheet::pickedValue() const
{
    const QDate day = m_ui->datePicker->selectedDate();
    const QTime time = m_ui->timePicker->time();
    return pickedDate(
        day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}

void DatePickerSheet::open()
{
    if (!m_supported) {
        // Closes without calling back.
        m_callback = nullptr;
        // Queued, so the dialog finishes only after open() has returned to its caller.
        // QDialog::done is called directly, which keeps reject() out of it, and the call is
        // dropped if the sheet is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::done(Rejected); }, Qt::QueuedConnection);
        return;
    }
    QDialog::open();
}

void DatePickerSheet::accept()
{
    if (!canSave())
        return;
    const auto picked = pickedValue();
    // When the calendar has no such date the sheet stays open with its callback unused, so the
    // user can pick another.
    if (!picked)
        return;
    finish(picked);
    QDialog::accept();
}

void DatePickerSheet::reject()
{
    // Escape and the window's close button come this way too, not only Cancel.
    finish(std::nullopt);
    QDialog::reject();
}

void DatePickerSheet::finish(std::optional<Timestamp> result)
{
    // Taking the callback out first keeps it to one call, even if it closes the sheet itself.
    // After open() has cleared it there is nothing to call.
    if (auto callback = std::exchange(m_callback, nullptr))
        callback(result);
}

} // namespace tarnwell
