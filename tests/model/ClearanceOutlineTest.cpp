/*
 * Checks the clearance outline that the base board object builds from its rectangle. PlacedObject
 * supplies a rectangle and a matrix, and the outline is compared by its bounding box, corner count
 * and winding after placement.
 */
#include "model/Matrix.h"
#include "model/SPoly.h"
#include "model/cPCBObject.h"

#include <gtest/gtest.h>

namespace {

// A base object placed on the board by a Matrix, as box shapes are.
class PlacedObject : public cPCBObject {
public:
    PlacedObject(const CRect& rect, const Matrix& m) : m_matrix(m) { m_rect = rect; }
    void LocalToWorld(CPoint* pts, int n) const override { TransformPoints(pts, n, &m_matrix); }
    Matrix m_matrix;
};

TEST(ClearanceOutline, BaseOutlineIsTheGrownRectOnTheBoard)
{
    struct Case {
        const char* what;
        CRect rect;
        Matrix m;
        std::uint32_t flags;
        std::int32_t x1, y1, x2, y2;
    };
    // Only the cases with kOutlineGrow get larger, although the same distance of 10 is passed each
    // time. The reversed rectangle must be put in order first, or growing would move its sides
    // inwards. In the last case the quarter turn comes before the move: x spans -50 to 0, then 450
    // to 500.
    const Case cases[] = {
        {"plain", {0, 0, 100, 50}, Matrix{}, 0, 0, 0, 100, 50},
        {"grown", {0, 0, 100, 50}, Matrix{}, cPCBObject::kOutlineGrow, -10, -10, 110, 60},
        {"held unnormalised",
         {100, 50, 0, 0},
         Matrix{},
         cPCBObject::kOutlineGrow,
         -10,
         -10,
         110,
         60},
        {"mirrored placement", {0, 0, 100, 50}, Matrix{-1, 0, 0, 0, 1, 0}, 0, -100, 0, 0, 50},
        {"rotated and moved",
         {0, 0, 100, 50},
         Matrix::Multiply(
             Matrix{
                 1,
                 0,
                 500,
                 0,
                 1,
                 0,
             },
             Matrix::Rotation(900)),
         0,
         450,
         0,
         500,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlacedObject o(c.rect, c.m);
        const std::unique_ptr<SPoly> outline = o.MakeClearanceOutline(1, c.flags, 10, nullptr);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->Points().size(), 4u);
        // Mirroring reverses the order of the corners, so the winding has to be restored after the
        // placement is applied.
        EXPECT_GT(outline->Area2(), 0); // counter-clockwise whatever the placement
        EXPECT_EQ(outline->GetFlags() & SPoly::kOrientation, 1u);
        EXPECT_EQ(outline->GetBox().x1, c.x1);
        EXPECT_EQ(outline->GetBox().y1, c.y1);
        EXPECT_EQ(outline->GetBox().x2, c.x2);
        EXPECT_EQ(outline->GetBox().y2, c.y2);
    }
}

} // namespace
