/*
 * Keeps a set of polygon contours as a tree and draws, transforms, orients, searches, edits and
 * archives it. Each contour owns its first child and its next sibling; the way back is by raw
 * pointers, and only the first contour of a list holds the parent, so reaching it means walking
 * back along the siblings. Filled rings carry the orientation flag and the holes below them do
 * not, which Orient sets up level by level and which Draw and Locate rely on. Loading reads all
 * links raw, then LoadTree checks them and hands over ownership.
 */
#include "model/SPoly.h"

#include "model/CDrawContext.h"
#include "model/Matrix.h"
#include "model/SPolyMath.h"
#include "platform/CArchive.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

TAVO_IMPLEMENT_SERIAL(SPoly, CObject, 1)

SPoly::~SPoly()
{
    Clear();
}

void SPoly::Clear()
{
    // Iterative, so that a set of many thousands of contours does not recurse that deep.
    std::vector<std::unique_ptr<SPoly>> pending;
    if (m_pFirstChild)
        pending.push_back(std::move(m_pFirstChild));
    if (m_pNext)
        pending.push_back(std::move(m_pNext));
    while (!pending.empty()) {
        std::unique_ptr<SPoly> p = std::move(pending.back());
        pending.pop_back();
        // With both links taken away, p is destroyed at the end of this round without anything
        // left for its own destructor to descend into.
        if (p->m_pFirstChild)
            pending.push_back(std::move(p->m_pFirstChild));
        if (p->m_pNext)
            pending.push_back(std::move(p->m_pNext));
    }
    m_points.clear();
    m_points.shrink_to_fit();
    m_nCount = 0;
    m_box = {};
    m_flags = 0;
}

// A negative count is taken as 0. The source must not lie in this contour's own vector, as assign
// does not allow that.
void SPoly::SetPoints(const CPoint* pPoints, std::int32_t nCount)
{
    m_points.assign(pPoints, pPoints + std::max(nCount, 0));
    m_nCount = static_cast<std::int32_t>(m_points.size());
    RecalcBox();
}

void SPoly::RecalcBox()
{
    if (m_points.empty()) {
        // An empty ring gets a box that looks like a point at the origin, so the box alone does
        // not tell whether there is a ring.
        m_box = {};
        return;
    }
    m_box = {m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const CPoint& p : m_points) {
        m_box.x1 = std::min(m_box.x1, p.x);
        m_box.y1 = std::min(m_box.y1, p.y);
        m_box.x2 = std::max(m_box.x2, p.x);
        m_box.y2 = std::max(m_box.y2, p.y);
    }
}

// Meant for the root: the walk also covers later siblings, and from a nested contour it would
// climb out and move the rest of the set that follows.
void SPoly::Transform(const Matrix* pMatrix)
{
    if (!pMatrix || (m_points.empty() && !m_pNext))
        return;
    for (SPoly* c = this; c; c = c->NextPreorder()) {
        TransformPoints(c->m_points.data(), static_cast<int>(c->m_points.size()), pMatrix);
        // The box is taken from the moved points, since a rotated box would no longer fit the ring
        // closely.
        c->RecalcBox();
    }
}

void SPoly::Draw(QPainter& device, const Matrix* pMatrix) const
{
    if (m_points.empty() && !m_pNext)
        return;
    std::vector<CPoint> mapped;
    const auto devicePolygon = [&](const SPoly& c) {
        mapped.assign(c.m_points.begin(), c.m_points.end());
        TransformPoints(mapped.data(), static_cast<int>(mapped.size()), pMatrix);
        QPolygon polygon(static_cast<qsizetype>(mapped.size()));
        for (std::size_t i = 0; i < mapped.size(); ++i)
            polygon[static_cast<qsizetype>(i)] = CDrawContext::ToDevicePoint(mapped[i]);
        return polygon;
    };
    for (const SPoly* c = this; c; c = c->NextPreorder()) {
        // Holes are passed over here because they are drawn with the ring around them. Islands
        // inside holes carry the flag again and get their own turn in the walk.
        if (!(c->m_flags & kOrientation) || c->m_points.empty())
            continue;
        if (!c->m_pFirstChild) {
            device.drawPolygon(devicePolygon(*c));
            continue;
        }
        // One path with the holes, so that they stay empty.
        QPainterPath path;
        // A hole's area is covered by two rings, an even count, so it stays empty whichever way
        // the rings run.
        path.setFillRule(Qt::OddEvenFill);
        path.addPolygon(devicePolygon(*c));
        // addPolygon leaves the subpath open; without this the pen would miss the edge back to the
        // start.
        path.closeSubpath();
        for (const SPoly* h = c->FirstChild(); h; h = h->Next()) {
            path.addPolygon(devicePolygon(*h));
            path.closeSubpath();
        }
        device.drawPath(path);
    }
}

std::int64_t SPoly::Area2() const
{
    return static_cast<std::int64_t>(polymath::RingArea2(m_points));
}

// Returns nullptr for a top-level contour. The cost grows with the number of siblings before this
// one.
SPoly* SPoly::Enclosing() const
{
    const SPoly* p = this;
    while (p->m_pPrev)
        p = p->m_pPrev;
    return p->m_pParent;
}

// Any child still held is destroyed with its siblings and subtrees, so a caller that wants to keep
// them must move them out first.
void SPoly::SetFirstChild(std::unique_ptr<SPoly> pChild)
{
    m_pFirstChild = std::move(pChild);
    if (m_pFirstChild) {
        m_pFirstChild->m_pParent = this;
        m_pFirstChild->m_pPrev = nullptr;
    }
}

void SPoly::SetNext(std::unique_ptr<SPoly> pNext)
{
    m_pNext = std::move(pNext);
    if (m_pNext) {
        m_pNext->m_pPrev = this;
        // Only the head of a list keeps a parent link; Enclosing and NextPreorder find the parent
        // through the head.
        m_pNext->m_pParent = nullptr;
    }
}

// Takes over ring, flags and links but leaves this contour's own parent and previous links alone,
// so it keeps its place in the tree. The setters turn the moved neighbours' back links to this
// object.
void SPoly::MoveContentFrom(SPoly& other)
{
    m_flags = other.m_flags;
    m_nCount = other.m_nCount;
    m_points = std::move(other.m_points);
    m_box = other.m_box;
    SetFirstChild(std::move(other.m_pFirstChild));
    SetNext(std::move(other.m_pNext));
    other.m_points.clear();
    other.m_nCount = 0;
    other.m_box = {};
}

// Returns 0 outside, 1 inside and 2 on the outline, by counting the edges that a ray towards
// larger x crosses. For the diamond (0,-10), (10,0), (0,10), (-10,0) and the point (0,0), the ray
// meets the vertex (10,0): the edge ending there adds nothing, the edge starting there adds one,
// and the odd count means inside.
int SPoly::PointInPolygon(std::int32_t px, std::int32_t py) const
{
    const std::size_t n = m_points.size();
    if (n == 0)
        return 0;
    if (px < m_box.x1 || px > m_box.x2 || py < m_box.y1 || py > m_box.y2)
        return 0;
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& a = m_points[i];
        const CPoint& b = m_points[i + 1 == n ? 0 : i + 1];
        if (py < std::min(a.y, b.y) || py > std::max(a.y, b.y))
            continue;
        if (a.y != b.y) {
            // Coordinate differences take 33 bits and their product 66, hence the 128-bit step.
            // The division drops the fraction, so "on the edge" means equal to the crossing cut to
            // a whole number.
            const std::int64_t xc =
                a.x +
                static_cast<std::int64_t>(polymath::i128(py - std::int64_t{a.y}) *
                                          (std::int64_t{b.x} - a.x) / (std::int64_t{b.y} - a.y));
            if (px == xc)
                return 2;
            if (py == a.y && px < xc) {
                // The ray passes through the edge's start vertex: count it once when the ring
                // goes on through the level, not when it turns back.
                const CPoint& p = m_points[(i + n - 1) % n];
                const polymath::i128 g =
                    polymath::i128(a.y - std::int64_t{p.y}) * (b.y - std::int64_t{a.y});
                if (g > 0) {
                    ++count;
                } else if (g == 0) {
                    // The edge before is level, so the vertex before it shows where the ring came
                    // from. The level edge adds one itself; a ring that turns back adds a second
                    // here and the pair cancels, while one that goes through keeps the single
                    // count.
                    const CPoint& pp = m_points[(i + n - 2) % n];
                    if (polymath::i128(a.y - std::int64_t{pp.y}) * (b.y - std::int64_t{a.y}) < 0)
                        ++count;
                }
            } else if (py != b.y && px < xc) {
                // An edge that ends on the ray's level is left to the edge starting at that
                // vertex, or the vertex would count twice.
                ++count;
            }
        } else {
            if (px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x))
                return 2;
            if (px < a.x)
                ++count;
        }
    }
    return count & 1;
}

// Goes down into a contour that holds the point and along to the next sibling otherwise, so
// siblings are expected not to overlap. A point in a hole yields 0 with the hole as the contour; a
// point outside everything yields 0 with nullptr. On an outline the filled ring is reported, for a
// hole the one enclosing it.
int SPoly::Locate(std::int32_t x, std::int32_t y, SPoly** ppContour) const
{
    const SPoly* innermost = nullptr;
    const SPoly* p = m_points.empty() && !m_pNext ? nullptr : this;
    while (p) {
        const int r = p->PointInPolygon(x, y);
        if (r == 2) {
            if (ppContour)
                *ppContour = const_cast<SPoly*>((p->m_flags & kOrientation) ? p : p->Enclosing());
            return 2;
        }
        if (r == 1) {
            innermost = p;
            p = p->FirstChild();
        } else {
            p = p->Next();
        }
    }
    if (ppContour)
        *ppContour = const_cast<SPoly*>(innermost);
    return innermost ? static_cast<int>(innermost->m_flags & kOrientation) : 0;
}

// Afterwards a ring of orientation 1 has a positive signed area and one of orientation 0 a
// negative one. A ring with fewer than three points or no area keeps its points and its flag.
void SPoly::OrientRing(int orientation, bool& degenerate)
{
    const polymath::i128 area = polymath::RingArea2(m_points);
    if (m_points.size() < 3 || area == 0) {
        degenerate = true;
        return;
    }
    if ((area < 0) == (orientation == 1))
        std::reverse(m_points.begin(), m_points.end());
    m_flags = (m_flags & ~kOrientation) | (orientation ? kOrientation : 0);
}

// Gives this contour and its later siblings the orientation asked for and each level below the
// opposite one. A degenerate ring does not stop the work; it only turns the result from 0 to -1.
int SPoly::Orient(int orientation)
{
    // Ring lists and their orientation on a work list: fills may nest rings in rings many
    // thousands deep.
    bool degenerate = false;
    std::vector<std::pair<SPoly*, int>> nested;
    for (SPoly* pList = this;;) {
        for (SPoly* p = pList; p; p = p->Next()) {
            p->OrientRing(orientation, degenerate);
            if (p->m_pFirstChild)
                nested.emplace_back(p->m_pFirstChild.get(), orientation ? 0 : 1);
        }
        if (nested.empty())
            return degenerate ? -1 : 0;
        std::tie(pList, orientation) = nested.back();
        nested.pop_back();
    }
}

// Visits a contour, then its children, then its next sibling, without a stack. With root A, its
// child B and A's sibling C, B has no successor of its own, so the walk goes back to A and on to
// C.
SPoly* SPoly::NextPreorder() const
{
    if (m_pFirstChild)
        return m_pFirstChild.get();
    for (const SPoly* p = this; p;) {
        if (p->m_pNext)
            return p->m_pNext.get();
        while (p->m_pPrev)
            p = p->m_pPrev;
        p = p->m_pParent;
    }
    return nullptr;
}

void SPoly::AppendSet(std::unique_ptr<SPoly> pSet)
{
    if (!pSet || (pSet->m_points.empty() && !pSet->m_pFirstChild && !pSet->m_pNext))
        return;
    if (m_points.empty() && !m_pFirstChild && !m_pNext) {
        // Here the object pSet held dies on return while its content lives on in this one, so
        // pointers to the appended root do not stay valid.
        MoveContentFrom(*pSet);
        return;
    }
    // The new contours go in right after the root, so appending stays cheap however many
    // contours the set already holds.
    SPoly* last = pSet.get();
    while (last->m_pNext)
        last = last->m_pNext.get();
    // The old chain must move behind the new one first, because SetNext destroys whatever m_pNext
    // still holds. Root R followed by C, with S and T appended, becomes R, S, T, C.
    last->SetNext(std::move(m_pNext));
    SetNext(std::move(pSet));
}

// Removes this contour and its holes and moves the islands up to its own level. Returns a contour
// that is still in the set: the previous sibling, the parent, or this object when it has taken
// over the next top-level contour; nullptr means the set is empty. In the first two cases this
// object is gone afterwards.
SPoly* SPoly::DeleteSubtree()
{
    // The islands inside the holes survive: detach them with their own subtrees.
    std::vector<std::unique_ptr<SPoly>> islands;
    for (SPoly* hole = m_pFirstChild.get(); hole; hole = hole->Next()) {
        std::unique_ptr<SPoly> island = std::move(hole->m_pFirstChild);
        while (island) {
            std::unique_ptr<SPoly> following = std::move(island->m_pNext);
            // Both back links may name the hole or an island about to be moved; SetNext or
            // SetFirstChild fills them in anew.
            island->m_pParent = nullptr;
            island->m_pPrev = nullptr;
            islands.push_back(std::move(island));
            island = std::move(following);
        }
    }
    std::unique_ptr<SPoly> holes = std::move(m_pFirstChild);
    holes.reset();
    for (auto it = islands.rbegin(); it != islands.rend(); ++it) {
        (*it)->SetNext(std::move(m_pNext));
        SetNext(std::move(*it));
    }

    if (SPoly* prev = m_pPrev) {
        // Taking ownership into a local keeps this object alive while its successor is linked to
        // prev.
        std::unique_ptr<SPoly> self = std::move(prev->m_pNext);
        prev->SetNext(std::move(self->m_pNext));
        return prev; // self dies here
    }
    if (SPoly* parent = m_pParent) {
        std::unique_ptr<SPoly> self = std::move(parent->m_pFirstChild);
        parent->SetFirstChild(std::move(self->m_pNext));
        return parent;
    }
    // The root: the next top-level contour moves into this object, which the owner holds.
    if (m_pNext) {
        // The next contour has to leave m_pNext first, as MoveContentFrom replaces that link and
        // would destroy its own source.
        std::unique_ptr<SPoly> next = std::move(m_pNext);
        MoveContentFrom(*next);
        return this;
    }
    Clear();
    return nullptr;
}

// While a set is loaded its links are held raw and claimed only when the whole tree has been
// read and checked, so that a cyclic or inconsistent file cannot make owners of each other.
struct SPolyLoadLinks {
    SPoly* child = nullptr;
    SPoly* next = nullptr;
    SPoly* parent = nullptr;
    SPoly* prev = nullptr;
};

namespace {

// The links of every contour of the set being read, kept on the archive until the outermost
// contour's record has been read whole.
struct SPolyLoadState {
    int depth = 0;
    std::unordered_map<SPoly*, SPolyLoadLinks> links;
};

// Counts how deeply contour records are nested while reading. The destructor also runs when an
// exception ends the load, so no links are carried over to the next set.
struct LoadScope {
    // Must be declared before outer, whose initialiser reads the depth through it.
    SPolyLoadState& state;
    bool outer;
    explicit LoadScope(CArchive& ar)
        : state(ar.LoadState<SPolyLoadState>()), outer(state.depth == 0)
    {
        ++state.depth;
    }
    ~LoadScope()
    {
        --state.depth;
        if (outer)
            state.links.clear();
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
};

[[noreturn]] void Malformed()
{
    CArchive::ThrowError(CArchiveException::generic, "malformed polygon set");
}

} // namespace

void SPoly::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_box.x1 << m_box.y1 << m_box.x2 << m_box.y2 << static_cast<std::int32_t>(m_flags)
           << m_nCount;
        // A reader always takes at least one vertex, so a contour without a ring still
        // writes one (at the origin) and reads back as a single-vertex ring.
        const std::size_t n =
            std::max<std::size_t>(1, static_cast<std::size_t>(std::max(m_nCount, 1)));
        for (std::size_t i = 0; i < n; ++i) {
            const CPoint p = i < m_points.size() ? m_points[i] : CPoint{};
            ar << p.x << p.y;
        }
        ar.WriteObject(m_pFirstChild.get());
        ar.WriteObject(m_pNext.get());
        ar.WriteObject(m_pParent);
        ar.WriteObject(m_pPrev);
        return;
    }

    std::int32_t flags = 0;
    ar >> m_box.x1 >> m_box.y1 >> m_box.x2 >> m_box.y2 >> flags >> m_nCount;
    m_flags = static_cast<std::uint32_t>(flags);
    const std::uint64_t n = static_cast<std::uint64_t>(std::max(m_nCount, 1));
    // The count comes from the archive, so it is checked at 8 bytes a vertex (two 32-bit numbers)
    // before the resize relies on it.
    ar.CheckRemaining(n, 8);
    m_points.resize(n);
    for (CPoint& p : m_points)
        ar >> p.x >> p.y;

    // The scope opens before the links are read, because reading a linked contour can enter
    // Serialize again and that call must not take itself for the outermost.
    LoadScope scope(ar);
    SPolyLoadLinks links;
    links.child = ar.ReadObjectT<SPoly>();
    links.next = ar.ReadObjectT<SPoly>();
    links.parent = ar.ReadObjectT<SPoly>();
    links.prev = ar.ReadObjectT<SPoly>();
    scope.state.links[this] = links;
    if (scope.outer)
        LoadTree(ar);
}

// Works in two passes: the first only checks and lists the contours, the second transfers
// ownership. A malformed set therefore throws before any contour owns another.
void SPoly::LoadTree(CArchive& ar)
{
    const auto& all = ar.LoadState<SPolyLoadState>().links;
    const auto linksOf = [&](SPoly* p) -> const SPolyLoadLinks& {
        const auto it = all.find(p);
        if (it == all.end())
            Malformed();
        return it->second;
    };
    // The outermost contour must be the root, so it may name neither a parent nor a previous
    // contour.
    if (linksOf(this).parent || linksOf(this).prev)
        Malformed();
    // Every contour must be reached exactly once through first-child and next links, and
    // its parent and previous links must name the contour it was reached from.
    std::vector<SPoly*> order{this};
    std::unordered_set<SPoly*> seen{this};
    // The list grows during the loop, so it is walked by index; push_back may move its storage.
    for (std::size_t i = 0; i < order.size(); ++i) {
        SPoly* p = order[i];
        const SPolyLoadLinks& l = linksOf(p);
        if (l.child) {
            const SPolyLoadLinks& c = linksOf(l.child);
            // A failed insert means a second way to the same contour, which would give it two
            // owners or close a cycle.
            if (!seen.insert(l.child).second || c.parent != p || c.prev)
                Malformed();
            order.push_back(l.child);
        }
        if (l.next) {
            const SPolyLoadLinks& nx = linksOf(l.next);
            if (!seen.insert(l.next).second || nx.prev != p || nx.parent)
                Malformed();
            order.push_back(l.next);
        }
    }
    // The setters write the parent and previous links as well, with the values the first pass has
    // already confirmed.
    for (SPoly* p : order) {
        const SPolyLoadLinks& l = linksOf(p);
        if (l.child)
            p->SetFirstChild(
                std::unique_ptr<SPoly>(static_cast<SPoly*>(ar.Claim(l.child).release())));
        if (l.next)
            p->SetNext(std::unique_ptr<SPoly>(static_cast<SPoly*>(ar.Claim(l.next).release())));
    }
}
