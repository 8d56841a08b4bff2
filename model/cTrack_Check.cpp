/*
 * Checks a track against the design rules and records each violation in the shared error list.
 * CheckDRC is the entry: it marks the track visited, maps its layer and vertices through the
 * placement, runs the board edge and width rules, then collects the objects near the track and
 * hands each one, or each child of a footprint, to CheckAgainst. The visited marks in the error
 * list keep a pair from being measured from both sides. Results are 0 or 1 flags joined with OR,
 * so a later check does not erase an earlier finding.
 */
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/DesignRuleValues.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IFootprint.h"
#include "model/LayerTable.h"
#include "model/cPad.h"
#include "model/cTrack.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kPartnerTypes = 0xFBFF;

// Saturates instead of wrapping, so a huge rule value widens the search area rather than turning
// it negative: 3000000000 becomes 2147483647.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

int cTrack::CheckBoardEdge(const DesignRuleValues& rules, CDRCErrorList& errors,
                           std::span<const CPoint> points)
{
    if (!rules.IsOn(DesignRule::kTrackToBoardEdge) || !m_pDocument || points.empty())
        return 0;
    // Storage the returned view may point into, so it has to live as long as outline is used.
    std::array<CPoint, 4> corners;
    const std::span<const CPoint> outline = m_pDocument->ViewBoardOutline(corners);
    // An outline needs a ring to have an inside.
    if (outline.size() < 3)
        return 0;
    const int n = static_cast<int>(outline.size());
    double d = std::sqrt(PolygonPolylineDistSq(outline.data(), n, points.data(),
                                               static_cast<int>(points.size()), false));
    // The distance alone cannot tell inside from outside. One vertex is enough, because a track
    // that does not cross the ring lies wholly on one side of it.
    if (!PointInPolygon(outline.data(), n, points[0].x, points[0].y, nullptr))
        d = 0;
    if (d < rules.Value(DesignRule::kTrackToBoardEdge)) {
        errors.AddUnique(DesignRule::kTrackToBoardEdge, this);
        return 1;
    }
    return 0;
}

int cTrack::CheckAgainst(cPCBObject& other, const Matrix* pOtherPlacement,
                         const DesignRuleValues& rules, CDRCErrorList& errors,
                         std::span<const CPoint> points, std::int32_t layer)
{
    // A visited partner is skipped, except a pad while one of the two pad rules is on. Such a pad
    // goes through those rules alone, as clearance and connectivity below also test visited.
    const bool visited = errors.IsVisited(other);
    const bool isPad = other.ClassType() == kTypePad;
    if (visited && !(isPad && (rules.IsOn(DesignRule::kTrackToPad) ||
                               rules.IsOn(DesignRule::kSolderMaskToTrack))))
        return 0;
    const double d = other.DistanceToPolyline(points.data(), static_cast<int>(points.size()), layer,
                                              pOtherPlacement);
    // -1 means there is no distance to compare. It must be caught before the half width is
    // subtracted, or it would pass for an overlap and join the two objects.
    if (d == -1.0)
        return 0;
    // The distance is measured from the centre line, so half the width comes off: d = 400 with
    // width 500 leaves a gap of 150, which breaks a clearance of 200.
    const double x = d - m_width * 0.5;
    // Touching copper is a matter of connectivity, not spacing, so no spacing rule is reported for
    // it.
    if (x <= 0)
        return visited ? 0 : MergeConnectivity(other, rules, errors);
    int r = 0;
    const auto report = [&](std::int32_t type) {
        errors.AddUnique(type, this, &other, false);
        r = 1;
    };
    if (!visited && rules.IsOn(DesignRule::kClearance) && rules.Value(DesignRule::kClearance) > x)
        report(DRCError::kClearance);
    if (other.ClassType() == kTypeTrack && rules.IsOn(DesignRule::kTrackToTrack) &&
        rules.Value(DesignRule::kTrackToTrack) > x)
        report(DRCError::kTrackToTrack);
    if (isPad) {
        if (rules.IsOn(DesignRule::kTrackToPad) && rules.Value(DesignRule::kTrackToPad) > x)
            report(DRCError::kTrackToPad);
        // The mask opening reaches past the pad by the mask-to-pad value, which shortens the gap.
        // With x = 150 and an opening of 100, 50 is left, and a rule of 75 is broken.
        if (rules.IsOn(DesignRule::kSolderMaskToTrack) && (m_layer == 1 || m_layer == 2) &&
            rules.Value(DesignRule::kSolderMaskToTrack) >
                x - rules.Value(DesignRule::kSolderMaskToPad))
            report(DRCError::kMaskToTrack);
    }
    return r;
}

int cTrack::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                     bool bottomSide)
{
    // Comes before the early returns, so the track counts as visited even when its layer is not
    // checked.
    MarkVisited(errors);
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    // The range test must precede the shift, which is undefined for a negative count or one above
    // 31.
    if (layer < 0 || layer > 31 || !((1u << layer) & kPhysicalLayerMask) || m_points.empty())
        return 0;
    std::vector<CPoint> scratch;
    const std::span<const CPoint> points = PlacedPoints(pPlacement, scratch);
    int r = CheckBoardEdge(rules, errors, points);
    if (layer == kLayerTopOverlay || layer == kLayerBottomOverlay) {
        if (rules.IsOn(DesignRule::kLineTextWidth) &&
            m_width < rules.Value(DesignRule::kLineTextWidth)) {
            errors.AddUnique(DesignRule::kLineTextWidth, this);
            return 1;
        }
        return r;
    }
    if (rules.IsOn(DesignRule::kTrackWidth) && m_width < rules.Value(DesignRule::kTrackWidth)) {
        errors.AddUnique(DesignRule::kTrackWidth, this);
        r = 1;
    }
    if (!((1u << layer) & kCopperLayerMask) || !m_pDocument)
        return r;
    if (rules.IsOn(DesignRule::kConductorWidth) &&
        m_width < rules.Value(DesignRule::kConductorWidth)) {
        errors.AddUnique(DesignRule::kConductorWidth, this);
        r = 1;
    }
    // The search margin is the largest distance an active rule can ask for. It starts at 1 so that
    // touching neighbours are still found, for connectivity, when the spacing rules are off.
    std::int64_t m = rules.IsOn(DesignRule::kClearance) ? rules.Value(DesignRule::kClearance) : 1;
    if (rules.IsOn(DesignRule::kTrackToPad))
        m = std::max<std::int64_t>(m, rules.Value(DesignRule::kTrackToPad));
    if (rules.IsOn(DesignRule::kTrackToTrack))
        m = std::max<std::int64_t>(m, rules.Value(DesignRule::kTrackToTrack));
    if (rules.IsOn(DesignRule::kSolderMaskToTrack))
        m = std::max<std::int64_t>(m, std::int64_t{rules.Value(DesignRule::kSolderMaskToTrack)} +
                                          rules.Value(DesignRule::kSolderMaskToPad));
    CPoint corners[4] = {{m_rect.left, m_rect.top},
                         {m_rect.right, m_rect.top},
                         {m_rect.right, m_rect.bottom},
                         {m_rect.left, m_rect.bottom}};
    TransformPoints(corners, 4, pPlacement);
    // m_rect bounds the bare vertices, so half the width, rounded up, is added to the rule margin:
    // width 501 adds 251.
    const CRect area = BoundsOf(corners, 4).Inflated(Clamp32((std::int64_t{m_width} + 1) / 2 + m));
    // A footprint's pads that none of the rules can reach from the track are passed over.
    const CRect reachFrom = BoundsOf(points.data(), static_cast<int>(points.size()));
    // Values count here even for rules that are off, which can only keep more pads. Track-to-track
    // is left out because only pads are tested against this reach.
    const std::int64_t reach =
        (std::max<std::int64_t>(m_width, 0) + 1) / 2 +
        std::max({std::int64_t{0}, std::int64_t{rules.Value(DesignRule::kClearance)},
                  std::int64_t{rules.Value(DesignRule::kTrackToPad)},
                  std::int64_t{rules.Value(DesignRule::kSolderMaskToTrack)} +
                      rules.Value(DesignRule::kSolderMaskToPad)}) +
        2;
    // Returns false for a child that is no pad or has no bounds, so in doubt the child gets the
    // full check.
    const auto outOfReach = [&](const cPCBObject& child, const Matrix& placement) {
        CRect bounds;
        return child.IsKindOf(cPad::ThisClass()) &&
               static_cast<const cPad&>(child).GetShapeBoundsMoved(bounds, &placement) &&
               RectsApart(reachFrom, bounds, reach);
    };
    std::vector<cPCBObject*> candidates;
    m_pDocument->FindInRect(area, 1u << layer, kPartnerTypes, candidates);
    for (cPCBObject* p : candidates) {
        if (p == this)
            continue;
        const auto* pFootprint =
            p->ClassType() == kTypeFootPrint ? dynamic_cast<const IFootprint*>(p) : nullptr;
        if (!pFootprint) {
            r |= CheckAgainst(*p, nullptr, rules, errors, points, layer);
            continue;
        }
        // A footprint's children, placed by its Matrix and seen from its side: whichever of
        // the pair is checked first checks it, so the order of the list does not matter.
        const std::int32_t childLayer = pFootprint->IsBottomSide() ? MirrorLayer(layer) : layer;
        const Matrix& placement = pFootprint->GetMatrix();
        // Pads have bounds only under a placement that moves by whole micrometres.
        const bool bounded = IsWholeTranslation(placement);
        for (const auto& pChild : pFootprint->GetChildObjects())
            if (pChild.get() != this && !(bounded && outOfReach(*pChild, placement)))
                r |= CheckAgainst(*pChild, &placement, rules, errors, points, childLayer);
    }
    return r;
}
