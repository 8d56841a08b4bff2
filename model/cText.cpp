/*
 * Keeps a text on the board as a box with a font, and measures and checks it through that box
 * rather than through its letters. A text may be a label of a footprint: m_pOwner points to the
 * footprint, one of its label slots points back, and TakeOverLinks moves both ends together.
 * SetText resizes the box through RecalcRect, which takes the size from BoxFromExtent and keeps
 * the start of the base line in place. AutoPlaceLabel tries positions around the owner with
 * PlaceLabel, which changes the box only on success. Reversed box sides mean a mirrored text, and
 * GetPlacement turns them into a matrix for Draw and RecalcRect.
 */
#include "model/cText.h"

#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CLinkArray.h"
#include "model/CObjectExporter.h"
#include "model/DesignRuleValues.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IFootprint.h"
#include "model/LayerTable.h"
#include "model/Windows1252.h"
#include "model/cFootPrint.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

TAVO_IMPLEMENT_SERIAL(cText, cRect, 1)

namespace {

double Distance(double distSq)
{
    return std::max(0.0, std::sqrt(distSq));
}

// Open-edged overlap of two normalised rects: touching is not enough.
bool Overlaps(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each side is held at the end of the 32-bit range on its own, so a box pushed against the limit
// shrinks instead of wrapping round to the other end.
CRect Moved(const CRect& r, std::int64_t dx, std::int64_t dy)
{
    const auto add = [](std::int32_t v, std::int64_t d) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + d, INT32_MIN, INT32_MAX));
    };
    return {add(r.left, dx), add(r.top, dy), add(r.right, dx), add(r.bottom, dy)};
}

// The shift rounds down for negative sums too, where a division would round towards zero: -3 and 0
// give -2, not -1.
std::int32_t Half(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t(a) + b) >> 1);
}

// Bounds on label placement: passes over the other labels, and searches of the document.
constexpr int kMaxLabelPasses = 16;
constexpr int kMaxPlacementSteps = 10000;

} // namespace

cText::cText() : m_font(FontRecord::Default())
{
    m_flags = kFlagStroke;
    // The empty text's extent (20 by 20 units) grown by 200 on every side.
    m_rect = {-200, -200, 400, 400};
}

// The owner is not among the members copied here; TakeOverLinks hands it to a replacement.
cText::cText(const cText& source, IBoardDocument* pDocument)
    : cRect(source, pDocument), m_font(source.m_font), m_text(source.m_text)
{
}

void cText::Serialize(CArchive& ar)
{
    // The stored order is base part, font, text, owner, and loading has to follow it.
    cRect::Serialize(ar);
    m_font.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_text;
        ar.WriteObject(m_pOwner);
    } else {
        ar >> m_text;
        // The owner is a footprint: a reference to an object of any other class is refused.
        m_pOwner = ar.ReadObjectT<cFootPrint>();
    }
}

std::unique_ptr<cPCBObject> cText::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cText>(*this, pDocument);
}

int cText::Export(CObjectExporter& exporter) const
{
    return exporter.ExportText(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_matrix,
                               QString::fromLatin1(m_text), m_font, m_flags, m_layer);
}

IFootprint* cText::OwnerFootprint() const
{
    // The result is null both without an owner and for an owner that is not a footprint, so
    // callers test this one pointer for both.
    return dynamic_cast<IFootprint*>(m_pOwner);
}

int cText::LabelSlot() const
{
    // The slot is found by identity, not stored. The result is -1 when the footprint does not list
    // this text, even if m_pOwner is set.
    if (const IFootprint* fp = OwnerFootprint()) {
        for (int i = 0; i < IFootprint::kLabelCount; ++i) {
            if (fp->GetLabel(i) == this)
                return i;
        }
    }
    return -1;
}

void cText::CollectLinks(CLinkArray& links)
{
    // An owner carrying kFlagMark is left out, and a link is added only when a slot of the
    // footprint really refers to this text.
    if (!m_pOwner || (m_pOwner->GetFlags() & kFlagMark))
        return;
    const int slot = LabelSlot();
    if (slot >= 0)
        links.Add({m_pOwner, slot, this, nullptr});
}

void cText::TakeOverLinks(cPCBObject* pReplacement)
{
    auto* pCopy = dynamic_cast<cText*>(pReplacement);
    if (!pCopy)
        return;
    // The order matters: LabelSlot needs m_pOwner and the slot still pointing at this text. If the
    // owner were cleared first, no slot would be found and the footprint would keep the replaced
    // text.
    pCopy->m_pOwner = m_pOwner;
    if (IFootprint* fp = OwnerFootprint()) {
        const int slot = LabelSlot();
        if (slot >= 0)
            fp->SetLabel(slot, pCopy);
    }
    m_pOwner = nullptr;
}

void cText::GetPlacement(CRect& box, Matrix& matrix) const
{
    box = m_rect.Normalized();
    matrix = m_matrix;
    const bool flipX = m_rect.left > m_rect.right;
    const bool flipY = m_rect.top > m_rect.bottom;
    if (!flipX && !flipY)
        return;
    // Reflect the normalised box about its own centre on each reversed axis.
    Matrix f;
    // Sides 100 and 0 are normalised to 0 and 100, and the factor -1 with a shift of 100 then maps
    // 0 to 100 and 100 to 0, so the text runs backwards inside the same box.
    if (flipX) {
        f.a = -1.0;
        f.tx = double(box.left) + box.right;
    }
    if (flipY) {
        f.d = -1.0;
        f.ty = double(box.top) + box.bottom;
    }
    // The reflection is the right-hand factor because it has to act in local coordinates, before
    // the text is turned.
    matrix = Matrix::Multiply(m_matrix, f);
}

void cText::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer)
        return;
    // Taken before the highlight replaces it and put back after the text, so that objects drawn
    // next keep the layer's colour.
    const COLORREF colour = dc.GetColour();
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    if (highlight)
        dc.SetLayer(dc.GetLayer(), CDrawContext::kHighlightColour);
    CRect box;
    Matrix own;
    GetPlacement(box, own);
    Matrix m = dc.GetMatrix();
    Matrix::MultiplyInPlace(m, &own);
    dc.Text(m_text.constData(), box, m_flags, m_font, &m);
    if (highlight)
        dc.SetLayer(dc.GetLayer(), colour);
}

bool cText::GetLeaderLine(CPoint& childCorner, CPoint& textCorner) const
{
    const IFootprint* fp = OwnerFootprint();
    if (!fp)
        return false;
    // The own corners need no placement, since a label lies in board coordinates, while the
    // children of the footprint have to pass through its matrix below.
    CPoint own[4];
    GetCorners(own, nullptr);
    const Matrix& placement = fp->GetMatrix();
    // The negative start marks that no child has been seen. A footprint without children therefore
    // gives false and leaves both points unset.
    std::int64_t best = -1;
    fp->ForEachChild([&](cPCBObject& child) {
        const CRect r = child.GetRect().Normalized();
        CPoint c[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        child.LocalToWorld(c, 4);
        TransformPoints(c, 4, &placement);
        for (const CPoint& p : c) {
            // Each of the child's corners is compared with each of the text's, 16 pairs a child.
            // Squared distances are enough to find the nearest, and on a tie the first pair found
            // stays.
            for (const CPoint& q : own) {
                const std::int64_t dx = std::int64_t(p.x) - q.x, dy = std::int64_t(p.y) - q.y;
                const std::int64_t d = dx * dx + dy * dy;
                if (best < 0 || d < best) {
                    best = d;
                    childCorner = p;
                    textCorner = q;
                }
            }
        }
    });
    return best >= 0;
}

void cText::DrawSelected(CDrawContext& dc, int mode)
{
    cRect::DrawSelected(dc, mode);
    if (mode == 0 || (m_flags & kFlagHidden))
        return;
    CPoint from, to;
    // Both ends are already board points, so the context's matrix applies without the text's own.
    if (GetLeaderLine(from, to))
        dc.Line(from.x, from.y, to.x, to.y, &dc.GetMatrix());
}

CRect cText::GetBoundingRect() const
{
    // The leader drawn by DrawSelected can reach far outside the text box, so the bounds have to
    // cover it too.
    CRect r = cRect::GetBoundingRect();
    CPoint from, to;
    if (GetLeaderLine(from, to)) {
        // Not CRect::United: a horizontal or vertical leader spans an empty rect.
        r.left = std::min({r.left, from.x, to.x});
        r.top = std::min({r.top, from.y, to.y});
        r.right = std::max({r.right, from.x, to.x});
        r.bottom = std::max({r.bottom, from.y, to.y});
    }
    return r;
}

int cText::GetHandleCount() const
{
    // There is nothing to drag: the size follows from the font and the text.
    return 0;
}

std::int32_t cText::GetType() const
{
    return kTypeText;
}

bool cText::EditProperties(IBoardView* pView)
{
    return cRect::EditProperties(pView);
}

void cText::CopyGeometry(const cPCBObject& source)
{
    cRect::CopyGeometry(source);
    const auto& s = static_cast<const cText&>(source);
    m_font = s.m_font;
    // Only the font bits are taken over; the layer-independent state in the other flags stays this
    // object's own.
    m_flags = (m_flags & ~kFontFlags) | (s.m_flags & kFontFlags);
    if (m_text != s.m_text) {
        // The text is assigned before SyncLabels runs, so that the footprint finds the new one
        // here. An unchanged text does not trigger it.
        m_text = s.m_text;
        if (IFootprint* fp = OwnerFootprint())
            fp->SyncLabels(1);
    }
}

int cText::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                    bool bottomSide)
{
    MarkVisited(errors);
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    if (layer == kLayerTopOverlay || layer == kLayerBottomOverlay) {
        // The line width is the font's lfWeight, which BoxFromExtent also uses as the pen of a
        // stroke text. With a minimum of 200, a weight of 150 is an error and 200 passes.
        if (rules.IsOn(DesignRule::kLineTextWidth) &&
            m_font.lfWeight < rules.Value(DesignRule::kLineTextWidth)) {
            errors.AddUnique(DesignRule::kLineTextWidth, this);
            return 1;
        }
        return 0;
    }
    if (layer < 0 || layer >= kBoardLayerCount || !((1u << layer) & kCopperLayerMask) ||
        !m_pDocument)
        return 0;
    const std::int32_t clearance = rules.Value(DesignRule::kClearance);
    // The whole box counts as copper, gaps between letters included, so the same four board
    // corners serve for every partner.
    CPoint corners[4];
    GetCorners(corners, pPlacement);
    const CRect area = BoundsOf(corners, 4).Inflated(clearance);
    constexpr std::uint32_t kPartnerTypes = 0xFBFF;
    int result = 0;
    std::vector<cPCBObject*> candidates;
    m_pDocument->FindInRect(area, 1u << layer, kPartnerTypes, candidates);
    for (cPCBObject* p : candidates) {
        if (p == this)
            continue;
        // A footprint is not measured as one object. Its children are tested one by one, and the
        // visited mark is looked up for each child.
        if (p->ClassType() == kTypeFootPrint) {
            const IFootprint* fp = dynamic_cast<const IFootprint*>(p);
            if (!fp)
                continue;
            // layer is the board's; the footprint's children see it through their side.
            const std::int32_t childLayer = fp->IsBottomSide() ? MirrorLayer(layer) : layer;
            bool found = false;
            fp->ForEachChild([&](cPCBObject& child) {
                if (errors.IsVisited(child))
                    return;
                const double d =
                    child.DistanceToPolygon(corners, 4, childLayer, &fp->GetMatrix(), true);
                // -1.0 has to be excluded first, since it is below any clearance. A distance equal
                // to the clearance is accepted.
                if (d != -1.0 && d < clearance) {
                    errors.AddUnique(DesignRule::kClearance, this, &child);
                    found = true;
                }
            });
            // Errors are recorded for each child, but the footprint is redrawn once however many
            // of them are too close.
            if (found) {
                errors.Redraw(*p);
                result = 1;
            }
            continue;
        }
        // A visited partner has had its own check already, so the pair is not measured a second
        // time.
        if (errors.IsVisited(*p))
            continue;
        const double d = p->DistanceToPolygon(corners, 4, layer, nullptr, true);
        if (d != -1.0 && d < clearance) {
            errors.AddUnique(DesignRule::kClearance, this, p);
            result = 1;
        }
    }
    return result;
}

// This and the four methods after it replace the choice by kind in cRect: a text is measured as
// its four corners without looking at m_kind.
double cText::DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t layer, const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    CPoint p[4];
    GetCorners(p, pPlacement);
    return Distance(PolygonSegmentDistSq(p, 4, true, x1, y1, x2, y2));
}

double cText::DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                                const Matrix* pPlacement, bool insideTest) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    CPoint p[4];
    GetCorners(p, pPlacement);
    return Distance(PolygonPolygonDistSq(points, n, p, 4, insideTest));
}

double cText::DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                 const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    CPoint p[4];
    GetCorners(p, pPlacement);
    return Distance(PolygonPolylineDistSq(p, 4, points, n, true));
}

double cText::DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                            std::int32_t layer, const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    CPoint p[4];
    GetCorners(p, pPlacement);
    return Distance(ArcPolygonDistSq(box, start, end, &arcMatrix, p, 4, true));
}

double cText::DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                              const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    CPoint p[4];
    GetCorners(p, pPlacement);
    return Distance(EllipsePolygonDistSq(p, 4, box, &ellipseMatrix, true));
}

TextExtent cText::GetTextExtent() const
{
    return MeasureTextExtent(m_font, IsStroke(), m_text);
}

QString cText::DisplayText() const
{
    return DecodeWindows1252(m_text);
}

void cText::SetText(const QByteArray& text)
{
    // The box is derived from the text, so it has to be recalculated with it. Neither step
    // redraws, which leaves that to the caller.
    m_text = text;
    RecalcRect();
}

CRect cText::BoxFromExtent() const
{
    // The extent counts in tens of board units, and a stroke text adds its pen width once. A width
    // of 120 with weight 150 gives 1350, or 1200 without stroke. The clamp to half the 32-bit
    // range keeps a huge extent from wrapping.
    const TextExtent e = GetTextExtent();
    const std::int64_t pen = IsStroke() ? m_font.lfWeight : 0;
    const auto side = [&](std::int32_t v) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t(v) * 10 + pen, INT32_MIN / 2, INT32_MAX / 2));
    };
    return {0, 0, side(e.cx), side(e.cy)};
}

void cText::RecalcRect()
{
    CRect box;
    Matrix placement;
    // The base line is the top side of the box from left to right, seen through the reflection if
    // there is one. Its start is the point that stays fixed, and its direction becomes the new
    // rotation.
    GetPlacement(box, placement);
    CPoint ends[2] = {{box.left, box.top}, {box.right, box.top}};
    TransformPoints(ends, 2, &placement);
    const CPoint a = ends[0];
    double dx = double(ends[1].x) - ends[0].x, dy = double(ends[1].y) - ends[0].y;
    if (dx == 0.0 && dy == 0.0) {
        // A box without width has no base line to follow: the placement's own direction.
        dx = placement.a;
        dy = placement.c;
    }
    const std::int32_t angle = AngleOf(dy, dx);
    const CRect size = BoxFromExtent();
    m_matrix = Matrix::Rotation(angle);
    // The placement lives in the box: its corner (0, 0) goes where the base line starts.
    CPoint corner = a;
    // The inverse finds the local corner that the new rotation maps back to the start. With a
    // quarter turn and a start at (500, 300) this is (300, -500), so a size of 1350 by 350 gives
    // the box 300, -500, 1650, -150.
    InverseTransformPoints(&corner, 1, &m_matrix);
    m_rect = Moved(size, corner.x, corner.y);
}

void cText::LoadDefaultFont()
{
    std::int32_t flags = 0;
    // The box keeps its old size here; SetText or RecalcRect fits it to the new font.
    m_font = FontRecord::FromSettings(kDefaultFontSection, flags);
    // Only the font bits come from the settings: the rest of the flag word (lock, marks)
    // is the object's own.
    m_flags = (m_flags & ~kFontFlags) | (static_cast<std::uint32_t>(flags) & kFontFlags);
}

bool cText::PlaceLabel(const CRect& target, int horizontal, int vertical, bool ignoreObstacles)
{
    // The search works on a copy, so a failed try leaves the text where it was. The copy is
    // compared directly with board rectangles, which requires the identity matrix that
    // AutoPlaceLabel sets beforehand.
    const CRect t = target.Normalized();
    CRect q = m_rect.Normalized();
    switch (horizontal) {
    case kAlignLeft:
        q = Moved(q, std::int64_t(t.left) - q.left, 0);
        break;
    case kAlignCentre:
        // The centres are brought together: a target from 0 to 1000 and a box from 0 to 300 have
        // centres 500 and 150, so the box moves by 350.
        q = Moved(q, std::int64_t(Half(t.left, t.right)) - Half(q.left, q.right), 0);
        break;
    case kAlignRight:
        q = Moved(q, std::int64_t(t.right) - q.right, 0);
        break;
    default:
        break;
    }
    // As y points up, bottom is the upper edge of a normalised rectangle. Above a target from 0 to
    // 500, a box 100 high goes to 500 to 600.
    if (vertical == kPlaceAbove)
        q = Moved(q, 0, std::int64_t(t.bottom) - q.top);
    else if (vertical == kPlaceBelow)
        q = Moved(q, 0, std::int64_t(t.top) - q.bottom);

    // Clear of the footprint's other labels, moving further out.
    if (const IFootprint* fp = OwnerFootprint()) {
        // Moving clear of one label can bring the box onto another, so the passes repeat until one
        // moves nothing. If the limit is reached, the last position is used.
        for (int pass = 0; pass < kMaxLabelPasses; ++pass) {
            bool moved = false;
            for (int i = 0; i < IFootprint::kLabelCount; ++i) {
                const cText* pLabel = fp->GetLabel(i);
                if (!pLabel || pLabel == this)
                    continue;
                const CRect r = pLabel->GetBoundingRect().Normalized();
                if (!Overlaps(r, q))
                    continue;
                q = vertical == kPlaceAbove ? Moved(q, 0, std::int64_t(r.bottom) - q.top)
                                            : Moved(q, 0, std::int64_t(r.top) - q.bottom);
                moved = true;
                if (i == IFootprint::kLabelName)
                    break;
            }
            if (!moved)
                break;
        }
    }

    // The layer is limited to 0 to 31 because it becomes a shift count below.
    if (!ignoreObstacles && m_pDocument && m_layer >= 0 && m_layer < 32) {
        int steps = 0;
        for (;;) {
            IBoardDocument::ObjectPos pos;
            // The search starts afresh in every round, since the box has moved since the last one.
            cPCBObject* p = m_pDocument->FindFirstInRect(pos, q, 1u << m_layer, 0xFFFFFFFF);
            if (!p)
                break;
            const auto* pText =
                p->ClassType() == kTypeText ? static_cast<const cText*>(p) : nullptr;
            // Only a label of the same owner that really meets the box is stepped over. Anything
            // else in the way makes this position fail, and the caller tries another.
            const bool ownLabel = pText && pText->m_pOwner && pText->m_pOwner == m_pOwner &&
                                  p->IntersectsRect(q) != 0;
            if (!ownLabel || ++steps > kMaxPlacementSteps)
                return false;
            // A step of the box's height; a box without height (a tiny font) steps clear of
            // the label in the way instead, so the search always ends.
            std::int64_t step = q.Height();
            if (step <= 0) {
                const CRect r = p->GetBoundingRect().Normalized();
                step = std::max<std::int64_t>(1, vertical == kPlaceAbove
                                                     ? std::int64_t(r.bottom) - q.top
                                                     : std::int64_t(q.bottom) - r.top);
            }
            // The step is away from the target: a box 100 high at 500 to 600 goes on to 600 to 700
            // above, or down by 100 below.
            q = Moved(q, 0, vertical == kPlaceAbove ? step : -step);
        }
    }
    m_rect = q;
    return true;
}

void cText::AutoPlaceLabel()
{
    if (!m_pOwner)
        return;
    const CRect t = m_pOwner->GetBoundingRect();
    // Reset before the first try, so the label ends up upright whatever its rotation was.
    m_matrix = Matrix();
    static constexpr int kTries[6][2] = {{kAlignCentre, kPlaceAbove}, {kAlignLeft, kPlaceAbove},
                                         {kAlignRight, kPlaceAbove},  {kAlignCentre, kPlaceBelow},
                                         {kAlignLeft, kPlaceBelow},   {kAlignRight, kPlaceBelow}};
    // The order is the preference: above before below, and centred before left and right. The
    // first free position ends the search.
    for (const auto& tr : kTries) {
        if (PlaceLabel(t, tr[0], tr[1], false))
            return;
    }
    // With obstacles ignored PlaceLabel cannot fail, so the label gets a place on a crowded board
    // too, still moved off the footprint's other labels.
    PlaceLabel(t, kAlignLeft, kPlaceAbove, true);
}
