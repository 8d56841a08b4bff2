#include "model/CRecordingDrawContext.h"
#include "model/SPoly.h"
#include "model/cArc.h"
#include "model/cRect.h"
#include "model/cTrack.h"
#include "tests/common/ImageCompare.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/PadTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace {

Matrix Scale(double s)
{
    Matrix m;
    m.a = s;
    m.d = s;
    return m;
}

// The context's own scale composed with a rotation, as an object passes it.
Matrix Rotated(const CDrawContext& dc, std::int32_t angle)
{
    return Matrix::Multiply(dc.GetMatrix(), Matrix::Rotation(angle));
}

const RecordedShape& OnlyShape(const CRecordingDrawContext& dc)
{
    EXPECT_EQ(dc.Shapes().size(), 1u);
    return dc.Shapes().back();
}

QPolygonF MappedPolygon(std::initializer_list<CPoint> points, const Matrix& m)
{
    QPolygonF result;
    for (CPoint p : points) {
        const CPoint q = m.Apply(p);
        result << QPointF(q.x, q.y);
    }
    return result;
}

TEST(DrawContextTest, ConstructionAndAttachState)
{
    CRecordingDrawContext dc;
    EXPECT_EQ(dc.GetLayer(), 0);
    EXPECT_EQ(dc.GetLabelHeight(), 40);
    EXPECT_EQ(dc.GetColour(), 0u);
    EXPECT_EQ(dc.GetFlags(), 0x38u);

    dc.SetLayer(5, 0x123456);
    dc.SetFlags(0x18);
    dc.SetLabelHeight(77);
    dc.Attach(&dc.RecordingPainter(), 2.5, 0xF0);
    EXPECT_EQ(dc.GetMatrix(), Scale(0.025));
    EXPECT_EQ(dc.GetZoom(), 2.5);
    EXPECT_EQ(dc.GetVisibleLayers(), 0xF0u);
    // Attach leaves layer, colour, flags and label height alone.
    EXPECT_EQ(dc.GetLayer(), 5);
    EXPECT_EQ(dc.GetColour(), 0x123456u);
    EXPECT_EQ(dc.GetFlags(), 0x18u);
    EXPECT_EQ(dc.GetLabelHeight(), 77);
}

TEST(DrawContextTest, FillRectIsAPlainRectangleUnlessRotated)
{
    CRecordingDrawContext dc;
    const CRect box{0, 0, 1000, 500};
    struct Case {
        std::int32_t angle;
        RecordedShape::Kind kind;
    };
    for (const Case c : {Case{0, RecordedShape::kRect}, Case{900, RecordedShape::kRect},
                         Case{2700, RecordedShape::kRect}, Case{300, RecordedShape::kPolygon}}) {
        SCOPED_TRACE(c.angle);
        dc.Clear();
        const Matrix m = Rotated(dc, c.angle);
        dc.FillRect(box, &m);
        const RecordedShape& s = OnlyShape(dc);
        EXPECT_EQ(s.kind, c.kind);
        if (c.kind == RecordedShape::kPolygon) {
            EXPECT_EQ(s.points, MappedPolygon({{0, 0}, {0, 500}, {1000, 500}, {1000, 0}}, m));
        }
    }
    // A quarter turn maps the corners onto a plain rectangle.
    dc.Clear();
    const Matrix quarter = Rotated(dc, 900);
    dc.FillRect(box, &quarter);
    EXPECT_EQ(dc.Shapes().back().rect, QRectF(-5, 0, 5, 10));
}

TEST(DrawContextTest, EllipseKeepsCirclesRoundAndSamplesRotatedEllipses)
{
    CRecordingDrawContext dc;
    const Matrix m = Rotated(dc, 300);

    dc.Ellipse({0, 0, 1000, 1000}, &m);
    const RecordedShape& circle = OnlyShape(dc);
    ASSERT_EQ(circle.kind, RecordedShape::kEllipse);
    const CPoint c = m.Apply(CPoint{500, 500});
    EXPECT_EQ(circle.rect, QRectF(c.x - 5, c.y - 5, 10, 10));

    dc.Clear();
    dc.Ellipse({0, 0, 2000, 1000}, &m);
    const RecordedShape& ellipse = OnlyShape(dc);
    ASSERT_EQ(ellipse.kind, RecordedShape::kPolygon);
    EXPECT_EQ(ellipse.points.size(), 144);

    dc.Clear();
    dc.Ellipse({2000, 1000, 0, 0}, nullptr);
    EXPECT_EQ(OnlyShape(dc).kind, RecordedShape::kEllipse);
    EXPECT_EQ(dc.Shapes().back().rect, QRectF(0, 0, 2000, 1000));
}

TEST(DrawContextTest, RotatedObroundIsItsAxisDrawnWithAWidePenInTheCurrentColour)
{
    CRecordingDrawContext dc(10.0);
    dc.RecordingPainter().setPen(Qt::NoPen);
    dc.SetLayer(1, 0x0000FF);
    const Matrix m = Rotated(dc, 450);
    dc.Obround({0, 0, 3000, 1000}, &m);
    const RecordedShape& s = OnlyShape(dc);
    ASSERT_EQ(s.kind, RecordedShape::kLine);
    // Short side 1000 um at zoom 10 is 100 logical units; the axis runs between the centres
    // of the end circles, radius (h + 1) / 2 = 500.
    EXPECT_EQ(s.pen.widthF(), 100.0);
    EXPECT_EQ(s.pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(s.pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(s.points, MappedPolygon({{500, 500}, {2500, 500}}, m));
    EXPECT_EQ(dc.RecordingPainter().pen().style(), Qt::NoPen);

    dc.Clear();
    const Matrix aligned = dc.GetMatrix();
    dc.Obround({0, 0, 3000, 1000}, &aligned);
    ASSERT_EQ(OnlyShape(dc).kind, RecordedShape::kPath);
    EXPECT_EQ(dc.Shapes().back().rect, QRectF(0, 0, 300, 100));
}

TEST(DrawContextTest, OctagonCutsItsCorners)
{
    CRecordingDrawContext dc;
    dc.Octagon({0, 0, 1000, 2000}, nullptr);
    const RecordedShape& s = OnlyShape(dc);
    ASSERT_EQ(s.kind, RecordedShape::kPolygon);
    // c = floor(1000 x 0.292893218 + 0.5) = 293
    const QPolygonF expected({{0, 293},
                              {0, 1707},
                              {293, 2000},
                              {707, 2000},
                              {1000, 1707},
                              {1000, 293},
                              {707, 0},
                              {293, 0}});
    EXPECT_EQ(s.points, expected);
}

TEST(DrawContextTest, ArcUnderRotationIsAPolylineCounterClockwiseFromStartToEnd)
{
    CRecordingDrawContext dc(100.0); // one logical unit per micrometre
    const Matrix r = Rotated(dc, 100);
    // Quarter arc from the right to the top of a circle of radius 1000 about the origin.
    dc.Arc({-1000, -1000, 1000, 1000}, {2000, 0}, {0, 5}, &r);
    const RecordedShape& s = OnlyShape(dc);
    ASSERT_EQ(s.kind, RecordedShape::kPolyline);
    // 0, 20, ..., 900 and the end once more.
    ASSERT_EQ(s.points.size(), 47);
    EXPECT_EQ(s.points.front(), MappedPolygon({{1000, 0}}, r).front());
    EXPECT_EQ(s.points.back(), MappedPolygon({{0, 1000}}, r).front());
    EXPECT_EQ(s.points[23], MappedPolygon({{RoundToInt(1000 * std::cos(460 * M_PI / 1800)),
                                            RoundToInt(1000 * std::sin(460 * M_PI / 1800))}},
                                          r)
                                .front());

    // Equal start and end: the whole ellipse, closed.
    dc.Clear();
    dc.Arc({-2000, -1000, 2000, 1000}, {7, 7}, {7, 7}, &r);
    const RecordedShape& full = OnlyShape(dc);
    EXPECT_EQ(full.points.size(), 182);
    EXPECT_EQ(full.points.front(), full.points.back());

    // A flat box is a straight line from start to end.
    dc.Clear();
    dc.Arc({0, 0, 1000, 0}, {0, 0}, {1000, 0}, &r);
    ASSERT_EQ(OnlyShape(dc).kind, RecordedShape::kLine);
    EXPECT_EQ(dc.Shapes().back().points, MappedPolygon({{0, 0}, {1000, 0}}, r));
}

TEST(DrawContextTest, AxisAlignedArcRunsCounterClockwiseAndSwapsEndsWhenMirrored)
{
    CRecordingDrawContext dc(100.0);
    const CRect box{-1000, -1000, 1000, 1000};
    // Right to top: a quarter counter-clockwise, so the path's bounds lie in the first
    // quadrant.
    dc.Arc(box, {1000, 0}, {0, 1000}, nullptr);
    ASSERT_EQ(OnlyShape(dc).kind, RecordedShape::kPath);
    QRectF b = dc.Shapes().back().rect;
    EXPECT_NEAR(b.left(), 0, 1);
    EXPECT_NEAR(b.top(), 0, 1);
    EXPECT_NEAR(b.right(), 1000, 1);
    EXPECT_NEAR(b.bottom(), 1000, 1);

    // Mirrored in x: the object's counter-clockwise quarter appears in the second quadrant.
    dc.Clear();
    Matrix mirror;
    mirror.a = -1;
    dc.Arc(box, {1000, 0}, {0, 1000}, &mirror);
    b = dc.Shapes().back().rect;
    EXPECT_NEAR(b.left(), -1000, 1);
    EXPECT_NEAR(b.right(), 0, 1);
    EXPECT_NEAR(b.top(), 0, 1);

    // Equal points: the whole ellipse.
    dc.Clear();
    dc.Arc(box, {5, 5}, {5, 5}, nullptr);
    b = dc.Shapes().back().rect;
    EXPECT_NEAR(b.width(), 2000, 1);
    EXPECT_NEAR(b.height(), 2000, 1);
}

TEST(DrawContextTest, LongPolygonDrawsWhollyAndBufferPointsAreMappedInPlace)
{
    CRecordingDrawContext dc;
    std::vector<CPoint> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({i * 100, (i % 2) * 1000});
    const std::vector<CPoint> original = points;
    const Matrix m = dc.GetMatrix();
    dc.Polygon(points.data(), 300, &m, CDrawContext::kPolyBoth);
    ASSERT_EQ(OnlyShape(dc).points.size(), 300);
    EXPECT_EQ(dc.Shapes().back().points.back(), QPointF(299, 10));
    EXPECT_EQ(points, original);

    CPoint* buffer = CDrawContext::GetPointBuffer();
    buffer[0] = {1000, 2000};
    buffer[1] = {3000, 4000};
    dc.Polyline(buffer, 2, &m);
    EXPECT_EQ(buffer[0], (CPoint{10, 20}));
    EXPECT_EQ(buffer[1], (CPoint{30, 40}));
    EXPECT_EQ(dc.Shapes().back().kind, RecordedShape::kPolyline);
}

TEST(DrawContextTest, MarkerIsFortyLogicalUnitsAtAnyZoom)
{
    for (double zoom : {0.4, 1.0, 30.0}) {
        SCOPED_TRACE(zoom);
        CRecordingDrawContext dc(zoom);
        const Matrix m = dc.GetMatrix();
        dc.Marker(10000, 20000, &m);
        const CPoint c = m.Apply(CPoint{10000, 20000});
        EXPECT_EQ(OnlyShape(dc).rect, QRectF(c.x - 20, c.y - 20, 40, 40));
    }
}

TEST(DrawContextTest, SelectPenScalesTheWidthAndRestorePenPutsThePreviousBack)
{
    CRecordingDrawContext dc(2.0);
    const QPen before(Qt::green);
    dc.RecordingPainter().setPen(before);
    dc.SelectPen(0, 1000, 0xFF0000);
    EXPECT_EQ(dc.RecordingPainter().pen().widthF(), 20.0);
    EXPECT_EQ(dc.RecordingPainter().pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(dc.RecordingPainter().pen().capStyle(), Qt::RoundCap);
    dc.Line(0, 0, 100, 100, nullptr);
    EXPECT_EQ(dc.Shapes().back().pen.widthF(), 20.0);
    dc.RestorePen();
    EXPECT_EQ(dc.RecordingPainter().pen(), before);
    // 249 um at zoom 2 rounds to 5, 0 stays the one-pixel pen.
    dc.SelectPen(5, 249, 0);
    EXPECT_EQ(dc.RecordingPainter().pen().widthF(), 5.0);
    EXPECT_EQ(dc.RecordingPainter().pen().style(), Qt::NoPen);
    dc.RestorePen();
}

TEST(DrawContextTest, HighlightTakesEffectOnlyWithItsFlagAndADevice)
{
    CRecordingDrawContext dc;
    QPainter& p = dc.RecordingPainter();
    p.setBrush(QColor(1, 2, 3));
    dc.SetLayer(1, 0x112233);

    dc.SetFlags(0);
    dc.BeginHighlight();
    EXPECT_EQ(dc.GetColour(), 0x112233u);
    EXPECT_EQ(p.brush().color(), QColor(1, 2, 3));
    dc.EndHighlight();

    dc.SetFlags(CDrawContext::kHighlight);
    dc.BeginHighlight();
    EXPECT_EQ(dc.GetColour(), 0x00FFFFu);
    EXPECT_EQ(p.brush().color(), QColor(255, 255, 0));
    dc.FillRect({0, 0, 10, 10}, nullptr);
    EXPECT_EQ(dc.Calls().back().colour, 0x00FFFFu);
    dc.EndHighlight();
    EXPECT_EQ(dc.GetColour(), 0x112233u);
    EXPECT_EQ(p.brush().color(), QColor(1, 2, 3));
    // A second end changes nothing.
    dc.SetLayer(1, 0x445566);
    dc.EndHighlight();
    EXPECT_EQ(dc.GetColour(), 0x445566u);

    CDrawContext detached;
    detached.SetFlags(CDrawContext::kHighlight);
    detached.BeginHighlight();
    EXPECT_EQ(detached.GetColour(), 0u);
}

QImage Checkerboard()
{
    QImage bits(4, 4, QImage::Format_Mono);
    bits.setColorCount(2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bits.setPixel(x, y, (x + y) % 2);
    return bits;
}

TEST(DrawContextTest, BitmapPaintsSetPixelsInTheColourAndLeavesTheRestAlone)
{
    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(QColor(10, 20, 30));
    QPainter painter(&target);
    CDrawContext dc;
    dc.Attach(&painter, 100.0, 0xFFFFFFFF); // one pixel per micrometre
    dc.SetLayer(3, 0x0000FF);
    // The picture's top row lies at the box's larger y, which is the bottom of this
    // unflipped image.
    dc.Bitmap({0, 0, 200, 200}, Checkerboard(), &dc.GetMatrix());
    painter.end();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const QColor got = target.pixelColor(x * 50 + 25, (3 - y) * 50 + 25);
            const bool set = (x + y) % 2 == 1;
            EXPECT_EQ(got, set ? QColor(255, 0, 0) : QColor(10, 20, 30));
        }

    CRecordingDrawContext rec;
    const Matrix singular = Scale(0.0);
    EXPECT_EQ(rec.Bitmap({0, 0, 100, 100}, Checkerboard(), &singular), 0);
    EXPECT_EQ(rec.Bitmap({0, 0, 0, 100}, Checkerboard(), nullptr), 0);
    EXPECT_TRUE(rec.Shapes().empty());
    const Matrix turned = Rotated(rec, 300);
    rec.Bitmap({0, 0, 100, 100}, Checkerboard(), &turned);
    EXPECT_EQ(OnlyShape(rec).kind, RecordedShape::kImage);
}

} // namespace

namespace {

// Arcs (axis-aligned and rotated, same quarter), an octagon, a marker and a bitmap turned
// by 30 degrees, drawn with y up as the views draw, for looking at.
TEST(DrawContextTest, RenderedPrimitivesPicture)
{
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    painter.translate(0, image.height());
    painter.scale(1.0, -1.0);
    painter.setPen(Qt::NoPen);
    CDrawContext dc;
    dc.Attach(&painter, 1.0, 0xFFFFFFFF); // 10 px per mm
    dc.SetLayer(1, 0x00FFFF);
    painter.setBrush(QColor(255, 255, 0));
    dc.Octagon({2000, 2000, 18000, 18000}, &dc.GetMatrix());
    dc.Marker(10000, 10000, &dc.GetMatrix());

    // The same quarter from the right to the top: plain and under a small turn.
    dc.SelectPen(0, 500, 0x0000FF);
    dc.Arc({22000, 2000, 38000, 18000}, {38000, 10000}, {30000, 18000}, &dc.GetMatrix());
    dc.RestorePen();
    const Matrix turned = Matrix::Multiply(dc.GetMatrix(), Matrix::Rotation(10));
    dc.SelectPen(0, 300, 0x00FF00);
    dc.Arc({22000, 2000, 38000, 18000}, {38000, 10000}, {30000, 18000}, &turned);
    dc.RestorePen();

    // An arrow pointing up in the bitmap, turned by 30 degrees about the origin of its box.
    QImage arrow(8, 8, QImage::Format_Mono);
    arrow.setColorCount(2);
    arrow.fill(0);
    for (int y = 0; y < 8; ++y)
        arrow.setPixel(3, y, 1), arrow.setPixel(4, y, 1);
    for (int i = 0; i < 4; ++i)
        arrow.setPixel(3 - i, i, 1), arrow.setPixel(4 + i, i, 1);
    dc.SetLayer(1, 0xFFFFFF);
    Matrix place = Matrix::Rotation(300);
    place.tx = 55000;
    place.ty = 5000;
    const Matrix bitmapMatrix = Matrix::Multiply(dc.GetMatrix(), place);
    dc.Bitmap({0, 0, 16000, 16000}, arrow, &bitmapMatrix);
    painter.end();
    ASSERT_TRUE(image.save(TestOutputPath(QStringLiteral("draw-primitives.png"))));
    // The bitmap's clear pixels leave the background.
    EXPECT_EQ(image.pixelColor(790, 10), QColor(40, 40, 40));
}

// The objects of a layer in list order.
class ObjectList : public CDrawableObjects {
public:
    void ForEachObject(const std::function<void(cPCBObject&)>& fn) const override
    {
        for (const auto& p : objects)
            fn(*p);
    }
    std::vector<std::unique_ptr<cPCBObject>> objects;
};

// The layer drawn as the views draw it (96 dpi over tenths of a millimetre, y up, the offset
// given) into an image with its raster target, and through a pixmap by the painter alone,
// highlighting on: both pictures.
std::pair<QImage, QImage> DrawnBothWays(const ObjectList& layer, std::int32_t drawn, double zoom,
                                        double dx, double dy)
{
    auto draw = [&](QPaintDevice& device, QImage* pImage) {
        QPainter painter(&device);
        const QRect clip(3, 2, 630, 470);
        const double s = 96.0 / 254.0;
        painter.setClipRect(clip);
        painter.setTransform(QTransform(s, 0, 0, -s, dx, dy));
        painter.setPen(Qt::NoPen);
        CDrawContext dc;
        dc.SetFlags(dc.GetFlags() | CDrawContext::kHighlight);
        dc.Attach(&painter, zoom, 0xFFFFFFFF);
        if (pImage)
            dc.SetRasterTarget(*pImage, clip);
        dc.DrawLayer(layer, {-1000000, -1000000, 1000000, 1000000}, {}, drawn, 0x2080F0, 0);
    };
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    draw(image, &image);
    QPixmap pixmap(640, 480);
    pixmap.fill(QColor(10, 20, 30));
    draw(pixmap, nullptr);
    return {image, pixmap.toImage().convertToFormat(QImage::Format_RGB32)};
}

// A layer drawn into an image holds thin lines back and writes small shapes straight into
// its pixels; drawn through a pixmap the painter does it all, in list order. The pictures
// must be the same: tracks under and over pads, pads and tracks highlighted in other
// colours between them, lines of no length and of a wide pen, at the smallest zoom (thin
// tracks, small pads, vias below a pixel) and closer (wider tracks, no held lines).
TEST(DrawContextTest, HeldLinesAndDirectWritesKeepThePaintersPicture)
{
    ObjectList layer;
    auto track = [&](std::int32_t width, std::vector<CPoint> points, bool error) {
        auto t = std::make_unique<cTrack>();
        t->SetLayer(kLayerTop);
        t->SetWidth(width);
        t->SetPoints(points);
        t->RecalcBounds(nullptr);
        if (error)
            t->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
        layer.objects.push_back(std::move(t));
    };
    auto pad = [&](std::int32_t kind, std::int32_t cx, std::int32_t cy, std::int32_t size,
                   bool error) {
        auto p = MakePad(kind, PadShape::kRound, cx, cy, size, size, size / 2, kLayerTop);
        if (error)
            p->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
        layer.objects.push_back(std::move(p));
    };
    for (int i = 0; i < 12; ++i) {
        const std::int32_t x = 20000 + i * 37000, y = 30000 + (i % 5) * 23000;
        track(250, {{x - 30000, y}, {x + 30000, y + 7000 * (i % 3)}}, i % 4 == 0);
        pad(cPad::kThroughHole, x, y, 1600 + 700 * (i % 4), i % 3 == 0);
        pad(cPad::kVia, x + 11000, y + 2500, 600, i % 5 == 3);
        track(i % 6 == 5 ? 6000 : 250, {{x, y - 20000}, {x + 5000, y + 20000}, {x + 9000, y}},
              false);
        track(250, {{x + 1, y + 1}, {x + 1, y + 1}}, false);
        // Shapes of the holes layer between the holes: drawn without their outline pen.
        auto shape = std::make_unique<cRect>();
        shape->SetBox({x + 2000, y - 6000, x + 9000, y + 1500});
        shape->SetLayer(kLayerHoles);
        shape->SetKind(i % 2 ? cRect::kEllipse : cRect::kRectangle);
        layer.objects.push_back(std::move(shape));
    }
    for (const auto& [zoom, drawn] : {std::pair{0.4, kLayerTop}, std::pair{3.0, kLayerTop},
                                      std::pair{0.4, kLayerHoles}, std::pair{3.0, kLayerHoles}}) {
        SCOPED_TRACE(zoom);
        SCOPED_TRACE(drawn);
        const auto [image, painted] = DrawnBothWays(layer, drawn, zoom, 4.0, 470.0);
        EXPECT_EQ(DifferingPixels(image, painted), 0) << KeepPictures(image, painted, "layer");
        // Highlighted objects show.
        bool highlighted = false;
        for (int y = 0; y < image.height() && !highlighted; ++y)
            for (int x = 0; x < image.width() && !highlighted; ++x)
                highlighted = image.pixelColor(x, y) == QColor(255, 255, 0);
        EXPECT_TRUE(highlighted);
    }
}

// Filled boxes drawn into an image are written straight into its pixels. Against the painter
// alone (through a pixmap) the picture must be the same for boxes of every size (none wide,
// below a pixel, a few pixels, across the clip's edges), every kind and placement (a quarter
// turn stays a rectangle, other turns are polygons), highlighted ones in another brush and
// tracks between them changing the pen, under mappings whose offsets fall between pixels.
TEST(DrawContextTest, FilledBoxesWrittenDirectlyKeepThePaintersPicture)
{
    ObjectList layer;
    std::uint32_t seed = 7;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const std::int32_t angles[] = {0, 0, 0, 900, 450, 1800, 2700};
    for (int i = 0; i < 400; ++i) {
        auto box = std::make_unique<cRect>();
        const std::int32_t x = std::int32_t(next(180000)) - 10000;
        const std::int32_t y = std::int32_t(next(130000)) - 10000;
        const std::int32_t w = i % 17 == 0 ? 0 : std::int32_t(next(i % 3 == 0 ? 30000 : 2500));
        const std::int32_t h = std::int32_t(next(i % 5 == 0 ? 20000 : 2500)) + 1;
        box->SetBox(i % 2 ? CRect{x, y, x + w, y + h} : CRect{x + w, y + h, x, y});
        box->SetLayer(kLayerTop);
        box->SetKind(i % 7 == 3    ? cRect::kEllipse
                     : i % 11 == 5 ? cRect::kObround
                                   : cRect::kRectangle);
        Matrix placement = Matrix::Rotation(angles[i % 7]);
        placement.tx = double(next(3000));
        placement.ty = double(next(3000)) + (i % 4 == 1 ? 0.5 : 0.0);
        box->SetMatrix(placement);
        if (i % 9 == 4)
            box->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
        layer.objects.push_back(std::move(box));
        if (i % 13 == 6) {
            auto t = std::make_unique<cTrack>();
            t->SetLayer(kLayerTop);
            t->SetWidth(i % 2 ? 250 : 4000);
            const std::vector<CPoint> points{{x, y}, {x + 15000, y + 4000}};
            t->SetPoints(points);
            t->RecalcBounds(nullptr);
            layer.objects.push_back(std::move(t));
        }
    }
    const struct {
        double zoom, dx, dy;
    } mappings[] = {{0.1, 4.0, 470.0}, {0.4, 4.25, 470.5}, {1.0, -3.5, 455.75}, {3.0, 0.0, 480.0}};
    for (const auto& m : mappings) {
        SCOPED_TRACE(m.zoom);
        const auto [image, painted] = DrawnBothWays(layer, kLayerTop, m.zoom, m.dx, m.dy);
        EXPECT_EQ(DifferingPixels(image, painted), 0) << KeepPictures(image, painted, "boxes");
        // The boxes show in the layer's colour and in the highlight.
        int layerPixels = 0, highlightPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                layerPixels += c == QColor(0xF0, 0x80, 0x20);
                highlightPixels += c == QColor(255, 255, 0);
            }
        EXPECT_GT(layerPixels, 500);
        EXPECT_GT(highlightPixels, 0);
    }
}

// A matrix read from a damaged file can hold any double. Objects and primitives drawn with one
// stay within what the painter takes (the sanitizer build watches the conversions), and the
// painter draws on normally afterwards.
TEST(DrawContextTest, DamagedMatricesDrawIntoAnImageSafely)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int> conversions[] = {
        {1.5, 2},
        {-1.5, -1},
        {1e300, CDrawContext::kDeviceLimit},
        {-inf, -CDrawContext::kDeviceLimit},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [v, device] : conversions)
        EXPECT_EQ(CDrawContext::ToDeviceInt(v), device) << v;

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    CDrawContext dc;
    dc.Attach(&painter, 1.0, 0xFFFFFFFF);
    dc.SetFlags(0x38 | CDrawContext::kHighlight | CDrawContext::kPilotHoles);

    std::vector<std::unique_ptr<cRect>> objects;
    for (const CRect& box : {CRect{-1000, -500, 1000, 500}, CRect{-700, -700, 700, 700},
                             CRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}) {
        for (std::int32_t kind : {cRect::kRectangle, cRect::kObround, cRect::kEllipse}) {
            auto r = std::make_unique<cRect>();
            r->SetKind(kind);
            r->SetBox(box);
            objects.push_back(std::move(r));
        }
        auto arc = std::make_unique<cArc>();
        arc->SetBox(box);
        arc->SetStart({box.right, 0});
        arc->SetEnd({0, box.bottom});
        arc->SetWidth(200);
        objects.push_back(std::move(arc));
        for (std::int32_t shape = 0; shape < 4; ++shape) {
            auto pad = MakePad(0, static_cast<PadShape>(shape), 0, 0, 1000, 600);
            pad->SetBox(box);
            objects.push_back(std::move(pad));
        }
    }
    const CPoint points[] = {{-1000, -1000}, {1000, -1000}, {0, INT32_MAX}};
    SPoly poly;
    poly.SetPoints(points);
    poly.SetFlags(SPoly::kOrientation);
    QImage bits(4, 4, QImage::Format_Mono);
    bits.fill(1);

    const double damaged[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              1e300,
                              -1e300,
                              3e9,
                              -3e9};
    for (std::int32_t angle : {0, 300}) {
        for (int entry = 0; entry < 6; ++entry) {
            for (double v : damaged) {
                Matrix m = Matrix::Rotation(angle);
                double* entries[] = {&m.a, &m.b, &m.tx, &m.c, &m.d, &m.ty};
                *entries[entry] = v;
                const Matrix onDevice = Matrix::Multiply(dc.GetMatrix(), m);
                dc.SelectPen(0, 100, 0xFFFFFF);
                for (std::int32_t layer : {0, kLayerPlatedHoles}) {
                    dc.SetLayer(layer, 0xFFFFFF);
                    for (const auto& object : objects) {
                        object->SetLayer(layer);
                        object->SetMatrix(m);
                        object->Draw(dc);
                        object->DrawSelected(dc, 2);
                    }
                }
                dc.Marker(0, 0, &onDevice);
                dc.Line(-1000, 0, 1000, 0, &onDevice);
                dc.Polygon(points, 3, &onDevice, CDrawContext::kPolyFill);
                dc.Polyline(points, 3, &onDevice);
                dc.Octagon({-1000, -1000, 1000, 1000}, &onDevice);
                dc.DrawSPoly(&poly, &onDevice);
                dc.Bitmap({0, 0, 1000, 1000}, bits, &onDevice);
                dc.RestorePen();
            }
        }
    }
    // A plain rectangle still lands where it belongs.
    image.fill(Qt::black);
    painter.setBrush(Qt::white);
    dc.FillRect({1000, 1000, 3000, 3000}, &dc.GetMatrix());
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::black));
}

} // namespace
