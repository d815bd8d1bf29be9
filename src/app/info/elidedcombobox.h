#pragma once
// A pop-up button whose shown text is elided in the middle when it is wider than the button,
// so a long file name keeps its start and its extension; the list of the pop-up elides in the
// middle too. The items keep their whole texts. GUI thread.

#include <QComboBox>

namespace tarnwell {

class ElidedComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit ElidedComboBox(QWidget *parent = nullptr);

    // The current item's text as drawn at the present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(const QStyleOptionComboBox &option) const;
};

} // namespace tarnwell
