/*
 * Draws a check box with the widget's own style and palette into a 16 by 16 transparent pixmap and
 * returns it as an icon.
 */
#include "dialogs/CheckImage.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

QIcon CheckImage(QWidget* pWidget, int state)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 13, 13);
    option.palette = pWidget->palette();
    // Leaving out State_Enabled is what makes the style draw the third case greyed.
    option.state = state == 1   ? QStyle::State_On | QStyle::State_Enabled
                   : state == 0 ? QStyle::State_Off | QStyle::State_Enabled
                                : QStyle::State_Off;
    pWidget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, pWidget);
    return QIcon(pixmap);
}
