#include "app/CLayerComboBox.h"

#include "model/LayerTable.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

QColor FromColorRef(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Draws the swatch of the item's layer in the first pixels and the name after it.
class LayerItemDelegate : public QStyledItemDelegate {
public:
    explicit LayerItemDelegate(CLayerComboBox* pCombo)
        : QStyledItemDelegate(pCombo), m_pCombo(pCombo)
    {
    }

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem text = option;
        text.rect.setLeft(option.rect.left() + CLayerComboBox::kSwatchWidth);
        QStyledItemDelegate::paint(pPainter, text, index);
        const int layer = index.data(Qt::UserRole).toInt();
        QRect swatch(option.rect.left(), option.rect.top(), CLayerComboBox::kSwatchWidth,
                     option.rect.height());
        swatch.adjust(1, 1, -1, -1);
        pPainter->setPen(option.palette.color(QPalette::WindowText));
        pPainter->setBrush(option.palette.color(QPalette::Base));
        pPainter->drawRect(swatch.adjusted(0, 0, -1, -1));
        pPainter->fillRect(swatch.adjusted(2, 2, -2, -2), FromColorRef(m_pCombo->GetColour(layer)));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), CLayerComboBox::kItemHeight));
        size.rwidth() += CLayerComboBox::kSwatchWidth;
        return size;
    }

private:
    CLayerComboBox* m_pCombo;
};

// The list drops down below the box, as a list that opens under its box does: a list laid
// over the box with the current layer under the pointer would make the same click pick
// another layer each time.
class DropDownListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

} // namespace

CLayerComboBox::CLayerComboBox(QWidget* pParent) : QComboBox(pParent)
{
    auto* pStyle = new DropDownListStyle;
    pStyle->setParent(this);
    setStyle(pStyle);
    setItemDelegate(new LayerItemDelegate(this));
    setFocusPolicy(Qt::StrongFocus);
}

void CLayerComboBox::showPopup()
{
    // As wide as the longest layer name with its swatch, beside the scroll bar.
    QAbstractItemView* pList = view();
    pList->setMinimumWidth(pList->sizeHintForColumn(0) +
                           pList->verticalScrollBar()->sizeHint().width() +
                           2 * pList->frameWidth());
    QComboBox::showPopup();
}

void CLayerComboBox::Update(std::int32_t currentLayer, const COLORREF* pColours,
                            std::uint32_t layerMask)
{
    if (hasFocus())
        return; // the user is choosing
    if (layerMask != m_layerMask) {
        m_layerMask = layerMask;
        clear();
        for (std::int32_t layer = 1; layer < 32; ++layer)
            if (layerMask & (1u << layer))
                addItem(GetLayerName(layer).remove(QLatin1Char('&')), layer);
    }
    if (currentLayer == -1) {
        setEnabled(false);
        setCurrentIndex(-1);
        return;
    }
    setEnabled(true);
    if (pColours && !std::equal(m_colours.begin(), m_colours.end(), pColours)) {
        std::copy(pColours, pColours + m_colours.size(), m_colours.begin());
        update();
    }
    const int index = findData(currentLayer);
    if (index >= 0 && index != currentIndex())
        setCurrentIndex(index);
}
