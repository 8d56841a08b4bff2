#pragma once

#include "model/BoardCoord.h"
#include "platform/CObject.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A polygon set: a tree of closed integer rings. One SPoly is one ring (contour) and a node
// of the tree. Outer contours (orientation 1, counter-clockwise with y up) hold their holes
// (orientation 0) as children; holes hold the islands inside them. The first contour of a set
// is its root; its siblings are further top-level contours.
//
// Ownership: a contour owns its first child and its next sibling, so the root owns the whole
// set. The parent link is set on a first child only; later children reach their parent through
// their previous siblings.
class QPainter;
struct Matrix;

class SPoly : public CObject {
    TAVO_DECLARE_SERIAL(SPoly)
public:
    static constexpr std::uint32_t kOrientation = 0x1; // outer contour
    static constexpr std::uint32_t kMarked = 0x2;      // connected mark of a plane update

    enum BoolType : int {
        opUnion = 0,
        opDifference = 1,
        opIntersection = 2,
        opUnion2 = 3,
        opXor = 4
    };

    struct Box {
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // smallest x, y; largest x, y
    };

    SPoly() = default;
    SPoly(const SPoly&) = delete;
    SPoly& operator=(const SPoly&) = delete;
    ~SPoly() override;

    void Serialize(CArchive& ar) override;

    // Builds the ring in the given order; the box follows the points.
    void SetPoints(const CPoint* pPoints, std::int32_t nCount);
    void SetPoints(std::span<const CPoint> points)
    {
        SetPoints(points.data(), static_cast<std::int32_t>(points.size()));
    }
    // Deletes the ring, the following siblings and the children: an empty set remains.
    void Clear();
    bool IsEmpty() const { return m_points.empty() && !m_pNext && !m_pFirstChild; }

    // Every vertex of every contour through the Matrix (none: unchanged); boxes follow.
    void Transform(const Matrix* pMatrix);
    // Fills every outer contour with its holes left empty, the points mapped by the Matrix
    // onto the device, with the device's current pen and brush.
    void Draw(QPainter& device, const Matrix* pMatrix) const;

    // 0 outside, 1 inside, 2 on the boundary of this one ring.
    int PointInPolygon(std::int32_t x, std::int32_t y) const;
    // The answer for the whole set: 1 in copper, 0 outside or in a hole, 2 on a boundary.
    // The out contour is the innermost contour containing the point (for a boundary, the
    // enclosing outer contour), or none.
    int Locate(std::int32_t x, std::int32_t y, SPoly** ppContour = nullptr) const;
    // Orients this ring (1 counter-clockwise, 0 clockwise), its children opposite and its
    // following siblings alike. -1 when a ring has fewer than 3 vertices or zero area; the
    // other rings are oriented all the same.
    int Orient(int orientation);

    // An operation of at least pieceEdges edges shares its work out among threads, with the
    // same result (tests compare both ways on small sets).
    static constexpr std::size_t kPieceEdges = 40000;

    // The other set is consumed: it is left empty and the caller deletes it.
    bool Union(SPoly& other, std::size_t pieceEdges = kPieceEdges)
    {
        return BooleanOp(other, opUnion, pieceEdges);
    }
    bool Subtract(SPoly& other, std::size_t pieceEdges = kPieceEdges)
    {
        return BooleanOp(other, opDifference, pieceEdges);
    }
    // Types 0 and 3 union, 1 difference, 2 intersection, 4 and above symmetric difference.
    // False (the set unchanged, a critical message logged) when the result could not be
    // traced into closed rings, which exact arithmetic rules out for any operands.
    bool BooleanOp(SPoly& other, int type, std::size_t pieceEdges = kPieceEdges);

    // Adds the top-level contours of another set (with their subtrees) to this set's
    // top-level contours, without any boolean operation. Lets a caller collect many
    // operands and cut them out with one Subtract.
    void AppendSet(std::unique_ptr<SPoly> pSet);

    SPoly* NextPreorder() const;
    // Removes this contour and its holes; the islands inside its holes become siblings
    // following it. Returns the previous sibling, else the parent, else the next sibling.
    // The root object itself is never freed: when the root is removed the next top-level
    // contour moves into it (and this is returned), or the set becomes empty (none).
    SPoly* DeleteSubtree();

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::int32_t GetCount() const { return m_nCount; }
    std::span<const CPoint> Points() const { return m_points; }
    const Box& GetBox() const { return m_box; }
    SPoly* Parent() const { return m_pParent; }
    SPoly* FirstChild() const { return m_pFirstChild.get(); }
    SPoly* Prev() const { return m_pPrev; }
    SPoly* Next() const { return m_pNext.get(); }
    // The enclosing contour of any contour (walks back to the first sibling).
    SPoly* Enclosing() const;
    // Signed doubled area of the ring: positive counter-clockwise.
    std::int64_t Area2() const;

private:
    std::uint32_t m_flags = 0;
    std::int32_t m_nCount = 0; // as stored; equals the ring size except after loading count <= 0
    std::vector<CPoint> m_points;
    Box m_box;
    SPoly* m_pParent = nullptr;
    std::unique_ptr<SPoly> m_pFirstChild;
    SPoly* m_pPrev = nullptr;
    std::unique_ptr<SPoly> m_pNext;

    void RecalcBox();
    void OrientRing(int orientation, bool& degenerate);
    void SetFirstChild(std::unique_ptr<SPoly> pChild);
    void SetNext(std::unique_ptr<SPoly> pNext);
    void MoveContentFrom(SPoly& other);
    void LoadTree(CArchive& ar);

    friend class SPolyBuilder;
    friend struct SPolyLoadLinks;
};
