#include "document/CTavopcbDoc.h"
#include "model/CCoordinateCheck.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CRecordingDrawContext.h"
#include "model/CSnapGrid.h"
#include "model/DesignRuleValues.h"
#include "model/cArc.h"
#include "platform/CArchive.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<cArc> MakeArc(CRect box, CPoint start, CPoint end, std::int32_t width,
                              std::int32_t layer = 1)
{
    auto a = std::make_unique<cArc>();
    a->SetLayer(layer);
    a->SetBox(box);
    a->SetStart(start);
    a->SetEnd(end);
    a->SetWidth(width);
    return a;
}

std::unique_ptr<cRect> MakeRect(CRect box, std::int32_t layer = 1)
{
    auto r = std::make_unique<cRect>();
    r->SetLayer(layer);
    r->SetBox(box);
    return r;
}

// A radial point in direction a (tenths) at a fraction of the radii of the box.
CPoint Radial(const CRect& box, int a, double fraction = 0.5)
{
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double r = a / 10.0 * kPi / 180;
    return {static_cast<std::int32_t>(std::lround(cx + fraction * box.Width() / 2 * std::cos(r))),
            static_cast<std::int32_t>(std::lround(cy + fraction * box.Height() / 2 * std::sin(r)))};
}

// The centre line by brute force: every 0.1 degree of the ellipse's parameter from one
// direction to the other counter-clockwise, in board coordinates through the Matrix.
std::vector<QPointF> DenseCentreLine(const CRect& box, const Matrix& m, int from, int to)
{
    int sweep = ((to - from) % 3600 + 3600) % 3600;
    if (sweep == 0)
        sweep = 3600;
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    std::vector<QPointF> points;
    for (int t = 0; t <= sweep; ++t) {
        const double a = (from + t) / 10.0 * kPi / 180;
        const double x = cx + box.Width() / 2.0 * std::cos(a);
        const double y = cy + box.Height() / 2.0 * std::sin(a);
        points.emplace_back(m.a * x + m.b * y + m.tx, m.c * x + m.d * y + m.ty);
    }
    return points;
}

double DenseDistance(QPointF p, const std::vector<QPointF>& line, double halfWidth)
{
    double best = 1e300;
    for (const QPointF& q : line)
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    return std::max(0.0, best - halfWidth);
}

TEST(ArcTest, RecordStoresTheEndPointBeforeTheStartAndRoundTripsByteForByte)
{
    auto arc = MakeArc({-1000, -2000, 3000, 500}, {111, 222}, {-333, 444}, 250, 3);
    arc->SetKind(7);
    arc->SetFlags(0x04000001, 0xFFFFFFFF);
    arc->Rotate(300, 0, 0, nullptr);
    CArchive out;
    out.WriteObject(arc.get());
    const QByteArray stored = out.TakeBuffer();

    QByteArray expected;
    auto u16 = [&](std::uint16_t v) { expected.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected.append(char((v >> (8 * i)) & 0xFF));
    };
    auto f64 = [&](double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            expected.append(char((u >> (8 * i)) & 0xFF));
    };
    u16(0xFFFF);
    u16(1);
    u16(4);
    expected.append("cArc");
    u32(arc->GetFlags());
    u32(3);
    const CRect& box = arc->GetRect();
    for (std::int32_t v : {box.left, box.top, box.right, box.bottom})
        u32(std::uint32_t(v));
    const Matrix& m = arc->GetMatrix();
    for (double v : {m.a, m.b, m.tx, m.c, m.d, m.ty})
        f64(v);
    u32(7);
    for (std::int32_t v :
         {arc->GetEnd().x, arc->GetEnd().y, arc->GetStart().x, arc->GetStart().y, arc->GetWidth()})
        u32(std::uint32_t(v));
    EXPECT_EQ(stored.toHex(), expected.toHex());

    CArchive in(stored);
    auto loaded = in.ReadOwnedObjectT<cArc>();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded->GetStart(), (CPoint{111, 222}));
    EXPECT_EQ(loaded->GetEnd(), (CPoint{-333, 444}));
    EXPECT_EQ(loaded->GetType(), cPCBObject::kTypeArc);
    CArchive again;
    again.WriteObject(loaded.get());
    EXPECT_EQ(again.TakeBuffer(), stored);

    // A record cut inside the arc's own fields fails to load.
    CArchive cut(stored.left(stored.size() - 2));
    EXPECT_THROW(cut.ReadOwnedObjectT<cArc>(), CArchiveException);
}

// Every pair of directions among the quadrants and axes, among them a start between 180 and
// 270 degrees and an end straight down, also rotated: the arc's distances and bounding
// rectangle are those of its brute-force centre line.
TEST(ArcTest, EveryQuadrantCombinationMeasuresLikeDenseSampling)
{
    const CRect box{7000, 3000, 13000, 7000}; // rx 3000, ry 2000 around (10000, 5000)
    const std::int32_t width = 400;
    const int angles[] = {0, 300, 900, 1200, 1800, 2100, 2700, 3300};
    // The chord of a 5-degree step on the larger radius, and a micrometre of rounding.
    const double tolerance = 3000 * (1 - std::cos(2.5 * kPi / 180)) + 2;
    for (std::int32_t rotation : {0, 300}) {
        for (int from : angles) {
            for (int to : angles) {
                if (from == to)
                    continue;
                SCOPED_TRACE(testing::Message() << from << " -> " << to << " turned " << rotation);
                auto arc = MakeArc(box, Radial(box, from), Radial(box, to), width);
                arc->Rotate(rotation, 0, 0, nullptr);
                // The local box moved with the rotation; the Matrix keeps the turn.
                const CRect local = arc->GetRect();
                Matrix m = arc->GetMatrix();
                const std::vector<QPointF> dense = DenseCentreLine(local, m, from, to);

                CRect bound = arc->GetBoundingRect();
                for (const QPointF& p : dense) {
                    EXPECT_GE(p.x() - width / 2, bound.left - 1);
                    EXPECT_LE(p.x() + width / 2, bound.right + 1);
                    EXPECT_GE(p.y() - width / 2, bound.top - 1);
                    EXPECT_LE(p.y() + width / 2, bound.bottom + 1);
                }
                // Probes on a grid and on the ellipse all round: the sweep shows as the
                // probes on the ellipse that touch the copper.
                std::vector<QPointF> probes;
                for (int a = 0; a < 3600; a += 150) {
                    const std::vector<QPointF> at = DenseCentreLine(local, m, a, a + 1);
                    probes.push_back(at.front());
                }
                const CPoint c = arc->GetAnchorPoint(9);
                for (int dx = -4000; dx <= 4000; dx += 2000)
                    for (int dy = -3000; dy <= 3000; dy += 1500)
                        probes.emplace_back(c.x + dx, c.y + dy);
                for (const QPointF& p : probes) {
                    const auto x = static_cast<std::int32_t>(std::lround(p.x()));
                    const auto y = static_cast<std::int32_t>(std::lround(p.y()));
                    EXPECT_NEAR(arc->DistanceToSegment(x, y, x, y, 1, nullptr),
                                DenseDistance(QPointF(x, y), dense, width / 2.0), tolerance)
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(ArcTest, RadialHandlesMoveTheirPointOntoTheEllipse)
{
    const CRect box{0, 0, 4000, 2000}; // centre (2000, 1000), rx 2000, ry 1000
    const struct {
        CPoint pointer;
        CPoint onEllipse;
    } cases[] = {
        {{5000, 1000}, {4000, 1000}}, // far right
        {{2001, 1000}, {4000, 1000}}, // just right of the centre
        {{2000, -7000}, {2000, 0}},   // straight down, far away
        {{1000, 1500}, {586, 1707}},  // (-1, 0.5) normalised: (-0.707, 0.707)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        auto arc = MakeArc(box, {100, 100}, {200, 200}, 100);
        arc->MoveHandle(cArc::kStartHandle, c.pointer.x, c.pointer.y, 0, nullptr);
        EXPECT_EQ(arc->GetStart(), c.onEllipse);
        EXPECT_EQ(arc->GetEnd(), (CPoint{200, 200}));
        arc->MoveHandle(11, c.pointer.x, c.pointer.y, 0, nullptr); // 10 and above: the end
        EXPECT_EQ(arc->GetEnd(), c.onEllipse);
    }
    // The centre has no direction: nothing changes.
    auto arc = MakeArc(box, {100, 100}, {200, 200}, 100);
    arc->MoveHandle(cArc::kStartHandle, 2000, 1000, 0, nullptr);
    EXPECT_EQ(arc->GetStart(), (CPoint{100, 100}));
    // On a rotated arc the pointer is taken into local coordinates first.
    arc->Rotate(900, 0, 0, nullptr);
    const CPoint boardRight = arc->GetAnchorPoint(6); // local (right, middle) on the board
    arc->MoveHandle(cArc::kEndHandle, boardRight.x, boardRight.y + 0, 0, nullptr);
    EXPECT_EQ(arc->GetEnd(), (CPoint{4000, 1000}));
}

TEST(ArcTest, BoxChangesCarryTheRadialPoints)
{
    // Enlarged to twice its width and height: scaled, then put on the new ellipse.
    auto arc = MakeArc({0, 0, 2000, 1000}, {2000, 500}, {1000, 1000}, 100);
    arc->SetRect({0, 0, 4000, 2000}, nullptr);
    EXPECT_EQ(arc->GetStart(), (CPoint{4000, 1000}));
    EXPECT_EQ(arc->GetEnd(), (CPoint{2000, 2000}));
    // Moved: the same offsets from the box.
    arc->SetRect({500, -300, 4500, 1700}, nullptr);
    EXPECT_EQ(arc->GetStart(), (CPoint{4500, 700}));
    EXPECT_EQ(arc->GetEnd(), (CPoint{2500, 1700}));
    // Offset moves the box and the points by the board displacement, rotated or not.
    arc->Rotate(900, 0, 0, nullptr);
    const CPoint before = arc->GetHandlePoint(cArc::kStartHandle);
    arc->Offset(70, -30);
    EXPECT_EQ(arc->GetHandlePoint(cArc::kStartHandle), (CPoint{before.x + 70, before.y - 30}));

    // A radial point off the ellipse lands on the new one in its scaled direction.
    auto off = MakeArc({0, 0, 1000, 1000}, {750, 500}, {500, 500}, 0);
    off->SetRect({0, 0, 2000, 1000}, nullptr);
    EXPECT_EQ(off->GetStart(), (CPoint{2000, 500}));
    // The centre stays without direction.
    EXPECT_EQ(off->GetEnd(), (CPoint{1000, 500}));

    // A flat box on either side puts both points at the new box's first corner.
    auto flat = MakeArc({0, 0, 1000, 1000}, {1000, 500}, {500, 1000}, 0);
    flat->SetRect({200, 300, 200, 900}, nullptr);
    EXPECT_EQ(flat->GetStart(), (CPoint{200, 300}));
    EXPECT_EQ(flat->GetEnd(), (CPoint{200, 300}));

    // Handles 1..8 resize the box and the points follow.
    auto handle = MakeArc({0, 0, 2000, 1000}, {2000, 500}, {1000, 1000}, 0);
    handle->MoveHandle(4, 4000, 123, 0, nullptr);
    EXPECT_EQ(handle->GetRect(), (CRect{0, 0, 4000, 1000}));
    EXPECT_EQ(handle->GetStart(), (CPoint{4000, 500}));
    EXPECT_EQ(handle->GetEnd(), (CPoint{2000, 1000}));
}

// Mirroring reverses the sweep through the box's corner order. The mirrored arc must then be
// connected where it is drawn, not on the rest of its ellipse.
TEST(ArcTest, MirroredArcCoversTheMirroredQuarterAndConnectsThere)
{
    auto arc = MakeArc({-1000, -1000, 1000, 1000}, {1000, 0}, {0, 1000}, 100);
    arc->Mirror(0, 0, 0, 1); // about the y axis
    EXPECT_GT(arc->GetRect().top, arc->GetRect().bottom);
    EXPECT_EQ(arc->GetHandlePoint(cArc::kStartHandle), (CPoint{0, 1000}));
    EXPECT_EQ(arc->GetHandlePoint(cArc::kEndHandle), (CPoint{-1000, 0}));
    const struct {
        CPoint probe;
        bool near;
    } quadrants[] = {
        {{-707, 707}, true}, {{707, 707}, false}, {{707, -707}, false}, {{-707, -707}, false}};
    for (const auto& q : quadrants) {
        SCOPED_TRACE(testing::Message() << q.probe.x << "," << q.probe.y);
        const double d =
            arc->DistanceToSegment(q.probe.x, q.probe.y, q.probe.x, q.probe.y, 1, nullptr);
        EXPECT_EQ(d < 10, q.near) << d;
        // A copper pad-sized rectangle on the ellipse there touches the arc only where it is.
        auto pad = MakeRect({q.probe.x - 40, q.probe.y - 40, q.probe.x + 40, q.probe.y + 40});
        EXPECT_EQ(arc->IsConnectedTo(*pad, nullptr, nullptr, false), q.near);
    }
    // Off copper there is no connection.
    auto drawing = MakeArc({-1000, -1000, 1000, 1000}, {1000, 0}, {0, 1000}, 100, 25);
    auto pad = MakeRect({960, -40, 1040, 40}, 25);
    EXPECT_FALSE(drawing->IsConnectedTo(*pad, nullptr, nullptr, false));
}

TEST(ArcTest, DistancesSubtractHalfTheWidthAndSkipOtherLayers)
{
    auto arc = MakeArc({-1000, -1000, 1000, 1000}, {1000, 0}, {0, 1000}, 200);
    EXPECT_NEAR(arc->DistanceToSegment(1500, 0, 1500, 10, 1, nullptr), 400, 1);
    EXPECT_EQ(arc->DistanceToSegment(1500, 0, 1500, 10, 2, nullptr), -1.0);
    EXPECT_EQ(arc->DistanceToSegment(1050, 0, 1050, 10, 1, nullptr), 0.0); // inside the stroke
    // The whole ellipse when both points are equal.
    auto ring = MakeArc({-1000, -1000, 1000, 1000}, {3, 3}, {3, 3}, 0);
    EXPECT_NEAR(ring->DistanceToSegment(-1500, 0, -1500, 0, 34, nullptr), 500, 1);
    // Width 0: the centre line, and the bounding rectangle is the box's.
    EXPECT_EQ(ring->GetBoundingRect(), (CRect{-1000, -1000, 1000, 1000}));
    EXPECT_EQ(arc->GetBoundingRect(), (CRect{-1100, -1100, 1100, 1100}));

    const CPoint square[4] = {{1200, -100}, {1400, -100}, {1400, 100}, {1200, 100}};
    EXPECT_NEAR(arc->DistanceToPolygon(square, 4, 1, nullptr, true), 100, 1);
    const CPoint hook[3] = {{1200, -100}, {1200, 100}, {1400, 100}};
    EXPECT_NEAR(arc->DistanceToPolyline(hook, 3, 1, nullptr), 100, 1);
    const Matrix shift{1, 0, 3000, 0, 1, 0};
    // Placed 3000 to the right, the arc's start now lies at x 4000.
    EXPECT_NEAR(arc->DistanceToSegment(4500, 0, 4500, 0, 1, &shift), 400, 1);
    auto other = MakeArc({1500, -500, 2500, 500}, {1500, 0}, {1500, 0}, 0);
    EXPECT_NEAR(arc->DistanceToArc(other->GetRect(), other->GetStart(), other->GetEnd(),
                                   other->GetMatrix(), 1, nullptr),
                400, 1);
    EXPECT_NEAR(arc->DistanceToShape(other->GetRect(), other->GetMatrix(), 1, nullptr), 400, 1);
    EXPECT_TRUE(arc->IsConnectedTo(*MakeArc({1000, -100, 1200, 100}, {1, 1}, {1, 1}, 0), nullptr,
                                   nullptr, false));

    // A polygon meets the arc when it comes within half the width of the centre line.
    const CPoint near[3] = {{1050, 0}, {1300, 0}, {1300, 100}};
    const CPoint far[3] = {{1150, 0}, {1300, 0}, {1300, 100}};
    EXPECT_EQ(arc->IntersectsPolygon(near, 3), 1u << 1);
    EXPECT_EQ(arc->IntersectsPolygon(far, 3), 0u);
}

TEST(ArcTest, RubberBandSelectionFollowsTheStroke)
{
    // A quarter circle of radius 1000 around (1000, 1000), from 0 to 90 degrees.
    auto arc = MakeArc({0, 0, 2000, 2000}, {2000, 1000}, {1000, 2000}, 200);
    // A band wider than the box has no inner ellipse.
    auto fat = MakeArc({0, 0, 300, 300}, {300, 150}, {150, 300}, 400);
    const struct {
        const char* what;
        const cArc* arc;
        CRect rect;
        bool hit;
    } cases[] = {
        {"across the arc", arc.get(), {1600, 1600, 1800, 1800}, true},
        {"inside the stroke only", arc.get(), {1700, 1700, 1710, 1710}, true},
        {"at the start point", arc.get(), {1900, 900, 2300, 1100}, true},
        {"around everything", arc.get(), {-500, -500, 2500, 2500}, true},
        {"in the hole of the ellipse", arc.get(), {900, 900, 1100, 1100}, false},
        {"on the rest of the ellipse", arc.get(), {200, 200, 400, 400}, false},
        {"beside the end, beyond the sweep", arc.get(), {700, 1800, 800, 1900}, false},
        {"the centre of a band without a hole", fat.get(), {140, 140, 160, 160}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.arc->IntersectsRect(c.rect) != 0, c.hit);
    }
}

TEST(ArcTest, DrawsWithAPenOfItsWidthOnItsLayerOnly)
{
    CRecordingDrawContext dc;
    auto arc = MakeArc({0, 0, 2000, 1000}, {2000, 500}, {1000, 1000}, 300);
    auto marked = MakeArc({0, 0, 2000, 1000}, {2000, 500}, {1000, 1000}, 150);
    marked->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
    arc->Rotate(450, 0, 0, nullptr);
    dc.SetLayer(2, 0x0000FF);
    arc->Draw(dc);
    EXPECT_TRUE(dc.DrawCallsOnLayer(2).empty());
    dc.SetLayer(1, 0x0000FF);
    arc->Draw(dc);
    marked->Draw(dc);
    std::vector<QString> ops;
    for (const RecordedCall& c : dc.Calls())
        ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<QString>{"SelectPen", "Arc", "RestorePen", "SelectPen", "Arc",
                                         "RestorePen"}));
    const std::vector<RecordedCall>& calls = dc.Calls();
    EXPECT_EQ(calls[0].value, 300);
    // The arc is drawn with the pen SelectPen made: the current colour, yellow when marked.
    EXPECT_EQ(calls[1].pen.color(), CDrawContext::ToQColor(0x0000FF));
    EXPECT_EQ(calls[1].matrix, Matrix::Multiply(dc.GetMatrix(), arc->GetMatrix()));
    EXPECT_EQ(calls[1].args,
              (std::vector<CPoint>{{0, 0}, {2000, 1000}, {2000, 500}, {1000, 1000}}));
    EXPECT_EQ(calls[3].value, 150);
    EXPECT_EQ(calls[4].pen.color(), CDrawContext::ToQColor(cArc::kErrorColour));

    // Selected: the arc, eight square box handles and two round radial handles.
    dc.Clear();
    arc->DrawSelected(dc, 2);
    ASSERT_FALSE(dc.Calls().empty());
    EXPECT_EQ(dc.Calls().front().op, "Arc");
    std::size_t squares = 0, circles = 0;
    for (std::size_t i = dc.Calls().front().shapeCount; i < dc.Shapes().size(); ++i) {
        squares += dc.Shapes()[i].kind == RecordedShape::kRect;
        circles += dc.Shapes()[i].kind == RecordedShape::kEllipse;
    }
    EXPECT_EQ(squares, 8u);
    EXPECT_EQ(circles, 2u);
    EXPECT_EQ(dc.Shapes().back().brush.color(), CDrawContext::ToQColor(cArc::kDominantRadialFill));
    dc.Clear();
    arc->SetFlags(cPCBObject::kFlagHidden, cPCBObject::kFlagHidden);
    arc->DrawSelected(dc, 1);
    EXPECT_EQ(dc.Calls().size(), 1u) << "only the arc itself for a hidden object";
}

TEST(ArcTest, HandlesAnchorsAndCopies)
{
    auto arc = MakeArc({0, 0, 2000, 1000}, {2000, 500}, {1000, 1000}, 300, 3);
    arc->Rotate(900, 0, 0, nullptr);
    EXPECT_EQ(arc->GetHandleCount(), 10);
    EXPECT_EQ(arc->GetAnchorCount(), 11);
    EXPECT_EQ(arc->GetHandlePoint(9), (CPoint{-500, 2000}));
    EXPECT_EQ(arc->GetHandlePoint(10), (CPoint{-1000, 1000}));
    EXPECT_EQ(arc->GetHandlePoint(11), (CPoint{0, 0}));
    EXPECT_EQ(arc->GetHandlePoint(3), (CPoint{0, 2000}));
    EXPECT_EQ(arc->GetAnchorPoint(10), arc->GetHandlePoint(9));
    EXPECT_EQ(arc->GetAnchorPoint(11), arc->GetHandlePoint(10));
    EXPECT_EQ(arc->GetAnchorPoint(12), arc->GetHandlePoint(9));
    EXPECT_EQ(arc->GetAnchorPoint(9), (CPoint{-500, 1000}));
    EXPECT_EQ(arc->GetHandleCursor(9), Qt::SizeAllCursor);
    EXPECT_EQ(arc->GetHandleCursor(10), Qt::SizeAllCursor);
    EXPECT_NE(arc->GetHandleCursor(4), Qt::SizeAllCursor);

    auto copy = arc->Clone(nullptr);
    const auto& c = static_cast<const cArc&>(*copy);
    EXPECT_EQ(c.GetStart(), arc->GetStart());
    EXPECT_EQ(c.GetEnd(), arc->GetEnd());
    EXPECT_EQ(c.GetWidth(), 300);
    EXPECT_EQ(c.GetMatrix(), arc->GetMatrix());

    auto target = MakeArc({5, 5, 6, 6}, {1, 1}, {2, 2}, 7);
    target->SetKind(1);
    target->CopyGeometry(*arc);
    EXPECT_EQ(target->GetRect(), arc->GetRect());
    EXPECT_EQ(target->GetStart(), arc->GetStart());
    EXPECT_EQ(target->GetEnd(), arc->GetEnd());
    EXPECT_EQ(target->GetWidth(), 300);
    EXPECT_EQ(target->GetKind(), 1) << "the kind is not geometry";
}

TEST(ArcTest, OverlayArcsAreCheckedForTheirWidthOnlyWhileTheRuleIsEnabled)
{
    DesignRuleValues rules = DesignRuleValues::Defaults();
    rules.Value(DesignRule::kLineTextWidth) = 150;
    DesignRuleValues off = rules;
    off.SwitchOff(DesignRule::kLineTextWidth);
    const struct {
        std::int32_t layer;
        bool bottomSide;
        std::int32_t width;
        const DesignRuleValues* rules;
        bool error;
    } cases[] = {
        {3, false, 100, &rules, true},  {4, false, 100, &rules, true},
        {3, true, 100, &rules, true},   // a bottom footprint's child: checked on layer 4
        {3, false, 150, &rules, false}, // exactly the rule
        {3, false, 100, &off, false},   {25, false, 100, &rules, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.width);
        CDRCErrorList errors;
        auto arc = MakeArc({0, 0, 1000, 1000}, {1000, 500}, {500, 1000}, c.width, c.layer);
        EXPECT_EQ(arc->CheckDRC(*c.rules, errors, nullptr, c.bottomSide), c.error ? 1 : 0);
        EXPECT_TRUE(arc->GetFlags() & cPCBObject::kFlagVisited);
        ASSERT_EQ(errors.GetCount(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(errors.GetAt(0).GetType(), DRCError::kLegendWidth);
            EXPECT_EQ(errors.GetAt(0).GetObjectA(), arc.get());
        }
    }
}

TEST(ArcTest, CopperArcReportsPartnersInsideTheClearanceAndMergesTouchingOnes)
{
    DesignRuleValues rules = DesignRuleValues::Defaults();
    rules.Value(DesignRule::kClearance) = 200;
    // Copper: a quarter of radius 1000 and width 200 around the origin, from 0 to 90 degrees.
    CTavopcbDoc doc;
    auto* arc = static_cast<cArc*>(doc.AddObject(
        MakeArc({-1000, -1000, 1000, 1000}, {1000, 0}, {0, 1000}, 200), CTavopcbDoc::kSetDocument));
    // 150 from the centre line: 50 from the copper, inside the clearance.
    cPCBObject* close = doc.AddObject(MakeRect({1150, -50, 1300, 50}), CTavopcbDoc::kSetDocument);
    // Exactly the clearance away, on the rest of the ellipse, and on another layer: no error.
    doc.AddObject(MakeRect({1300, -50, 1400, 50}), CTavopcbDoc::kSetDocument);
    doc.AddObject(MakeRect({-1150, -50, -1100, 50}), CTavopcbDoc::kSetDocument);
    doc.AddObject(MakeRect({1150, -50, 1300, 50}, 2), CTavopcbDoc::kSetDocument);
    CDRCErrorList& errors = doc.GetErrorList();
    EXPECT_EQ(arc->CheckDRC(rules, errors, nullptr, false), 1);
    ASSERT_EQ(errors.GetCount(), 1u);
    EXPECT_EQ(errors.GetAt(0).GetType(), DRCError::kClearance);
    EXPECT_EQ(errors.GetAt(0).GetObjectA(), arc);
    EXPECT_EQ(errors.GetAt(0).GetObjectB(), close);
    // A touching partner joins the arc's connectivity group.
    cPCBObject* touching =
        doc.AddObject(MakeRect({-50, 1050, 50, 1150}), CTavopcbDoc::kSetDocument);
    arc->SetFlags(0, cPCBObject::kFlagVisited);
    close->SetFlags(cPCBObject::kFlagVisited, cPCBObject::kFlagVisited); // already checked
    EXPECT_EQ(arc->CheckDRC(rules, errors, nullptr, false), 0);
    EXPECT_EQ(errors.GetCount(), 1u);
    ASSERT_TRUE(arc->GetGroup());
    EXPECT_EQ(arc->GetGroup(), touching->GetGroup());

    // Extreme widths and clearances from a damaged file search the whole board without
    // overflow.
    for (std::int32_t v : {INT32_MAX, INT32_MIN}) {
        rules.Value(DesignRule::kClearance) = v;
        arc->SetWidth(v);
        for (const auto& p : doc.GetObjects())
            p->SetFlags(0, cPCBObject::kFlagVisited);
        arc->CheckDRC(rules, errors, nullptr, false);
    }
}

TEST(ArcTest, DamagedLayerIsNoCopperAndExtremeMovesSaturate)
{
    DesignRuleValues rules = DesignRuleValues::Defaults();
    CTavopcbDoc doc;
    doc.AddObject(MakeRect({900, -100, 1100, 100}), CTavopcbDoc::kSetDocument);
    for (const std::int32_t layer : {33, 63, -1, INT32_MIN}) {
        SCOPED_TRACE(layer);
        auto* arc = static_cast<cArc*>(
            doc.AddObject(MakeArc({-1000, -1000, 1000, 1000}, {1000, 0}, {0, 1000}, 200, layer),
                          CTavopcbDoc::kSetDocument));
        EXPECT_FALSE(arc->IsConnectedTo(*doc.GetObjects().front(), nullptr, nullptr, false));
        EXPECT_EQ(arc->CheckDRC(rules, doc.GetErrorList(), nullptr, false), 0);
        EXPECT_EQ(arc->CheckDRC(rules, doc.GetErrorList(), nullptr, true), 0);
    }
    EXPECT_EQ(doc.GetErrorList().GetCount(), 0u);

    // Moves beyond the coordinates a file may hold stop at their limit, turns beyond the
    // coordinate range at its limits.
    auto arc = MakeArc({-1000, -1000, 1000, 1000}, {1000, 0}, {0, 1000}, 200);
    arc->Offset(INT32_MAX, INT32_MIN);
    constexpr std::int32_t kLimit = CCoordinateCheck::kLimit;
    EXPECT_EQ(arc->GetRect(), (CRect{kLimit, -kLimit, kLimit, -kLimit}));
    EXPECT_EQ(arc->GetStart(), (CPoint{kLimit, -kLimit + 1000}));
    arc->Offset(INT32_MIN, INT32_MAX);
    arc->Rotate(INT32_MIN, INT32_MIN, INT32_MAX, nullptr);
    arc->Rotate(INT32_MAX, INT32_MAX, INT32_MIN, nullptr);
    // A damaged Matrix whose images saturate still draws.
    arc->SetMatrix(Matrix{1e9, 0, -2e9, 0, -1e9, 2e9});
    CRecordingDrawContext dc;
    dc.SetLayer(1, 0);
    arc->Draw(dc);
}

TEST(ArcTest, SnapsToTheRadialPointsAsWellAsTheBox)
{
    CSnapGrid grid;
    auto arc = MakeArc({0, 0, 4000, 2000}, {3414, 1707}, {586, 1707}, 100);
    arc->Rotate(900, 0, 0, nullptr);
    const CPoint start = arc->GetHandlePoint(cArc::kStartHandle);
    const struct {
        CPoint pointer;
        CPoint snapped;
    } cases[] = {
        {{start.x + 30, start.y - 20}, start},                 // the start
        {{-1690, 600}, arc->GetHandlePoint(cArc::kEndHandle)}, // the end
        {{-1990, 3980}, arc->GetHandlePoint(5)},               // a box corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
        CPoint p = c.pointer;
        std::int64_t best = 1000000;
        EXPECT_EQ(arc->Snap(p, grid, best), arc.get());
        EXPECT_EQ(p, c.snapped);
        EXPECT_EQ(best, std::int64_t(p.x - c.pointer.x) * (p.x - c.pointer.x) +
                            std::int64_t(p.y - c.pointer.y) * (p.y - c.pointer.y));
    }
    // Nothing nearer than the best so far: no change.
    CPoint p{start.x + 30, start.y - 20};
    std::int64_t best = 100;
    EXPECT_EQ(arc->Snap(p, grid, best), nullptr);
    EXPECT_EQ(p, (CPoint{start.x + 30, start.y - 20}));
    EXPECT_EQ(best, 100);
}

} // namespace
