/*
 * Stores a pad, keeps its links to net and tracks, and works out its copper on a given layer.
 * Shape queries start at GetLayerShape, which gives size and shape; GetShapeGeometry turns that
 * into points through the pad's matrix, and GetPlacedGeometry adds the footprint's. Links have two
 * sides, so RestoreLink, BreakLink and TakeOverLinks update the net or track as well as the pad,
 * while AddTrack and RemoveTrack touch just the pad's own list. The kind bits in m_flags decide
 * layers, inner lands and description.
 */
#include "model/cPad.h"

#include "model/CLinkArray.h"
#include "model/CObjectExporter.h"
#include "model/DisplayUnits.h"
#include "model/IBoardDocument.h"
#include "model/IEditTransaction.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPadStack.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "platform/CNumber.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <type_traits>

TAVO_IMPLEMENT_SERIAL(cPad, cRect, 1)

namespace {

// Board layers an object can lie on.
bool IsBoardLayer(std::int32_t layer)
{
    return layer >= 0 && layer < kBoardLayerCount;
}

constexpr std::size_t kMinReferenceBytes = 2;

// Files and the pad button's setting hold the shape as the box kind word: every stored word
// is a PadShape, and the names keep the stored numbers.
static_assert(std::is_same_v<std::underlying_type_t<PadShape>, std::int32_t>);
static_assert(static_cast<std::int32_t>(PadShape::kRound) == 0 &&
              static_cast<std::int32_t>(PadShape::kRectangular) == 1 &&
              static_cast<std::int32_t>(PadShape::kOctagonal) == 2 &&
              static_cast<std::int32_t>(PadShape::kNoOutline) == 3);

} // namespace

cPad::cPad() = default;

cPad::cPad(const cPad& source, IBoardDocument* pDocument)
    : cRect(source, pDocument), m_holeWidth(source.m_holeWidth), m_holeHeight(source.m_holeHeight),
      m_pinName(source.m_pinName)
{
    // Goes through SetPadStack rather than the initialiser list so that the shared stack gains a
    // reference; m_pPadStack is still null, so no old stack is let go.
    SetPadStack(source.m_pPadStack);
}

cPad::~cPad()
{
    SetPadStack(nullptr);
}

void cPad::SetPadStack(cPadStack* pStack)
{
    AssignReference(m_pPadStack, pStack);
}

// The reading half must take the fields in exactly the order the storing half writes them: stack,
// hole, footprint, pin name, net, track count, tracks.
void cPad::Serialize(CArchive& ar)
{
    cRect::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pPadStack);
        ar << m_holeWidth << m_holeHeight;
        ar.WriteObject(m_pFootprint);
        ar << m_pinName;
        ar.WriteObject(m_pNet);
        ar.WriteCount(static_cast<std::uint32_t>(m_tracks.size()));
        for (const cPCBObject* pTrack : m_tracks)
            ar.WriteObject(pTrack);
        return;
    }

    if (!IsBoardLayer(m_layer))
        CArchive::ThrowError(CArchiveException::generic, "pad on a layer outside the table");
    // A stack nobody holds yet was just read: the pads that refer to it own it together.
    cPadStack* pStack = ar.ReadObjectT<cPadStack>();
    // Must come before SetPadStack, which raises the count. A second pad that reads the same stack
    // finds a count above 0 and does not claim it again.
    if (pStack && pStack->GetRefCount() == 0)
        ar.Claim(pStack).release();
    SetPadStack(pStack);
    ar >> m_holeWidth >> m_holeHeight;
    // A reference to an object of any other class is refused.
    m_pFootprint = ar.ReadObjectT<cFootPrint>();
    ar >> m_pinName;
    m_pNet = ar.ReadObjectT<cNet>();
    const std::uint32_t trackCount = ar.ReadCount(kMinReferenceBytes);
    m_tracks.clear();
    m_tracks.reserve(trackCount);
    // Null references are dropped, so m_tracks can end up shorter than trackCount but holds no
    // null, which the loops over it rely on.
    for (std::uint32_t i = 0; i < trackCount; ++i) {
        if (cPCBObject* pTrack = ar.ReadObjectT<cTrack>())
            m_tracks.push_back(pTrack);
    }
}

std::unique_ptr<cPCBObject> cPad::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cPad>(*this, pDocument);
}

int cPad::Export(CObjectExporter& exporter) const
{
    return exporter.ExportPad(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_matrix,
                              m_pinName, m_kind, m_holeWidth, m_holeHeight, m_flags, m_layer);
}

// Records what RestoreLink needs to rebuild the links. Tracks carrying kFlagMark are left out, and
// a track that does not start at this pad is taken to end here.
void cPad::CollectLinks(CLinkArray& links)
{
    for (cPCBObject* p : m_tracks) {
        if (p->GetFlags() & kFlagMark)
            continue;
        const auto* pTrack = static_cast<const cTrack*>(p);
        links.Add({this, pTrack->GetStart() == this ? kLinkTrackStart : kLinkTrackEnd, p, nullptr});
    }
    // The pad's position in the net is kept so that RestoreLink can put it back in the same place.
    if (m_pNet)
        links.Add({this, kLinkNet, m_pNet, nullptr, m_pNet->FindPad(this)});
}

void cPad::RestoreLink(const LinkRecord& link)
{
    if (link.kind == kLinkNet) {
        m_pNet = static_cast<cNet*>(link.pTarget);
        if (!m_pNet)
            return;
        // A negative position means there is no recorded place in the net's list, so AddPad
        // chooses it.
        if (link.position >= 0)
            m_pNet->InsertPad(link.position, this);
        else
            m_pNet->AddPad(this);
        return;
    }
    auto* pTrack = static_cast<cTrack*>(link.pTarget);
    if (!pTrack)
        return;
    if (link.kind == kLinkTrackStart)
        pTrack->SetStart(this);
    else
        pTrack->SetEnd(this);
    m_tracks.push_back(pTrack);
}

// The net branch works on m_pNet and does not read the link's target. The track branch ignores
// which end the link names and clears whichever ends point at this pad, so a track with both ends
// here loses both.
void cPad::BreakLink(const LinkRecord& link)
{
    if (link.kind == kLinkNet) {
        if (m_pNet)
            m_pNet->RemovePad(this);
        m_pNet = nullptr;
        return;
    }
    auto* pTrack = static_cast<cTrack*>(link.pTarget);
    if (!pTrack)
        return;
    RemoveTrack(pTrack);
    if (pTrack->GetStart() == this)
        pTrack->SetStart(nullptr);
    if (pTrack->GetEnd() == this)
        pTrack->SetEnd(nullptr);
}

// pReplacement must be a cPad, as the cast is unchecked. Tracks are added to those it already has,
// and this pad is left with neither tracks nor net.
void cPad::TakeOverLinks(cPCBObject* pReplacement)
{
    auto* pPad = static_cast<cPad*>(pReplacement);
    for (cPCBObject* p : m_tracks) {
        auto* pTrack = static_cast<cTrack*>(p);
        if (pTrack->GetStart() == this)
            pTrack->SetStart(pPad);
        if (pTrack->GetEnd() == this)
            pTrack->SetEnd(pPad);
        pPad->m_tracks.push_back(p);
    }
    m_tracks.clear();
    // ReplacePad returns false if it made no swap; the replacement is then added, so the net lists
    // it either way.
    if (m_pNet && !m_pNet->ReplacePad(this, pPad))
        m_pNet->AddPad(pPad);
    pPad->m_pNet = m_pNet;
    m_pNet = nullptr;
}

void cPad::StretchAttached(IEditTransaction& transaction)
{
    const CPoint centre = GetCenter();
    // A copy: taking a track into the edit hands its links, and this list's entry, to its copy.
    const std::vector<cPCBObject*> tracks = m_tracks;
    for (cPCBObject* p : tracks) {
        const auto* pTrack = static_cast<const cTrack*>(p);
        // A track without points has no end to compare with the centre.
        if (pTrack->GetCount() == 0)
            continue;
        // The first argument is false when the track starts at this pad and true otherwise, which
        // selects the end attached here.
        const CPoint end = *pTrack->GetPoint(pTrack->GetStart() != this, 0);
        // Differences are taken in 64 bits because two 32-bit coordinates can lie further apart
        // than 32 bits hold. An end off by 2 and 1 sums to 3 and stays; 2 and 2 sums to 4 and is
        // re-routed.
        if (std::abs(std::int64_t{end.x} - centre.x) + std::abs(std::int64_t{end.y} - centre.y) <=
            kStretchTolerance)
            continue;
        if (auto* pCopy = static_cast<cTrack*>(transaction.AddObject(p)))
            pCopy->ReRouteFrom(this, transaction);
    }
}

// The source must be a pad. Pin name, pad stack and links keep their values.
void cPad::CopyGeometry(const cPCBObject& source)
{
    cRect::CopyGeometry(source);
    const auto& pad = static_cast<const cPad&>(source);
    m_holeWidth = pad.m_holeWidth;
    m_holeHeight = pad.m_holeHeight;
}

// Drops tracks that name this pad at neither end. CollectLinks and StretchAttached test just the
// start and take the other case for the end, so a stray entry would mislead them.
void cPad::AfterSerialize()
{
    // Net membership is repaired by the board for all pads at once after a load
    // (CTavopcbDoc::AfterLoad), which a per-pad search would make quadratic.
    std::erase_if(m_tracks, [this](const cPCBObject* p) {
        const auto* pTrack = static_cast<const cTrack*>(p);
        return pTrack->GetStart() != this && pTrack->GetEnd() != this;
    });
}

// A pad with a net flags itself, its footprint and the net as needing work; a pad without one
// leaves its group, so no connection from earlier stays behind.
void cPad::ResolveNets()
{
    if (m_pNet) {
        m_flags |= kFlagChanged;
        // The footprint's own bit only: its other children take no part in the connectivity
        // pass that clears it again, and would keep it in the file.
        if (m_pFootprint)
            m_pFootprint->cPCBObject::SetFlags(kFlagChanged, kFlagChanged);
        // Atomic: the pads of one net may resolve on several threads at once after a load.
        std::atomic_ref<std::int32_t>(m_pNet->m_flags)
            .fetch_or(cNet::kRebuild, std::memory_order_relaxed);
    } else if (m_pGroup) {
        SetGroup(nullptr);
    }
}

// With no handles, cPCBObject::DrawSelected falls back to marking the corners of the pad's box.
int cPad::GetHandleCount() const
{
    return 0;
}

int cPad::GetAnchorCount() const
{
    return 1;
}

// A point inside the box, edges included, snaps to the centre however far away that is, and bestSq
// becomes 0 so that no other candidate can be nearer. Outside the box both arguments stay
// unchanged. The grid is not asked.
cPCBObject* cPad::Snap(CPoint& point, const CSnapGrid&, std::int64_t& bestSq)
{
    CPoint local = point;
    // Testing in local coordinates lets a rotated pad be hit on its turned box, not on an upright
    // one around it.
    WorldToLocal(&local, 1);
    const CRect box = m_rect.Normalized();
    if (local.x < box.left || local.x > box.right || local.y < box.top || local.y > box.bottom)
        return nullptr;
    // The centre through the pad's own Matrix: a footprint asking with a point in its local
    // coordinates takes the answer through its own Matrix.
    CPoint centre{static_cast<std::int32_t>((std::int64_t(box.left) + box.right) / 2),
                  static_cast<std::int32_t>((std::int64_t(box.top) + box.bottom) / 2)};
    LocalToWorld(&centre, 1);
    point = centre;
    bestSq = 0;
    return this;
}

CPoint cPad::GetAnchorPoint(int) const
{
    return GetCenter();
}

CPoint cPad::GetCenter() const
{
    // The sum needs 64 bits: edges at 2,000,000,000 and 2,100,000,000 add up to more than 32 bits
    // hold, though their mean fits again.
    CPoint c{static_cast<std::int32_t>((std::int64_t(m_rect.left) + m_rect.right) / 2),
             static_cast<std::int32_t>((std::int64_t(m_rect.top) + m_rect.bottom) / 2)};
    // The pad's own matrix comes first, because the footprint's matrix expects points in footprint
    // coordinates.
    LocalToWorld(&c, 1);
    FootprintToWorld(&c, 1);
    return c;
}

void cPad::FootprintToWorld(CPoint* points, int n) const
{
    if (m_pFootprint)
        m_pFootprint->LocalToWorld(points, n);
}

bool cPad::IsOnLayer(std::int32_t code) const
{
    // A code with any of these four high bits set matches no pad, whatever its low bits say.
    if (code & 0x11110000)
        return false;
    const std::uint32_t bit = 1u << (code & 31);
    std::uint32_t mask = 0;
    switch (GetPadKind()) {
    case kHoleOnly:
        mask = 0x1;
        break;
    case kSurfaceMount:
        // Besides its own layer, a surface-mount pad on the top or bottom also answers for the
        // paste mask of that side; on any other layer it has no extra.
        mask = LayerBit(m_layer);
        if (m_layer == kLayerTop)
            mask |= 1u << kLayerTopPasteMask;
        else if (m_layer == kLayerBottom)
            mask |= 1u << kLayerBottomPasteMask;
        break;
    case kThroughHole:
    case kThroughHoleMinInner:
    case kVia:
        mask = 0x7FFFE6; // copper and both solder masks
        break;
    // Blind and buried vias land here with an empty mask, so they are on no layer.
    default:
        break;
    }
    return (mask & bit) != 0;
}

// Not the same sets as IsOnLayer: through-hole pads also have bit 0 here, and a via has the copper
// layers alone. MergeConnectivity in cPCBObject reads this mask to decide whether an object
// carries copper at all.
std::uint32_t cPad::GetLayerMask() const
{
    switch (GetPadKind()) {
    case kHoleOnly:
        return 0x1;
    case kThroughHole:
    case kThroughHoleMinInner:
        return 0x7FFFE7;
    case kSurfaceMount: {
        std::uint32_t mask = LayerBit(m_layer);
        if (m_layer == kLayerTop)
            mask |= 0xA00000;
        else if (m_layer == kLayerBottom)
            mask |= 0x1400000;
        return mask;
    }
    case kVia:
        return kCopperLayerMask;
    default:
        return 0;
    }
}

std::int32_t cPad::GetType() const
{
    return kTypePad;
}

std::int32_t cPad::GetPadKind() const
{
    return static_cast<std::int32_t>(m_flags & kKindMask);
}

std::uint32_t cPad::SetPadKind(std::int32_t kind)
{
    const std::uint32_t old = m_flags;
    // Masking keeps a kind that is too large from spilling into the plane bits: 9 is stored as 1.
    m_flags = (m_flags & ~kKindMask) | (static_cast<std::uint32_t>(kind) & kKindMask);
    return old;
}

void cPad::SetPlaneConnections(std::uint32_t bits)
{
    // Bits outside kPlaneMask are ignored, so the kind and the other flags survive.
    m_flags = (m_flags & ~kPlaneMask) | (bits & kPlaneMask);
}

void cPad::SetHoleSize(std::int32_t width, std::int32_t height)
{
    m_holeWidth = width;
    m_holeHeight = height;
}

// Neither checks for duplicates nor sets the track's end; the caller keeps both sides in step.
void cPad::AddTrack(cPCBObject* pTrack)
{
    m_tracks.push_back(pTrack);
}

void cPad::RemoveTrack(cPCBObject* pTrack)
{
    // Takes out the first matching entry and keeps the order of the rest; a track that is not
    // listed is no error.
    const auto it = std::find(m_tracks.begin(), m_tracks.end(), pTrack);
    if (it != m_tracks.end())
        m_tracks.erase(it);
}

std::int32_t cPad::Rule(DesignRule rule, std::int32_t fallback) const
{
    return m_pDocument ? m_pDocument->GetDesignRules().Value(rule) : fallback;
}

cPad::LayerShape cPad::GetLayerShape(std::int32_t layer, bool hole) const
{
    const CRect box = m_rect.Normalized();
    LayerShape s{std::int64_t(box.right) - box.left, std::int64_t(box.bottom) - box.top,
                 GetShape()};
    // The first matching case wins, so a request for the hole overrides the layer. IsBoardLayer is
    // tested before the shift to keep negative layers out of it.
    if (hole) {
        s = {m_holeWidth, m_holeHeight, PadShape::kRound};
    } else if (GetPadKind() == kThroughHoleMinInner && IsBoardLayer(layer) &&
               ((1u << layer) & kInnerLayerMask)) {
        // The rule is per side, hence doubled: an 800 hole with the fallback 250 gives a round
        // land of 1300, whatever the box measures.
        const std::int64_t ring =
            2 * std::int64_t(Rule(DesignRule::kHoleToPad, kFallbackHoleToPad));
        s = {m_holeWidth + ring, m_holeHeight + ring, PadShape::kRound};
    } else if (layer == kLayerTopSolderMask || layer == kLayerBottomSolderMask) {
        const std::int64_t grow =
            2 * std::int64_t(Rule(DesignRule::kSolderMaskToPad, kFallbackMaskToPad));
        s.w += grow;
        s.h += grow;
    } else if (layer == kLayerTopPasteMask || layer == kLayerBottomPasteMask) {
        // Can go below zero: a box 150 wide less twice the fallback 100 leaves -50.
        // GetShapeBoundsMoved refuses such pads.
        const std::int64_t shrink =
            2 * std::int64_t(Rule(DesignRule::kPasteMaskToPad, kFallbackMaskToPad));
        s.w -= shrink;
        s.h -= shrink;
    }
    return s;
}

bool cPad::GetShapeGeometry(PadGeometry& geometry, std::int32_t layer, const Matrix* pMatrix) const
{
    const CRect box = m_rect.Normalized();
    const auto [w, h, shape] = GetLayerShape(layer, layer == kLayerHoles);
    const std::int64_t cx = (std::int64_t(box.left) + box.right) / 2;
    const std::int64_t cy = (std::int64_t(box.top) + box.bottom) / 2;
    geometry.shape = shape;
    if (shape == PadShape::kRound) {
        // Halves round up, so an odd size is not cut short: a width of 5 gives a half of 3.
        const std::int64_t hw = (w + 1) / 2, hh = (h + 1) / 2;
        const auto pt = [](std::int64_t x, std::int64_t y) {
            return CPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        };
        geometry.count = 2;
        // The axis runs along the longer side and the radius is half the shorter one. For 2000 x
        // 1000 the ends lie 500 either side of the centre with radius 500; for equal sides both
        // ends fall on the centre.
        if (h < w) {
            geometry.points[0] = pt(cx - hw + hh, cy);
            geometry.points[1] = pt(cx + hw - hh, cy);
            geometry.radius = static_cast<double>(hh);
        } else {
            geometry.points[0] = pt(cx, cy - hh + hw);
            geometry.points[1] = pt(cx, cy + hh - hw);
            geometry.radius = static_cast<double>(hw);
        }
    } else {
        geometry.count = OutlinePoints(geometry.points, shape, cx, cy, w, h);
        // Without an outline there are no points to transform, and the caller must not use the
        // geometry.
        if (geometry.count == 0)
            return false;
        geometry.radius = 0.0;
    }
    LocalToWorld(geometry.points, geometry.count);
    TransformPoints(geometry.points, geometry.count, pMatrix);
    return true;
}

bool cPad::GetShapeBounds(CRect& bounds, const Matrix* pMatrix) const
{
    // A null matrix counts as no move. The test must come first, since GetShapeBoundsMoved relies
    // on pMatrix being a whole translation.
    return (!pMatrix || IsWholeTranslation(*pMatrix)) && GetShapeBoundsMoved(bounds, pMatrix);
}

// Builds one square around the centre, wide enough for the largest size on any layer. It may be
// larger than the copper, so it can rule a partner out but not prove contact.
bool cPad::GetShapeBoundsMoved(CRect& bounds, const Matrix* pMatrix) const
{
    if (!IsWholeTranslation(m_matrix))
        return false;
    // The sizes GetLayerShape gives: the box, the hole, the ring about it on inner layers,
    // the box grown on the solder masks and shrunk on the paste masks. Every outline point of
    // a shape of w x h (both at least 0) lies within (w + 1) / 2 and (h + 1) / 2 of the centre,
    // and a capsule's radius is the smaller of the two; a size below 0 turns corners outwards.
    // (s + 1) / 2 rises with s, so the largest half is that of the largest size.
    const CRect box = m_rect.Normalized();
    const std::int64_t w = std::int64_t(box.right) - box.left;
    const std::int64_t h = std::int64_t(box.bottom) - box.top;
    const DesignRuleValues* pRules = m_pDocument ? &m_pDocument->GetDesignRules() : nullptr;
    const auto rule = [pRules](DesignRule r, std::int32_t fallback) {
        return std::int64_t(pRules ? pRules->Value(r) : fallback);
    };
    const std::int64_t mask = 2 * rule(DesignRule::kSolderMaskToPad, kFallbackMaskToPad);
    const std::int64_t paste = 2 * rule(DesignRule::kPasteMaskToPad, kFallbackMaskToPad);
    const std::int64_t boxMax = std::max(w, h), boxMin = std::min(w, h);
    const std::int64_t holeMax = std::max(m_holeWidth, m_holeHeight);
    const std::int64_t holeMin = std::min(m_holeWidth, m_holeHeight);
    // The unchanged box stays in the list beside the grown and shrunk ones, so the maximum holds
    // even if a rule value is negative.
    std::int64_t largest =
        std::max({std::int64_t{0}, boxMax, holeMax, boxMax + mask, boxMax - paste});
    std::int64_t smallest = std::min({boxMin, holeMin, boxMin + mask, boxMin - paste});
    // GetLayerShape applies the ring to this kind alone, so for other kinds it would just widen
    // the box.
    if (GetPadKind() == kThroughHoleMinInner) {
        const std::int64_t ring = 2 * rule(DesignRule::kHoleToPad, kFallbackHoleToPad);
        largest = std::max(largest, holeMax + ring);
        smallest = std::min(smallest, holeMin + ring);
    }
    // False means the extent is unknown, not that the pad is empty; a caller then has to measure
    // it.
    if (smallest < 0)
        return false;
    // For a 1500 x 1500 pad with an 800 hole and the fallback rules, the solder mask is largest at
    // 1700, so half is 850.
    const std::int64_t half = (largest + 1) / 2;
    std::int64_t cx = (std::int64_t(box.left) + box.right) / 2;
    std::int64_t cy = (std::int64_t(box.top) + box.bottom) / 2;
    // The points are formed in 32 bits and saturate at each step; a box whose corners stay
    // inside the range at every step holds them.
    const auto fits = [half](std::int64_t x, std::int64_t y) {
        // The limits themselves are excluded, because a coordinate equal to one could not be told
        // from a saturated value.
        return x - half > INT32_MIN && x + half < INT32_MAX && y - half > INT32_MIN &&
               y + half < INT32_MAX;
    };
    if (!fits(cx, cy))
        return false;
    // Same order as in GetShapeGeometry, with the range checked after each move: a second move
    // that brings the box back would not undo a saturation in the first.
    for (const Matrix* pStep : {&m_matrix, pMatrix}) {
        if (!pStep)
            continue;
        cx += std::int64_t(pStep->tx);
        cy += std::int64_t(pStep->ty);
        if (!fits(cx, cy))
            return false;
    }
    bounds = CRect{static_cast<std::int32_t>(cx - half), static_cast<std::int32_t>(cy - half),
                   static_cast<std::int32_t>(cx + half), static_cast<std::int32_t>(cy + half)};
    return true;
}

int cPad::OutlinePoints(CPoint points[8], PadShape shape, std::int64_t cx, std::int64_t cy,
                        std::int64_t w, std::int64_t h)
{
    const std::int64_t hw = (w + 1) / 2, hh = (h + 1) / 2;
    const std::int64_t x1 = cx - hw, y1 = cy - hh, x2 = cx + hw, y2 = cy + hh;
    const auto pt = [](std::int64_t x, std::int64_t y) {
        return CPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    };
    switch (shape) {
    case PadShape::kRectangular:
        // The rectangle runs the opposite way round to the octagon below, so code that needs one
        // direction has to orient the points itself.
        points[0] = pt(x1, y1);
        points[1] = pt(x2, y1);
        points[2] = pt(x2, y2);
        points[3] = pt(x1, y2);
        return 4;
    case PadShape::kRound: // round outlines are cut out as the circumscribed octagon
    case PadShape::kOctagonal: {
        // The factor is 1 - 1/√2, which makes a square box a regular octagon: for 1000 x 1000 the
        // cut is 293, leaving straight edges of 414, as long as the diagonals. Using the shorter
        // side keeps the cuts from meeting on a narrow pad.
        const auto c = static_cast<std::int64_t>(
            std::floor(static_cast<double>(std::min(w, h)) * 0.292893218 + 0.5));
        points[0] = pt(x1, y1 + c);
        points[1] = pt(x1, y2 - c);
        points[2] = pt(x1 + c, y2);
        points[3] = pt(x2 - c, y2);
        points[4] = pt(x2, y2 - c);
        points[5] = pt(x2, y1 + c);
        points[6] = pt(x2 - c, y1);
        points[7] = pt(x1 + c, y1);
        return 8;
    }
    // kNoOutline and any unknown stored shape number give 0, which GetShapeGeometry turns into
    // false.
    default:
        return 0;
    }
}

bool cPad::GetPlacedGeometry(PadGeometry& geometry, std::int32_t layer) const
{
    // The null matrix matters: the footprint is applied just below, and passing its matrix here
    // too would place the pad twice.
    if (!GetShapeGeometry(geometry, layer, nullptr))
        return false;
    FootprintToWorld(geometry.points, geometry.count);
    return true;
}

QString FormatSizePair(std::int64_t a, std::int64_t b)
{
    const std::int32_t units = CurrentDisplayUnits();
    const double x = ToDisplayUnits(std::abs(double(a)) * 0.01, units);
    const double y = ToDisplayUnits(std::abs(double(b)) * 0.01, units);
    // Equality is judged on the micrometres, not the printed text, so 1000 and 1001 in mil read
    // "39.4 x 39.4mil". Signs are dropped first, so -800 and 800 are equal.
    const bool same = std::abs(double(a)) == std::abs(double(b));
    switch (units) {
    case kUnitsMM:
        return same ? FormatCString("%.3fmm", x) : FormatCString("%.3f x %.3fmm", x, y);
    case kUnitsMil:
        return same ? FormatCString("%.1fmil", x) : FormatCString("%.1f x %.1fmil", x, y);
    case kUnitsInch:
        return same ? FormatCString("%.4f\"", x) : FormatCString("%.4f x %.4f\"", x, y);
    default:
        return {};
    }
}

QString cPad::GetShapeDescription() const
{
    const std::int32_t kind = GetPadKind();
    const char* noun = kind == kVia         ? "via"
                       : kind == kBlindVia  ? "blind via"
                       : kind == kBuriedVia ? "buried via"
                                            : "pad";
    // Round pads and those without an outline get just a space, which still separates the size
    // from the noun.
    const char* shape = GetShape() == PadShape::kRectangular ? " rectangular "
                        : GetShape() == PadShape::kOctagonal ? " octagonal "
                                                             : " ";
    const CRect box = m_rect.Normalized();
    const QString size =
        FormatSizePair(std::int64_t(box.right) - box.left, std::int64_t(box.bottom) - box.top) +
        QLatin1String(shape) + QLatin1String(noun);
    const QString hole = FormatSizePair(m_holeWidth, m_holeHeight) +
                         QLatin1String(m_holeWidth == m_holeHeight ? " hole" : " slot");
    // An unplated hole has no land to describe and a surface-mount pad no hole; the remaining
    // kinds name both.
    if (kind == kHoleOnly)
        return hole;
    if (kind == kSurfaceMount)
        return size;
    return size + QLatin1String(", ") + hole;
}

QString cPad::GetToolTip() const
{
    QString text;
    // A footprint's pad shows its pin and net, a free pad its sizes. The text is cut to 260
    // characters at the end, so a long net name may be shortened.
    if (m_pFootprint) {
        text = QStringLiteral("Pin: ") + m_pinName;
        if (m_pNet)
            text += QStringLiteral("\nNet: ") + m_pNet->m_name;
    } else {
        text = GetShapeDescription();
    }
    return text.left(260);
}
