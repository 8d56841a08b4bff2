/*
 * Checks cRect, a shape that keeps a box in local coordinates and its turn in a Matrix, against
 * hand-worked numbers and brute-force sampling. MakeBox builds the shapes, which then go through
 * storing, loading, copying, turning, mirroring, handle drags, distance measurement and drawing.
 * For the random distance cases, Contains and Outline rebuild the shape from its box and matrix,
 * and BruteDistance derives from them the value to compare with. Drawing goes to a recording
 * context, a counting device or an image, whose contents are then examined.
 */
#include "model/CCoordinateCheck.h"
#include "model/CDRCErrorList.h"
#include "model/CRecordingDrawContext.h"
#include "model/DesignRuleValues.h"
#include "model/LayerTable.h"
#include "model/cRect.h"
#include "platform/CArchive.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/PixelView.h"

#include <QImage>
#include <QPainter>

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// The full mask overwrites whatever flags a new cRect starts with, so the shape has exactly the
// flags of the argument.
std::unique_ptr<cRect> MakeBox(std::int32_t kind, std::int32_t layer, CRect box,
                               std::uint32_t flags = 0)
{
    auto p = std::make_unique<cRect>();
    p->SetKind(kind);
    p->SetLayer(layer);
    p->SetBox(box);
    p->SetFlags(flags, 0xFFFFFFFF);
    return p;
}

// A box shape's record: the base record, then the Matrix a, b, tx, c, d, ty, then the kind
// word.
ByteWriter& Record(ByteWriter& w, const cRect& r)
{
    const CRect& box = r.GetRect();
    w.U32(r.GetFlags()).I32(r.GetLayer());
    w.I32(box.left).I32(box.top).I32(box.right).I32(box.bottom);
    const Matrix& m = r.GetMatrix();
    return w.F64(m.a).F64(m.b).F64(m.tx).F64(m.c).F64(m.d).F64(m.ty).I32(r.GetKind());
}

// Writes the count and then the objects through one archive. The archive numbers classes and
// objects as it goes, so a pointer that occurs twice is stored once and then referred to by its
// number; one archive per object would lose that.
QByteArray StoreList(const std::vector<cRect*>& list)
{
    CArchive ar;
    ar.WriteCount(static_cast<std::uint32_t>(list.size()));
    for (cRect* p : list)
        ar.WriteObject(p);
    return ar.TakeBuffer();
}

TEST(RectTest, ObjectListRecordsMatchTheFormatAndRoundTripByteForByte)
{
    auto rect = MakeBox(cRect::kRectangle, 1, {-1000, -2000, 3000, 500}, 0x04000001);
    rect->Rotate(300, 0, 0, nullptr);
    auto obround = MakeBox(cRect::kObround, 3, {0, 0, 4000, 1000});
    obround->Mirror(0, 0, 0, 1);
    auto ellipse = MakeBox(cRect::kEllipse, 25, {100, 100, 900, 600});
    ellipse->Rotate(-450, 500, 500, nullptr);
    const std::vector<cRect*> list{rect.get(), obround.get(), ellipse.get(), rect.get()};
    const QByteArray stored = StoreList(list);

    ByteWriter expected;
    expected.U16(4);
    // New class: 0xFFFF, schema, name length, name; the class takes index 1, the object 2.
    Record(expected.U16(0xFFFF).U16(1).U16(5).Chars("cRect"), *rect);
    // 0x8001 is class index 1 with the high bit set: the class is already known, so no name
    // follows. Classes and objects share one numbering, which is why the first object is 2.
    Record(expected.U16(0x8001), *obround); // object 3
    Record(expected.U16(0x8001), *ellipse); // object 4
    expected.U16(0x0002);                   // the first rectangle again
    EXPECT_EQ(stored.toHex(), expected.Bytes().toHex());

    CArchive in(stored);
    const std::uint32_t n = in.ReadCount(2);
    ASSERT_EQ(n, 4u);
    std::vector<cRect*> loaded;
    for (std::uint32_t i = 0; i < n; ++i)
        loaded.push_back(in.ReadObjectT<cRect>());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded[0], loaded[3]);
    std::vector<std::unique_ptr<CObject>> owned;
    // Claim hands ownership to the caller. The fourth entry is left out, because it is the same
    // object as the first and a second owner would delete it twice.
    for (int i = 0; i < 3; ++i)
        owned.push_back(in.Claim(loaded[i]));
    EXPECT_EQ(loaded[1]->GetType(), cRect::kObround);
    EXPECT_EQ(loaded[1]->GetRect(), obround->GetRect());
    EXPECT_EQ(loaded[2]->GetMatrix(), ellipse->GetMatrix());
    EXPECT_EQ(StoreList(loaded), stored);
}

TEST(RectTest, LoadingClearsTransientFlagsAndCopiesKeepEditBits)
{
    // Of 0xF1200005, loading leaves 0x00000005 and cloning leaves 0xE0000005. Both drop the bits
    // 0x11200000; the top three bits survive only in the copy.
    auto r = MakeBox(cRect::kEllipse, 2, {0, 0, 10, 10}, 0xF1200005);
    CArchive out;
    out.WriteObject(r.get());
    CArchive in(out.TakeBuffer());
    auto loaded = in.ReadOwnedObjectT<cRect>();
    EXPECT_EQ(loaded->GetFlags(), 0xF1200005u & 0x0EDFFFFF);
    EXPECT_EQ(loaded->GetKind(), cRect::kEllipse);

    auto copy = r->Clone(nullptr);
    EXPECT_EQ(copy->GetFlags(), 0xF1200005u & 0xEEDFFFFF);
    EXPECT_EQ(copy->GetType(), cRect::kEllipse);
    EXPECT_EQ(static_cast<cRect&>(*copy).GetMatrix(), r->GetMatrix());
}

// The bounds are those of the four box corners mapped by the matrix, whichever corner order
// the box has: also for an unrotated matrix, whose two opposite corners are mapped alone, with
// offsets and scales that round, mirror, overflow or are not a number.
TEST(RectTest, BoundingRectHoldsTheFourMappedCorners)
{
    auto matrix = [](double a, double b, double c, double d, double tx, double ty) {
        Matrix m;
        m.a = a;
        m.b = b;
        m.c = c;
        m.d = d;
        m.tx = tx;
        m.ty = ty;
        return m;
    };
    const Matrix matrices[] = {
        Matrix(),
        matrix(1, 0, 0, 1, 0.5, -0.5),
        matrix(1, 0, 0, 1, -1234.5, 2e9),
        matrix(-1, 0, 0, 1, 10.25, 0),
        matrix(1, 0, 0, -1, 0, -0.5),
        matrix(0.5, 0, 0, 0.25, 0.5, 0.5),
        matrix(-0.0, 0, 0, 3.0, 0, 0),
        matrix(1, 0, 0, 1, std::nan(""), 0),
        Matrix::Rotation(900),
        Matrix::Rotation(450),
    };
    // The corners come in order, swapped on both axes, swapped on y only, and at the ends of the
    // 32-bit range, where the width no longer fits 32 bits.
    const CRect boxes[] = {{0, 0, 1000, 500},
                           {1001, 501, -3, -7},
                           {-5, 5, 5, -5},
                           {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
    for (const Matrix& m : matrices) {
        for (const CRect& box : boxes) {
            SCOPED_TRACE(testing::Message() << m.a << " " << m.b << " " << m.c << " " << m.d << " "
                                            << m.tx << " " << m.ty << " / " << box.left << " "
                                            << box.top << " " << box.right << " " << box.bottom);
            cRect r;
            r.SetBox(box);
            r.SetMatrix(m);
            // The expected value maps the four corners of the ordered box one by one. A shortcut
            // in GetBoundingRect that maps only two of them must agree with it to the unit,
            // rounding included.
            const CRect n = box.Normalized();
            const CPoint corners[4] = {m.Apply(n.left, n.top), m.Apply(n.right, n.top),
                                       m.Apply(n.right, n.bottom), m.Apply(n.left, n.bottom)};
            EXPECT_EQ(r.GetBoundingRect(), BoundsOf(corners, 4));
        }
    }
}

TEST(RectTest, RotateKeepsTheBoxAndPutsTheTurnIntoTheMatrix)
{
    auto r = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 500});
    // Angles are in tenths of a degree. A quarter turn takes (x, y) to (-y, x), so the 1000 x 500
    // box covers x from -500 to 0 and y from 0 to 1000.
    r->Rotate(900, 0, 0, nullptr);
    EXPECT_EQ(r->GetRect(), (CRect{0, 0, 1000, 500}));
    EXPECT_EQ(r->GetMatrix(), Matrix::Rotation(900));
    EXPECT_EQ(r->GetMatrix().tx, 0.0);
    EXPECT_EQ(r->GetMatrix().ty, 0.0);
    EXPECT_EQ(r->GetBoundingRect(), (CRect{-500, 0, 0, 1000}));

    auto minus = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 500});
    auto plus = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 500});
    // -90 and 270 degrees are the same turn and must end in equal matrices and boxes, also about a
    // centre away from the origin.
    minus->Rotate(-900, 300, 700, nullptr);
    plus->Rotate(2700, 300, 700, nullptr);
    EXPECT_EQ(minus->GetMatrix(), plus->GetMatrix());
    EXPECT_EQ(minus->GetRect(), plus->GetRect());

    auto full = MakeBox(cRect::kRectangle, 1, {100, 200, 1100, 700});
    // A whole turn about a distant centre must bring the bounds back without a unit of rounding
    // drift.
    full->Rotate(3600, -5000, 4000, nullptr);
    EXPECT_EQ(full->GetBoundingRect(), (CRect{100, 200, 1100, 700}));
}

TEST(RectTest, ExtremeMovesTurnsAndOverlayBoxesStayDefined)
{
    auto r = std::make_unique<cRect>();
    r->SetBox({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    // A move stops at the coordinate limit a file may hold.
    r->Offset(INT32_MAX, INT32_MIN);
    constexpr std::int32_t kLimit = CCoordinateCheck::kLimit;
    // Each side is limited by itself: left is INT32_MIN + INT32_MAX = -1, while right and top
    // would leave the 32-bit range and stop at kLimit and -kLimit.
    EXPECT_EQ(r->GetRect(), (CRect{-1, -kLimit, kLimit, -1}));
    // These turns have no expected result. They only have to complete with the largest angles and
    // centres.
    r->Rotate(INT32_MIN, INT32_MAX, INT32_MIN, nullptr);
    r->Rotate(INT32_MAX, INT32_MIN, INT32_MAX, nullptr);
    r->Rotate(-1, 0, 0, nullptr);

    // The legend width rule on a box wider than 32 bits hold.
    DesignRuleValues rules = DesignRuleValues::Defaults();
    rules.m_enableMask = 0xFFFFFFFF;
    CDRCErrorList errors;
    auto overlay = std::make_unique<cRect>();
    overlay->SetLayer(kLayerTopOverlay);
    // Both sides are 4294967295 long, which would wrap to -1 in 32 bits and look too narrow. The
    // second box is as wide but only 1 high, and that gives one error.
    overlay->SetBox({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    EXPECT_EQ(overlay->CheckDRC(rules, errors, nullptr, false), 0);
    overlay->SetBox({INT32_MIN, 0, INT32_MAX, 1});
    EXPECT_EQ(overlay->CheckDRC(rules, errors, nullptr, false), 1);
    // Locals are destroyed in reverse order, so overlay goes before errors. Emptying the list here
    // means it holds no entry about the box by then.
    errors.RemoveAll();
}

TEST(RectTest, MirrorKeepsTheReflectionInTheBoxCornerOrder)
{
    auto r = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 500});
    // The mirror line runs through (0, 0) and (0, 1), so x changes sign. That equals a flip of y
    // followed by a half turn: the flip goes into the box as bottom = -500, the half turn into the
    // matrix. Local (1000, -500) thus lands on board (-1000, 500), and the matrix itself holds no
    // reflection.
    r->Mirror(0, 0, 0, 1);
    EXPECT_EQ(r->GetRect(), (CRect{0, 0, 1000, -500}));
    EXPECT_EQ(r->GetMatrix(), Matrix::Rotation(1800));
    EXPECT_EQ(r->GetBoundingRect(), (CRect{-1000, 0, 0, 500}));
    EXPECT_FALSE(Matrix::IsMirroring(&r->GetMatrix()));
    // Mirroring twice gives the original area back.
    r->Mirror(0, 0, 0, 1);
    EXPECT_EQ(r->GetBoundingRect(), (CRect{0, 0, 1000, 500}));
}

TEST(RectTest, TransformMovesTheBoxAndKeepsTheMatrixTranslationZero)
{
    auto r = MakeBox(cRect::kObround, 1, {0, 0, 1000, 500});
    // With its translation this takes (x, y) to (5000 - y, x - 2000). As the shape's matrix keeps
    // no translation, the box has to carry the move: a local box from (-2000, -5000) to (-1000,
    // -4500), given a quarter turn, has the bounds checked below.
    Matrix n = Matrix::Rotation(900);
    n.tx = 5000;
    n.ty = -2000;
    r->Transform(n);
    EXPECT_EQ(r->GetMatrix().tx, 0.0);
    EXPECT_EQ(r->GetMatrix().ty, 0.0);
    EXPECT_EQ(r->GetBoundingRect(), (CRect{4500, -2000, 5000, -1000}));
}

TEST(RectTest, HandlesAndHitsFollowTheRotatedBox)
{
    auto r = MakeBox(cRect::kEllipse, 1, {0, 0, 2000, 1000});
    r->Rotate(900, 0, 0, nullptr);
    // Handles 1..8 around the local box, at their rotated places.
    const CPoint expected[8] = {{0, 0},        {0, 1000},     {0, 2000},  {-500, 2000},
                                {-1000, 2000}, {-1000, 1000}, {-1000, 0}, {-500, 0}};
    for (int h = 1; h <= 8; ++h)
        EXPECT_EQ(r->GetHandlePoint(h), expected[h - 1]) << h;
    // 42 is no handle, and the answer is the place of handle 1.
    EXPECT_EQ(r->GetHandlePoint(42), expected[0]);

    struct Hit {
        CPoint p;
        int result;
    };
    // Local left and top edges count, right and bottom do not; the corners of an ellipse's
    // box count too. Local (x, y) is board (-y, x) here.
    const Hit hits[] = {{{-10, 10}, 1},     {{-999, 1999}, 1}, {{0, 1000}, 1},  {{-500, 0}, 1},
                        {{-1000, 1000}, 0}, {{-500, 2000}, 0}, {{-990, 10}, 1}, {{10, 10}, 0}};
    // For example, (-999, 1999) is local (1999, 999), in a box corner that the ellipse does not
    // fill, and still hits. (-1000, 1000) is local (1000, 1000), on the bottom edge, and misses.
    for (const Hit& h : hits)
        EXPECT_EQ(r->HitTest(h.p.x, h.p.y, nullptr, false), h.result) << h.p.x << "," << h.p.y;

    // Selected: only handle boxes count, the highest number first.
    CPixelView view;
    // The centre of the shape misses once it is selected. At the view's 10 units a pixel, (-1010,
    // 2010) is one pixel off handle 5 on each axis and still within its square.
    EXPECT_EQ(r->HitTest(-500, 1000, &view, true), 0);
    EXPECT_EQ(r->HitTest(-1000, 2000, &view, true), 5);
    EXPECT_EQ(r->HitTest(-1010, 2010, &view, true), 5);
}

TEST(RectTest, MoveHandleResizesAlongTheOwnAxes)
{
    auto r = MakeBox(cRect::kRectangle, 1, {0, 0, 2000, 1000});
    r->Rotate(900, 0, 0, nullptr);
    // Handle 4 (local right side) dragged to board y 3000 makes the box 3000 long.
    r->MoveHandle(4, -123, 3000, 0, nullptr);
    // The pointer is turned back into local coordinates, where board y becomes local x. Handle 4
    // sits in the middle of a side, so the other coordinate, -123, has no effect.
    EXPECT_EQ(r->GetRect(), (CRect{0, 0, 3000, 1000}));
    // A handle drag that leaves no width changes nothing.
    r->MoveHandle(4, -123, 0, 0, nullptr);
    EXPECT_EQ(r->GetRect(), (CRect{0, 0, 3000, 1000}));
}

TEST(RectTest, IntersectsUsesTheRotatedCornersAndTouchingIsNoHit)
{
    auto r = MakeBox(cRect::kRectangle, 4, {0, 0, 1000, 1000});
    r->Rotate(450, 500, 500, nullptr);
    // The turned square reaches 707 from its centre, which puts the left tip at x = -207. The
    // result is a mask with the bit of the shape's layer set.
    EXPECT_EQ(r->IntersectsRect({-300, 400, -100, 600}), 1u << 4); // the left tip reaches out
    // (50, 50) is inside the bounding rectangle, but 450 + 450 = 900 from the centre along the
    // axes, beyond the 707 of the slanted edge. A test on the bounds alone would report a hit.
    EXPECT_EQ(r->IntersectsRect({-300, -300, 50, 50}), 0u);        // inside the box corner
    const CPoint far[3] = {{5000, 5000}, {6000, 5000}, {6000, 6000}};
    EXPECT_EQ(r->IntersectsPolygon(far, 3), 0u);
    // No corner of this triangle lies in the square, so testing the triangle's corners alone would
    // miss the overlap.
    const CPoint across[3] = {{400, -1000}, {600, -1000}, {500, 3000}};
    EXPECT_EQ(r->IntersectsPolygon(across, 3), 1u << 4);
}

// --- distances ---------------------------------------------------------------------------

// Exact membership of a board point in the box shape, from its local coordinates.
bool Contains(const cRect& r, double x, double y)
{
    // Inverts the 2 x 2 part of the matrix and leaves tx and ty out, so the answer holds only for
    // a matrix without translation.
    const Matrix& m = r.GetMatrix();
    const double det = m.a * m.d - m.b * m.c;
    const double lx = (m.d * x - m.b * y) / det, ly = (-m.c * x + m.a * y) / det;
    const CRect b = r.GetRect().Normalized();
    switch (r.GetKind()) {
    case cRect::kRectangle:
        return lx >= b.left && lx <= b.right && ly >= b.top && ly <= b.bottom;
    case cRect::kEllipse: {
        const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
        // Both radii are divisors below, so the box needs a width and a height; the random boxes
        // have at least 200 of each.
        const double rx = b.Width() / 2.0, ry = b.Height() / 2.0;
        return std::pow((lx - cx) / rx, 2) + std::pow((ly - cy) / ry, 2) <= 1.0;
    }
    default: {
        // Inside means within rad of the middle line. A 4000 x 1000 box has rad 500 and hx 1500:
        // local (3900, 500) is 1900 from the centre, so 400 past the end of the line, and inside.
        const double rad = std::min(b.Width(), b.Height()) / 2.0;
        const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
        const double hx = std::max(0.0, b.Width() / 2.0 - rad),
                     hy = std::max(0.0, b.Height() / 2.0 - rad);
        const double dx = std::max(0.0, std::fabs(lx - cx) - hx),
                     dy = std::max(0.0, std::fabs(ly - cy) - hy);
        return dx * dx + dy * dy <= rad * rad;
    }
    }
}

// Dense samples of the outline on the board.
std::vector<QPointF> Outline(const cRect& r, int n = 2000)
{
    // Ordering the corners matters after Mirror, which can leave them swapped.
    const CRect b = r.GetRect().Normalized();
    const Matrix& m = r.GetMatrix();
    std::vector<QPointF> local;
    const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
    if (r.GetKind() == cRect::kEllipse) {
        for (int i = 0; i < n; ++i) {
            const double t = 2 * M_PI * i / n;
            local.push_back(
                {cx + b.Width() / 2.0 * std::cos(t), cy + b.Height() / 2.0 * std::sin(t)});
        }
    } else if (r.GetKind() == cRect::kRectangle) {
        const QPointF c[4] = {{double(b.left), double(b.top)},
                              {double(b.right), double(b.top)},
                              {double(b.right), double(b.bottom)},
                              {double(b.left), double(b.bottom)}};
        // Each side stops one step before its end, where the next side starts. The corners are
        // therefore sampled exactly, and once each.
        for (int e = 0; e < 4; ++e)
            for (int i = 0; i < n / 4; ++i)
                local.push_back(c[e] + (c[(e + 1) % 4] - c[e]) * (double(i) / (n / 4)));
    } else {
        // Stadium: every point within the radius of the axis; sample the boundary of the
        // round ends and the straight sides.
        const double rad = std::min(b.Width(), b.Height()) / 2.0;
        // A square box takes the other branch with h = 0, which makes the shape a circle.
        const bool wide = b.Width() > b.Height();
        const double h = (wide ? b.Width() : b.Height()) / 2.0 - rad;
        for (int i = 0; i < n; ++i) {
            const double t = 2 * M_PI * i / n;
            double ux = rad * std::cos(t), uy = rad * std::sin(t);
            // The two half circles move apart by h along the longer axis. The straight sides this
            // opens between them are sampled by the next loop.
            if (wide)
                ux += ux >= 0 ? h : -h;
            else
                uy += uy >= 0 ? h : -h;
            local.push_back({cx + ux, cy + uy});
        }
        for (int i = 0; i <= n / 4; ++i) {
            const double s = -h + 2 * h * i / (n / 4);
            if (wide) {
                local.push_back({cx + s, cy + rad});
                local.push_back({cx + s, cy - rad});
            } else {
                local.push_back({cx + rad, cy + s});
                local.push_back({cx - rad, cy + s});
            }
        }
    }
    // Applies the matrix without its translation, the reverse of the step in Contains.
    std::vector<QPointF> board;
    for (const QPointF& p : local)
        board.push_back({m.a * p.x() + m.b * p.y(), m.c * p.x() + m.d * p.y()});
    return board;
}

// Projects p onto the line and clamps the foot to the ends. If a and b coincide, l is 0, and t = 0
// avoids the division and gives the distance to that point.
double PointSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double l = QPointF::dotProduct(d, d);
    const double t = l == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, d) / l, 0.0, 1.0);
    const QPointF q = a + d * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Brute force: 0 when a sample of the other shape lies in the box shape or the box shape in
// the other polygon, else the least distance from the outline samples to the other edges.
double BruteDistance(const cRect& r, const std::vector<QPointF>& other, bool closed,
                     const std::vector<QPointF>& otherFill)
{
    // Contact is looked for first: for shapes that cross, the sampled edge distances below come
    // out small but seldom exactly 0.
    for (const QPointF& p : otherFill)
        if (Contains(r, p.x(), p.y()))
            return 0.0;
    const std::vector<QPointF> outline = Outline(r);
    // Or the box shape lies inside the other polygon.
    const QPolygonF otherPolygon(QList<QPointF>(other.begin(), other.end()));
    // One outline point is enough. With no sample of the filling in the shape, the two lie apart
    // or the shape is inside the polygon, as far as the sampling can tell. An open line has no
    // inside.
    if (closed && otherPolygon.containsPoint(outline.front(), Qt::OddEvenFill))
        return 0.0;
    double best = 1e300;
    // A closed list has one more edge, from the last point back to the first, which the modulo
    // below reaches. An open list needs at least one point, because size() is unsigned.
    const std::size_t edges = closed ? other.size() : other.size() - 1;
    for (const QPointF& p : outline)
        for (std::size_t i = 0; i < edges; ++i)
            best = std::min(best, PointSegment(p, other[i], other[(i + 1) % other.size()]));
    return best;
}

// Both ends of each edge are included, so shared corners occur twice, which does no harm to a
// search. With 2000 steps, the longest possible test segment, about 33941, is sampled every 17
// units.
std::vector<QPointF> Along(const std::vector<QPointF>& pts, bool closed, int per = 200)
{
    std::vector<QPointF> result;
    const std::size_t edges = closed ? pts.size() : pts.size() - 1;
    for (std::size_t i = 0; i < edges; ++i)
        for (int k = 0; k <= per; ++k)
            result.push_back(pts[i] + (pts[(i + 1) % pts.size()] - pts[i]) * (double(k) / per));
    return result;
}

TEST(RectTest, DistancesMatchBruteForceSamplingAndAreNeverNegative)
{
    // The fixed seed repeats the same cases on every run of a build, so the case number in the
    // trace is enough to find a failure again.
    std::mt19937 rng(12345);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int contacts = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::int32_t kind = i % 3;
        const std::int32_t w = uni(200, 8000), h = uni(200, 8000);
        const std::int32_t x = uni(-4000, 4000), y = uni(-4000, 4000);
        auto r = MakeBox(kind, 1, {x, y, x + w, y + h});
        r->Rotate(uni(0, 3599), 0, 0, nullptr);
        // Every fifth case is mirrored. As 3 and 5 share no factor, this reaches each of the three
        // kinds. The second axis point has x of at least 1, so it cannot fall on the first and
        // leave the line undefined.
        if (i % 5 == 0)
            r->Mirror(0, 0, uni(1, 100), uni(-100, 100));
        SCOPED_TRACE(testing::Message() << "case " << i << " kind " << kind);
        const double size = std::max(w, h);
        // Sampled ellipses (5 degrees) and rounded corners allow this much.
        const double tolerance = 3.0 + (kind == cRect::kEllipse ? 0.002 * size : 0.0);

        const CPoint s1{uni(-12000, 12000), uni(-12000, 12000)};
        const CPoint s2{uni(-12000, 12000), uni(-12000, 12000)};
        const std::vector<QPointF> seg{QPointF(s1.x, s1.y), QPointF(s2.x, s2.y)};
        const double dSeg = r->DistanceToSegment(s1.x, s1.y, s2.x, s2.y, 1, nullptr);
        EXPECT_GE(dSeg, 0.0);
        EXPECT_NEAR(dSeg, BruteDistance(*r, seg, false, Along(seg, false, 2000)), tolerance);

        const CPoint tri[3] = {{uni(-12000, 12000), uni(-12000, 12000)},
                               {uni(-12000, 12000), uni(-12000, 12000)},
                               {uni(-12000, 12000), uni(-12000, 12000)}};
        std::vector<QPointF> triangle;
        for (const CPoint& p : tri)
            triangle.push_back(QPointF(p.x, p.y));
        // The triangle's filling: its edges and a grid of inner points.
        std::vector<QPointF> fill = Along(triangle, true);
        // Keeping a + b within 40 keeps the points inside the triangle, 861 of them with its edges
        // included.
        for (int a = 0; a <= 40; ++a)
            for (int b = 0; a + b <= 40; ++b)
                fill.push_back(triangle[0] + (triangle[1] - triangle[0]) * (a / 40.0) +
                               (triangle[2] - triangle[0]) * (b / 40.0));
        const double dPoly = r->DistanceToPolygon(tri, 3, 1, nullptr, true);
        EXPECT_GE(dPoly, 0.0);
        const double brutePoly = BruteDistance(*r, triangle, true, fill);
        EXPECT_NEAR(dPoly, brutePoly, tolerance);
        // Counted from the brute-force value, not the measured one, so the final check does not
        // depend on the method under test.
        contacts += brutePoly == 0.0;
    }
    // Enough of the cases overlap to exercise the contact path.
    EXPECT_GT(contacts, 100);
}

TEST(RectTest, DistanceIsZeroOnContactAndMinusOneOffTheLayer)
{
    auto rect = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 1000});
    // A segment ending on the edge, and one crossing the box.
    EXPECT_EQ(rect->DistanceToSegment(1000, 500, 2000, 500, 1, nullptr), 0.0);
    EXPECT_EQ(rect->DistanceToSegment(-100, 500, 2000, 500, 1, nullptr), 0.0);
    EXPECT_EQ(rect->DistanceToSegment(1100, 500, 2000, 500, 1, nullptr), 100.0);
    // -1 means that nothing was measured. A caller has to sort it out before comparing with a
    // clearance, since it is less than the 0 of a real contact.
    EXPECT_EQ(rect->DistanceToSegment(1100, 500, 2000, 500, 2, nullptr), -1.0);
    EXPECT_EQ(rect->DistanceToSegment(1100, 500, 2000, 500, 35, nullptr), 100.0);

    // An obround probe that overlaps its partner is at 0 in all five operations.
    auto ob = MakeBox(cRect::kObround, 1, {0, 0, 4000, 1000});
    // The corner (100, 100) is outside the round end, 566 from (500, 500) against a radius of 500.
    // The corner (300, 300) is 283 away and inside, so the shapes do overlap.
    const CPoint square[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    const CRect partnerBox{-200, 0, 300, 800};
    const Matrix identity;
    EXPECT_EQ(ob->DistanceToSegment(200, 200, 200, 900, 1, nullptr), 0.0);
    EXPECT_EQ(ob->DistanceToPolygon(square, 4, 1, nullptr, true), 0.0);
    EXPECT_EQ(ob->DistanceToPolyline(square, 4, 1, nullptr), 0.0);
    EXPECT_EQ(ob->DistanceToArc(partnerBox, {300, 400}, {0, 800}, identity, 1, nullptr), 0.0);
    EXPECT_EQ(ob->DistanceToShape(partnerBox, identity, 1, nullptr), 0.0);

    // A square obround is a circle of radius (side + 1) / 2.
    auto round = MakeBox(cRect::kObround, 1, {-1000, -1000, 1000, 1000});
    EXPECT_NEAR(round->DistanceToSegment(3000, -5000, 3000, 5000, 1, nullptr), 3000 - 1000, 1);
    // The segment starts on the diagonal, where the circle is 1828 away. The corner of the square
    // box would be only 1414 away, so treating the shape as its box fails here.
    EXPECT_NEAR(round->DistanceToSegment(2000, 2000, 3000, 3000, 1, nullptr),
                std::hypot(2000, 2000) - 1000, 1);

    // Kinds outside 0..2 measure as not there.
    auto odd = MakeBox(7, 1, {0, 0, 1000, 1000});
    // The segment starts on the corner of the box, so a rectangle would give 0.
    EXPECT_EQ(odd->DistanceToSegment(0, 0, 10, 10, 1, nullptr), -1.0);
    EXPECT_EQ(odd->DistanceToShape(partnerBox, identity, 1, nullptr), -1.0);
}

TEST(RectTest, PlacementMovesTheProbeAndConnectionNeedsCopperContact)
{
    auto r = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 1000});
    Matrix placement;
    placement.tx = 10000;
    // The placement shifts the box to x 10000 to 11000 for the measurement only. The second
    // segment, at x = 500, crosses the unshifted box and is now 10000 - 500 = 9500 away.
    EXPECT_EQ(r->DistanceToSegment(10500, -100, 10500, 100, 1, &placement), 0.0);
    EXPECT_NEAR(r->DistanceToSegment(500, -100, 500, 100, 1, &placement), 9500, 1);

    // This ellipse meets the rectangle in the single point (1000, 500), which counts as contact.
    // The next one starts at x = 1100 and leaves a gap of 100.
    auto touching = MakeBox(cRect::kEllipse, 1, {1000, 0, 2000, 1000});
    auto apart = MakeBox(cRect::kEllipse, 1, {1100, 0, 2000, 1000});
    EXPECT_TRUE(r->IsConnectedTo(*touching, nullptr, nullptr, false));
    EXPECT_TRUE(touching->IsConnectedTo(*r, nullptr, nullptr, false));
    EXPECT_FALSE(r->IsConnectedTo(*apart, nullptr, nullptr, false));
    // On the bottom side the own layer is mirrored: top copper asks the bottom layer.
    EXPECT_FALSE(r->IsConnectedTo(*touching, nullptr, nullptr, true));
    auto bottom = MakeBox(cRect::kEllipse, 2, {1000, 0, 2000, 1000});
    EXPECT_TRUE(r->IsConnectedTo(*bottom, nullptr, nullptr, true));
    // Overlay objects never connect.
    auto overlay = MakeBox(cRect::kRectangle, 3, {0, 0, 1000, 1000});
    // Lies within the first box, so it is the layer that prevents the connection.
    auto overlay2 = MakeBox(cRect::kRectangle, 3, {500, 0, 1000, 1000});
    EXPECT_FALSE(overlay->IsConnectedTo(*overlay2, nullptr, nullptr, false));
    // The obround connects by its axis alone: a partner that only meets its round end
    // is not connected.
    auto ob = MakeBox(cRect::kObround, 1, {0, 0, 4000, 1000});
    // The axis runs from (500, 500) to (3500, 500). This partner ends at x = 100, which is 400
    // from the end of the axis and within the radius of 500, so the shapes overlap while the axis
    // stays clear.
    auto nearEnd = MakeBox(cRect::kRectangle, 1, {-200, 400, 100, 600});
    EXPECT_FALSE(ob->IsConnectedTo(*nearEnd, nullptr, nullptr, false));
    auto onAxis = MakeBox(cRect::kRectangle, 1, {400, 400, 600, 600});
    EXPECT_TRUE(ob->IsConnectedTo(*onAxis, nullptr, nullptr, false));
}

// --- drawing -----------------------------------------------------------------------------

TEST(RectTest, DrawCallsThePrimitiveOfItsKindOnItsOwnLayerOnly)
{
    CRecordingDrawContext dc;
    auto rect = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 500});
    auto ob = MakeBox(cRect::kObround, 1, {0, 0, 1000, 500});
    auto el = MakeBox(cRect::kEllipse, 3, {0, 0, 1000, 500}, cPCBObject::kFlagDRCError);
    // The low 12 bits are 3, which is none of the three kinds, so Draw records nothing for it.
    auto odd = MakeBox(0x1003, 1, {0, 0, 1000, 500});
    auto high = MakeBox(0x1002, 1, {0, 0, 1000, 500}); // low 12 bits: an ellipse
    rect->Rotate(300, 0, 0, nullptr);
    // Each object is offered to both layers; it has to draw only when the context's layer is its
    // own.
    for (std::int32_t layer : {1, 3}) {
        dc.SetLayer(layer, 0x0000FF);
        for (cRect* p : {rect.get(), ob.get(), el.get(), odd.get(), high.get()})
            p->Draw(dc);
    }
    std::vector<QString> onTop, onOverlay;
    for (const RecordedCall* c : dc.DrawCallsOnLayer(1))
        onTop.push_back(c->op);
    for (const RecordedCall* c : dc.DrawCallsOnLayer(3))
        onOverlay.push_back(c->op);
    EXPECT_EQ(onTop, (std::vector<QString>{"FillRect", "Obround", "Ellipse"}));
    EXPECT_EQ(onOverlay, (std::vector<QString>{"Ellipse"}));
    // The Matrix passed is the context's composed with the object's own.
    const RecordedCall& first = *dc.DrawCallsOnLayer(1).front();
    EXPECT_EQ(first.matrix, Matrix::Multiply(dc.GetMatrix(), rect->GetMatrix()));
    // The box arrives unturned, with the turn in the matrix alone, so a device has to apply the
    // matrix to place the shape.
    EXPECT_EQ(first.args, (std::vector<CPoint>{{0, 0}, {1000, 500}}));
    // The marked ellipse is drawn highlighted (flag 0x08 is set by default).
    EXPECT_EQ(dc.DrawCallsOnLayer(3).front()->colour, 0x00FFFFu);
    // The highlight colour is put back after the draw, so the next object on the layer gets the
    // layer's colour.
    EXPECT_EQ(dc.GetColour(), 0x0000FFu);
}

TEST(RectTest, DrawSelectedOutlinesTheBoxThenDrawsHandlesButNotWhenHidden)
{
    CRecordingDrawContext dc;
    auto el = MakeBox(cRect::kEllipse, 1, {0, 0, 1000, 500});
    el->DrawSelected(dc, 2);
    ASSERT_FALSE(dc.Calls().empty());
    // The outline of an ellipse goes through FillRect too, because it shows the box and not the
    // shape.
    EXPECT_EQ(dc.Calls().front().op, "FillRect");
    // Eight 7 x 7 pixel handle squares follow.
    std::size_t squares = 0;
    // The shapes of the first call lead the list, so counting starts after them and the box
    // outline is not taken for a handle.
    for (std::size_t i = dc.Calls().front().shapeCount; i < dc.Shapes().size(); ++i)
        squares += dc.Shapes()[i].kind == RecordedShape::kRect;
    EXPECT_EQ(squares, 8u);

    dc.Clear();
    el->DrawSelected(dc, 0);
    EXPECT_TRUE(dc.Shapes().empty());
    el->SetFlags(cPCBObject::kFlagHidden, cPCBObject::kFlagHidden);
    el->DrawSelected(dc, 1);
    EXPECT_TRUE(dc.Shapes().empty());
}

class CListOfObjects : public CDrawableObjects {
public:
    // Holds plain pointers: the test owns the objects and must keep them alive while the list is
    // used. A null entry is not allowed, as each one is dereferenced.
    std::vector<cPCBObject*> m_objects;
    void ForEachObject(const std::function<void(cPCBObject&)>& fn) const override
    {
        for (cPCBObject* p : m_objects)
            fn(*p);
    }
};

TEST(RectTest, DrawLayerDrawsWhatOverlapsTheClipButNotWhatOnlyTouchesIt)
{
    CRecordingDrawContext dc;
    // The painter starts without a brush, so the solid green recorded below has to come from
    // DrawLayer. The last check shows that the old brush is put back.
    dc.RecordingPainter().setBrush(Qt::NoBrush);
    auto inside = MakeBox(cRect::kRectangle, 1, {0, 0, 1000, 1000});
    // Its left edge lies exactly on the clip's right edge at x = 2000.
    auto touching = MakeBox(cRect::kEllipse, 1, {2000, 0, 3000, 1000});
    auto otherLayer = MakeBox(cRect::kObround, 2, {0, 0, 1000, 1000});
    CListOfObjects list;
    list.m_objects = {inside.get(), touching.get(), otherLayer.get()};
    dc.DrawLayer(list, {-500, -500, 2000, 2000}, {}, 1, 0x00FF00, 0);
    const auto calls = dc.DrawCallsOnLayer(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->op, "FillRect");
    EXPECT_EQ(calls[0]->brush.color(), QColor(0, 255, 0));
    EXPECT_EQ(calls[0]->brush.style(), Qt::SolidPattern);
    EXPECT_EQ(dc.RecordingPainter().brush().style(), Qt::NoBrush);
}

// A device that takes the primitives itself, as manufacturing output does, with no painter.
class CCountingDevice : public CDrawContext {
public:
    int m_fills = 0;
    void FillRect(const CRect&, const Matrix*) override { ++m_fills; }
};

TEST(RectTest, DrawLayerWorksForADeviceWithoutAPainter)
{
    // Attach is not called, so DrawLayer has to work without a painter whose brush it could set.
    CCountingDevice device;
    auto a = MakeBox(cRect::kRectangle, 2, {0, 0, 1000, 1000});
    auto b = MakeBox(cRect::kRectangle, 2, {500, 500, 1000, 1000});
    CListOfObjects list;
    list.m_objects = {a.get(), b.get()};
    device.DrawLayer(list, {0, 0, 5000, 5000}, {}, 2, 0, 0);
    EXPECT_EQ(device.m_fills, 2);
    EXPECT_EQ(device.GetLayer(), 2);
}

// Renders every box kind, plain, rotated and mirrored, into a picture for looking at.
TEST(RectTest, RenderedBoxKindsPicture)
{
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Logical units of 0.1 mm with y up, as the views map them: 10 px per mm here.
    painter.translate(0, image.height());
    // Flips y once the origin is at the bottom left. Board y = 45000 is 450 units up and lands on
    // image row 600 - 450 = 150.
    painter.scale(1.0, -1.0);
    painter.setPen(Qt::NoPen);
    CDrawContext dc;
    dc.Attach(&painter, 1.0, 0xFFFFFFFF);
    // A COLORREF holds red in its low byte and blue in its third, so 0xFF8000 is red 0, green 128,
    // blue 255, as the pixel check expects.
    const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF8000};
    std::vector<std::unique_ptr<cRect>> shapes;
    for (std::int32_t kind = 0; kind < 3; ++kind) {
        const std::int32_t x = 5000 + kind * 30000;
        shapes.push_back(MakeBox(kind, 1, {x, 40000, x + 20000, 50000}));
        shapes.push_back(MakeBox(kind, 1, {x, 20000, x + 20000, 30000}));
        shapes.back()->Rotate(300, x + 10000, 25000, nullptr);
        shapes.push_back(MakeBox(kind, 1, {x + 2000, 4000, x + 22000, 12000}));
        shapes.back()->Rotate(150, x, 4000, nullptr);
        shapes.back()->Mirror(x + 10000, 0, x + 10000, 1);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Dividing by 3 finds the kind, because the loop above adds three shapes for each. Adding
        // a shape there means changing the divisor here.
        dc.SetLayer(1, colours[i / 3]);
        painter.setBrush(CDrawContext::ToQColor(colours[i / 3]));
        shapes[i]->Draw(dc);
    }
    // The selection outline and handles of the last one.
    painter.setBrush(Qt::NoBrush);
    // Width 0 gives a cosmetic pen, which stays one pixel wide whatever the painter's scale.
    painter.setPen(QPen(Qt::white, 0));
    shapes.back()->DrawSelected(dc, 2);
    // The painter has to finish with the image before it is saved and its pixels are read.
    painter.end();
    const QString path = TestOutputPath(QStringLiteral("box-kinds.png"));
    ASSERT_TRUE(image.save(path));
    // Spot checks: the centre of each plain shape is filled, the corner of the ellipse's box
    // is not.
    EXPECT_EQ(image.pixelColor(150, 600 - 450), QColor(255, 0, 0));
    // The second column is centred on board x = 30000 + 15000 = 45000, which is pixel 450 at 100
    // units a pixel.
    EXPECT_EQ(image.pixelColor(450, 600 - 450), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(750, 600 - 450), QColor(0, 128, 255));
    EXPECT_EQ(image.pixelColor(605, 600 - 405), QColor(Qt::black));
}

} // namespace
