/*
 * Shows one row per printable layer and keeps the choices in bit masks and a colour table, where
 * bit n and entry n belong to layer n. OnInitDialog builds the rows from m_present and stores each
 * layer number in its row, since row and layer numbers need not agree. A click goes to
 * OnListClick, which changes a mask or a colour at once and has ShowRow redraw that row. Only the
 * colour mode waits for OnKillActive.
 */
#include "dialogs/CDlgPrintLayers.h"

#include "dialogs/CheckImage.h"
#include "dialogs/ui_CDlgPrintLayers.h"
#include "model/LayerTable.h"
#include "platform/CUiServices.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kPrintColumn = 1;
constexpr int kMirrorColumn = 2;
constexpr int kColourColumn = 3;

QColor ToColor(COLORREF c)
{
    // A COLORREF holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red 0,
    // green 128 and blue 255. ToColorRef packs the bytes in the same order.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

COLORREF ToColorRef(const QColor& c)
{
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

// The Print, Mirror and Colour cells show their picture centred.
class CentredImageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(pOption, index);
        // Column 0 holds the layer name and keeps the default layout.
        if (index.column() > 0) {
            pOption->decorationAlignment = Qt::AlignCenter;
            pOption->decorationPosition = QStyleOptionViewItem::Top;
            pOption->displayAlignment = Qt::AlignCenter;
        }
    }
};

QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.setBrush(ToColor(colour));
    // A one pixel outline reaches one pixel past the given width and height, so 27 by 13 fills the
    // 28 by 14 pixmap exactly.
    painter.drawRect(0, 0, 27, 13);
    return QIcon(pixmap);
}

} // namespace

CDlgPrintLayers::CDlgPrintLayers(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Colours/Layers"), pParent),
      m_pUi(std::make_unique<Ui::CDlgPrintLayers>())
{
    m_pUi->setupUi(this);
}

CDlgPrintLayers::~CDlgPrintLayers() = default;

// Returns -1 for a row that does not exist; callers test for a negative layer before they shift or
// index with it.
std::int32_t CDlgPrintLayers::LayerOf(int row) const
{
    const QTreeWidgetItem* pItem = m_pUi->layerList->topLevelItem(row);
    return pItem ? pItem->data(0, Qt::UserRole).toInt() : -1;
}

void CDlgPrintLayers::OnInitDialog()
{
    CNotifyListCtrl* pList = m_pUi->layerList;
    for (int i = 0; i < 3; ++i)
        m_images[i] = CheckImage(pList, i);
    pList->setHeaderLabels({QStringLiteral("Layer"), QStringLiteral("Print"),
                            QStringLiteral("Mirror"), QStringLiteral("Colour")});
    pList->setColumnCount(4);
    pList->header()->resizeSection(0, 125);
    for (int c = 1; c <= 3; ++c) {
        pList->header()->resizeSection(c, 50);
        pList->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    pList->header()->setStretchLastSection(false);
    // The same size as the pixmap made by Swatch, so the colour cells are drawn unscaled.
    pList->setIconSize(QSize(28, 14));
    // A view does not take ownership of its delegate; the list is passed as parent so that it
    // frees it.
    pList->setItemDelegate(new CentredImageDelegate(pList));
    std::vector<std::int32_t> layers;
    for (std::int32_t layer = 0; layer < kBoardLayerCount; ++layer)
        if (m_present & (1u << layer))
            layers.push_back(layer);
    layers.push_back(kLayerBoard);
    layers.push_back(kLayerHoles);
    for (std::int32_t layer : layers) {
        auto* pItem = new QTreeWidgetItem(pList);
        // The ampersand in a layer name marks a menu shortcut and would otherwise show up as text
        // in the list.
        pItem->setText(0, QString::fromLatin1(GetLayerInfo(layer).name).remove(QLatin1Char('&')));
        pItem->setData(0, Qt::UserRole, layer);
    }
    for (int row = 0; row < pList->topLevelItemCount(); ++row)
        ShowRow(row);
    // The names are never cut: the column is 125 pixels or as wide as the longest, and the
    // list as wide as its columns with a scroll bar beside them.
    int names = 125;
    for (int row = 0; row < pList->topLevelItemCount(); ++row)
        names = std::max(names,
                         pList->fontMetrics().horizontalAdvance(pList->topLevelItem(row)->text(0)) +
                             pList->indentation() + 12);
    pList->header()->resizeSection(0, names);
    // With names that fit into 125 pixels this is 125 + 150 = 275, plus the frame on both sides
    // and the scroll bar.
    pList->setMinimumWidth(names + 3 * 50 + 2 * pList->frameWidth() +
                           pList->verticalScrollBar()->sizeHint().width());
    QRadioButton* modes[] = {m_pUi->fullColourButton, m_pUi->blackOnWhiteButton,
                             m_pUi->whiteOnBlackButton, m_pUi->greyscaleButton};
    // A mode outside 0 to 3 checks no button here. The order of the array is the meaning of
    // m_colourMode and must match the array in OnKillActive.
    if (m_colourMode >= 0 && m_colourMode < 4)
        modes[m_colourMode]->setChecked(true);
    connect(pList, &CNotifyListCtrl::ListClick, this, &CDlgPrintLayers::OnListClick);
}

void CDlgPrintLayers::ShowRow(int row)
{
    QTreeWidgetItem* pItem = m_pUi->layerList->topLevelItem(row);
    const std::int32_t layer = LayerOf(row);
    if (!pItem || layer < 0)
        return;
    const bool fixed = layer == kLayerHoles || layer == kLayerBoard;
    const bool printed = (m_printed >> layer) & 1u;
    const bool mirrored = (m_mirrored >> layer) & 1u;
    // Board and Holes are always printed and never mirrored: their cells are fixed.
    pItem->setIcon(kPrintColumn, fixed ? m_images[2] : m_images[printed ? 1 : 0]);
    // A layer that is not printed shows "not applicable" here, whatever its mirror bit says.
    pItem->setIcon(kMirrorColumn, fixed || !printed ? m_images[2] : m_images[mirrored ? 1 : 0]);
    if (layer < kColourCount)
        pItem->setIcon(kColourColumn, Swatch(m_colours[layer]));
}

void CDlgPrintLayers::OnListClick(int row, int column)
{
    const std::int32_t layer = LayerOf(row);
    if (layer < 0)
        return;
    const bool fixed = layer == kLayerHoles || layer == kLayerBoard;
    const std::uint32_t bit = 1u << layer;
    if (column == kPrintColumn && !fixed) {
        // The mirror bit is left as it is, so a layer switched off and on again gets its earlier
        // mirror setting back.
        m_printed ^= bit;
    } else if (column == kMirrorColumn && !fixed && (m_printed & bit)) {
        // Mirroring can be changed only while the layer is printed, which matches the cell shown
        // by ShowRow.
        m_mirrored ^= bit;
    } else if (column == kColourColumn) {
        QColor colour = ToColor(m_colours[layer]);
        // A cancelled choice leaves both the colour and the row unchanged.
        if (!GetUiServices().ChooseColour(colour))
            return;
        m_colours[layer] = ToColorRef(colour);
    } else {
        return;
    }
    ShowRow(row);
}

bool CDlgPrintLayers::OnKillActive()
{
    QRadioButton* modes[] = {m_pUi->fullColourButton, m_pUi->blackOnWhiteButton,
                             m_pUi->whiteOnBlackButton, m_pUi->greyscaleButton};
    // If no button is checked, m_colourMode keeps its value.
    for (int i = 0; i < 4; ++i)
        if (modes[i]->isChecked())
            m_colourMode = i;
    return true;
}
