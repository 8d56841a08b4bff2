#include "model/CSnapGrid.h"
#include "model/Matrix.h"
#include "model/cPCBObject.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString kSettings = QStringLiteral("Settings");

class SnapGridTest : public testing::Test {
protected:
    void SetUp() override { ClearTestSettings(); }
};

// A base object placed on the board by a matrix, like a rotated box shape.
class PlacedObject : public cPCBObject {
public:
    explicit PlacedObject(const CRect& rect, const Matrix& m = Matrix{}) : m_matrix(m)
    {
        m_rect = rect;
    }
    void LocalToWorld(CPoint* pts, int n) const override { TransformPoints(pts, n, &m_matrix); }
    void WorldToLocal(CPoint* pts, int n) const override
    {
        InverseTransformPoints(pts, n, &m_matrix);
    }
    Matrix m_matrix;
};

TEST_F(SnapGridTest, ProfileValuesAreReadAndUnusableSpacingsFallBackToTheDefault)
{
    {
        CSnapGrid grid;
        EXPECT_EQ(grid.GetSpacingX(), 50.0);
        EXPECT_EQ(grid.GetUnits(), 1);
        EXPECT_EQ(grid.GetGridFlags(), 7u);
        EXPECT_EQ(grid.GetSpacing(), (CPoint{1270, 1270}));
    }
    CProfile::WriteString(kSettings, QStringLiteral("GridX"), QStringLiteral("0.5"));
    CProfile::WriteString(kSettings, QStringLiteral("GridY"), QStringLiteral("2"));
    CProfile::WriteInt(kSettings, QStringLiteral("GridUnits"), 0);
    CProfile::WriteInt(kSettings, QStringLiteral("GridFlags"), 6);
    {
        CSnapGrid grid;
        EXPECT_EQ(grid.GetSpacing(), (CPoint{500, 2000}));
        EXPECT_FALSE(grid.IsSnapOn());
        grid.SetGridFlags(0x41);
    }
    // Only the flags are written back.
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("GridFlags"), 0), 0x41);
    EXPECT_EQ(CProfile::GetString(kSettings, QStringLiteral("GridX")), QStringLiteral("0.5"));

    for (const char* bad : {"0", "garbage", "-3", "nan"}) {
        SCOPED_TRACE(bad);
        CProfile::WriteString(kSettings, QStringLiteral("GridX"), QString::fromLatin1(bad));
        CProfile::WriteInt(kSettings, QStringLiteral("GridUnits"), 7);
        CSnapGrid grid;
        EXPECT_EQ(grid.GetSpacingX(), 50.0);
        EXPECT_EQ(grid.GetUnits(), 1);
        // Snapping works and stays on the grid.
        EXPECT_EQ(grid.SnapPoint(640, 0), (CPoint{1270, 0}));
    }
}

TEST_F(SnapGridTest, SnapPointRoundsToTheNearestGridPoint)
{
    struct Case {
        double spacing;
        std::int32_t units;
        CPoint origin;
        CPoint in;
        CPoint out;
    };
    const Case cases[] = {
        {50, 1, {0, 0}, {600, 0}, {0, 0}}, // 23.6 mil is nearer 0
        {50, 1, {0, 0}, {640, 0}, {1270, 0}},
        {50, 1, {0, 0}, {-640, 0}, {-1270, 0}},
        {50, 1, {0, 0}, {-600, 0}, {0, 0}},
        {1, 0, {300, 300}, {0, 0}, {300, 300}},
        {1, 0, {0, 0}, {500, -500}, {1000, 0}},       // half-way goes to the larger coordinate
        {0.1, 2, {0, 0}, {1000000, 1}, {1000759, 0}}, // 39.4 inch
        {1, 0, {0, 0}, {2000000, -2000000}, {2000000, -2000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << " units " << c.units);
        CSnapGrid grid;
        grid.SetSpacing(c.spacing, c.spacing, c.units);
        grid.SetOrigin(c.origin);
        EXPECT_EQ(grid.SnapPoint(c.in.x, c.in.y), c.out);
    }
}

TEST_F(SnapGridTest, IntersectSegmentsAcceptsOnlyCrossingsOnTheFirstSegment)
{
    CPoint out{-1, -1};
    EXPECT_TRUE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, 50, -10, 50, 10));
    EXPECT_EQ(out, (CPoint{50, 0}));
    // The second segment is an unbounded line.
    EXPECT_TRUE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, 30, 5, 30, 10));
    EXPECT_EQ(out, (CPoint{30, 0}));
    // End points count.
    EXPECT_TRUE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, 100, 5, 100, 10));
    EXPECT_EQ(out, (CPoint{100, 0}));
    EXPECT_TRUE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, 0, 5, 0, 10));
    // Off the first segment: false, the point is still written.
    EXPECT_FALSE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, 150, 5, 150, 10));
    EXPECT_EQ(out, (CPoint{150, 0}));
    EXPECT_FALSE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, -1, 5, -1, 10));
    // Parallel: false, the point untouched.
    out = {7, 7};
    EXPECT_FALSE(CSnapGrid::IntersectSegments(out, 0, 0, 100, 0, 0, 5, 100, 5));
    EXPECT_EQ(out, (CPoint{7, 7}));
    // Long segments at the coordinate limits do not overflow.
    EXPECT_TRUE(CSnapGrid::IntersectSegments(out, -2000000, -2000000, 2000000, 2000000, 1999999,
                                             -2000000, 1999999, 2000000));
    EXPECT_EQ(out, (CPoint{1999999, 1999999}));
}

TEST_F(SnapGridTest, SnapToRectPrefersTheLaterOfEqualCandidates)
{
    CSnapGrid grid;
    grid.SetSpacing(1, 1, 0); // 1 mm
    PlacedObject box({0, 0, 10000, 4000});

    // Nearest candidate: the corner.
    CPoint p{200, 100};
    EXPECT_EQ(grid.SnapToRect(p, box, 1000000), 200 * 200 + 100 * 100);
    EXPECT_EQ(p, (CPoint{0, 0}));

    // The centre.
    p = {5100, 2100};
    EXPECT_EQ(grid.SnapToRect(p, box, 1LL << 40), 100 * 100 + 100 * 100);
    EXPECT_EQ(p, (CPoint{5000, 2000}));
    // A grid crossing of the top edge beats every fixed candidate.
    p = {3000, 3900};
    EXPECT_EQ(grid.SnapToRect(p, box, 1LL << 40), 100 * 100);
    EXPECT_EQ(p, (CPoint{3000, 4000}));
    // From (500, 500) the corner (0, 0), the crossing (0, 1000) of the left edge and the
    // crossing (1000, 0) of the edge y = 0 are equally near; the one tried last wins.
    p = {500, 500};
    EXPECT_EQ(grid.SnapToRect(p, box, 1LL << 40), 500000);
    EXPECT_EQ(p, (CPoint{1000, 0}));

    // Not near enough: -1 and the point unchanged.
    p = {3000, 3900};
    EXPECT_EQ(grid.SnapToRect(p, box, 9999), -1);
    EXPECT_EQ(p, (CPoint{3000, 3900}));
}

TEST_F(SnapGridTest, SnapToRectFollowsARotatedObjectsOwnEdges)
{
    CSnapGrid grid;
    grid.SetSpacing(1, 1, 0);
    // Local box (0, 0)-(10000, 2000) turned by 90 degrees about the origin: on the board it
    // spans x -2000..0, y 0..10000.
    PlacedObject box({0, 0, 10000, 2000}, Matrix::Rotation(900));
    CPoint p{-2100, 9900};
    ASSERT_GE(grid.SnapToRect(p, box, 1LL << 40), 0);
    EXPECT_EQ(p, (CPoint{-2000, 10000})); // the far corner, through the object's transform
}

TEST_F(SnapGridTest, SnapToSegmentAndPoints)
{
    CSnapGrid grid;
    grid.SetSpacing(1, 1, 0);
    // Vertical segment: the end points and the crossing with the horizontal grid line.
    CPoint p{520, 3400};
    EXPECT_EQ(grid.SnapToSegment(p, 500, 0, 500, 10000, 1LL << 40), 20 * 20 + 400 * 400);
    EXPECT_EQ(p, (CPoint{500, 3000}));
    // A sloped segment: the crossing with the vertical grid line at x = 1000 is nearest.
    p = {1100, 1000};
    EXPECT_GE(grid.SnapToSegment(p, 0, 0, 4000, 4000, 1LL << 40), 0);
    EXPECT_EQ(p, (CPoint{1000, 1000}));
    p = {1100, 1000};
    EXPECT_EQ(grid.SnapToSegment(p, 0, 0, 4000, 4000, 5), -1);
    EXPECT_EQ(p, (CPoint{1100, 1000}));

    const CPoint pts[] = {{0, 0}, {10, 0}, {-10, 0}};
    p = {0, 5};
    EXPECT_EQ(grid.SnapToPoints(p, pts, 3, 1000), 25);
    EXPECT_EQ(p, (CPoint{0, 0}));
    p = {0, 10};
    EXPECT_EQ(grid.SnapToPoints(p, pts, 3, 1000), 100);
    EXPECT_EQ(p, (CPoint{0, 0})); // (10, 0) and (-10, 0) are farther
    p = {0, 0};
    EXPECT_EQ(grid.SnapToPoints(p, pts, 0, 1000), -1);
    EXPECT_EQ(grid.SnapToPoints(p, pts, 3, -1), -1);
}

TEST_F(SnapGridTest, BaseObjectSnapTakesTheGridCandidateAndLowersTheBest)
{
    CSnapGrid grid;
    grid.SetSpacing(1, 1, 0);
    PlacedObject box({0, 0, 10000, 4000});
    CPoint p{150, -120};
    std::int64_t best = 1000000;
    EXPECT_EQ(box.Snap(p, grid, best), &box);
    EXPECT_EQ(p, (CPoint{0, 0}));
    EXPECT_EQ(best, 150 * 150 + 120 * 120);
    p = {300, 300};
    EXPECT_EQ(box.Snap(p, grid, best), nullptr);
    EXPECT_EQ(p, (CPoint{300, 300}));
    EXPECT_EQ(best, 150 * 150 + 120 * 120);
}

// Counts the pixels of one colour in an image.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

QImage DrawGrid(const CSnapGrid& grid, double zoom)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Logical units are pixels here, y up, logical (0, 0) in the middle.
    painter.setTransform(QTransform(1, 0, 0, -1, 100, 100));
    grid.Draw(painter, -100, 100, 100, -100, zoom, 0x0000FF); // red
    return image;
}

TEST_F(SnapGridTest, DrawShowsDotsAndMajorLinesOnlyWhenTheyAreFarEnoughApart)
{
    CSnapGrid grid;
    const QRgb red = qRgb(255, 0, 0);
    // 1 mm grid at zoom 1: lines 10 logical units apart: no dots, but major lines every 100.
    grid.SetSpacing(1, 1, 0);
    QImage image = DrawGrid(grid, 1.0);
    EXPECT_EQ((image.pixel(100, 50) & 0xFFFFFF), (red & 0xFFFFFF));  // the origin line x = 0
    EXPECT_EQ((image.pixel(150, 100) & 0xFFFFFF), (red & 0xFFFFFF)); // the origin line y = 0
    EXPECT_EQ((image.pixel(110, 90) & 0xFFFFFF), 0u);                // no dot
    // 0.1 mm: nothing at all.
    grid.SetSpacing(0.1, 0.1, 0);
    EXPECT_EQ(CountColour(DrawGrid(grid, 1.0), red), 0);
    // 1 mm at zoom 3: dots 30 apart, except on the tenth lines.
    grid.SetSpacing(1, 1, 0);
    image = DrawGrid(grid, 3.0);
    EXPECT_EQ((image.pixel(130, 70) & 0xFFFFFF), (red & 0xFFFFFF));
    EXPECT_EQ((image.pixel(131, 70) & 0xFFFFFF), 0u);
}

TEST_F(SnapGridTest, MajorBandsCarryTheHatchingUnbrokenOverTheirWholeLength)
{
    CSnapGrid grid;
    grid.SetSpacing(1, 1, 0);
    // Major lines 100 logical units apart: the band at x = -100 covers device columns 0..2
    // from top to bottom, crossed by the band at y = 100 (rows 0..2) and the origin line
    // (row 100).
    const QImage image = DrawGrid(grid, 1.0);
    int wrong = 0;
    for (int y = 3; y < image.height(); ++y)
        for (int x = 0; x < 3 && y != 100; ++x) {
            // The 8 x 8 pattern sets the pixels with x - y a multiple of 4, anchored at the
            // device position of logical (0, 0).
            const bool ink = ((x - 100) - (y - 100)) % 4 == 0;
            wrong += ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) != ink ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace
