/*
 * Exercises cPad from several sides: its text, layer masks, geometry, links, drawing, snapping,
 * thermal records, clearance outlines, distances and connection test. MakePad builds the pads from
 * kind, shape, position, size, hole and layer, with lengths in thousandths of a millimetre.
 * Drawing is checked in two ways: a CRecordingDrawContext keeps the calls for comparison by
 * operation and coordinates, while a CDrawContext attached to a QPainter fills a QImage whose
 * pixels are then read. Either way SetLayer has to precede Draw, because a pad draws according to
 * the context's current layer. Expected numbers follow from the sizes, hole and matrix given to
 * the pad.
 */
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/CLinkArray.h"
#include "model/CRecordingDrawContext.h"
#include "model/CSnapGrid.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/StrokeFont.h"
#include "model/ThermalRecord.h"
#include "model/cNet.h"
#include "model/cPadStack.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/PadTestSupport.h"
#include "tests/model/PixelView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <set>

namespace {

// Units restored after a test that changes them.
class UnitsScope {
public:
    // The old units are saved in the initialiser list, before the body overwrites the setting.
    // Nested scopes end in reverse order, so the outermost one puts back the value from before the
    // test.
    explicit UnitsScope(std::int32_t units) : m_old(GetSettings().m_nUnits)
    {
        GetSettings().m_nUnits = units;
    }
    ~UnitsScope() { GetSettings().m_nUnits = m_old; }

private:
    std::int32_t m_old;
};

TEST(Pad, DescriptionsNameKindSizeShapeAndHole)
{
    UnitsScope mm(kUnitsMM);
    // A default pad is a bare hole 800 wide, so its description holds the hole size and no pad
    // part.
    cPad fresh;
    EXPECT_EQ(fresh.GetPadKind(), cPad::kHoleOnly);
    EXPECT_EQ(fresh.GetHoleWidth(), 800);
    EXPECT_EQ(fresh.GetShapeDescription(), "0.800mm hole");

    auto th = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1524, 1524, 800);
    auto smd = MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1524, 2000, 800, 1);
    auto via = MakePad(cPad::kVia, PadShape::kOctagonal, 0, 0, 1270, 1270, 700);
    auto slot = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 2000, 2400);
    slot->SetHoleSize(800, 1200);
    // Equal width and height give one number, and a round shape gets no shape word.
    EXPECT_EQ(th->GetShapeDescription(), "1.524mm pad, 0.800mm hole");
    // The surface-mount pad was built with a hole width of 800, yet its description leaves the
    // hole out.
    EXPECT_EQ(smd->GetShapeDescription(), "1.524 x 2.000mm rectangular pad");
    EXPECT_EQ(via->GetShapeDescription(), "1.270mm octagonal via, 0.700mm hole");
    // Unequal hole sides turn the word hole into slot and list both sides.
    EXPECT_EQ(slot->GetShapeDescription(), "2.000 x 2.400mm pad, 0.800 x 1.200mm slot");
    EXPECT_EQ(th->GetToolTip(), th->GetShapeDescription());
    via->SetPadKind(cPad::kBuriedVia);
    EXPECT_EQ(via->GetShapeDescription(), "1.270mm octagonal buried via, 0.700mm hole");

    UnitsScope mil(kUnitsMil);
    // Mils have one decimal: 1524 / 25.4 = 60.0 and 800 / 25.4 = 31.496, shown as 31.5.
    EXPECT_EQ(th->GetShapeDescription(), "60.0mil pad, 31.5mil hole");
    UnitsScope inch(kUnitsInch);
    // Inches have four decimals: 1524 / 25400 = 0.0600 and 2000 / 25400 = 0.07874, shown as
    // 0.0787.
    EXPECT_EQ(smd->GetShapeDescription(), "0.0600 x 0.0787\" rectangular pad");
}

TEST(Pad, LayerMembershipAndMaskFollowTheKind)
{
    // IsOnLayer and GetLayerMask answer differently, so both are listed. A through-hole pad's mask
    // adds bit 0 for the hole. A surface-mount pad's mask on layer 1 adds bit 21, its solder mask.
    // A via is reported on layers 21 and 22, but its mask stops at bit 20.
    const struct {
        std::int32_t kind;
        std::int32_t layer;
        std::uint32_t onLayers; // IsOnLayer for codes 0..31
        std::uint32_t mask;
    } cases[] = {
        {cPad::kHoleOnly, 0, 0x1, 0x1},
        {cPad::kThroughHole, 0, 0x7FFFE6, 0x7FFFE7},
        {cPad::kThroughHoleMinInner, 0, 0x7FFFE6, 0x7FFFE7},
        {cPad::kSurfaceMount, 1, 0x800002, 0xA00002},
        {cPad::kSurfaceMount, 2, 0x1000004, 0x1400004},
        {cPad::kSurfaceMount, 3, 0x8, 0x8},
        {cPad::kVia, 0, 0x7FFFE6, 0x1FFFE6},
        {cPad::kBlindVia, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " layer " << c.layer);
        auto pad = MakePad(c.kind, PadShape::kRound, 0, 0, 1500, 1500, 800, c.layer);
        std::uint32_t on = 0;
        // The loop ends at 31 because the result is gathered in a 32-bit word and a wider shift
        // would be undefined.
        for (std::int32_t code = 0; code < 32; ++code)
            on |= pad->IsOnLayer(code) ? 1u << code : 0;
        EXPECT_EQ(on, c.onLayers);
        EXPECT_EQ(pad->GetLayerMask(), c.mask);
        // The codes of tests and menus are not treated specially (34 reads as layer 2);
        // codes with a masked bit never match.
        EXPECT_EQ(pad->IsOnLayer(kLayerAll), pad->IsOnLayer(kLayerBottom));
        EXPECT_FALSE(pad->IsOnLayer(0x10000 + c.layer));
    }
}

TEST(Pad, ShapeGeometryOnEachLayer)
{
    auto slot = MakePad(cPad::kThroughHole, PadShape::kRectangular, 1000, 2000, 2000, 2600);
    slot->SetHoleSize(800, 1200);
    PadGeometry g;
    // The hole layer yields the slot and not the rectangular pad. An 800 x 1200 slot is a capsule
    // of radius 400 whose end centres lie (1200 - 800) / 2 = 200 from the pad's centre, at y 1800
    // and 2200.
    ASSERT_TRUE(slot->GetShapeGeometry(g, kLayerHoles, nullptr));
    EXPECT_EQ(g.shape, PadShape::kRound);
    EXPECT_EQ(g.radius, 400.0);
    EXPECT_EQ(g.points[0], (CPoint{1000, 1800}));
    EXPECT_EQ(g.points[1], (CPoint{1000, 2200}));

    // The opening grows the 2000 x 2600 pad to half sides of 1100 and 1400, so the first corner is
    // 1000 - 1100 = -100 and 2000 - 1400 = 600.
    ASSERT_TRUE(slot->GetShapeGeometry(g, kLayerTopSolderMask, nullptr));
    EXPECT_EQ(g.count, 4);
    EXPECT_EQ(g.points[0], (CPoint{-100, 600})); // 100 per side without a document
    // Paste shrinks where solder mask grows: half sides become 900 and 1200, which puts the
    // opposite corner at 1900, 3200. The geometry is given here even though a through-hole pad is
    // not reported as lying on a paste layer.
    ASSERT_TRUE(slot->GetShapeGeometry(g, kLayerBottomPasteMask, nullptr));
    EXPECT_EQ(g.points[2], (CPoint{1900, 3200}));

    // The minimum inner ring is round whatever the shape: hole + 2 x 250.
    auto inner = MakePad(cPad::kThroughHoleMinInner, PadShape::kOctagonal, 0, 0, 2000, 2000);
    // With the 800 hole the ring is 800 + 500 = 1300 across, hence radius 650. The outer layers
    // keep the pad's own octagon.
    ASSERT_TRUE(inner->GetShapeGeometry(g, kLayerInner1 + 2, nullptr));
    EXPECT_EQ(g.shape, PadShape::kRound);
    EXPECT_EQ(g.radius, 650.0);
    ASSERT_TRUE(inner->GetShapeGeometry(g, kLayerTop, nullptr));
    EXPECT_EQ(g.shape, PadShape::kOctagonal);
    EXPECT_EQ(g.points[0], (CPoint{-1000, -414})); // cut floor(2000 x 0.2929 + 0.5) = 586
    // The last point and the first are the two ends of the same cut corner, at the lower left, so
    // the outline closes across it.
    EXPECT_EQ(g.points[7], (CPoint{-414, -1000}));

    // A capsule runs along the longer side; the pad's Matrix and then the given one apply.
    auto oblong = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 3000, 1000);
    // Angles are in tenths of a degree, so 900 is a quarter turn.
    oblong->SetMatrix(Matrix::Rotation(900));
    Matrix shift;
    shift.tx = 10;
    ASSERT_TRUE(oblong->GetShapeGeometry(g, kLayerTop, &shift));
    EXPECT_EQ(g.radius, 500.0);
    // The end centres start at x -1000 and 1000, the turn moves them to y -1000 and 1000, and the
    // shift then adds 10 to x. Shifting before turning would have moved them along y instead.
    EXPECT_EQ(g.points[0], (CPoint{10, -1000}));
    EXPECT_EQ(g.points[1], (CPoint{10, 1000}));

    oblong->SetShape(PadShape::kNoOutline);
    EXPECT_FALSE(oblong->GetShapeGeometry(g, kLayerTop, nullptr));
}

// The net is declared outside the inner block, so it outlives the pads that refer to it. The stack
// is created with new and is not deleted here, because the pads' references decide its lifetime.
TEST(Pad, CopiesShareThePadStackButNoLinks)
{
    cNet net(QStringLiteral("N"));
    auto* pStack = new cPadStack;
    {
        auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1500, 1500);
        pad->SetPadStack(pStack);
        pad->SetPinName(QStringLiteral("3"));
        pad->SetNet(&net);
        pad->SetFlags(cPCBObject::kFlagDRCError | cPCBObject::kFlagMark, 0xF0000000);
        const auto copy = pad->Clone(nullptr);
        const auto& c = static_cast<const cPad&>(*copy);
        EXPECT_EQ(c.GetPadStack(), pStack);
        // One reference is the original's and the other the clone's; the test holds none of its
        // own, so pStack must not be used after the inner block.
        EXPECT_EQ(pStack->GetRefCount(), 2);
        EXPECT_EQ(c.GetPinName(), "3");
        EXPECT_EQ(c.GetNet(), nullptr);
        // Of the two flags set, the scratch mark is copied and the DRC error is dropped, as the
        // error belongs to the pad that was checked.
        EXPECT_EQ(c.GetFlags() & 0xF0000000, cPCBObject::kFlagMark);
    }
    // Both pads are gone and took the stack with them (the sanitizer build checks this).
}

TEST(Pad, NetLinksAreCollectedBrokenRestoredAndHandedOver)
{
    cNet net(QStringLiteral("N"));
    auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1500, 1500);
    // The link has two sides, the pad's pointer to its net and the net's list of pads, and they
    // are set by separate calls.
    pad->SetNet(&net);
    net.AddPad(pad.get());

    CLinkArray links;
    cPCBObject* list[] = {pad.get()};
    // Breaking must clear both sides while the array remembers kind and target. RestoreAll then
    // needs nothing but that record to put the pointer and the list entry back.
    links.CollectAndBreak(list);
    ASSERT_EQ(links.GetCount(), 1);
    EXPECT_EQ(links[0].kind, cPad::kLinkNet);
    EXPECT_EQ(links[0].pTarget, &net);
    EXPECT_EQ(pad->GetNet(), nullptr);
    EXPECT_TRUE(net.GetPads().empty());
    links.RestoreAll();
    EXPECT_EQ(pad->GetNet(), &net);
    EXPECT_EQ(net.GetPads(), std::vector<cPad*>{pad.get()});

    // Resolving marks the pad and asks the net for a rebuild; a reset drops the group.
    pad->ResolveNets();
    EXPECT_TRUE(pad->GetFlags() & cPCBObject::kFlagChanged);
    EXPECT_TRUE(net.m_flags & cNet::kRebuild);
    pad->SetGroup(new CGroup);
    net.ResetPads();
    EXPECT_EQ(pad->GetGroup(), nullptr);

    auto copy = pad->Clone(nullptr);
    // The clone starts without a net, so the hand-over has to move the pointer and also replace
    // the old pad by the copy in the net's list. The list still has one entry afterwards.
    pad->TakeOverLinks(copy.get());
    EXPECT_EQ(pad->GetNet(), nullptr);
    EXPECT_EQ(static_cast<cPad&>(*copy).GetNet(), &net);
    EXPECT_EQ(net.GetPads(), std::vector<cPad*>{static_cast<cPad*>(copy.get())});
}

// The layers (0..38) on which drawing the pad makes drawing calls.
std::set<std::int32_t> DrawnLayers(cPad& pad)
{
    CRecordingDrawContext dc;
    std::set<std::int32_t> layers;
    for (std::int32_t layer = 0; layer <= kLayerPlatedHoles; ++layer) {
        dc.Clear();
        dc.SetLayer(layer, 0x00FF00);
        pad.Draw(dc);
        if (!dc.DrawCallsOnLayer(layer).empty())
            layers.insert(layer);
    }
    return layers;
}

// The copper flag adds just the inner layers; top and bottom have to be named in the fixed list.
std::set<std::int32_t> Layers(std::initializer_list<std::int32_t> fixed, bool copper)
{
    std::set<std::int32_t> s(fixed);
    if (copper)
        for (std::int32_t l = kLayerInner1; l <= kLayerInner16; ++l)
            s.insert(l);
    return s;
}

TEST(Pad, EachKindDrawsOnItsLayersAndPasses)
{
    // The drawn layers follow GetLayerMask more closely than IsOnLayer: a via draws no mask
    // openings on 21 and 22. Paste layers 23 and 24 appear for surface-mount pads alone. A bare
    // hole uses pass 37, while pads with copper and vias use pass 38.
    const struct {
        std::int32_t kind;
        std::int32_t layer;
        std::set<std::int32_t> drawn;
    } cases[] = {
        {cPad::kHoleOnly, 0, Layers({0, 37}, false)},
        {cPad::kThroughHole, 0, Layers({0, 1, 2, 21, 22, 38}, true)},
        {cPad::kThroughHoleMinInner, 0, Layers({0, 1, 2, 21, 22, 38}, true)},
        {cPad::kSurfaceMount, 1, Layers({1, 21, 23}, false)},
        {cPad::kSurfaceMount, 2, Layers({2, 22, 24}, false)},
        {cPad::kVia, 0, Layers({0, 1, 2, 38}, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " layer " << c.layer);
        auto pad = MakePad(c.kind, PadShape::kRound, 0, 0, 1500, 1500, 800, c.layer);
        EXPECT_EQ(DrawnLayers(*pad), c.drawn);
    }
    // Blind and buried vias have no layer filter; shape 3 draws no copper.
    auto blind = MakePad(cPad::kBlindVia, PadShape::kRound, 0, 0, 1500, 1500);
    // The loop covers 39 layers, 0 to 38, and two of them stay empty: 39 - 2 = 37.
    EXPECT_EQ(DrawnLayers(*blind).size(), 37u); // all but the Drawing layer and pass 37
    auto bare = MakePad(cPad::kThroughHole, PadShape::kNoOutline, 0, 0, 1500, 1500);
    // The hole does not depend on the outline, so layers 0 and 38 remain.
    EXPECT_EQ(DrawnLayers(*bare), (std::set<std::int32_t>{0, 38}));
}

// The one drawing call of the pad on the layer.
RecordedCall DrawOn(cPad& pad, std::int32_t layer, std::uint32_t flags = 0x38)
{
    CRecordingDrawContext dc;
    dc.SetFlags(flags);
    dc.SetLayer(layer, 0x00FF00);
    pad.Draw(dc);
    const auto calls = dc.DrawCallsOnLayer(layer);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? RecordedCall{} : *calls.front();
}

TEST(Pad, ShapesMaskOpeningsInnerLandsAndHolesAreDrawnAsGiven)
{
    auto round = MakePad(cPad::kThroughHoleMinInner, PadShape::kRound, 0, 0, 2000, 2000);
    auto oblong = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 2000, 1000);
    auto rect = MakePad(cPad::kThroughHole, PadShape::kRectangular, 0, 0, 2000, 1000);
    auto oct = MakePad(cPad::kVia, PadShape::kOctagonal, 0, 0, 2000, 2000);
    oblong->SetHoleSize(600, 900);
    // The points are opposite corners of the drawn box. For the round pad, 2000 gives 1000 to a
    // side, the inner land (800 + 500) / 2 = 650 and the mask opening 1000 + 200 = 1200. Without a
    // document drawing adds 200 per side, whereas GetShapeGeometry adds 100.
    const struct {
        cPad* pad;
        std::int32_t layer;
        const char* op;
        CPoint first, second;
    } cases[] = {
        {round.get(), kLayerTop, "Ellipse", {-1000, -1000}, {1000, 1000}},
        {round.get(), kLayerInner1, "Ellipse", {-650, -650}, {650, 650}},
        {round.get(), kLayerTopSolderMask, "Ellipse", {-1200, -1200}, {1200, 1200}},
        {oblong.get(), kLayerBottom, "Obround", {-1000, -500}, {1000, 500}},
        {oblong.get(), kLayerHoles, "Obround", {-300, -450}, {300, 450}},
        {oblong.get(), kLayerPlatedHoles, "Obround", {-300, -450}, {300, 450}},
        {rect.get(), kLayerBottomSolderMask, "FillRect", {-1200, -700}, {1200, 700}},
        {oct.get(), kLayerInner16, "Octagon", {-1000, -1000}, {1000, 1000}},
        {round.get(), kLayerHoles, "Ellipse", {-400, -400}, {400, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " on " << c.layer);
        const RecordedCall call = DrawOn(*c.pad, c.layer);
        EXPECT_EQ(call.op, c.op);
        // This has to be an ASSERT, because the two lines after it index args and DrawOn may
        // return an empty call.
        ASSERT_GE(call.args.size(), 2u);
        EXPECT_EQ(call.args[0], c.first);
        EXPECT_EQ(call.args[1], c.second);
    }
    // Pilot holes are drawn no larger than 600.
    const RecordedCall pilot = DrawOn(*round, kLayerHoles, 0x38 | CDrawContext::kPilotHoles);
    // The 800 hole is capped at 600, which leaves 300 to each side of the centre.
    EXPECT_EQ(pilot.args[0], (CPoint{-300, -300}));
}

TEST(Pad, ADocumentsRulesSizeTheMaskOpenings)
{
    CTavopcbDoc doc;
    // The rules are edited in a local copy, so the document sees the new values once
    // SetDesignRules is called.
    DesignRuleValues rules = doc.GetDesignRules();
    rules.Value(DesignRule::kSolderMaskToPad) = 50;
    rules.Value(DesignRule::kPasteMaskToPad) = 30;
    doc.SetDesignRules(rules);
    auto pad = MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1000, 1000, 800, 1);
    pad->SetDocument(&doc);
    // Half the pad is 500, so the mask opening reaches 500 + 50 = 550 and the paste opening 500 -
    // 30 = 470. With a document, drawing and GetShapeGeometry agree on the size.
    EXPECT_EQ(DrawOn(*pad, kLayerTopSolderMask).args[0], (CPoint{-550, -550}));
    EXPECT_EQ(DrawOn(*pad, kLayerTopPasteMask).args[0], (CPoint{-470, -470}));
    PadGeometry g;
    pad->GetShapeGeometry(g, kLayerTopSolderMask, nullptr);
    EXPECT_EQ(g.points[0], (CPoint{-550, -550}));
}

// The grey box of a pad's label, in device pixels (empty: no label), and whether pixels of
// the label's ink lie in it.
struct PadLabel {
    // A default QRect is empty, and uniting it with a first pixel gives that pixel's box, so no
    // special first case is needed.
    QRect box;
    bool ink = false;
};

PadLabel DrawPadLabel(cPad& pad, double zoom, std::uint32_t flags, QRgb ink)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // y up, the pad's centre in the middle of the picture.
    painter.setTransform(QTransform(1, 0, 0, -1, 200, 100));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    CDrawContext dc;
    dc.SetFlags(flags);
    dc.Attach(&painter, zoom, 0xFFFFFFFF);
    // The label belongs to the Drawing layer's pass, so this layer is chosen before Draw.
    dc.SetLayer(kLayerDrawing, 0);
    pad.Draw(dc);
    // Painting is finished before the pixels are read back.
    painter.end();
    PadLabel label;
    // The box is found by its exact grey, joined pixel by pixel; the mask removes the alpha byte
    // that image.pixel returns.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0)
                label.box |= QRect(x, y, 1, 1);
    // Smoothed glyph edges blend ink and background, so a channel may differ by up to 0x4F. That
    // is still narrow enough to keep black, red and the grey 0xC0C0C0 apart.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 0x50 && std::abs(qGreen(a) - qGreen(b)) < 0x50 &&
               std::abs(qBlue(a) - qBlue(b)) < 0x50;
    };
    // Without a label the empty rectangle has top 0 and bottom -1, so the loop does not run and
    // ink stays false.
    for (int y = label.box.top(); y <= label.box.bottom(); ++y)
        for (int x = label.box.left(); x <= label.box.right(); ++x)
            label.ink = label.ink || near(image.pixel(x, y), ink);
    return label;
}

// Labels were stroke text in a face of their own; they are device text in the view's label
// font, centred across the pad with their top half a label height above its centre.
TEST(Pad, LabelsShowNetOrPinNameFromZoomThree)
{
    CTavopcbDoc doc;
    cNet net(QStringLiteral("VCC"));
    auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1500, 1500);
    pad->SetDocument(&doc);
    pad->SetPinName(QStringLiteral("7"));
    const QRgb black = qRgb(0, 0, 0), red = qRgb(0xFF, 0, 0);

    // The limit is inclusive: 2.9 shows nothing and 3.0 shows the label. Zoom alone is not enough
    // either, as a name option must be set too.
    EXPECT_TRUE(DrawPadLabel(*pad, 2.9, CDrawContext::kPadPinNames, black).box.isEmpty());
    EXPECT_TRUE(DrawPadLabel(*pad, 3.0, 0x08, black).box.isEmpty());
    const PadLabel pin = DrawPadLabel(*pad, 3.0, CDrawContext::kPadPinNames, black);
    ASSERT_FALSE(pin.box.isEmpty());
    EXPECT_TRUE(pin.ink);
    // The label height is 40 logical units: the top 20 above the centre, at row 80.
    EXPECT_NEAR(pin.box.top(), 80, 1);
    EXPECT_GE(pin.box.height(), 40);
    // A box centred on column 200 has left + right close to 400; the slack of 3 allows for
    // rounding and for right being the last column inside the box.
    EXPECT_LE(std::abs(pin.box.left() + pin.box.right() - 400), 3);

    // Without a net the net-name option shows nothing; with one it wins over the pin name,
    // which is narrower here.
    EXPECT_TRUE(DrawPadLabel(*pad, 3.0, CDrawContext::kPadNetNames, black).box.isEmpty());
    pad->SetNet(&net);
    const PadLabel netLabel =
        DrawPadLabel(*pad, 3.0, CDrawContext::kPadNetNames | CDrawContext::kPadPinNames, black);
    EXPECT_GT(netLabel.box.width(), pin.box.width());
    // A pad carrying the scratch mark is labelled in red.
    pad->SetFlags(cPCBObject::kFlagMark, cPCBObject::kFlagMark);
    EXPECT_TRUE(DrawPadLabel(*pad, 3.0, CDrawContext::kPadNetNames, red).ink);
    EXPECT_FALSE(DrawPadLabel(*pad, 3.0, CDrawContext::kPadNetNames, black).ink);
    pad->SetFlags(0, cPCBObject::kFlagMark);

    // Pads on layers the board does not enable carry no label.
    doc.SetEnabledLayers(1u << kLayerTopOverlay);
    EXPECT_TRUE(DrawPadLabel(*pad, 3.0, CDrawContext::kPadNetNames, black).box.isEmpty());
}

TEST(Pad, SnapsToItsCentreAndRepaintsItsMaskOpening)
{
    auto pad = MakePad(cPad::kThroughHole, PadShape::kRectangular, 1000, 2000, 1000, 600);
    pad->SetMatrix(Matrix::Rotation(900));
    EXPECT_EQ(pad->GetHandleCount(), 0);
    EXPECT_EQ(pad->GetAnchorCount(), 1);
    // Anchors count from 1. The quarter turn takes x, y to -y, x, hence 1000, 2000 becomes -2000,
    // 1000.
    EXPECT_EQ(pad->GetAnchorPoint(1), (CPoint{-2000, 1000}));
    EXPECT_EQ(pad->GetCenter(), (CPoint{-2000, 1000}));

    CSnapGrid grid;
    // After the turn the box is 600 wide and 1000 high, from -2300 to -1700 in x and 500 to 1500
    // in y. Both test points would give the opposite answer against an unturned box.
    CPoint p{-1750, 1400}; // inside the rotated box
    std::int64_t best = 1000000;
    EXPECT_EQ(pad->Snap(p, grid, best), pad.get());
    EXPECT_EQ(p, (CPoint{-2000, 1000}));
    EXPECT_EQ(best, 0);
    p = {-1600, 1000}; // beside it
    EXPECT_EQ(pad->Snap(p, grid, best), nullptr);

    // The repainted area covers the solder-mask opening as drawn (200 per side) and 5 pixels.
    CPixelView view;
    pad->Invalidate(&view);
    ASSERT_EQ(view.m_invalidated.size(), 1u);
    // The turned half sides of 300 and 500 grow to 500 and 700, so the opening spans x -2500 to
    // -1500 and y 300 to 1700. The view shows 10 units per pixel with y downwards, giving
    // -250..-150 and -170..-30, and 5 pixels are added around that.
    EXPECT_EQ(view.m_invalidated[0], (CRect{-255, -175, -145, -25}));
}

TEST(Pad, BottomSideMasksMirrorEveryLayerPair)
{
    // Bits 1, 21 and 23 move to 2, 22 and 24.
    EXPECT_EQ(MirrorLayerMask(0xA00002), 0x1400004u); // top pad with its mask openings
    // A through-hole mask holds both sides of the pairs it touches, so mirroring leaves it
    // unchanged.
    EXPECT_EQ(MirrorLayerMask(0x7FFFE7), 0x7FFFE7u);
    EXPECT_EQ(MirrorLayerMask(1u << kLayerDrawing), 1u << kLayerDrawingBottom);
}

TEST(Pad, ThermalRecordsCarryCentreHalfVectorsAndSpokeMask)
{
    // The mask depends on shape and proportion, not on size or rotation. Round and octagonal pads
    // with equal sides end in 0xFF, the others in 0x55, and rectangles carry 0x1000 as well.
    const struct {
        PadShape shape;
        std::int32_t w, h;
        std::int32_t mask;
    } cases[] = {
        {PadShape::kRound, 1500, 1500, 0x2FF},        {PadShape::kRound, 1000, 1500, 0x255},
        {PadShape::kRectangular, 1500, 1500, 0x1255}, {PadShape::kRectangular, 1000, 1500, 0x1255},
        {PadShape::kOctagonal, 1500, 1500, 0x2FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " " << c.w << "x" << c.h);
        auto pad = MakePad(cPad::kThroughHole, c.shape, 5000, 7000, c.w, c.h);
        pad->SetPlaneConnections(cPad::kPlaneTop);
        pad->SetMatrix(Matrix::Rotation(900));
        std::vector<ThermalRecord> list;
        ASSERT_EQ(pad->AddPlaneConnections(list, 300, kLayerTop, nullptr), 1);
        ASSERT_EQ(list.size(), 1u);
        const ThermalRecord& r = list[0];
        EXPECT_EQ(r.mask, c.mask);
        EXPECT_EQ((CPoint{r.centreX, r.centreY}), (CPoint{-7000, 5000}));
        // The half vectors reach from the centre to the pad's edge plus the 300 passed in. For a
        // width of 1500 that is 750 + 300 = 1050, turned from +x to +y; the height's vector turns
        // from +y to -x.
        EXPECT_EQ((CPoint{r.ax, r.ay}), (CPoint{0, c.w / 2 + 300})); // local +x turned up
        EXPECT_EQ((CPoint{r.bx, r.by}), (CPoint{-(c.h / 2 + 300), 0}));
    }
}

TEST(Pad, PlaneConnectionsNeedTheLayerBitOrTheNet)
{
    auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1500, 1500);
    std::vector<ThermalRecord> list;
    // The plane bits run in step with the inner layer codes, so shifting by 3 matches kLayerInner1
    // + 3, and both neighbours tested below fail.
    pad->SetPlaneConnections(cPad::kPlaneInner1 << 3); // Inner 4
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerInner1 + 3, nullptr), 1);
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerInner1, nullptr), 0);
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerInner1 + 4, nullptr), 0);

    cNet gnd(QStringLiteral("GND")), vcc(QStringLiteral("VCC"));
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerTop, &gnd), 0); // no group yet
    auto* pGroup = new CGroup;
    pGroup->m_pNet = &gnd;
    pad->SetGroup(pGroup);
    // The layer bit for the top is not set, so this connection comes from the net of the pad's
    // group.
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerTop, &gnd), 1);
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerTop, &vcc), 0);
    // Once the pad has a net of its own, that net counts and the group's GND no longer connects
    // it.
    pad->SetNet(&vcc);
    EXPECT_EQ(pad->AddPlaneConnections(list, 0, kLayerTop, &gnd), 0);
    auto smd = MakePad(cPad::kSurfaceMount, PadShape::kRound, 0, 0, 1500, 1500, 800, 1);
    smd->SetPlaneConnections(cPad::kPlaneMask);
    // Having the plane bits set does not help on a layer where the pad has no copper.
    EXPECT_EQ(smd->AddPlaneConnections(list, 0, kLayerBottom, nullptr), 0); // not on it
    // The two successful calls appended one record each, and the refused ones left the list alone.
    EXPECT_EQ(list.size(), 2u);
}

TEST(Pad, ClearanceOutlinesCutRoundPadsAsOctagons)
{
    cNet net(QStringLiteral("N"));
    auto round = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1000, 1000);
    round->SetNet(&net);
    // The same net is passed, but without kOutlineSkipSameNet it does not suppress the outline.
    // Growing by 250 takes the radius from 500 to a half width of 750.
    auto outline = round->MakeClearanceOutline(kLayerTop, cPCBObject::kOutlineGrow, 250, &net);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetCount(), 8);
    EXPECT_EQ(outline->GetFlags() & SPoly::kOrientation, SPoly::kOrientation);
    EXPECT_EQ(outline->GetBox().x1, -750);
    EXPECT_EQ(outline->GetBox().y2, 750);
    EXPECT_GT(outline->Area2(), 0);
    EXPECT_FALSE(round->MakeClearanceOutline(kLayerTop, cPCBObject::kOutlineSkipSameNet, 0, &net));

    // A bare hole is outlined from its hole, not from its pad size or shape: 1000 across gives
    // 500, although the pad measures 3000 and is rectangular.
    auto hole = MakePad(cPad::kHoleOnly, PadShape::kRectangular, 0, 0, 3000, 3000, 1000);
    outline = hole->MakeClearanceOutline(kLayerTop, 0, 0, nullptr);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetCount(), 8);
    EXPECT_EQ(outline->GetBox().x2, 500);

    auto rect = MakePad(cPad::kThroughHole, PadShape::kRectangular, 0, 0, 1000, 600);
    outline = rect->MakeClearanceOutline(kLayerBottomPasteMask, 0, 0, nullptr);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetCount(), 4);
    // The paste reduction of 100 per side applies here as well: 500 - 100 = 400 and 300 - 100 =
    // 200.
    EXPECT_EQ(outline->GetBox().x1, -400);
    EXPECT_EQ(outline->GetBox().y1, -200);

    rect->SetShape(PadShape::kNoOutline);
    EXPECT_FALSE(rect->MakeClearanceOutline(kLayerTop, 0, 0, nullptr));
}

TEST(Pad, CopperDistancesMeasureTheShapeOnTheLayer)
{
    auto round = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1000, 1000);
    auto rect = MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1000, 1000, 800, 1);
    // Distances run from the copper's edge, not the centre: 1500 - 500 = 1000.
    EXPECT_EQ(round->DistanceToSegment(1500, -5000, 1500, 5000, kLayerTop, nullptr), 1000.0);
    // A result of -1 means there is no copper on that layer, so callers must tell it apart from 0,
    // which means touching or overlapping.
    EXPECT_EQ(round->DistanceToSegment(0, 0, 10, 0, kLayerTopOverlay, nullptr), -1.0);
    EXPECT_EQ(rect->DistanceToSegment(1500, -5000, 1500, 5000, kLayerTop, nullptr), 1000.0);
    EXPECT_EQ(rect->DistanceToSegment(1500, -5000, 1500, 5000, kLayerBottom, nullptr), -1.0);
    const CPoint square[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    // The small square lies wholly inside the pad, which counts as an overlap and gives 0.
    EXPECT_EQ(round->DistanceToPolygon(square, 4, kLayerBottom, nullptr, true), 0.0);
    const CPoint line[2] = {{0, 2500}, {100, 2500}};
    EXPECT_EQ(rect->DistanceToPolyline(line, 2, kLayerTop, nullptr), 2000.0);
    EXPECT_NEAR(
        round->DistanceToShape(CRect{2000, -500, 3000, 500}, Matrix(), kLayerInner1, nullptr),
        1500.0, 1.0);
    // A pad without an outline has no copper anywhere.
    round->SetShape(PadShape::kNoOutline);
    EXPECT_EQ(round->DistanceToSegment(0, 0, 10, 0, kLayerTop, nullptr), -1.0);
}

TEST(Pad, ConnectionTestPicksTheLayerByKind)
{
    // The pads sit 1000 apart with radii of 500, so neighbours just touch at distance 0, which
    // counts as connected. The far via starts at 1501 while the near one ends at 1500, and that
    // gap of 1 is enough to separate them.
    auto th = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1000, 1000);
    auto via = MakePad(cPad::kVia, PadShape::kRound, 1000, 0, 1000, 1000);
    auto smdTop = MakePad(cPad::kSurfaceMount, PadShape::kRectangular, -1000, 0, 1000, 1000, 0, 1);
    auto smdBottom =
        MakePad(cPad::kSurfaceMount, PadShape::kRectangular, -1000, 0, 1000, 1000, 0, 2);
    auto far = MakePad(cPad::kVia, PadShape::kRound, 1001 + 1000, 0, 1000, 1000);
    EXPECT_TRUE(th->IsConnectedTo(*via, nullptr, nullptr, false));
    EXPECT_FALSE(via->IsConnectedTo(*far, nullptr, nullptr, false));
    EXPECT_TRUE(th->IsConnectedTo(*smdTop, nullptr, nullptr, false));
    EXPECT_TRUE(smdTop->IsConnectedTo(*th, nullptr, nullptr, false));
    EXPECT_FALSE(smdTop->IsConnectedTo(*smdBottom, nullptr, nullptr, false));
    // The two surface-mount pads share one position, so just their layers keep them apart; passing
    // true as the last argument lifts that restriction.
    EXPECT_TRUE(smdTop->IsConnectedTo(*smdBottom, nullptr, nullptr, true));
    auto hole = MakePad(cPad::kHoleOnly, PadShape::kRound, 0, 0, 1000, 1000);
    EXPECT_FALSE(th->IsConnectedTo(*hole, nullptr, nullptr, false)); // no copper
}

} // namespace

namespace {

// A sampler of pads drawn as a board view draws them: layers in drawing order, each filled
// with its colour and no outline, y up, 0.1 mm per logical unit scaled by the zoom.
TEST(Pad, SamplerRendersEachKindAndShape)
{
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    CTavopcbDoc doc;
    struct Sample {
        std::int32_t kind;
        PadShape shape;
        std::int32_t w, h, holeW, holeH, layer;
        const char* pin;
    };
    const Sample samples[] = {
        {cPad::kThroughHole, PadShape::kRound, 2000, 2000, 800, 800, 0, "1"},
        {cPad::kThroughHole, PadShape::kRound, 3000, 1600, 800, 800, 0, "2"},
        {cPad::kThroughHole, PadShape::kRectangular, 2000, 2000, 800, 800, 0, "3"},
        {cPad::kThroughHole, PadShape::kOctagonal, 2000, 2000, 800, 800, 0, "4"},
        {cPad::kThroughHole, PadShape::kRound, 2400, 3200, 800, 1600, 0, "slot"},
        {cPad::kSurfaceMount, PadShape::kRectangular, 1500, 2500, 0, 0, 1, "6"},
        {cPad::kSurfaceMount, PadShape::kRound, 2000, 2000, 0, 0, 2, "7"},
        {cPad::kVia, PadShape::kRound, 1270, 1270, 700, 700, 0, ""},
        {cPad::kHoleOnly, PadShape::kRound, 2000, 2000, 2000, 2000, 0, ""},
        {cPad::kThroughHole, PadShape::kNoOutline, 2000, 2000, 800, 800, 0, "10"},
    };
    std::vector<std::unique_ptr<cPad>> pads;
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        const Sample& s = samples[i];
        // Five pads to a row at a pitch of 5000. Rows go towards negative y, which the flipped
        // transform below turns into rows further down the picture.
        auto pad = MakePad(s.kind, s.shape, 2500 + 5000 * std::int32_t(i % 5),
                           -2500 - 5000 * std::int32_t(i / 5), s.w, s.h, 0, s.layer);
        // MakePad received a hole of 0, so the real sides are set here, where width and height can
        // differ for the slot.
        pad->SetHoleSize(s.holeW, s.holeH);
        pad->SetPinName(QLatin1String(s.pin));
        pad->SetDocument(&doc);
        pads.push_back(std::move(pad));
    }
    pads[3]->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);

    // At zoom 4 a picture pixel is 25 units, so five columns of 5000 fill 1000 pixels and two rows
    // fill 400.
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, 0)); // y up, board origin top left
    painter.setPen(Qt::NoPen);
    CDrawContext dc;
    dc.SetFlags(0x38 | CDrawContext::kPadPinNames);
    dc.Attach(&painter, 4.0, 0xFFFFFFFF);
    const struct {
        std::int32_t layer;
        COLORREF colour;
    } layers[] = {{kLayerBottom, 0xFF8000},
                  {kLayerTop, 0x0000C0},
                  {kLayerHoles, 0x606060},
                  {kLayerDrawing, 0xFFFFFF}};
    // The layer loop is the outer one, so holes and labels are painted over the copper drawn
    // before them. The brush has to change along with the layer colour.
    for (const auto& l : layers) {
        dc.SetLayer(l.layer, l.colour);
        painter.setBrush(CDrawContext::ToQColor(l.colour));
        for (const auto& pad : pads)
            pad->Draw(dc);
    }
    painter.end();
    image.save(TestOutputPath(QStringLiteral("pad_sampler.png")));

    // Converts a board position to a pixel and drops alpha: 3400, -2500 becomes column 136, row
    // 100.
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return image.pixelColor(x * 4 / 100, -y * 4 / 100).rgb() & 0xFFFFFF;
    };
    // The probe at 900 lies between the hole's radius of 400 and the pad's of 1000, so it meets
    // bare copper.
    EXPECT_EQ(at(2500 + 900, -2500), 0xC00000u);                  // top copper of the round pad
    // At 900, 900 the distance from the centre is about 1273, outside a round pad of the same
    // size, so the colour proves a square corner.
    EXPECT_EQ(at(2500 + 5000 * 2 + 900, -2500 - 900), 0xC00000u); // the rectangle's corner
    EXPECT_EQ(at(2500 + 5000 * 1 + 1400, -2500), 0xC00000u);      // the oblong's end
    EXPECT_EQ(at(2500 + 5000 * 3, -2500 + 900), 0xFFFF00u);       // highlighted octagon
    EXPECT_EQ(at(2500 + 5000 * 1, -7500 + 900), 0x0080FFu);       // bottom SMD
    EXPECT_EQ(at(2500 + 5000 * 4, -7500 + 900), 0x000000u);       // no outline: nothing
}

} // namespace
