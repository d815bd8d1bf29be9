#pragma once
// A check box that shows a state the user cannot change: clicks and keys neither toggle it
// nor send its signals; only code sets its state. GUI thread.

#include <QCheckBox>

namespace tarnwell {

class ImmutableButton : public QCheckBox {
    Q_OBJECT
public:
    explicit ImmutableButton(QWidget *parent = nullptr);
    explicit ImmutableButton(const QString &text, QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace tarnwell
