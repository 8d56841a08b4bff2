/*
 * Shows a multiple selection as ticked check boxes by replacing the item painting. The list keeps
 * Qt's own selection, and the delegate turns State_Selected into a tick and draws no highlight. A
 * click on a row toggles its selection, so there is no separate check state to keep in step.
 */
#include "dialogs/CLayerListBox.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Draws a check box (ticked when selected) and the name; the selection has no other mark.
class CheckSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QWidget* pWidget = option.widget;
        QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
        const bool enabled = option.state & QStyle::State_Enabled;
        pPainter->fillRect(option.rect,
                           option.palette.brush(enabled ? QPalette::Base : QPalette::Button));
        QStyleOptionButton check;
        // Centres the 13 pixel box vertically: the least row height of 15 gives (15 - 13) / 2 = 1
        // pixel above it.
        check.rect = QRect(option.rect.left() + 1,
                           option.rect.top() + (option.rect.height() - 13) / 2, 13, 13);
        check.state =
            (option.state & QStyle::State_Selected ? QStyle::State_On : QStyle::State_Off) |
            (enabled ? QStyle::State_Enabled : QStyle::State_None);
        pStyle->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, pPainter, pWidget);
        // The box ends 14 pixels from the left edge, so 19 leaves a gap of 5 before the name.
        // sizeHint adds the same 19 to the width; the two must change together.
        const QRect text = option.rect.adjusted(19, 0, 0, 0);
        const QString name = index.data(Qt::DisplayRole).toString();
        pStyle->drawItemText(pPainter, text,
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                             option.palette, enabled, name, QPalette::Text);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // The focus frame hugs the name and not the row, so it is measured with the same flags
            // the text is drawn with.
            focus.rect =
                pPainter->fontMetrics()
                    .boundingRect(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                                  name)
                    .adjusted(-1, 0, 1, 0);
            focus.palette = option.palette;
            pStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, pWidget);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 15));
        size.setWidth(size.width() + 19);
        return size;
    }
};

} // namespace

CLayerListBox::CLayerListBox(QWidget* pParent) : QListWidget(pParent)
{
    setSelectionMode(QAbstractItemView::MultiSelection);
    setItemDelegate(new CheckSelectionDelegate(this));
}
