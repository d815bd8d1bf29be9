/*
 * Shortens the label at paint time: paintEvent() has the style draw the frame, then the label from
 * a local option whose text shownText() has cut to fit.
 */
#include "app/info/elidedcombobox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tarnwell {

ElidedComboBox::ElidedComboBox(QWidget *parent)
    : QComboBox(parent)
{
    view()->setTextElideMode(Qt::ElideMiddle);
}

QRect ElidedComboBox::textRect(const QStyleOptionComboBox &option) const
{
    return style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString ElidedComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the label a little inside the edit field.
    int width = textRect(option).width() - 4;
    // An icon takes its own width and a gap from the text: an edit field of 120 with an icon of 16
    // leaves 120 - 4 - 16 - 4 = 96.
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    return fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, width);
}

void ElidedComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace tarnwell
