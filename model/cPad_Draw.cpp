#include "model/CDrawContext.h"
#include "model/IBoardDocument.h"
#include "model/IBoardView.h"
#include "model/LayerTable.h"
#include "model/cNet.h"
#include "model/cPad.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr COLORREF kLabelMarked = 0x0000FF;
constexpr COLORREF kLabelText = 0x000000;
// Holes are drawn no larger than this with the pilot-holes option.
constexpr std::int32_t kPilotHole = 600;

bool InMask(std::int32_t layer, std::uint32_t mask)
{
    return layer >= 0 && layer < kBoardLayerCount && ((1u << layer) & mask) != 0;
}

CRect CentredBox(std::int64_t cx, std::int64_t cy, std::int64_t w, std::int64_t h)
{
    const auto left = static_cast<std::int32_t>(cx - w / 2);
    const auto top = static_cast<std::int32_t>(cy - h / 2);
    return {left, top, static_cast<std::int32_t>(left + w), static_cast<std::int32_t>(top + h)};
}

// Boxes handed to the draw context stay within +-kDrawLimit micrometres (far beyond any
// board), so values from a damaged file cannot overflow the device arithmetic.
constexpr std::int32_t kDrawLimit = 1 << 26;

CRect DrawableBox(const CRect& box)
{
    const auto clamp = [](std::int32_t v) { return std::clamp(v, -kDrawLimit, kDrawLimit); };
    return {clamp(box.left), clamp(box.top), clamp(box.right), clamp(box.bottom)};
}

// A round shape: a circle for a square box, else an obround.
void DrawRound(CDrawContext& dc, const CRect& box, const Matrix& m)
{
    if (IsSquareBox(box))
        dc.Ellipse(box, &m);
    else
        dc.Obround(box, &m);
}

} // namespace

void cPad::Invalidate(IBoardView* pView)
{
    if (!pView) {
        cPCBObject::Invalidate(nullptr);
        return;
    }
    const CRect box =
        m_rect.Normalized().Inflated(Rule(DesignRule::kSolderMaskToPad, kDrawnMaskGrowth));
    CPoint p[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    LocalToWorld(p, 4);
    FootprintToWorld(p, 4);
    const CRect b = BoundsOf(p, 4);
    const CPoint d1 = pView->BoardToDevice({b.left, b.top});
    const CPoint d2 = pView->BoardToDevice({b.right, b.bottom});
    pView->InvalidateDeviceRect(CRect{d1.x, d1.y, d2.x, d2.y}.Normalized().Inflated(5));
    InvalidateLabel(*pView);
}

void cPad::InvalidateLabel(IBoardView& view) const
{
    const IBoardView::PadLabelScale scale = view.GetPadLabelScale();
    if (scale.height <= 0)
        return;
    // Measured as the draw context writes labels: in device pixels, its top half the label's
    // height above the pad's centre.
    QFont font = scale.font;
    font.setPixelSize(std::max(1, int(std::lround(scale.height * scale.pixelsY))));
    const QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(m_pinName);
    if (m_pNet)
        width = std::max(width, metrics.horizontalAdvance(m_pNet->m_name));
    if (width <= 0)
        return;
    const CRect box = m_rect.Normalized();
    CPoint centre{static_cast<std::int32_t>((std::int64_t(box.left) + box.right) / 2),
                  static_cast<std::int32_t>((std::int64_t(box.top) + box.bottom) / 2)};
    LocalToWorld(&centre, 1);
    FootprintToWorld(&centre, 1);
    const CPoint d = view.BoardToDevice(centre);
    // Plus the rounding of the label's place and the board point's own.
    constexpr int kMargin = 3;
    const int top = d.y - int(std::lround(scale.height / 2.0 * scale.pixelsY)) - kMargin;
    const int halfX = width / 2 + 1 + kMargin;
    view.InvalidateDeviceRect(
        {d.x - halfX, top, d.x + halfX + 1, top + metrics.height() + 2 * kMargin});
}

std::uint32_t cPad::GetDrawnLayerMask(bool labels) const
{
    // Kept in step with Draw: the labels on the drawing and holes layers, the hole on the
    // holes layer, the copper and mask shapes by kind.
    const std::int32_t kind = GetPadKind();
    std::uint32_t mask = labels ? (1u << kLayerDrawing) | (1u << kLayerHoles) : 0;
    if (kind != kSurfaceMount)
        mask |= 1u << kLayerHoles;
    switch (kind) {
    case kHoleOnly:
        break;
    case kThroughHole:
    case kThroughHoleMinInner:
        mask |= 0x7FFFE6;
        break;
    case kSurfaceMount:
        if (m_layer >= 0 && m_layer < 32)
            mask |= 1u << m_layer;
        if (m_layer == kLayerTop)
            mask |= (1u << kLayerTopSolderMask) | (1u << kLayerTopPasteMask);
        else if (m_layer == kLayerBottom)
            mask |= (1u << kLayerBottomSolderMask) | (1u << kLayerBottomPasteMask);
        break;
    case kVia:
        mask |= kCopperLayerMask;
        break;
    default:
        mask = ~0u;
        break;
    }
    return mask;
}

std::uint32_t cPad::GetLayersDrawnAlike(std::int32_t layer) const
{
    if (layer < 0 || layer > 31)
        return 0;
    const std::uint32_t own = 1u << layer;
    // Kept in step with Draw: on copper the box and shape depend on the layer only for the
    // inner ring of a pad with minimal inner copper.
    if (!(own & kCopperLayerMask))
        return own;
    switch (GetPadKind()) {
    case kThroughHole:
    case kVia:
        return kCopperLayerMask;
    case kThroughHoleMinInner:
        return own & kInnerLayerMask ? kInnerLayerMask : kCopperLayerMask & ~kInnerLayerMask;
    default:
        return own;
    }
}

void cPad::Draw(CDrawContext& dc)
{
    Matrix m = dc.GetMatrix();
    Matrix::MultiplyInPlace(m, &m_matrix);
    const std::int32_t layer = dc.GetLayer();
    const std::int32_t kind = GetPadKind();
    switch (layer) {
    case kLayerDrawing:
        DrawLabel(dc, m);
        return;
    case kLayerHoles:
        DrawHole(dc, m);
        DrawLabel(dc, m);
        return;
    case kLayerUnplatedHoles:
        if (kind == kHoleOnly)
            DrawHole(dc, m);
        return;
    case kLayerPlatedHoles:
        if (kind != kHoleOnly)
            DrawHole(dc, m);
        return;
    default:
        break;
    }

    bool drawn;
    switch (kind) {
    case kHoleOnly:
        drawn = false;
        break;
    case kThroughHole:
    case kThroughHoleMinInner:
        drawn = InMask(layer, 0x7FFFE6);
        break;
    case kSurfaceMount:
        drawn = layer == m_layer ||
                (m_layer == kLayerTop &&
                 (layer == kLayerTopSolderMask || layer == kLayerTopPasteMask)) ||
                (m_layer == kLayerBottom &&
                 (layer == kLayerBottomSolderMask || layer == kLayerBottomPasteMask));
        break;
    case kVia:
        drawn = InMask(layer, kCopperLayerMask);
        break;
    default: // blind and buried vias: no layer filter
        drawn = true;
        break;
    }
    if (!drawn)
        return;

    CRect box = m_rect.Normalized();
    PadShape shape = GetShape();
    if (kind == kThroughHoleMinInner && InMask(layer, kInnerLayerMask)) {
        const std::int64_t ring = Rule(DesignRule::kHoleToPad, kFallbackHoleToPad);
        box = CentredBox((std::int64_t(box.left) + box.right) / 2,
                         (std::int64_t(box.top) + box.bottom) / 2, 2 * ring + m_holeWidth,
                         2 * ring + m_holeHeight);
        shape = PadShape::kRound;
    } else if (layer == kLayerTopSolderMask || layer == kLayerBottomSolderMask) {
        box = box.Inflated(Rule(DesignRule::kSolderMaskToPad, kDrawnMaskGrowth));
    } else if (layer == kLayerTopPasteMask || layer == kLayerBottomPasteMask) {
        // A rule of INT32_MIN from a damaged file must not overflow when negated.
        box = box.Inflated(static_cast<std::int32_t>(std::max<std::int64_t>(
            -std::int64_t(Rule(DesignRule::kPasteMaskToPad, kFallbackMaskToPad)), INT32_MIN)));
    }

    box = DrawableBox(box);
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    if (highlight)
        dc.BeginHighlight();
    switch (shape) {
    case PadShape::kRound:
        DrawRound(dc, box, m);
        break;
    case PadShape::kRectangular:
        dc.FillRect(box, &m);
        break;
    case PadShape::kOctagonal:
        dc.Octagon(box, &m);
        break;
    default:
        break;
    }
    if (highlight)
        dc.EndHighlight();
}

void cPad::DrawHole(CDrawContext& dc, const Matrix& m) const
{
    const std::int32_t kind = GetPadKind();
    if (kind == kSurfaceMount)
        return;
    std::int32_t w = m_holeWidth, h = m_holeHeight;
    if (dc.GetFlags() & CDrawContext::kPilotHoles) {
        w = std::min(w, kPilotHole);
        h = std::min(h, kPilotHole);
    }
    // On screen the hole gets a black outline, dotted for an unplated hole. Made once per
    // thread: a big board draws thousands of holes per picture, and pictures drawn in parts
    // on several threads would otherwise count references on the same pens.
    static thread_local const QPen solid(Qt::black, 0, Qt::SolidLine);
    static thread_local const QPen dotted(Qt::black, 0, Qt::DotLine);
    const bool outlined = dc.SelectScreenPen(kind == kHoleOnly ? dotted : solid);
    const CRect box = m_rect.Normalized();
    const CRect hole = DrawableBox(CentredBox((std::int64_t(box.left) + box.right) / 2,
                                              (std::int64_t(box.top) + box.bottom) / 2, w, h));
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    if (highlight)
        dc.BeginHighlight();
    DrawRound(dc, hole, m);
    if (highlight)
        dc.EndHighlight();
    if (outlined)
        dc.RestoreScreenPen();
}

void cPad::DrawLabel(CDrawContext& dc, const Matrix& m) const
{
    const std::uint32_t flags = dc.GetFlags();
    if (!(flags & (CDrawContext::kPadPinNames | CDrawContext::kPadNetNames)) ||
        dc.GetZoom() < kLabelZoom || !m_pDocument)
        return;
    if (!dc.GetDevice())
        return;
    std::uint32_t mask = GetLayerMask();
    if (m_pFootprint && (m_pFootprint->GetFlags() & 1)) // a footprint on the bottom side
        mask = MirrorLayerMask(mask);
    if (!(mask & m_pDocument->GetEnabledLayers()) || !(mask & dc.GetVisibleLayers()))
        return;
    QString text;
    if (m_pNet && (flags & CDrawContext::kPadNetNames))
        text = m_pNet->m_name;
    else if (flags & CDrawContext::kPadPinNames)
        text = m_pinName;
    if (text.isEmpty())
        return;
    const CRect box = m_rect.Normalized();
    CPoint centre{static_cast<std::int32_t>((std::int64_t(box.left) + box.right) / 2),
                  static_cast<std::int32_t>((std::int64_t(box.top) + box.bottom) / 2)};
    TransformPoints(&centre, 1, &m);
    dc.LabelText(text, centre, (m_flags & kFlagMark) ? kLabelMarked : kLabelText);
}
