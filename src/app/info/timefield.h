#pragma once
// The time-of-day field of the date picker sheet: a QTimeEdit in which a time is typed as it
// is written. Qt moves on to the next section by itself once a typed number fills one
// ("9" in the hours); a Tab or a separator typed right after that only confirms the move, so
// "9:45:07" and "9<Tab>45<Tab>07" fill hours, minutes and seconds. Elsewhere Tab moves
// between the sections, and leaves the field from the last one. GUI thread.

#include <QTimeEdit>

namespace tarnwell {

class TimeField final : public QTimeEdit {
    Q_OBJECT
public:
    using QTimeEdit::QTimeEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool m_movedOnByTyping = false; // the last key typed a number that filled its section
};

} // namespace tarnwell
