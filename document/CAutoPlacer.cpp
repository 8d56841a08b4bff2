/*
 * Arranges the unlocked footprints by a random search that lowers a cost made of outline, overlap
 * and net length. Begin saves the starting matrices, fills the tree and computes the first costs.
 * Each Step then tries new places for one footprint and, after the last one, compares the total
 * with the best so far. RecordMoves ends the run by putting the starting matrices back and
 * replaying the result as one transform command. In between, the footprints themselves are moved,
 * outside any command.
 */
#include "document/CAutoPlacer.h"

#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/Geometry.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr double kNotComputed = std::numeric_limits<double>::max();

bool IsUnlockedFootprint(const cPCBObject& object)
{
    return object.ClassType() == cPCBObject::kTypeFootPrint &&
           !(object.GetFlags() & cPCBObject::kFlagLocked);
}

CRect InflatedBounds(const cPCBObject& object)
{
    return object.GetBoundingRect().Normalized().Inflated(CAutoPlacer::kMargin);
}

// The rotation part of each quarter turn: (a, b, c, d) of the Matrix.
constexpr double kQuarterTurns[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};

struct OverlapSum {
    const cPCBObject* pSelf;
    double sum;
};

bool AddOverlap(cPCBObject* pObject, const CRect& common, void* pContext)
{
    auto& overlap = *static_cast<OverlapSum*>(pContext);
    // When totals are summed the footprint is in the tree itself and would count its own box as an
    // overlap.
    if (pObject != overlap.pSelf) {
        // In doubles: the area of a 46 mm square already passes the 32-bit range.
        const double area = double(common.Width()) * double(common.Height());
        // Squaring makes one deep overlap dearer than several slight ones: areas 4 and 0 cost 16,
        // areas 2 and 2 cost 8.
        overlap.sum += area * area;
    }
    return true;
}

std::int32_t RoundedStep(double v)
{
    return static_cast<std::int32_t>(std::trunc(v + 0.5));
}

} // namespace

CAutoPlacer::CAutoPlacer(CTavopcbDoc& doc)
    : m_doc(doc), m_totalCost(kNotComputed), m_bestCost(kNotComputed)
{
}

CAutoPlacer::~CAutoPlacer() = default;

// Returns the shift that brings a box inside the outline box, zero where it already fits. With an
// outline from 0 to 100, a box from 90 to 130 gets -30. The near edge is tested first, so a box
// too large to fit is lined up at the left or top and still sticks out at the other side.
CPoint CAutoPlacer::PullInside(const CRect& r) const
{
    const auto excess = [](std::int32_t nearEdge, std::int32_t farEdge, std::int32_t boxNear,
                           std::int32_t boxFar) -> std::int64_t {
        if (nearEdge < boxNear)
            return std::int64_t{boxNear} - nearEdge;
        if (farEdge > boxFar)
            return std::int64_t{boxFar} - farEdge;
        return 0;
    };
    const CRect& box = m_outlineBox;
    return {ClampToInt32(excess(r.left, r.right, box.left, box.right)),
            ClampToInt32(excess(r.top, r.bottom, box.top, box.bottom))};
}

void CAutoPlacer::Begin()
{
    // A given seed repeats the same random sequence; without one the clock supplies it.
    m_random.Seed(m_seed ? *m_seed : static_cast<std::uint32_t>(std::time(nullptr)));
    const std::vector<CPoint> outline = m_doc.GetBoardOutline();
    m_outlineBox = {};
    if (!outline.empty()) {
        // Starts from the first point, as starting from zero would stretch the box to the origin.
        m_outlineBox = {outline[0].x, outline[0].y, outline[0].x, outline[0].y};
        for (const CPoint& p : outline)
            m_outlineBox = {std::min(m_outlineBox.left, p.x), std::min(m_outlineBox.top, p.y),
                            std::max(m_outlineBox.right, p.x), std::max(m_outlineBox.bottom, p.y)};
    }
    CRect region;
    m_count = 0;
    // Unlocked footprints are counted but do not widen the region, because they are pulled towards
    // the outline box before they enter the tree.
    for (const auto& pObject : m_doc.GetObjects()) {
        if (IsUnlockedFootprint(*pObject))
            ++m_count;
        else
            region = region.United(InflatedBounds(*pObject));
    }
    region = region.United(m_outlineBox).Inflated(kTreeSlack);
    m_tree.Init(region.left, region.top, region.right, region.bottom, CRectKdTree::kAxisX);

    m_footprints.clear();
    m_startMatrices.clear();
    m_positions.clear();
    m_footprints.reserve(static_cast<std::size_t>(m_count));
    m_startMatrices.reserve(static_cast<std::size_t>(m_count));
    m_positions.reserve(static_cast<std::size_t>(m_count));
    for (const auto& pObject : m_doc.GetObjects()) {
        if (IsUnlockedFootprint(*pObject)) {
            auto& footprint = static_cast<cFootPrint&>(*pObject);
            m_footprints.push_back(&footprint);
            // Saved before the pull, so that RecordMoves also sees the pull as a move.
            m_startMatrices.push_back(footprint.GetMatrix());
            const CPoint d = PullInside(InflatedBounds(footprint));
            if (d.x != 0 || d.y != 0) {
                Matrix m = footprint.GetMatrix();
                m.tx += d.x;
                m.ty += d.y;
                footprint.SetMatrix(m);
            }
            m_positions.push_back(GetPosition(footprint));
        }
        m_tree.Insert(InflatedBounds(*pObject), pObject.get());
    }
    m_bestPositions = m_positions;
    m_costs.assign(static_cast<std::size_t>(m_count), 0.0);
    m_totalCost = 0.0;
    // Needs the complete tree: a cost computed in the loop above would miss overlaps with objects
    // inserted later.
    for (std::int32_t k = 0; k < m_count; ++k) {
        m_costs[static_cast<std::size_t>(k)] = ComputeCost(k);
        m_totalCost += m_costs[static_cast<std::size_t>(k)];
    }
    m_bestCost = m_totalCost;
    m_index = 0;
    m_pass = 0;
}

bool CAutoPlacer::Step()
{
    if (m_count > 0)
        OptimiseOne(kTrials, m_index);
    // The rest runs once per pass, after the last footprint. With no footprints the first call
    // gets there directly, finds a total of 0 and returns false.
    if (++m_index < m_count)
        return true;
    m_index = 0;
    ++m_pass;
    // Computed anew, because the entries of m_costs date from each footprint's own turn and later
    // moves have changed overlaps and net lengths since.
    m_totalCost = 0.0;
    for (std::int32_t k = 0; k < m_count; ++k)
        m_totalCost += ComputeCost(k);
    if (m_totalCost > m_bestCost) {
        // The footprints go back to the best arrangement as each is optimised again.
        if (Rand() < kResetOdds)
            m_positions = m_bestPositions;
    } else {
        m_bestCost = m_totalCost;
        m_bestPositions = m_positions;
    }
    // Net length steers the early passes and gives way to overlap and outline later: a weight of 9
    // would go to 6, then 4. The test precedes the product, so the last one may land below the
    // floor.
    if (m_netWeight > kNetWeightFloor)
        m_netWeight *= 2.0 / 3.0;
    m_doc.Hint(UpdateHint::RedrawAll);
    return m_bestCost > 0;
}

double CAutoPlacer::Overlap(const CRect& rect, const cFootPrint* pSelf) const
{
    OverlapSum overlap{pSelf, 0.0};
    m_tree.Query(rect, &AddOverlap, &overlap);
    return overlap.sum;
}

double CAutoPlacer::ComputeCost(std::int32_t k)
{
    const cFootPrint& footprint = *m_footprints[static_cast<std::size_t>(k)];
    const CRect r = InflatedBounds(footprint);
    const CRect& box = m_outlineBox;
    // Counts the sides that stick out, not by how far: a box past the right and the bottom edge
    // pays the penalty twice.
    const int outside = int(r.left < box.left) + int(r.right > box.right) + int(r.top < box.top) +
                        int(r.bottom > box.bottom);
    const double boundary = outside * kOutsidePenalty;
    // During OptimiseOne the gathered terms serve all trials of the footprint; otherwise they are
    // gathered for this call.
    const double net = m_terms.pFootprint == &footprint
                           ? NetLengthOf(m_terms, footprint.GetMatrix())
                           : NetLength(footprint);
    return boundary + kOverlapWeight * Overlap(r, &footprint) + m_netWeight * net;
}

// Reduces the partners of each pad to a weighted centre and a spread, so that a trial costs one
// distance per pad however many partners there are. The terms hold as long as no partner moves.
CAutoPlacer::NetTerms CAutoPlacer::GatherNetTerms(const cFootPrint& footprint)
{
    NetTerms terms;
    terms.pFootprint = &footprint;
    struct Partner {
        double x, y, weight;
    };
    std::vector<Partner> partners;
    for (const auto& pChild : footprint.GetChildren()) {
        if (pChild->ClassType() != cPCBObject::kTypePad)
            continue;
        const auto& pad = static_cast<const cPad&>(*pChild);
        if (!pad.GetNet())
            continue;
        partners.clear();
        double weight = 0, sx = 0, sy = 0;
        for (const cPad* pOther : pad.GetNet()->GetPads()) {
            const cPCBObject* pOwner = pOther->GetFootprint();
            // Pads of the same footprint move along with it, so their distances say nothing about
            // the placement.
            if (pOwner == &footprint)
                continue;
            // A pad outside any footprint counts as one on an unlocked footprint.
            const double w = pOwner && (pOwner->GetFlags() & cPCBObject::kFlagLocked) ? 4.0 : 1.0;
            const CPoint c = pOther->GetCenter();
            partners.push_back({double(c.x), double(c.y), w});
            weight += w;
            sx += w * c.x;
            sy += w * c.y;
        }
        PadTerm term{};
        // The centre as GetCenter finds it, before the footprint's own placement.
        const CRect& r = pad.GetRect();
        term.local = {static_cast<std::int32_t>((std::int64_t(r.left) + r.right) / 2),
                      static_cast<std::int32_t>((std::int64_t(r.top) + r.bottom) / 2)};
        // Brings the centre into the footprint's coordinates; NetLengthOf applies the trial
        // placement on top.
        pad.LocalToWorld(&term.local, 1);
        term.weight = weight;
        // A pad without partners has weight 0; skipping the division leaves its term at zero.
        if (weight > 0) {
            term.cx = sx / weight;
            term.cy = sy / weight;
        }
        for (const Partner& q : partners) {
            const double dx = q.x - term.cx, dy = q.y - term.cy;
            // Squared distances to the partners equal weight times squared distance to the centre,
            // plus this spread. Partners at 0 and 10 and a pad at 4 give 16 + 36 = 52; by the
            // centre 5 it is 2 * 1 + 50 = 52.
            term.spread += q.weight * (dx * dx + dy * dy);
        }
        const double m = 1.0 + double(partners.size());
        term.divisor = m * m;
        terms.pads.push_back(term);
    }
    return terms;
}

double CAutoPlacer::NetLengthOf(const NetTerms& terms, const Matrix& placement)
{
    double total = 0.0;
    for (const PadTerm& term : terms.pads) {
        const CPoint p = placement.Apply(term.local);
        const double dx = p.x - term.cx, dy = p.y - term.cy;
        total += (term.weight * (dx * dx + dy * dy) + term.spread) / term.divisor;
    }
    // The added 1 keeps a footprint without net pads from dividing by zero.
    return total / (1.0 + double(terms.pads.size()));
}

double CAutoPlacer::NetLength(const cFootPrint& footprint) const
{
    return NetLengthOf(GatherNetTerms(footprint), footprint.GetMatrix());
}

// Tries random shifts and turns around the footprint's position, with a reach that shrinks from
// trial to trial, and usually returns to cheaper places. The footprint is out of the tree
// meanwhile, and the insert at the end files it under its final bounds.
void CAutoPlacer::OptimiseOne(std::int32_t trials, std::int32_t k)
{
    cFootPrint* pFootprint = m_footprints[static_cast<std::size_t>(k)];
    CRectKdTree::Location location;
    if (m_tree.Find(pFootprint, location))
        location.pNode->RemoveAt(location.index);
    // Only this footprint moves until it is put back: its net partners stand still.
    m_terms = GatherNetTerms(*pFootprint);
    Position trial = m_positions[static_cast<std::size_t>(k)];
    Position best = trial;
    double bestCost = ComputeCost(k);
    const double decrement = 1.0 / trials;
    m_lastTrials = 0;
    for (double t = 1.0; t > 0; t -= decrement) {
        ++m_lastTrials;
        const double dx = Spread() * t;
        const double dy = Spread() * t;
        // The factor makes turns rare: a draw of 2000 gives one quarter turn at t = 1, but 0.25,
        // rounded to none, at t = 0.25.
        const double dr = Spread() * t * 0.0005;
        trial.rotation = TurnBy(trial.rotation, RoundedStep(dr));
        trial.x = ClampToInt32(std::int64_t{trial.x} + RoundedStep(dx));
        trial.y = ClampToInt32(std::int64_t{trial.y} + RoundedStep(dy));
        // May alter trial: a position pulled inside the outline box is written back, so the next
        // trial starts from the real place.
        SetPosition(trial, k);
        const double c = ComputeCost(k);
        // Equal cost is accepted too, which lets the footprint drift across places that cost the
        // same.
        if (c <= bestCost) {
            bestCost = c;
            best = trial;
            if (c == 0)
                break;
        } else if (c / bestCost * 500 > Rand()) {
            // The worse the trial compared with the best, the surer the return; at twice the cost,
            // 1000 is held against the random number. A worse trial that survives becomes the
            // start of the next one.
            trial = best;
            SetPosition(trial, k);
        }
    }
    // Otherwise the last trial stays even if it is worse, which can lead out of a local minimum;
    // SetPosition has already stored it in m_positions.
    if (Rand() > kKeepLastOdds) {
        SetPosition(best, k);
        m_costs[static_cast<std::size_t>(k)] = bestCost;
        m_positions[static_cast<std::size_t>(k)] = best;
    }
    // The partners move in their own turns, so the terms would be out of date by the next cost.
    m_terms = {};
    m_tree.Insert(InflatedBounds(*pFootprint), pFootprint);
}

CAutoPlacer::Position CAutoPlacer::GetPosition(const cFootPrint& footprint)
{
    const Matrix& m = footprint.GetMatrix();
    const CRect& r = footprint.GetRect();
    CPoint edge[2] = {{r.left, r.top}, {r.right, r.top}};
    footprint.LocalToWorld(edge, 2);
    const double dx = double(edge[1].x) - edge[0].x;
    const double dy = double(edge[1].y) - edge[0].y;
    // The direction of the top edge, rounded to the nearest quarter of 900: 890 gives (890 + 450)
    // / 900 = 1.
    return {RoundToInt(m.tx), RoundToInt(m.ty), (AngleOf(-dy, dx) + 450) / 900};
}

void CAutoPlacer::SetPosition(Position& position, std::int32_t k)
{
    cFootPrint& footprint = *m_footprints[static_cast<std::size_t>(k)];
    Matrix m = footprint.GetMatrix();
    // Any other rotation keeps the present turn and sets just the translation.
    if (position.rotation >= 0 && position.rotation <= 3) {
        const double(&turn)[4] = kQuarterTurns[position.rotation];
        // A bottom-side footprint keeps its mirror image: the turn is applied to the
        // reflection about the x axis, which reads back as the same quarter turn.
        const double mirror = m.a * m.d - m.b * m.c < 0 ? -1.0 : 1.0;
        m.a = turn[0];
        m.b = turn[1] * mirror;
        m.c = turn[2];
        m.d = turn[3] * mirror;
    }
    m.tx = position.x;
    m.ty = position.y;
    footprint.SetMatrix(m);
    const CPoint d = PullInside(InflatedBounds(footprint));
    if (d.x != 0 || d.y != 0) {
        m.tx += d.x;
        m.ty += d.y;
        footprint.SetMatrix(m);
        // Read back from the matrix, so the caller's position and m_positions match where the
        // footprint really is.
        position = GetPosition(footprint);
    }
    m_positions[static_cast<std::size_t>(k)] = position;
}

// Turns the run into one undoable command and returns true only if the history recorded it. The
// run's lists are emptied, so another run has to start with Begin.
bool CAutoPlacer::RecordMoves()
{
    std::vector<cPCBObject*> moved;
    std::vector<Matrix> placed;
    for (std::size_t k = 0; k < m_footprints.size(); ++k) {
        cFootPrint& footprint = *m_footprints[k];
        if (footprint.GetMatrix() == m_startMatrices[k])
            continue;
        moved.push_back(&footprint);
        // The placement is noted before the next statement overwrites it with the starting matrix.
        placed.push_back(footprint.GetMatrix());
        // The board as it was: the transaction's sources.
        footprint.SetMatrix(m_startMatrices[k]);
    }
    m_footprints.clear();
    m_startMatrices.clear();
    // The search index and the picture follow the footprints the run moved without telling.
    m_doc.Hint(UpdateHint::RedrawAll);
    if (moved.empty())
        return false;
    auto pCmd = std::make_unique<CTransformCmd>(m_doc, moved);
    if (!pCmd->Begin())
        return false;
    pCmd->SetDescription(QString::fromLatin1(kDescription));
    const std::vector<cPCBObject*>& copies = pCmd->GetCopies();
    // Relies on the copies being in the order of moved, which placed follows index by index.
    for (std::size_t i = 0; i < moved.size(); ++i)
        static_cast<cFootPrint*>(copies[i])->SetMatrix(placed[i]);
    // Follows the loop so that what is attached is stretched to the final placements of all
    // copies.
    pCmd->StretchAttached();
    if (!pCmd->Commit(CTransformCmd::kCommitAll))
        return false;
    return m_doc.GetHistory().Record(std::move(pCmd));
}
