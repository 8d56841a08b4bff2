/*
 * Finds the joining lines of a net in resumable steps and stores them in the groups. Step runs
 * TakePads, which turns pads into points and groups, then BuildTree, which arranges the points for
 * searching, then rounds in which LabelNodes marks the current sets and Nearest finds each point's
 * closest point of another set. A breadth-first walk over the lines found then picks the one each
 * group gets. Progress lives in the members, so after a false return the same object's Step is
 * called again; the final setting of the lines is not interrupted.
 */
#include "document/CRatsNestTree.h"

#include "document/CTavopcbDoc.h"
#include "model/CGroup.h"
#include "model/cPad.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

constexpr std::int32_t kLeafSize = 8;
// Up to this many groups a net's group list is searched in place.
constexpr std::size_t kGroupsSearched = 16;

// Squared lengths sort like lengths, so no root is taken. The parameters are 64-bit because a
// difference of 100,000 already squares to 10,000,000,000.
std::int64_t DistSq(std::int64_t dx, std::int64_t dy)
{
    return dx * dx + dy * dy;
}

// Finds the root of a set and shortens the path on the way by pointing entries at their
// grandparents: with 3 -> 2 -> 1 -> 0, a search from 3 leaves 3 pointing at 1.
std::int32_t FindSet(std::vector<std::int32_t>& parent, std::int32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

void SetLine(CTavopcbDoc& document, CGroup* pGroup, CPoint a, CPoint b)
{
    // An unchanged line needs no repainting; a rebuild of a big board leaves most alone.
    if (pGroup->m_x1 == a.x && pGroup->m_y1 == a.y && pGroup->m_x2 == b.x && pGroup->m_y2 == b.y)
        return;
    // Sent while the group still holds its old ends; the second hint follows once it holds the new
    // ones, so both places can be repainted.
    document.Hint(UpdateHint::InvalidateGroup, UpdateArg::Pointer(pGroup));
    pGroup->m_x1 = a.x;
    pGroup->m_y1 = a.y;
    pGroup->m_x2 = b.x;
    pGroup->m_y2 = b.y;
    document.Hint(UpdateHint::InvalidateGroup, UpdateArg::Pointer(pGroup));
}

} // namespace

// Pops one range at a time, makes its node and pushes its two halves, so m_pending holds all a
// later call needs to go on.
bool CRatsNestTree::BuildTree(const std::function<bool()>& outOfTime)
{
    // Points a node's bounds and split look at, between two looks at the clock.
    constexpr std::int32_t kSliceWork = 8192;
    if (m_nodes.empty() && m_pending.empty()) {
        m_order.resize(m_points.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_nodes.reserve(2 * m_points.size() / kLeafSize + 2);
        m_pending.push_back({0, static_cast<std::int32_t>(m_points.size()), -1, false});
    }
    // Depth-first with an explicit stack, so that even a net of coincident pads cannot
    // exhaust the call stack.
    std::int32_t work = 0;
    while (!m_pending.empty()) {
        const Pending p = m_pending.back();
        m_pending.pop_back();
        Node node{p.lo, p.hi, -1, -1, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, -1};
        for (std::int32_t i = p.lo; i < p.hi; ++i) {
            const Point& q = m_points[m_order[i]];
            node.minX = std::min(node.minX, q.x);
            node.minY = std::min(node.minY, q.y);
            node.maxX = std::max(node.maxX, q.x);
            node.maxY = std::max(node.maxY, q.y);
        }
        const auto index = static_cast<std::int32_t>(m_nodes.size());
        // A child's index is known only once it is made, so it enters itself in its parent here,
        // by index because m_nodes may move as it grows.
        if (p.parent >= 0)
            (p.high ? m_nodes[p.parent].high : m_nodes[p.parent].low) = index;
        m_nodes.push_back(node);
        if (p.hi - p.lo > kLeafSize) {
            // Split the wider side at the median.
            const bool onX =
                std::int64_t(node.maxX) - node.minX >= std::int64_t(node.maxY) - node.minY;
            const std::int32_t mid = p.lo + (p.hi - p.lo) / 2;
            // The halves are cut by count, 9 points into 4 and 5, so even coincident points keep
            // splitting. Ties fall back to the point index, which gives the strict order the
            // partition needs.
            std::nth_element(m_order.begin() + p.lo, m_order.begin() + mid, m_order.begin() + p.hi,
                             [&](std::int32_t a, std::int32_t b) {
                                 const Point& pa = m_points[a];
                                 const Point& pb = m_points[b];
                                 return onX ? (pa.x != pb.x ? pa.x < pb.x : a < b)
                                            : (pa.y != pb.y ? pa.y < pb.y : a < b);
                             });
            // The low half is pushed last and so made first, right after its parent; LabelNodes
            // relies on parents preceding their children.
            m_pending.push_back({mid, p.hi, index, true});
            m_pending.push_back({p.lo, mid, index, false});
        }
        work += p.hi - p.lo;
        if (work >= kSliceWork && !m_pending.empty()) {
            work = 0;
            if (outOfTime())
                return false;
        }
    }
    m_pending = {};
    return true;
}

void CRatsNestTree::LabelNodes(const std::vector<std::int32_t>& setOf)
{
    // Children come after their parent, so a backward walk labels them first.
    for (auto i = static_cast<std::int32_t>(m_nodes.size()) - 1; i >= 0; --i) {
        Node& n = m_nodes[i];
        if (n.low < 0) {
            // A leaf takes its first point's set and drops to -1 at the first point that differs,
            // which also ends the loop.
            n.set = setOf[m_points[m_order[n.lo]].group];
            for (std::int32_t k = n.lo + 1; k < n.hi && n.set >= 0; ++k)
                if (setOf[m_points[m_order[k]].group] != n.set)
                    n.set = -1;
        } else {
            const std::int32_t a = m_nodes[n.low].set;
            n.set = (a >= 0 && a == m_nodes[n.high].set) ? a : -1;
        }
    }
}

// Searches from the root, dropping nodes that lie wholly in the point's own set or too far away to
// improve on the best so far. It needs a built tree, and labels made from the same setOf. The
// shared m_stack saves an allocation per call but rules out overlapping calls on one object.
std::int32_t CRatsNestTree::Nearest(std::int32_t point, const std::vector<std::int32_t>& setOf,
                                    std::int64_t& bestSq) const
{
    const Point& p = m_points[point];
    const std::int32_t own = setOf[p.group];
    std::int32_t best = -1;
    bestSq = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int32_t>& stack = m_stack;
    stack.assign(1, 0);
    while (!stack.empty()) {
        const Node& n = m_nodes[stack.back()];
        stack.pop_back();
        if (n.set == own)
            continue;
        // Distance from the point to the node's box, 0 within its span: x = 10 against a box from
        // 25 to 40 gives 15.
        const std::int64_t dx = p.x < n.minX   ? std::int64_t(n.minX) - p.x
                                : p.x > n.maxX ? std::int64_t(p.x) - n.maxX
                                               : 0;
        const std::int64_t dy = p.y < n.minY   ? std::int64_t(n.minY) - p.y
                                : p.y > n.maxY ? std::int64_t(p.y) - n.maxY
                                               : 0;
        // A box that could only equal the best is skipped too, so the lower index wins a tie only
        // among points actually reached.
        if (DistSq(dx, dy) >= bestSq)
            continue;
        if (n.low < 0) {
            for (std::int32_t k = n.lo; k < n.hi; ++k) {
                const std::int32_t q = m_order[k];
                const Point& c = m_points[q];
                if (setOf[c.group] == own)
                    continue;
                const std::int64_t d = DistSq(std::int64_t(c.x) - p.x, std::int64_t(c.y) - p.y);
                if (d < bestSq || (d == bestSq && q < best)) {
                    bestSq = d;
                    best = q;
                }
            }
            continue;
        }
        // The nearer child last, so it is searched first.
        const Node& low = m_nodes[n.low];
        // An estimate from the low child's upper corner, as the node does not keep its split axis.
        // A wrong guess costs time, not a shorter line.
        const bool lowFirst = p.x <= low.maxX && p.y <= low.maxY;
        stack.push_back(lowFirst ? n.high : n.low);
        stack.push_back(lowFirst ? n.low : n.high);
    }
    return best;
}

bool CRatsNestTree::TakePads(const std::function<bool()>& outOfTime)
{
    // Pads between two looks at the clock.
    constexpr std::size_t kSlicePads = 256;
    // A pad joins when its group was processed before the walk reached the group's first
    // pad: the walk clears the bit there, so a later pad of the group finds it clear and
    // looks the group's index up instead.
    // Most nets have a group or two, searched in place; a net of many groups gets a table.
    const auto lookUp = [&](const CGroup* pGroup) -> std::int32_t {
        // The table holds index + 1, so its 0 for a missing group becomes -1, as in the search
        // below.
        if (m_groups.size() > kGroupsSearched)
            return static_cast<std::int32_t>(m_groupTable.Find(pGroup)) - 1;
        const auto it = std::find(m_groups.begin(), m_groups.end(), pGroup);
        return it == m_groups.end() ? -1 : static_cast<std::int32_t>(it - m_groups.begin());
    };
    const auto take = [&](const cPad& pad) {
        CGroup* pGroup = pad.GetGroup();
        if (!pGroup)
            return;
        std::int32_t index;
        if (pGroup->m_flags & CGroup::kProcessed) {
            pGroup->m_flags &= ~CGroup::kProcessed;
            index = static_cast<std::int32_t>(m_groups.size());
            m_groups.push_back(pGroup);
            // The first group past the limit moves the whole list into the table; later groups are
            // added singly.
            if (m_groups.size() == kGroupsSearched + 1) {
                m_groupTable.Reserve(m_pads.size());
                for (std::size_t g = 0; g < m_groups.size(); ++g)
                    m_groupTable.Insert(m_groups[g], static_cast<std::uint32_t>(g + 1));
            } else if (m_groups.size() > kGroupsSearched) {
                m_groupTable.Insert(pGroup, static_cast<std::uint32_t>(index + 1));
            }
        } else if ((index = lookUp(pGroup)) < 0) {
            return;
        }
        const CPoint c = pad.GetCenter();
        m_points.push_back({c.x, c.y, index});
    };
    if (m_nextPad == 0)
        m_points.reserve(m_pads.size());
    while (m_nextPad < m_pads.size()) {
        take(*m_pads[m_nextPad++]);
        if (m_nextPad % kSlicePads == 0 && m_nextPad < m_pads.size() && outOfTime())
            return false;
    }
    m_groupTable = {};
    // Reached again when a pause fell in BuildTree. The pad walk is over by then and the count
    // comes out the same, since sets are joined only after m_treeBuilt is set.
    m_sets = static_cast<std::int32_t>(m_groups.size());
    return true;
}

void CRatsNestTree::Build(CTavopcbDoc& document, const std::vector<cPad*>& pads)
{
    CRatsNestTree tree(pads);
    tree.Step(document, [] { return false; });
}

bool CRatsNestTree::Step(CTavopcbDoc& document, const std::function<bool()>& outOfTime)
{
    // Points between two looks at the clock.
    constexpr std::size_t kSlicePoints = 256;
    if (!m_treeBuilt && !TakePads(outOfTime))
        return false;
    if (m_groups.empty())
        return true;
    const auto groupCount = static_cast<std::int32_t>(m_groups.size());

    // Each round joins every set to its nearest other set.
    if (!m_treeBuilt) {
        // A single group needs no search: m_sets is 1, the rounds are skipped and its line is
        // cleared below.
        if (groupCount > 1 && !BuildTree(outOfTime))
            return false;
        m_treeBuilt = true;
        m_parent.resize(groupCount);
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    while (m_sets > 1) {
        // A pause inside a round always leaves m_nextPoint above 0, so the sets and best lines are
        // set up once per round and survive the pause.
        if (m_nextPoint == 0) {
            m_setOf.resize(groupCount);
            // The sets are frozen for the whole round; joins wait until all points are searched,
            // so the labels stay true.
            for (std::int32_t g = 0; g < groupCount; ++g)
                m_setOf[g] = FindSet(m_parent, g);
            LabelNodes(m_setOf);
            m_best.assign(groupCount, {std::numeric_limits<std::int64_t>::max(), -1, -1});
        }
        while (m_nextPoint < m_points.size()) {
            const auto p = static_cast<std::int32_t>(m_nextPoint++);
            std::int64_t d = 0;
            const std::int32_t q = Nearest(p, m_setOf, d);
            Best& b = m_best[m_setOf[m_points[p].group]];
            if (q >= 0 && d < b.distSq)
                b = {d, p, q};
            if (m_nextPoint % kSlicePoints == 0 && m_nextPoint < m_points.size() && outOfTime())
                return false;
        }
        m_nextPoint = 0;
        const std::int32_t before = m_sets;
        for (std::int32_t g = 0; g < groupCount; ++g) {
            const Best& b = m_best[g];
            if (b.from < 0)
                continue;
            // The roots are looked up afresh because earlier joins of this round may have merged
            // the sets. When two sets pick the same line from both ends, the second finds a == c
            // and adds nothing, which keeps the lines free of loops.
            const std::int32_t a = FindSet(m_parent, m_points[b.from].group);
            const std::int32_t c = FindSet(m_parent, m_points[b.to].group);
            if (a == c)
                continue;
            m_parent[a] = c;
            m_lines.emplace_back(b.from, b.to);
            --m_sets;
        }
        // A round without a join would only repeat itself, so the search ends.
        if (m_sets == before)
            break;
    }
    // Each group's line leads towards the last group: a walk out from it over the lines.
    // Each group's ends of lines, in the order of the lines, as one array: the ends of group
    // g are adjacent[first[g]] up to adjacent[first[g + 1]].
    std::vector<std::int32_t> first(groupCount + 1, 0);
    for (const auto& [a, b] : m_lines) {
        ++first[m_points[a].group + 1];
        ++first[m_points[b].group + 1];
    }
    for (std::int32_t g = 0; g < groupCount; ++g)
        first[g + 1] += first[g];
    std::vector<std::pair<std::int32_t, std::int32_t>> adjacent(2 * m_lines.size());
    {
        std::vector<std::int32_t> next(first.begin(), first.end() - 1);
        for (const auto& [a, b] : m_lines) {
            adjacent[next[m_points[a].group]++] = {a, b};
            adjacent[next[m_points[b].group]++] = {b, a};
        }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> lineOf(groupCount, {-1, -1});
    std::vector<char> reached(groupCount, 0);
    std::vector<std::int32_t> queue{groupCount - 1};
    reached[groupCount - 1] = 1;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (std::int32_t k = first[queue[i]]; k < first[queue[i] + 1]; ++k) {
            const auto [own, other] = adjacent[k];
            const std::int32_t g = m_points[other].group;
            if (reached[g])
                continue;
            reached[g] = 1;
            lineOf[g] = {other, own};
            queue.push_back(g);
        }
    }
    for (std::int32_t g = 0; g < groupCount; ++g) {
        const auto [from, to] = lineOf[g];
        if (from < 0) {
            SetLine(document, m_groups[g], {0, 0}, {0, 0});
            continue;
        }
        const Point& a = m_points[from];
        const Point& b = m_points[to];
        SetLine(document, m_groups[g], {a.x, a.y}, {b.x, b.y});
    }
    return true;
}
