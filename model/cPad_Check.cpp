/*
 * Measures how far a pad lies from other board objects and records design rule breaches in an
 * error list. CheckDRC first runs the pad's own size checks, then marks the pad visited, asks the
 * document for neighbours and passes them to CheckAgainstPad or CheckAgainstObject. Both measure
 * through PlacedDistance and DistanceOfGeometry, which hand the pad's shape to the other object's
 * distance method. A result of -1.0 means there was nothing to measure and must be tested before
 * comparing with a limit; 0.0 means touching, which on copper leads to MergeConnectivity instead
 * of a spacing error.
 */
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IFootprint.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/ThermalRecord.h"
#include "model/cNet.h"
#include "model/cPad.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Turns a squared distance to a centreline into the gap from the rounded edge around it. Overlap
// is clamped to 0, so a computed gap cannot be mistaken for the -1.0 marker: distSq 900 with
// radius 10 gives 20, while distSq 25 with radius 10 gives 0, not -5.
double Distance(double distSq, double radius = 0.0)
{
    return std::max(0.0, std::sqrt(distSq) - radius);
}

bool InMask(std::int32_t layer, std::uint32_t mask)
{
    // The range test has to come first, because shifting by a negative or too large layer number
    // is undefined.
    return layer >= 0 && layer < kBoardLayerCount && ((1u << layer) & mask) != 0;
}

// Doubles as the type test: callers treat null as "not a pad".
const cPad* AsPad(const cPCBObject& object)
{
    return object.IsKindOf(cPad::ThisClass()) ? static_cast<const cPad*>(&object) : nullptr;
}

// The rules a pad measures to what is around it: its search reaches as far as the widest.
constexpr auto kPadReach = [] {
    constexpr auto reaches = [](const DesignRuleRow& row) { return row.padReach; };
    // The array is sized at compile time with the same predicate that fills it below, so the fill
    // cannot overrun and no default entry is left over.
    std::array<DesignRule, std::count_if(kDesignRules.begin(), kDesignRules.end(), reaches)>
        rules{};
    std::size_t i = 0;
    for (const DesignRuleRow& row : kDesignRules)
        if (reaches(row))
            rules[i++] = row.rule;
    return rules;
}();

} // namespace

// Builds the pad's outline on a layer as a new polygon owned by the caller. Null means there is
// nothing to cut: either the pad is on the caller's net and the flags ask to skip such pads, or
// the shape yields no points.
std::unique_ptr<SPoly> cPad::MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                  std::int32_t clearance, const cNet* pNet) const
{
    // A null pNet does not count as the same net, so two unconnected items still get an outline.
    if ((flags & kOutlineSkipSameNet) && pNet && pNet == m_pNet)
        return nullptr;
    const CRect box = m_rect.Normalized();
    auto [w, h, shape] = GetLayerShape(layer, GetPadKind() == kHoleOnly);
    if (flags & kOutlineGrow) {
        // The clearance applies on both sides, hence twice: a width of 100 with clearance 20
        // becomes 140. The arithmetic is 64-bit because large sizes could overflow 32 bits.
        w += 2 * std::int64_t(clearance);
        h += 2 * std::int64_t(clearance);
    }
    CPoint p[8];
    // The edges are summed in 64 bits before halving, since two large 32-bit coordinates could
    // overflow.
    const int n = OutlinePoints(p, shape, (std::int64_t(box.left) + box.right) / 2,
                                (std::int64_t(box.top) + box.bottom) / 2, w, h);
    if (n == 0)
        return nullptr;
    // The pad's own Matrix only: a footprint applies its own to the whole outline.
    LocalToWorld(p, n);
    auto pOutline = std::make_unique<SPoly>();
    pOutline->SetPoints(p, n);
    pOutline->Orient(1);
    return pOutline;
}

// Appends at most one thermal record to the list and returns how many were added. With a net, the
// pad's group must be on that net and the pad's own net must be the same or unset; without a net,
// the pad's per-layer plane flag decides.
int cPad::AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                              std::int32_t layer, const cNet* pNet)
{
    if (!IsOnLayer(layer))
        return 0;
    if (pNet) {
        if ((m_pNet && m_pNet != pNet) || !m_pGroup || m_pGroup->m_pNet != pNet)
            return 0;
    } else {
        // Stays 0 for a layer that has no plane flag, so the test after the switch rejects it.
        std::uint32_t bit = 0;
        switch (layer) {
        case kLayerTop:
            bit = kPlaneTop;
            break;
        case kLayerBottom:
            bit = kPlaneBottom;
            break;
        case kLayerInner1:
        case kLayerInner1 + 1:
        case kLayerInner1 + 2:
        case kLayerInner1 + 3:
            // The inner plane flags are consecutive bits: kLayerInner1 + 2 selects kPlaneInner1 <<
            // 2.
            bit = kPlaneInner1 << (layer - kLayerInner1);
            break;
        default:
            break;
        }
        if (!(m_flags & bit))
            return 0;
    }
    const CRect box = m_rect.Normalized();
    std::int64_t hw, hh;
    if (layer == kLayerHoles) {
        hw = m_holeWidth / 2;
        hh = m_holeHeight / 2;
    } else if (GetPadKind() == kThroughHoleMinInner && InMask(layer, kInnerLayerMask)) {
        // On inner layers this kind is sized from its hole plus the minimum ring, not from its
        // box: a ring of 200 around a hole 900 wide gives a half width of 650.
        const std::int32_t ring = Rule(DesignRule::kHoleToPad, kFallbackHoleToPad);
        hw = std::int64_t(ring) + m_holeWidth / 2;
        hh = std::int64_t(ring) + m_holeHeight / 2;
    } else {
        hw = (std::int64_t(box.right) - box.left) / 2;
        hh = (std::int64_t(box.bottom) - box.top) / 2;
        // Mask openings are larger than the pad and paste openings smaller, so the half sizes move
        // in opposite directions, by the rule's amount on each side.
        if (layer == kLayerTopSolderMask || layer == kLayerBottomSolderMask) {
            const std::int32_t grow = Rule(DesignRule::kSolderMaskToPad, kFallbackMaskToPad);
            hw += grow;
            hh += grow;
        } else if (layer == kLayerTopPasteMask || layer == kLayerBottomPasteMask) {
            const std::int32_t shrink = Rule(DesignRule::kPasteMaskToPad, kFallbackMaskToPad);
            hw -= shrink;
            hh -= shrink;
        }
    }
    hw += clearance;
    hh += clearance;
    const std::int64_t cx = (std::int64_t(box.left) + box.right) / 2;
    const std::int64_t cy = (std::int64_t(box.top) + box.bottom) / 2;
    // The centre and the tips of the two half axes. Sending all three through the transforms and
    // subtracting the centre afterwards gives arms that follow the pad's rotation: the translation
    // cancels out.
    CPoint p[3] = {{static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy)},
                   {static_cast<std::int32_t>(cx + hw), static_cast<std::int32_t>(cy)},
                   {static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy + hh)}};
    // The pad's own Matrix has to be applied before the footprint's, as the footprint places
    // coordinates the pad has already transformed.
    LocalToWorld(p, 3);
    FootprintToWorld(p, 3);
    ThermalRecord record;
    record.centreX = p[0].x;
    record.centreY = p[0].y;
    record.ax = p[1].x - p[0].x;
    record.ay = p[1].y - p[0].y;
    record.bx = p[2].x - p[0].x;
    record.by = p[2].y - p[0].y;
    record.mask = GetShape() == PadShape::kRectangular ? ThermalRecord::kRectangularMask
                                                       : ThermalRecord::kDefaultMask;
    // A box that is not square loses the diagonal bit, whichever mask was chosen above.
    if (!IsSquareBox(box))
        record.mask &= ~ThermalRecord::kDiagonal;
    list.push_back(record);
    return 1;
}

// Gap between the pad and a segment, or -1.0 if the pad is not on the layer or has no shape there.
// A round shape is a segment between two points thickened by a radius, so it is measured
// centreline to centreline and the radius taken off; other shapes are measured as polygons. The
// four methods that follow use the same split.
double cPad::DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               std::int32_t layer, const Matrix* pPlacement) const
{
    PadGeometry g;
    if (!IsOnLayer(layer) || !GetShapeGeometry(g, layer, pPlacement))
        return -1.0;
    if (g.shape == PadShape::kRound)
        return Distance(SegmentSegmentDistSq(x1, y1, x2, y2, g.points[0].x, g.points[0].y,
                                             g.points[1].x, g.points[1].y),
                        g.radius);
    return Distance(PolygonSegmentDistSq(g.points, g.count, true, x1, y1, x2, y2));
}

// insideTest is passed through unchanged, so the caller decides whether lying inside the polygon
// matters.
double cPad::DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                               const Matrix* pPlacement, bool insideTest) const
{
    PadGeometry g;
    if (!IsOnLayer(layer) || !GetShapeGeometry(g, layer, pPlacement))
        return -1.0;
    if (g.shape == PadShape::kRound)
        return Distance(PolygonSegmentDistSq(points, n, insideTest, g.points[0].x, g.points[0].y,
                                             g.points[1].x, g.points[1].y),
                        g.radius);
    return Distance(PolygonPolygonDistSq(points, n, g.points, g.count, insideTest));
}

double cPad::DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                const Matrix* pPlacement) const
{
    PadGeometry g;
    if (!IsOnLayer(layer) || !GetShapeGeometry(g, layer, pPlacement))
        return -1.0;
    if (g.shape == PadShape::kRound)
        return Distance(PolylineSegmentDistSq(points, n, g.points[0].x, g.points[0].y,
                                              g.points[1].x, g.points[1].y),
                        g.radius);
    // The pad's polygon goes first here and the caller's points second, the reverse of the call in
    // DistanceToPolygon.
    return Distance(PolygonPolylineDistSq(g.points, g.count, points, n, true));
}

// arcMatrix applies to the arc alone and pPlacement to the pad alone; the two must not be combined
// beforehand.
double cPad::DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                           std::int32_t layer, const Matrix* pPlacement) const
{
    PadGeometry g;
    if (!IsOnLayer(layer) || !GetShapeGeometry(g, layer, pPlacement))
        return -1.0;
    if (g.shape == PadShape::kRound)
        return Distance(ArcSegmentDistSq(box, start, end, &arcMatrix, g.points[0].x, g.points[0].y,
                                         g.points[1].x, g.points[1].y),
                        g.radius);
    return Distance(ArcPolygonDistSq(box, start, end, &arcMatrix, g.points, g.count, true));
}

// As with the arc, the ellipse brings its own matrix, while pPlacement moves only the pad.
double cPad::DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                             const Matrix* pPlacement) const
{
    PadGeometry g;
    if (!IsOnLayer(layer) || !GetShapeGeometry(g, layer, pPlacement))
        return -1.0;
    if (g.shape == PadShape::kRound)
        return Distance(EllipseSegmentDistSq(g.points[0].x, g.points[0].y, g.points[1].x,
                                             g.points[1].y, box, &ellipseMatrix),
                        g.radius);
    return Distance(EllipsePolygonDistSq(g.points, g.count, box, &ellipseMatrix, true));
}

// Lets the other object do the measuring: this pad's geometry, already placed, goes in as a
// segment or polygon, and the other object works out its own shape under pOtherPlacement. A new
// kind of object therefore needs only its own distance methods to be measurable against pads.
double cPad::DistanceOfGeometry(const PadGeometry& geometry, const cPCBObject& other,
                                const Matrix* pOtherPlacement, std::int32_t otherLayer)
{
    if (geometry.shape == PadShape::kRound) {
        const double d = other.DistanceToSegment(geometry.points[0].x, geometry.points[0].y,
                                                 geometry.points[1].x, geometry.points[1].y,
                                                 otherLayer, pOtherPlacement);
        // The marker must pass through before the radius comes off; otherwise the clamp would turn
        // -1.0 into 0.0 and report a missing shape as touching. The exact comparison works because
        // -1.0 is returned as a constant.
        return d == -1.0 ? d : std::max(0.0, d - geometry.radius);
    }
    return other.DistanceToPolygon(geometry.points, geometry.count, otherLayer, pOtherPlacement,
                                   true);
}

// Uses the pad's own placed geometry, where PlacedDistance takes the placement from the caller.
// Neither asks whether this pad is on padLayer, so choosing a suitable layer is up to the caller.
double cPad::DistanceToObjectOnLayer(const cPCBObject& other, const Matrix* pOtherPlacement,
                                     std::int32_t padLayer, std::int32_t otherLayer) const
{
    PadGeometry g;
    if (!GetPlacedGeometry(g, padLayer))
        return -1.0;
    return DistanceOfGeometry(g, other, pOtherPlacement, otherLayer);
}

double cPad::PlacedDistance(std::int32_t padLayer, const Matrix* pPlacement,
                            const cPCBObject& other, const Matrix* pOther,
                            std::int32_t otherLayer) const
{
    PadGeometry g;
    if (!GetShapeGeometry(g, padLayer, pPlacement))
        return -1.0;
    return DistanceOfGeometry(g, other, pOther, otherLayer);
}

// True when the two touch on a shared copper layer. Most of the work is picking that layer: a
// surface mount pad dictates its own, a single-layer partner dictates its layer to a through pad,
// and two multi-layer pads are compared on the bottom.
bool cPad::IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement, const Matrix*,
                         bool bottomSide) const
{
    if (!(other.GetLayerMask() & kCopperLayerMask))
        return false;
    const cPad* pOtherPad = AsPad(other);
    const bool singleLayer = !pOtherPad || pOtherPad->GetPadKind() == kSurfaceMount;
    std::int32_t layer;
    if (GetPadKind() == kSurfaceMount) {
        if (singleLayer) {
            // The partner's layer is mirrored to this pad's side before comparing; different
            // layers cannot touch.
            const std::int32_t l = bottomSide ? MirrorLayer(other.GetLayer()) : other.GetLayer();
            if (l != m_layer)
                return false;
            layer = l;
        } else {
            layer = m_layer;
        }
    } else {
        layer = singleLayer ? other.GetLayer() : kLayerBottom;
    }
    if (!InMask(layer, kCopperLayerMask))
        return false;
    // A single-layer partner is asked on the layer it holds.
    const std::int32_t otherLayer = singleLayer ? other.GetLayer() : layer;
    // Comparing with exactly 0.0 is sound because overlaps are clamped to that value; -1.0 counts
    // as not connected.
    return DistanceToObjectOnLayer(other, pOtherPlacement, layer, otherLayer) == 0.0;
}

// Gives a pad without a group a new one that starts on the pad's own net. Calling it again changes
// nothing.
void cPad::EnsureGroup()
{
    if (m_pGroup)
        return;
    auto* pGroup = new CGroup;
    pGroup->m_pNet = m_pNet;
    if (m_pDocument)
        m_pDocument->AddGroup(pGroup);
    SetGroup(pGroup);
}

// Returns the verdict of the self check only; breaches against neighbours show up in the error
// list.
int cPad::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                   bool bottomSide)
{
    const int result = CheckSelf(rules, errors, pPlacement);
    // Marking comes before the neighbour search, which can return this very pad: CheckAgainstPad
    // skips visited pads. It also keeps a pair from being measured a second time when the other
    // pad's turn comes.
    MarkVisited(errors);
    // If the list takes the request as a deferred finding, no group is made here.
    if (!errors.Defer(CDRCFindings::Kind::kGroup, *this))
        EnsureGroup();
    if (!m_pDocument)
        return result;

    CPoint p[4];
    GetCorners(p, pPlacement);
    CRect area = BoundsOf(p, 4);
    std::int32_t reach = 0;
    // Only rules that are switched on widen the search. With 200 and 300 on, the area grows by
    // 400, which includes a margin of 100; the sum is 64-bit and capped so it cannot overflow.
    for (const DesignRule rule : kPadReach)
        if (rules.IsOn(rule))
            reach = std::max(reach, rules.Value(rule));
    area =
        area.Inflated(static_cast<std::int32_t>(std::min<std::int64_t>(reach + 100LL, INT32_MAX)));

    // A footprint's pads that even the widest of the pair rules cannot reach are passed over
    // (a pad checks against every pad of its own footprint, most of them far off).
    CRect bounds;
    const bool bounded = GetShapeBounds(bounds, pPlacement);
    // Must cover each limit CheckAgainstPad applies, whether or not the rule is on. A new
    // pad-to-pad rule there has to be added here too, or footprint pads within its range would be
    // skipped.
    const std::int64_t pairReach =
        std::max({std::int64_t{0}, std::int64_t{rules.Value(DesignRule::kPadToPad)},
                  std::int64_t{rules.Value(DesignRule::kClearance)},
                  std::int64_t{rules.Value(DesignRule::kHoleToHole)}}) +
        2;
    // pOther moves by whole micrometres (IsWholeTranslation), as a pad with bounds needs.
    const auto outOfReach = [&](const cPad& other, const Matrix* pOther) {
        CRect otherBounds;
        // If either pad lacks bounds this yields false, so the pair gets the full measurement.
        return bounded && other.GetShapeBoundsMoved(otherBounds, pOther) &&
               RectsApart(bounds, otherBounds, pairReach);
    };

    std::vector<cPCBObject*> candidates;
    m_pDocument->FindInRect(area, 0xFFFFFFFF, 0xFFFFFFFF, candidates);
    for (cPCBObject* pOther : candidates) {
        if (const cPad* pPad = AsPad(*pOther)) {
            CheckAgainstPad(*const_cast<cPad*>(pPad), nullptr, rules, errors, bottomSide,
                            pPlacement);
            continue;
        }
        // Planes cut pads out of their copper instead of being checked against them. A
        // footprint hands over its children, placed by its Matrix and seen from its side.
        const std::int32_t type = pOther->GetType();
        if (type == kTypePlane)
            continue;
        if (type == kTypeFootPrint) {
            if (const auto* pFootprint = dynamic_cast<const IFootprint*>(pOther)) {
                const Matrix& m = pFootprint->GetMatrix();
                const bool whole = IsWholeTranslation(m);
                // Mirroring is needed only when the sides differ: two bottom-side footprints see
                // each other's layers unmirrored.
                const bool flipped = bottomSide != pFootprint->IsBottomSide();
                for (const auto& pChild : pFootprint->GetChildObjects()) {
                    cPCBObject& child = *pChild;
                    // A pad inside a footprint meets itself among the children.
                    if (&child == this)
                        continue;
                    const cPad* pPad = AsPad(child);
                    if (!pPad)
                        CheckAgainstObject(child, &m, rules, errors, flipped, pPlacement);
                    else if (!errors.IsVisited(*pPad) && !(whole && outOfReach(*pPad, &m)))
                        CheckAgainstPad(*const_cast<cPad*>(pPad), &m, rules, errors, flipped,
                                        pPlacement);
                }
            }
            continue;
        }
        CheckAgainstObject(*pOther, nullptr, rules, errors, bottomSide, pPlacement);
    }
    return result;
}

// Checks the pad against the rules that need no neighbour: hole size, distance to the board edge,
// ring width and via sizes. More than one rule can be reported for the same pad.
int cPad::CheckSelf(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement)
{
    const std::int32_t kind = GetPadKind();
    int result = 0;
    if (kind != kSurfaceMount) {
        if (rules.IsOn(DesignRule::kHoleSize) &&
            (m_holeWidth < rules.Value(DesignRule::kHoleSize) ||
             m_holeHeight < rules.Value(DesignRule::kHoleSize))) {
            errors.AddUnique(DesignRule::kHoleSize, this);
            result = 1;
        }
        if (rules.IsOn(DesignRule::kHoleEdgeToBoardEdge) && m_pDocument) {
            std::array<CPoint, 4> corners;
            const std::span<const CPoint> outline = m_pDocument->ViewBoardOutline(corners);
            PadGeometry hole;
            GetShapeGeometry(hole, kLayerHoles, pPlacement);
            const int n = static_cast<int>(outline.size());
            // The inside test is off because a hole normally lies within the board, and what
            // counts is its distance to the outline itself.
            double d = std::sqrt(PolygonSegmentDistSq(outline.data(), n, false, hole.points[0].x,
                                                      hole.points[0].y, hole.points[1].x,
                                                      hole.points[1].y)) -
                       hole.radius;
            // A hole outside the board can be far from the outline and would otherwise pass.
            // Centred 500 outside with radius 100 it measures 400; forcing 0 makes it breach any
            // positive limit.
            if (!PointInPolygon(outline.data(), n, hole.points[0].x, hole.points[0].y, nullptr))
                d = 0.0;
            // Reported, but not counted in the result.
            if (d < rules.Value(DesignRule::kHoleEdgeToBoardEdge))
                errors.AddUnique(DesignRule::kHoleEdgeToBoardEdge, this);
        }
    }
    // The remaining rules concern copper around a hole, which these two kinds do not have.
    if (kind == kHoleOnly || kind == kSurfaceMount)
        return result;
    const CRect box = m_rect.Normalized();
    const std::int64_t w = std::int64_t(box.right) - box.left;
    const std::int64_t h = std::int64_t(box.bottom) - box.top;
    // The ring is half the smaller surplus of pad over hole: a 1600 by 1000 pad with an 800 by 800
    // hole has min(800, 200) / 2 = 100.
    if (rules.IsOn(DesignRule::kHoleToPad) &&
        std::min(w - m_holeWidth, h - m_holeHeight) / 2 < rules.Value(DesignRule::kHoleToPad)) {
        errors.AddUnique(DesignRule::kHoleToPad, this);
        result = 1;
    }
    if (kind == kVia) {
        if (rules.IsOn(DesignRule::kViaSize) &&
            (w < rules.Value(DesignRule::kViaSize) || h < rules.Value(DesignRule::kViaSize))) {
            errors.AddUnique(DesignRule::kViaSize, this);
            result = 1;
        }
        if (rules.IsOn(DesignRule::kViaHole) &&
            (m_holeWidth < rules.Value(DesignRule::kViaHole) ||
             m_holeHeight < rules.Value(DesignRule::kViaHole))) {
            errors.AddUnique(DesignRule::kViaHole, this);
            result = 1;
        }
    }
    return result;
}

// Checks the pad against something that is not a pad. Overlay objects are settled first and return
// early, then tracks near bare holes, and last the copper rules. L is the other object's layer as
// seen from this pad's side.
int cPad::CheckAgainstObject(cPCBObject& other, const Matrix* pOther, const DesignRuleValues& rules,
                             CDRCErrorList& errors, bool bottomSide, const Matrix* pPlacement)
{
    const std::int32_t kind = GetPadKind();
    const std::int32_t otherLayer = other.GetLayer();
    const std::int32_t L = bottomSide ? MirrorLayer(otherLayer) : otherLayer;
    // The pad is measured on the layer given, the other object on its own unmirrored layer, which
    // is the one it knows itself by.
    const auto distanceOn = [&](std::int32_t padLayer) {
        return PlacedDistance(padLayer, pPlacement, other, pOther, otherLayer);
    };
    int result = 0;

    if (L == kLayerTopOverlay || L == kLayerBottomOverlay) {
        if (rules.IsOn(DesignRule::kOverlayToHole) && kind != kSurfaceMount) {
            const double d = distanceOn(kLayerHoles);
            // Without the first test, -1.0 would fall below the limit and report an error where
            // nothing was measured.
            if (d != -1.0 && d < rules.Value(DesignRule::kOverlayToHole)) {
                errors.AddUnique(DesignRule::kOverlayToHole, this, &other);
                result = 1;
            }
        }
        if (rules.IsOn(DesignRule::kOverlayToPad) && kind != kHoleOnly) {
            // The copper beside the other's own overlay, taken to this pad's side once: L is
            // mirrored already, so choosing from L and swapping again would pick the far side.
            const std::int32_t padLayer =
                (otherLayer == kLayerTopOverlay) != bottomSide ? kLayerTop : kLayerBottom;
            if (!IsOnLayer(padLayer))
                return 0;
            const double d = distanceOn(padLayer);
            if (d != -1.0 && d < rules.Value(DesignRule::kOverlayToPad)) {
                errors.AddUnique(DesignRule::kOverlayToPad, this, &other);
                result = 1;
            }
        }
        return result;
    }

    const bool isTrack = other.ClassType() == kTypeTrack;
    if (isTrack && kind == kHoleOnly && rules.IsOn(DesignRule::kTrackToHoleEdge)) {
        const double d = distanceOn(kLayerHoles);
        if (d != -1.0 && d < rules.Value(DesignRule::kTrackToHoleEdge)) {
            errors.AddUnique(DesignRule::kTrackToHoleEdge, this, &other);
            return 1;
        }
        return 0;
    }
    if (!IsOnLayer(L) || kind == kHoleOnly)
        return 0;

    double d;
    // This rule is measured before the visited test, so a track that has already been checked is
    // still held to it. Zero is excluded because touching is a join, not a spacing breach.
    if (isTrack && rules.IsOn(DesignRule::kTrackToPad)) {
        d = distanceOn(L);
        if (d > 0.0 && d < rules.Value(DesignRule::kTrackToPad)) {
            errors.AddUnique(DesignRule::kTrackToPad, this, &other);
            result = 1;
        }
        if (errors.IsVisited(other))
            return result;
    } else {
        if (errors.IsVisited(other))
            return 0;
        d = distanceOn(L);
    }
    if (d == -1.0)
        return result;
    // Touching copper is a connection, so the clearance rule is skipped. On other layers a
    // distance of 0 goes on to the clearance test.
    if (d == 0.0 && InMask(L, kCopperLayerMask))
        return result | MergeConnectivity(other, rules, errors);
    if (rules.IsOn(DesignRule::kClearance) && d < rules.Value(DesignRule::kClearance)) {
        errors.AddUnique(DesignRule::kClearance, this, &other);
        result = 1;
    }
    return result;
}

// Checks one pair of pads, once. P is the layer this pad is measured on and Q the other's; the
// distance then decides between joining, a spacing error and nothing, and the hole rule is tested
// separately.
int cPad::CheckAgainstPad(cPad& other, const Matrix* pOther, const DesignRuleValues& rules,
                          CDRCErrorList& errors, bool bottomSide, const Matrix* pPlacement)
{
    if (errors.IsVisited(other))
        return 0;
    const std::int32_t kind = GetPadKind();
    const std::int32_t otherKind = other.GetPadKind();

    std::int32_t P = kLayerTop;
    if (kind == kHoleOnly) {
        P = kLayerHoles;
    } else if (kind == kSurfaceMount) {
        P = bottomSide ? MirrorLayer(m_layer) : m_layer;
        // A surface mount pad has copper on one layer, so a partner absent from it cannot
        // conflict. Hole-only pads are let through, as they are measured on the hole layer.
        if (otherKind != kHoleOnly && !other.IsOnLayer(P))
            return 0;
    }
    std::int32_t Q = kLayerTop;
    if (otherKind == kHoleOnly) {
        Q = kLayerHoles;
    } else if (otherKind == kSurfaceMount) {
        Q = other.GetLayer();
        // A surface mount partner fixes the layer for both, replacing the top layer chosen for a
        // through pad.
        P = Q;
    }

    const bool bothCopper = InMask(P, kCopperLayerMask) && InMask(Q, kCopperLayerMask);
    // Copper pads keep the wider of the two spacings, reported as the rule that set it.
    DesignRule rule = DesignRule::kPadToPad;
    // With pad to pad at 200 and clearance at 250, the limit is 250 and a breach is reported as
    // clearance.
    if (bothCopper && rules.IsOn(DesignRule::kClearance) &&
        rules.Value(DesignRule::kClearance) > rules.Value(DesignRule::kPadToPad))
        rule = DesignRule::kClearance;
    const std::int32_t limit = rules.Value(rule);

    // A pad without an outline has no copper to measure: it neither touches nor comes near
    // anything (counting it as touching would short it with every pad around it).
    int result = 0;
    const double d = PlacedDistance(P, pPlacement, other, pOther, Q);
    // Only copper joins at 0; for other layers, touching is below any positive limit and is
    // reported as a spacing breach.
    if (d == 0.0 && bothCopper) {
        result = MergeConnectivity(other, rules, errors);
    } else if (d != -1.0 && d < limit && rules.IsOn(rule)) {
        errors.AddUnique(rule, this, &other);
        result = 1;
    }

    if (rules.IsOn(DesignRule::kHoleToHole) && kind != kSurfaceMount &&
        otherKind != kSurfaceMount) {
        const double holes = PlacedDistance(kLayerHoles, pPlacement, other, pOther, Q);
        if (holes != -1.0 && holes < rules.Value(DesignRule::kHoleToHole)) {
            errors.AddUnique(DesignRule::kHoleToHole, this, &other);
            result = 1;
        }
    }
    return result;
}

// Handles copper that touches. A list that defers takes the join for later and the result is 0;
// otherwise the other object must have copper, and the nets are merged.
int cPad::MergeConnectivity(cPCBObject& other, const DesignRuleValues&, CDRCErrorList& errors)
{
    if (errors.Defer(CDRCFindings::Kind::kJoin, *this, &other))
        return 0;
    if (!(other.GetLayerMask() & kCopperLayerMask))
        return 0;
    // Text is not joined to a net, so touching it is reported as a clearance error.
    if (other.ClassType() == kTypeText) {
        errors.AddUnique(DesignRule::kClearance, this, &other);
        return 1;
    }
    // The group's net takes precedence over the pad's own, even when the group's net is null.
    return MergeNets(other, m_pGroup ? m_pGroup->m_pNet : m_pNet, errors);
}
