/*
 * Keeps the current pad's kind, shape, hole and sizes, shows them on a toolbar button and places
 * pads made from them. The fields start from the stored settings; the drop-down editor and the
 * property sheet each work on a copy and return the result through SetPadSettings, which stores it
 * and repaints the face. PlacePad builds a temporary pad from the same fields for the active board
 * view.
 */
#include "app/CPadButton.h"

#include "app/CPopupFrame.h"
#include "app/CTavopcbApp.h"
#include "app/ToolbarValueText.h"
#include "dialogs/BitmapDrawing.h"
#include "dialogs/CDlgPadPopup.h"
#include "dialogs/CDlgPagePad.h"
#include "dialogs/CPropertySheet.h"
#include "dialogs/PadShapeList.h"
#include "model/cPad.h"
#include "resources/ToolBitmaps.h"
#include "view/CTavopcbView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace {

const QString kSettings = QStringLiteral("Settings");

std::int32_t Setting(const char* entry, std::int32_t def)
{
    return GetApp().GetProfileInt(kSettings, QString::fromLatin1(entry), def);
}

// Returns 0 for a shape that has no picture; DrawContent tells this apart from a picture that
// fails to load.
std::uint32_t PadPicture(PadShape shape)
{
    switch (shape) {
    case PadShape::kRound:
        return 206;
    case PadShape::kRectangular:
        return 208;
    case PadShape::kOctagonal:
        return 207;
    default:
        return 0;
    }
}

std::uint32_t HolePicture(std::int32_t holeShape)
{
    return holeShape == 0 ? 209 : holeShape == 1 ? 211 : 0;
}

// Equal sizes are written once and different ones as a pair, with a single unit suffix at the end:
// 1500 and 1500 give one length, 1500 and 800 give two joined by " x ".
QString SizeText(std::int32_t x, std::int32_t y)
{
    const std::int32_t units = GetApp().m_nUnits;
    QString text = ToolbarLengthText(x, units);
    if (y != x)
        text += QStringLiteral(" x ") + ToolbarLengthText(y, units);
    return text + ToolbarUnitSuffix(units);
}

} // namespace

// The defaults apply to settings that have no stored value: a pad of kind 2, 1.5 mm each way, with
// a 0.8 mm hole.
CPadButton::CPadButton(QWidget* pParent)
    : CDropButton(kId, pParent), m_nPadType(Setting("PadType", 2)),
      m_nPadShape(static_cast<PadShape>(Setting("PadShape", 0))),
      m_nPadHoleShape(Setting("PadHoleShape", 0)), m_nPadX(Setting("PadX", 1500)),
      m_nPadY(Setting("PadY", 1500)), m_nPadHoleX(Setting("PadHoleX", 800)),
      m_nPadHoleY(Setting("PadHoleY", 800))
{
}

QSize CPadButton::sizeHint() const
{
    // The face as DrawContent lays it out, with room for both texts whole.
    const QFontMetrics metrics(font());
    const int pad = ToolBitmap(PadPicture(m_nPadShape)).width();
    const int hole = ToolBitmap(HolePicture(m_nPadHoleShape)).width();
    // Must follow the steps in DrawContent: the pad picture starts 4 pixels in (3 for the inner
    // rectangle and 1 more), each text comes 3 pixels after its picture, and 10 pixels separate
    // the pad text from the hole picture. Changing a gap in one place needs the same change in the
    // other.
    const int face = 4 + pad + 3 + metrics.horizontalAdvance(PadSizeText()) + 10 + hole + 3 +
                     metrics.horizontalAdvance(HoleSizeText()) + kFaceEnd;
    return {face + kArrowWidth, 22};
}

void CPadButton::GetPadSettings(std::int32_t& kind, PadShape& shape, std::int32_t& holeShape,
                                std::int32_t& padX, std::int32_t& padY, std::int32_t& holeX,
                                std::int32_t& holeY) const
{
    kind = m_nPadType;
    shape = m_nPadShape;
    holeShape = m_nPadHoleShape;
    padX = m_nPadX;
    padY = m_nPadY;
    holeX = m_nPadHoleX;
    holeY = m_nPadHoleY;
}

void CPadButton::SetPadSettings(std::int32_t kind, PadShape shape, std::int32_t holeShape,
                                std::int32_t padX, std::int32_t padY, std::int32_t holeX,
                                std::int32_t holeY)
{
    m_nPadType = kind;
    m_nPadShape = shape;
    m_nPadHoleShape = holeShape;
    m_nPadX = padX;
    m_nPadY = padY;
    m_nPadHoleX = holeX;
    m_nPadHoleY = holeY;
    WriteSettings();
    update();
}

void CPadButton::WriteSettings()
{
    // In this order, as the settings file has them.
    CTavopcbApp& app = GetApp();
    app.WriteProfileInt(kSettings, QStringLiteral("PadHoleX"), m_nPadHoleX);
    app.WriteProfileInt(kSettings, QStringLiteral("PadHoleY"), m_nPadHoleY);
    app.WriteProfileInt(kSettings, QStringLiteral("PadX"), m_nPadX);
    app.WriteProfileInt(kSettings, QStringLiteral("PadY"), m_nPadY);
    app.WriteProfileInt(kSettings, QStringLiteral("PadType"), m_nPadType);
    app.WriteProfileInt(kSettings, QStringLiteral("PadShape"),
                        static_cast<std::int32_t>(m_nPadShape));
    app.WriteProfileInt(kSettings, QStringLiteral("PadHoleShape"), m_nPadHoleShape);
}

QString CPadButton::PadSizeText() const
{
    // A bare hole has no pad size of its own, so a fixed word takes its place.
    if (m_nPadType == cPad::kHoleOnly)
        return QStringLiteral("Hole ");
    return SizeText(m_nPadX, m_nPadY);
}

QString CPadButton::HoleSizeText() const
{
    if (m_nPadType == cPad::kSurfaceMount)
        return QStringLiteral("SMD");
    return SizeText(m_nPadHoleX, m_nPadHoleY);
}

void CPadButton::DrawContent(QPainter& painter, const QRect& content)
{
    const QColor ink = painter.pen().color();
    const QRect frame = content.adjusted(2, 2, -2, -2);
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const QRect inner = content.adjusted(3, 3, -3, -3);
    const std::uint32_t padId = PadPicture(m_nPadShape);
    const std::uint32_t holeId = HolePicture(m_nPadHoleShape);
    const QImage pad = padId ? ToolBitmap(padId) : QImage();
    const QImage hole = holeId ? ToolBitmap(holeId) : QImage();
    // An id of 0 is a valid case without a picture; a null image for any other id means the bitmap
    // could not be had, and the face then shows only its frame.
    if ((padId && pad.isNull()) || (holeId && hole.isNull()))
        return;
    int x = inner.left() + 1;
    const int y = inner.top() + 1;
    x += DrawBitmapTransparent(painter, x, y, pad, ink).width();
    x = DrawFaceText(painter, x + 3, y, PadSizeText()) + 10;
    x += DrawBitmapTransparent(painter, x, y, hole, ink).width();
    // QRect's right and bottom are the last pixels inside, so 1 is added to pass the outer edges.
    DrawFaceText(painter, x + 3, y, HoleSizeText(), inner.right() + 1, inner.bottom() + 1);
}

void CPadButton::PlacePad()
{
    // Without an active board view the cast gives null and the click does nothing.
    auto* pView = dynamic_cast<CTavopcbView*>(GetApp().GetActiveView());
    if (!pView)
        return;
    // A pad of the current settings, on Top, at (20, -20) mm; the view places a copy of it.
    constexpr std::int32_t kCorner = 20000;
    cPad pad;
    pad.SetPadKind(m_nPadType);
    // A hole shape other than 0 reaches the pad as this flag.
    if (m_nPadHoleShape != 0)
        pad.SetFlags(cPad::kPlaneTop, cPad::kPlaneTop);
    pad.SetLayer(1);
    const bool holeOnly = m_nPadType == cPad::kHoleOnly;
    const std::int32_t w = holeOnly ? m_nPadHoleX : m_nPadX;
    const std::int32_t h = holeOnly ? m_nPadHoleY : m_nPadY;
    // A 1500 x 1500 pad gets the box (20000, -20000, 21500, -18500). For a bare hole the hole
    // sizes are used instead, so 800 x 800 ends at (20800, -19200).
    pad.SetBox({kCorner, -kCorner, kCorner + w, -kCorner + h});
    pad.SetShape(m_nPadShape);
    pad.SetHoleSize(m_nPadHoleX, m_nPadHoleY);
    pView->OnPlaceObjects(nullptr, &pad);
}

void CPadButton::OnDropDown()
{
    auto pFrame = std::make_unique<CPopupFrame>();
    pFrame->CreatePopup(this, 0);
    auto* pEditor = new CDlgPadPopup(pFrame.get());
    pEditor->m_type = m_nPadType;
    pEditor->m_shape = m_nPadShape;
    pEditor->m_holeShape = m_nPadHoleShape;
    pEditor->m_padX = m_nPadX;
    pEditor->m_padY = m_nPadY;
    pEditor->m_holeX = m_nPadHoleX;
    pEditor->m_holeY = m_nPadHoleY;
    // The fields are set first so that the editor's initialisation finds the current pad in them.
    pEditor->OnInitDialog();
    // Tracking runs a nested event loop in which this button may be destroyed, so self is tested
    // before members are touched again.
    QPointer<CPadButton> self(this);
    const bool accepted =
        RunPopupEditor(*pFrame, *pEditor, true, [pEditor] { return pEditor->Validate(); });
    if (accepted && self)
        SetPadSettings(pEditor->m_type, pEditor->m_shape, pEditor->m_holeShape, pEditor->m_padX,
                       pEditor->m_padY, pEditor->m_holeX, pEditor->m_holeY);
    // The editor is a child of the frame and goes with it, so its values have to be read before
    // this.
    pFrame.reset();
    if (self)
        EndDropDown();
}

void CPadButton::EditCurrentPad()
{
    // The page outlives the sheet, which hands it back when it goes.
    CDlgPagePad page;
    CPropertySheet sheet(QStringLiteral("Current Pad"), window());
    page.m_kind = m_nPadType;
    // The list entry depends on whether the two pad sizes are equal as well as on the shape.
    page.m_shape = PadShapeList::EntryOf(m_nPadShape, m_nPadX == m_nPadY);
    page.m_holeShape = m_nPadHoleX != m_nPadHoleY ? 1 : 0;
    page.m_padX = m_nPadX;
    page.m_padY = m_nPadY;
    page.m_holeX = m_nPadHoleX;
    page.m_holeY = m_nPadHoleY;
    page.m_checkSizes = true;
    sheet.AddPage(&page);
    if (sheet.exec() != QDialog::Accepted)
        return;
    // From here on, a choice or size the page leaves without a usable value falls back to the
    // current pad's.
    const PadShape shape = PadShapeList::ShapeOf(page.m_shape).value_or(m_nPadShape);
    const std::int32_t kind = page.m_kind >= 0 ? page.m_kind : m_nPadType;
    std::int32_t padX = page.m_hasPadX ? page.m_padX : m_nPadX;
    std::int32_t padY = page.m_hasPadY ? page.m_padY : m_nPadY;
    std::int32_t holeX = page.m_hasHoleX ? page.m_holeX : m_nPadHoleX;
    std::int32_t holeY = page.m_hasHoleY ? page.m_holeY : m_nPadHoleY;
    // A round pad has one diameter, so its height follows the width: 1500 x 2000 becomes 1500 x
    // 1500.
    if (page.m_shape == PadShapeList::kRound)
        padY = padX;
    std::int32_t holeShape = m_nPadHoleShape;
    if (page.m_holeShape == 0 || page.m_holeShape == 1) {
        holeShape = page.m_holeShape;
        if (holeShape == 0)
            holeY = holeX;
    }
    // Comes after the round hole rule so that the pad takes the final hole size: a round hole
    // entered as 800 x 1000 is first made 800 x 800, and the pad then gets 800 x 800 too.
    if (kind == cPad::kHoleOnly) {
        padX = holeX;
        padY = holeY;
    }
    SetPadSettings(kind, shape, holeShape, padX, padY, holeX, holeY);
}
