/*
 * Lists the board's layers with their visible, selectable and colour cells and lets clicks change
 * them in the active view. The pane keeps a copy of the view's state: OnUpdatePane compares the
 * two and redraws what differs, rebuilding the list when the enabled layers or the drawing order
 * change. Rows are addressed by index, and m_rows, m_images and the list's top-level items must
 * stay in step. Clicks read the masks afresh from the view, write the result back and update the
 * copy, so the next update finds nothing left to do.
 */
#include "app/CLayersPane.h"

#include "app/ui_CLayersPane.h"
#include "dialogs/CNotifyListCtrl.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/LayerTable.h"
#include "platform/CNumber.h"
#include "platform/CUiServices.h"
#include "resources/ToolBitmaps.h"
#include "view/CTavopcbView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <bit>

namespace {

// Layers that never become current or selectable from the page.
constexpr std::uint32_t kNotSelectable = 0xFBFFFFFE; // all but Holes and Board
// The bits that stay when a group is hidden: ANDing with kClearCopper clears bits 1, 2 and 5 to
// 20, and with kClearInner bits 5 to 20.
constexpr std::uint32_t kClearCopper = 0xFFE00019;
constexpr std::uint32_t kClearInner = 0xFFE0001F;

// A program bitmap as an icon, its transparent colour (grey, or red for 258 and 265) left out.
QIcon PageBitmap(std::uint32_t bitmapId)
{
    const QImage image = ToolBitmap(bitmapId);
    if (image.isNull())
        return {};
    // The alpha byte is set because pixel() returns opaque pixels with alpha 0xFF; without it the
    // comparison below would never match them.
    const QRgb clear =
        0xFF000000 | (bitmapId == 258 || bitmapId == 265 ? kBitmapRedMask : kBitmapTransparent);
    // A format with an alpha channel is needed before pixels can be written as transparent.
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == clear)
                shown.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(shown));
}

// The row pictures: check boxes empty (261), ticked (262) and greyed (265), round buttons
// empty (264) and filled (263).
QIcon RowImage(CLayersPane::Image image)
{
    switch (image) {
    case CLayersPane::kUnchecked:
        return PageBitmap(261);
    case CLayersPane::kChecked:
        return PageBitmap(262);
    case CLayersPane::kGreyed:
        return PageBitmap(265);
    case CLayersPane::kRadioOff:
        return PageBitmap(264);
    case CLayersPane::kRadioOn:
        return PageBitmap(263);
    case CLayersPane::kNone:
        break;
    }
    // A null icon, which empties the cell when SetCellImage sets it.
    return {};
}

// The header pictures: an eye over the visible column (258), an arrow pointer over the
// selectable one (259) and a palette over the colours (260).
QIcon HeaderImage(int column)
{
    return PageBitmap(column == CLayersPane::kColumnVisible      ? 258
                      : column == CLayersPane::kColumnSelectable ? 259
                                                                 : 260);
}

// A colour cell: the swatch framed in the window-frame colour and one pixel of window colour.
QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(Qt::black));
    p.setBrush(Qt::white);
    // A one-pixel pen draws this rectangle over the full 28 by 14 pixels. The fill below starts at
    // 2 and ends at 25 across, which leaves a white ring one pixel wide inside the frame.
    p.drawRect(QRect(0, 0, 27, 13));
    p.fillRect(QRect(2, 2, 24, 10), CDrawContext::ToQColor(colour));
    return QIcon(pixmap);
}

QString RowText(std::int32_t code)
{
    switch (code) {
    case kLayerAll:
        return QStringLiteral("All");
    case kLayerConductor:
        return QStringLiteral("Conductors");
    case kLayerInner:
        return QStringLiteral("Inner");
    case kLayerGrid:
        return QStringLiteral("Grid");
    case kLayerBackground:
        return QStringLiteral("Background");
    default:
        // The row's text without the menu mnemonic; the list draws the mnemonic underlined.
        return GetLayerName(code).remove(QLatin1Char('&'));
    }
}

// The layer names as the menus have them, "&" before the accelerator letter.
constexpr int kMnemonicTextRole = Qt::UserRole + 1;

// Draws a name with its accelerator letter underlined, ending with an ellipsis when the
// column is too narrow.
class CMnemonicDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QString text = index.data(kMnemonicTextRole).toString();
        // The group, grid and background rows carry no mnemonic text and are drawn the ordinary
        // way.
        if (text.isEmpty()) {
            QStyledItemDelegate::paint(pPainter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // With the text blanked the style draws the rest of the item, such as the selection and
        // the radio picture; the name is drawn separately below because it needs the mnemonic
        // flag.
        item.text.clear();
        const QWidget* pWidget = option.widget;
        QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
        pStyle->drawControl(QStyle::CE_ItemViewItem, &item, pPainter, pWidget);
        const QRect area = pStyle->subElementRect(QStyle::SE_ItemViewItemText, &item, pWidget)
                               .adjusted(2, 0, -2, 0);
        const QString shown =
            item.fontMetrics.elidedText(text, Qt::ElideRight, area.width(), Qt::TextShowMnemonic);
        const bool selected = option.state & QStyle::State_Selected;
        pStyle->drawItemText(pPainter, area,
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             option.palette, option.state & QStyle::State_Enabled, shown,
                             selected ? QPalette::HighlightedText : QPalette::Text);
    }
};

bool IsLayer(std::int32_t code)
{
    // Also the guard for 1u << code, which is defined for 0 to 31 only.
    return code >= 0 && code < 32;
}

// True when every layer of the mask (within the enabled ones) carries the bits.
bool AllOf(std::uint32_t bits, std::uint32_t mask)
{
    // An empty mask gives true. Bits 0110 hold all of mask 0010, but not all of mask 1010, where
    // the top bit is missing.
    return (bits & mask) == mask;
}

// The group rows' layer sets.
std::uint32_t GroupMask(std::int32_t code)
{
    switch (code) {
    case kLayerConductor:
        return kCopperLayerMask;
    case kLayerInner:
        return kInnerLayerMask;
    default:
        return 0xFFFFFFFFu;
    }
}

} // namespace

CLayersPane::CLayersPane(ActiveView activeView, QWidget* pParent)
    : CWorkspacePane(pParent), m_pUi(std::make_unique<Ui::CLayersPane>()),
      m_activeView(std::move(activeView))
{
    m_pUi->setupUi(this);
    CNotifyListCtrl* pList = m_pUi->layerList;
    QTreeWidgetItem* pHeader = pList->headerItem();
    for (int column = kColumnVisible; column <= kColumnColour; ++column)
        pHeader->setIcon(column, HeaderImage(column));
    QHeaderView* pHeaderView = pList->header();
    // The names take the room the three 35-pixel picture columns leave, 100 pixels at least.
    pHeaderView->setStretchLastSection(false);
    pHeaderView->setMinimumSectionSize(35);
    pHeaderView->resizeSection(kColumnLayer, 100);
    pHeaderView->setSectionResizeMode(kColumnLayer, QHeaderView::Stretch);
    for (int column = kColumnVisible; column <= kColumnColour; ++column) {
        pHeaderView->setSectionResizeMode(column, QHeaderView::Fixed);
        pHeaderView->resizeSection(column, 35);
    }
    // The view does not take ownership of a delegate, so the list is made its parent.
    pList->setItemDelegateForColumn(kColumnLayer, new CMnemonicDelegate(pList));
    pList->setIconSize(QSize(16, 16));
    // The page as context object ends the connection when the page is destroyed.
    connect(pList, &CNotifyListCtrl::ListClick, this,
            [this](int row, int column) { OnItemClick(row, column); });
}

CLayersPane::~CLayersPane() = default;

CNotifyListCtrl* CLayersPane::GetList() const
{
    return m_pUi->layerList;
}

void CLayersPane::RecalcLayout()
{
    // The form's layout lets the list fill the page.
}

CTavopcbView* CLayersPane::ActiveBoardView() const
{
    // Calling an empty std::function would throw, so a page without a source of views counts as
    // having no view. A view that has no document counts as none as well.
    auto* pView = dynamic_cast<CTavopcbView*>(m_activeView ? m_activeView() : nullptr);
    return pView && pView->GetDocument() ? pView : nullptr;
}

bool CLayersPane::OnUpdatePane(int)
{
    CTavopcbView* pView = ActiveBoardView();
    // With no board view the list keeps showing the last state it was given.
    if (!pView)
        return false;
    const std::uint32_t enabled = pView->GetDocument()->GetEnabledLayers();
    const std::int32_t* pOrder = pView->GetDrawingOrder();
    const bool grid = (pView->GetViewFlags() & CTavopcbView::kViewGrid) != 0;
    // A changed set of layers or a changed order moves rows, so the list is built anew; other
    // changes are handled cell by cell further down.
    if (!m_filled || enabled != m_enabled || !std::equal(m_order.begin(), m_order.end(), pOrder)) {
        m_enabled = enabled;
        std::copy(pOrder, pOrder + m_order.size(), m_order.begin());
        // The colours are copied before FillLayerList, which draws the swatches from m_colours.
        for (int c = 0; c < int(m_colours.size()); ++c)
            m_colours[std::size_t(c)] = pView->GetColour(c);
        m_grid = grid;
        m_visible = pView->GetVisibleMask();
        m_selectable = pView->GetSelectableMask();
        m_currentLayer = pView->GetCurrentLayer();
        FillLayerList();
        // FillLayerList leaves the state cells empty, so they are filled here from the masks just
        // copied.
        UpdateStates();
        m_filled = true;
        return false;
    }
    if (grid != m_grid || pView->GetVisibleMask() != m_visible ||
        pView->GetSelectableMask() != m_selectable || pView->GetCurrentLayer() != m_currentLayer) {
        m_grid = grid;
        m_visible = pView->GetVisibleMask();
        m_selectable = pView->GetSelectableMask();
        m_currentLayer = pView->GetCurrentLayer();
        UpdateStates();
    }
    for (int c = 0; c < int(m_colours.size()); ++c) {
        if (pView->GetColour(c) == m_colours[std::size_t(c)])
            continue;
        m_colours[std::size_t(c)] = pView->GetColour(c);
        // A layer row's code is also its colour index. The colour of a layer that has no row is
        // still remembered, but nothing is drawn for it.
        for (int row = 0; row < int(m_rows.size()); ++row)
            if (m_rows[std::size_t(row)] == c)
                SetSwatch(row);
    }
    return false;
}

void CLayersPane::FillLayerList()
{
    CNotifyListCtrl* pList = m_pUi->layerList;
    pList->clear();
    m_rows.clear();
    m_rows.push_back(kLayerAll);
    if (m_enabled & kCopperLayerMask)
        m_rows.push_back(kLayerConductor);
    if (m_enabled & kInnerLayerMask)
        m_rows.push_back(kLayerInner);
    // The layers are listed in reverse drawing order, the last drawn first, and disabled ones are
    // left out. With the order 2, 5, 1 and layers 1 and 5 enabled, the rows are 1 and then 5.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
        if (IsLayer(*it) && (m_enabled & (1u << *it)))
            m_rows.push_back(*it);
    m_rows.push_back(kLayerGrid);
    m_rows.push_back(kLayerBackground);
    // The new items have no pictures, so the remembered images start at kNone to match; an old
    // value here would make SetCellImage skip a cell that is in fact empty.
    m_images.assign(m_rows.size(), {kNone, kNone, kNone});
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        // Building the item on the list appends it, which gives it the same index as its code in
        // m_rows.
        auto* pItem = new QTreeWidgetItem(pList, QStringList{RowText(m_rows[row])});
        pItem->setData(kColumnLayer, Qt::UserRole, m_rows[row]);
        if (IsLayer(m_rows[row]))
            pItem->setData(kColumnLayer, kMnemonicTextRole, GetLayerName(m_rows[row]));
        // The group rows have no colour of their own, and SetSwatch would use their code as an
        // index into m_colours.
        if (m_rows[row] != kLayerAll && m_rows[row] != kLayerConductor &&
            m_rows[row] != kLayerInner)
            SetSwatch(int(row));
    }
}

CLayersPane::Image CLayersPane::CellState(std::int32_t code, int column) const
{
    const std::uint32_t enabled = m_enabled;
    switch (code) {
    case kLayerAll:
    case kLayerConductor:
    case kLayerInner: {
        // For the All row the two fixed layers, bits 0 and 26, do not count towards the selectable
        // tick, though they do towards the visible one. With 0x04000003 enabled, the visible tick
        // needs all three bits, while the selectable tick looks at 0x00000002 alone.
        const std::uint32_t group =
            enabled & GroupMask(code) & (code == kLayerAll ? kNotSelectable : 0xFFFFFFFFu);
        if (column == kColumnVisible)
            return AllOf(m_visible, enabled & GroupMask(code)) ? kChecked : kUnchecked;
        // Hidden layers are masked out, so they do not keep the group from being ticked.
        if (column == kColumnSelectable)
            return AllOf(m_selectable, group & m_visible) ? kChecked : kUnchecked;
        return kNone;
    }
    case kLayerGrid:
        return column == kColumnVisible ? (m_grid ? kChecked : kUnchecked) : kNone;
    case kLayerBackground:
        return kNone;
    default:
        break;
    }
    // The codes that are not layers have returned above, so the shift stays within 32 bits.
    const std::uint32_t bit = 1u << code;
    const bool fixed = code == kLayerHoles || code == kLayerBoard;
    switch (column) {
    case kColumnLayer:
        return fixed ? kNone : (code == m_currentLayer ? kRadioOn : kRadioOff);
    case kColumnVisible:
        return (m_visible & bit) ? kChecked : kUnchecked;
    case kColumnSelectable:
        if (fixed)
            return kNone;
        // A hidden layer is greyed whatever its selectable bit says; the bit itself is kept and
        // shows again once the layer is visible.
        if (!(m_visible & bit))
            return kGreyed;
        return (m_selectable & bit) ? kChecked : kUnchecked;
    default:
        return kNone;
    }
}

// Recomputes the three state cells of each row. This is cheap enough to call after any mask
// change, as SetCellImage touches the list just for cells whose picture differs.
void CLayersPane::UpdateStates()
{
    for (int row = 0; row < int(m_rows.size()); ++row)
        for (int column = kColumnLayer; column <= kColumnSelectable; ++column)
            SetCellImage(row, column, CellState(m_rows[std::size_t(row)], column));
}

void CLayersPane::SetCellImage(int row, int column, Image image)
{
    Image& shown = m_images[std::size_t(row)][std::size_t(column)];
    if (shown == image)
        return;
    shown = image;
    ++m_cellWrites;
    m_pUi->layerList->topLevelItem(row)->setIcon(column, RowImage(image));
}

// The row's code indexes m_colours unchecked, so callers must not pass a group row, and m_colours
// must hold the new colour before the call.
void CLayersPane::SetSwatch(int row)
{
    ++m_cellWrites;
    const std::int32_t code = m_rows[std::size_t(row)];
    m_pUi->layerList->topLevelItem(row)->setIcon(kColumnColour,
                                                 Swatch(m_colours[std::size_t(code)]));
}

CLayersPane::Image CLayersPane::GetCellImage(int row, int column) const
{
    // The colour column is refused too, because m_images covers the three state columns only.
    if (row < 0 || row >= int(m_images.size()) || column < kColumnLayer ||
        column > kColumnSelectable)
        return kNone;
    return m_images[std::size_t(row)][std::size_t(column)];
}

void CLayersPane::OnItemClick(int row, int column)
{
    CTavopcbView* pView = ActiveBoardView();
    if (!pView || row < 0 || row >= int(m_rows.size()))
        return;
    const std::int32_t code = m_rows[std::size_t(row)];
    const std::uint32_t enabled = pView->GetDocument()->GetEnabledLayers();
    const std::uint32_t visible = pView->GetVisibleMask();
    const std::uint32_t selectable = pView->GetSelectableMask();
    switch (column) {
    case kColumnLayer:
        // The radio buttons are not redrawn here: the next OnUpdatePane sees that the view's
        // current layer differs and moves the mark.
        if (IsLayer(code) && code != kLayerHoles && code != kLayerBoard)
            pView->SetCurrentLayer(code);
        return;
    case kColumnVisible: {
        std::uint32_t v = visible;
        if (IsLayer(code)) {
            v ^= 1u << code;
        } else if (code == kLayerAll) {
            // Hides everything when exactly the enabled layers are visible, and otherwise shows
            // them all.
            v = visible == enabled ? 0 : enabled;
        } else if (code == kLayerConductor) {
            v = AllOf(visible, enabled & kCopperLayerMask) ? (visible & kClearCopper)
                                                           : (visible | kCopperLayerMask);
        } else if (code == kLayerInner) {
            // A group that is fully visible is hidden, any other is completed. If visible is 0x66
            // and holds all the enabled inner layers, 0x66 & kClearInner leaves 0x06.
            v = AllOf(visible, enabled & kInnerLayerMask) ? (visible & kClearInner)
                                                          : (visible | kInnerLayerMask);
        } else if (code == kLayerGrid) {
            // The grid is a flag of the view and not a mask bit, so it bypasses the mask handling
            // below. The flag is read back so that the tick shows what the view now holds.
            pView->ShowGrid(!(pView->GetViewFlags() & CTavopcbView::kViewGrid));
            m_grid = (pView->GetViewFlags() & CTavopcbView::kViewGrid) != 0;
            SetCellImage(row, kColumnVisible, m_grid ? kChecked : kUnchecked);
            return;
        }
        if (v != visible) {
            pView->SetVisibleMask(v);
            m_visible = v;
            // All rows are recomputed, since one layer's visibility also affects its selectable
            // cell and the ticks of the groups.
            UpdateStates();
        }
        return;
    }
    case kColumnSelectable: {
        std::uint32_t s = selectable;
        if (IsLayer(code)) {
            // The bit flips only for a visible layer other than Holes and Board; otherwise the XOR
            // is with 0 and nothing changes.
            s ^= (1u << code) & visible & kNotSelectable;
        } else if (code == kLayerAll || code == kLayerConductor || code == kLayerInner) {
            const std::uint32_t g = code == kLayerAll ? kNotSelectable : GroupMask(code);
            // Only visible layers are switched, and hidden ones keep their bits. With g and
            // enabled 0x6, visible 0x2 and selectable 0x4, the first click gives 0x6 and the
            // second returns to 0x4.
            s = AllOf(selectable, visible & enabled & g) ? (selectable & ~(visible & g))
                                                         : (selectable | (visible & g));
        }
        if (s != selectable) {
            pView->SetSelectableMask(s);
            m_selectable = s;
            UpdateStates();
        }
        return;
    }
    case kColumnColour:
        if (code != kLayerAll && code != kLayerConductor && code != kLayerInner)
            ChooseColour(row);
        return;
    default:
        return;
    }
}

// Lets the user pick the row's colour and stores it in the pane, the view and the settings. The
// row must be a valid index into m_rows, which OnItemClick has checked.
void CLayersPane::ChooseColour(int row)
{
    CTavopcbView* pView = ActiveBoardView();
    const std::int32_t code = m_rows[std::size_t(row)];
    if (!pView || code < 0 || code >= int(m_colours.size()))
        return;
    QColor colour = CDrawContext::ToQColor(m_colours[std::size_t(code)]);
    // The colour is passed in as the starting choice and comes back changed; a false result leaves
    // everything as it was.
    if (!GetUiServices().ChooseColour(colour))
        return;
    // A COLORREF has red in the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0x00302010.
    const COLORREF value =
        COLORREF(colour.red()) | (COLORREF(colour.green()) << 8) | (COLORREF(colour.blue()) << 16);
    m_colours[std::size_t(code)] = value;
    pView->SetColour(code, value);
    // The key carries the colour's index, so code 5 is stored under "Colour5".
    GetSettings().WriteProfileInt(QStringLiteral("View"), FormatCString("Colour%d", code),
                                  std::int32_t(value));
    SetSwatch(row);
}
