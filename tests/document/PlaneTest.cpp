#include "document/CTavopcbDoc.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A plane of net "GND" on Inner 1 over (0, 0)-(20000, 20000): spoke width 250 and clearance
// 500, so pads and tracks are cut out 625 beyond their copper and spokes reach 627 beyond.
class PlaneTest : public ::testing::Test {
protected:
    PlaneTest() { Reset(); }

    // An empty board with the two nets and the plane.
    void Reset()
    {
        doc.DeleteContents();
        doc.SetOutlineRect({0, 0, 20000, 20000});
        gnd = Net("GND");
        sig = Net("SIG");
        auto p = std::make_unique<cPlane>();
        p->SetLayer(kLayerInner1);
        const CPoint ring[4] = {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}};
        p->SetPoints(ring);
        p->RecalcBounds(nullptr);
        plane = static_cast<cPlane*>(doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }

    cNet* Net(const char* name)
    {
        auto net = std::make_unique<cNet>(QString::fromLatin1(name));
        // The idle steps regroup the pads of the nets marked for it.
        net->m_flags |= cNet::kRebuild;
        cNet* pNet = net.get();
        doc.AddNet(std::move(net));
        return pNet;
    }

    cPad* Pad(std::int32_t x, std::int32_t y, std::int32_t size, cNet* pNet,
              std::int32_t kind = cPad::kThroughHole)
    {
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(kind);
        pad->SetShape(PadShape::kRound);
        pad->SetBox({x - size / 2, y - size / 2, x + size / 2, y + size / 2});
        pad->SetHoleSize(size / 2, size / 2);
        auto* p = static_cast<cPad*>(doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument));
        if (pNet) {
            p->SetNet(pNet);
            pNet->AddPad(p);
        }
        return p;
    }

    cTrack* Track(std::initializer_list<CPoint> points, std::int32_t layer = kLayerInner1)
    {
        auto track = std::make_unique<cTrack>();
        track->SetLayer(layer);
        track->SetWidth(300);
        for (CPoint p : points)
            track->AddPoint(p, nullptr);
        track->RecalcBounds(nullptr);
        return static_cast<cTrack*>(doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument));
    }

    // A signal pad and a ground pad on the plane with a track from it, and a row of signal vias:
    // more objects under the plane than a step with no time looks at.
    std::pair<cPad*, cPad*> AddPadsAndVias()
    {
        cPad* pSig = Pad(5000, 5000, 1600, sig);
        cPad* pGnd = Pad(10000, 10000, 1600, gnd);
        pGnd->SetFlags(cPad::kPlaneInner1, cPad::kPlaneInner1);
        Track({{10000, 10000}, {16000, 10000}})->Attach(false, pGnd);
        for (std::int32_t x = 1000; x < 19000; x += 150)
            Pad(x, 2000, 100, sig, cPad::kVia);
        return {pSig, pGnd};
    }

    // Groups as the idle steps build them: pads connect to the plane through their groups.
    void Update()
    {
        doc.MarkConnectivityDirty();
        while (doc.ConnectivityIdleStep()) {
        }
        doc.UpdatePlane(*plane);
    }

    int At(std::int32_t x, std::int32_t y) const
    {
        return plane->GetFill() ? plane->GetFill()->Locate(x, y) : -1;
    }

    QByteArray Save()
    {
        CArchive out(&doc);
        doc.Serialize(out);
        return out.Buffer();
    }

    CScriptedUiServices ui;
    CUiServicesScope uiScope{&ui};
    CTavopcbDoc doc;
    cNet* gnd = nullptr;
    cNet* sig = nullptr;
    cPlane* plane = nullptr;
};

TEST_F(PlaneTest, NewPlaneDefaultsAndCloneNeedsAnUpdate)
{
    const cPlane fresh;
    EXPECT_EQ(fresh.GetSpokeWidth(), 250);
    EXPECT_EQ(fresh.GetClearance(), 500);
    EXPECT_EQ(fresh.GetNetName(), QStringLiteral("GND"));
    EXPECT_EQ(fresh.GetFlags() & 0xFF, 7u);
    EXPECT_TRUE(fresh.NeedsUpdate());
    EXPECT_TRUE(fresh.GetThermals().empty());
    EXPECT_EQ(fresh.GetType(), cPCBObject::kTypePlane);

    Pad(10000, 10000, 1600, gnd);
    plane->SetSpokeWidth(300);
    Update();
    ASSERT_FALSE(plane->NeedsUpdate());
    const auto copy = plane->Clone(&doc);
    const auto& clone = static_cast<const cPlane&>(*copy);
    EXPECT_EQ(clone.GetSpokeWidth(), 300);
    EXPECT_EQ(clone.GetCount(), 4);
    EXPECT_TRUE(clone.NeedsUpdate());
    EXPECT_TRUE(clone.GetThermals().empty());
}

TEST_F(PlaneTest, OtherNetsAreCutOutAtTheirClearanceOutline)
{
    Pad(5000, 5000, 1600, sig);
    Track({{12000, 3000}, {18000, 3000}});
    Track({{12000, 9000}, {18000, 9000}}, kLayerTop); // another layer: not cut
    Pad(10000, 15000, 1600, gnd);
    doc.SetModifiedFlag(false);
    Update();
    EXPECT_TRUE(doc.IsModified());
    // The pad's octagon: (1600 + 2 x 625 + 1) / 2 = 1425 from the centre.
    EXPECT_EQ(At(5000, 5000), 0);
    EXPECT_EQ(At(5000 + 1424, 5000), 0);
    EXPECT_EQ(At(5000 + 1426, 5000), 1);
    EXPECT_EQ(At(5000, 5000 - 1426), 1);
    // The track's 150 + 625 on each side of its centre line.
    EXPECT_EQ(At(15000, 3000 + 774), 0);
    EXPECT_EQ(At(15000, 3000 + 776), 1);
    EXPECT_EQ(At(15000, 9000), 1);
    // Only the own-net pad has a record.
    ASSERT_EQ(plane->GetThermals().size(), 1u);
    EXPECT_EQ(plane->GetThermals()[0].centreX, 10000);
}

TEST_F(PlaneTest, OwnNetPadSpokesArePruned)
{
    struct Case {
        const char* name;
        std::vector<int> blocked; // spokes whose ends a foreign via covers
        std::int32_t mask;
    };
    const std::vector<Case> cases = {
        {"all on copper: a tie keeps the orthogonal spokes", {}, 0x255},
        {"two diagonals off the copper", {1, 5}, 0x255},
        {"three orthogonals off the copper", {0, 2, 4}, 0x2AA},
        {"every spoke off the copper", {0, 1, 2, 3, 4, 5, 6, 7}, 0x200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Pad(10000, 10000, 1600, gnd);
        ThermalRecord probe{10000, 10000, 800 + 627, 0, 0, 800 + 627, ThermalRecord::kDefaultMask};
        for (const int k : c.blocked) {
            const CPoint e = cPlane::SpokeEnd(probe, k);
            Pad(e.x + (e.x - 10000) / 4, e.y + (e.y - 10000) / 4, 600, sig, cPad::kVia);
        }
        Update();
        ASSERT_EQ(plane->GetThermals().size(), 1u);
        const ThermalRecord& r = plane->GetThermals()[0];
        EXPECT_EQ(r.ax, 1427);
        EXPECT_EQ(r.by, 1427);
        EXPECT_EQ(r.mask, c.mask);
    }
}

TEST_F(PlaneTest, IslandsReachedByNoSpokeGoOnlyWithTheFlag)
{
    // A closed track loop of another net fences in a square of copper.
    Track({{2000, 12000}, {8000, 12000}, {8000, 18000}, {2000, 18000}, {2000, 12000}});
    Pad(14000, 6000, 1600, gnd);
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        plane->SetFlags(remove ? cPlane::kRemoveIslands : 0, cPlane::kRemoveIslands);
        Update();
        EXPECT_EQ(At(5000, 15000), remove ? 0 : 1);
        EXPECT_EQ(At(14000, 12000), 1);
    }
    // A spoke into the fenced copper keeps it.
    Pad(5000, 15000, 1600, gnd);
    Update();
    EXPECT_EQ(At(5000, 13000), 1);
}

TEST_F(PlaneTest, NoCopperLeftStoresNoFillAndTheBoardReadsBackIntact)
{
    struct Case {
        const char* name;
        bool removeIslands;
        bool cover; // a polygon of another net over the whole plane
    };
    for (const Case& c : {Case{"no spoke reaches any copper", true, false},
                          Case{"every bit cut away, islands kept", false, true}}) {
        SCOPED_TRACE(c.name);
        ui.ClearRecord();
        Reset();
        plane->SetFlags(c.removeIslands ? cPlane::kRemoveIslands : 0, cPlane::kRemoveIslands);
        if (c.cover) {
            auto poly = std::make_unique<cPoly>();
            poly->SetLayer(kLayerInner1);
            const CPoint ring[4] = {{-500, -500}, {20500, -500}, {20500, 20500}, {-500, 20500}};
            poly->SetPoints(ring);
            poly->RecalcBounds(nullptr);
            doc.AddObject(std::move(poly), CTavopcbDoc::kSetDocument);
        }
        // Objects after the plane in the file.
        doc.AddObject(MakeBox(100, 200, 300, 400), CTavopcbDoc::kSetDocument);
        Update();
        EXPECT_TRUE(plane->NeedsUpdate());
        EXPECT_EQ(ui.LastMessage(), QStringLiteral("All copper was removed"));

        const QByteArray bytes = Save();
        CTavopcbDoc loaded;
        LoadBoard(loaded, bytes);
        ASSERT_EQ(loaded.GetObjectCount(), doc.GetObjectCount());
        const auto& back = static_cast<const cPlane&>(*loaded.GetObjects().front());
        EXPECT_TRUE(back.NeedsUpdate());
        EXPECT_EQ(loaded.GetObjects().back()->GetRect().Normalized(), (CRect{100, 200, 300, 400}));
        CArchive again(&loaded);
        loaded.Serialize(again);
        EXPECT_EQ(again.Buffer(), bytes);
    }
}

TEST_F(PlaneTest, FilledPlaneSavesLoadsAndSavesAgainIdentical)
{
    Pad(5000, 5000, 1600, sig);
    Pad(10000, 10000, 1600, gnd);
    Pad(15000, 15000, 1000, gnd, cPad::kVia);
    Track({{2000, 17000}, {9000, 17000}});
    Update();
    ASSERT_FALSE(plane->NeedsUpdate());
    const QByteArray bytes = Save();
    CTavopcbDoc loaded;
    LoadBoard(loaded, bytes);
    const auto& back = static_cast<const cPlane&>(*loaded.GetObjects().front());
    ASSERT_FALSE(back.NeedsUpdate());
    EXPECT_EQ(back.GetThermals(), plane->GetThermals());
    EXPECT_EQ(back.GetFill()->Locate(5000, 5000), 0);
    EXPECT_EQ(back.GetFill()->Locate(3000, 3000), 1);
    CArchive again(&loaded);
    loaded.Serialize(again);
    EXPECT_EQ(again.Buffer(), bytes);
}

// A fill read with its board is current only when that board gives the very same fill and
// spokes; the file does not say what the fill was cut around. Each case fills the plane over
// pads of both nets, a GND track on the plane's layer (left in the copper only through its
// group) and a row of SIG vias, changes the board or not, saves it and opens it again twice:
// asked at once, and asked after the idle steps gathered the check in the smallest slices.
struct ReopenCase {
    const char* name;
    bool byNet;
    // After the fill, before the save; nothing for a board saved as filled.
    void (*change)(cPad& sigPad, cPad& gndPad);
    bool stale;
};

class PlaneReopen : public PlaneTest, public testing::WithParamInterface<ReopenCase> {};

TEST_P(PlaneReopen, AFillReadWithItsBoardIsCurrentOnlyWhenTheBoardGivesIt)
{
    const ReopenCase& c = GetParam();
    if (!c.byNet)
        plane->SetFlags(0, cPlane::kConnectByNet);
    const auto [pSig, pGnd] = AddPadsAndVias();
    Update();
    ASSERT_FALSE(plane->NeedsUpdate());
    ASSERT_TRUE(doc.PlanesNeedingUpdate(true).empty());
    if (c.change)
        c.change(*pSig, *pGnd);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plane.pcb"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (const bool idle : {false, true}) {
        SCOPED_TRACE(idle ? "after the idle steps" : "at once");
        CTavopcbDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path));
        if (idle) {
            reopened.SetConnectivityStepBudget(0);
            while (reopened.IdleStep()) {
            }
        }
        const std::vector<cPlane*> planes = reopened.PlanesNeedingUpdate(true);
        EXPECT_EQ(planes.size(), c.stale ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlaneTest, PlaneReopen,
    testing::Values(
        ReopenCase{"asFilled", true, nullptr, false},
        ReopenCase{"asFilledByPads", false, nullptr, false},
        ReopenCase{"sigPadMoved", true,
                   [](cPad& pad, cPad&) {
                       pad.SetBox({14200, 4200, 15800, 5800});
                   },
                   true},
        ReopenCase{"gndPadLeftTheNet", true, [](cPad&, cPad& pad) { pad.SetNet(nullptr); }, true},
        ReopenCase{"planeBitCleared", false,
                   [](cPad&, cPad& pad) { pad.SetFlags(0, cPad::kPlaneInner1); }, true}),
    [](const testing::TestParamInfo<ReopenCase>& param) { return std::string(param.param.name); });

// The plane leaves the board while the check of the fill read with it is being gathered: the
// idle steps pass it by, and an
// undo brings it back to a check that starts over and agrees. Once the command that held it is
// gone too, nothing reads the plane any more.
TEST_F(PlaneTest, APlaneRemovedWhileItsCheckIsGatheredIsPassedByUntilItComesBack)
{
    AddPadsAndVias();
    Update();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plane.pcb"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undone" : "gone for good");
        CTavopcbDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path));
        reopened.SetConnectivityStepBudget(0);
        cPlane* pPlane = nullptr;
        for (const auto& pObject : reopened.GetObjects())
            if (pObject->ClassType() == cPCBObject::kTypePlane)
                pPlane = static_cast<cPlane*>(pObject.get());
        ASSERT_NE(pPlane, nullptr);
        while (reopened.IsConnectivityDirty())
            reopened.IdleStep();
        ASSERT_TRUE(reopened.IdleStep());
        ASSERT_TRUE(pPlane->AwaitsFillCheck());
        ASSERT_TRUE(reopened.RemoveWithUndo({pPlane}));
        if (!undo)
            reopened.GetHistory().RemoveAll();
        while (reopened.IdleStep()) {
        }
        if (undo) {
            EXPECT_TRUE(pPlane->AwaitsFillCheck());
            ASSERT_TRUE(reopened.GetHistory().Undo());
            while (reopened.IdleStep()) {
            }
            EXPECT_FALSE(pPlane->AwaitsFillCheck());
            EXPECT_TRUE(reopened.PlanesNeedingUpdate(true).empty());
        }
    }
}

TEST_F(PlaneTest, UnknownNetLeavesThePlaneAsItWas)
{
    plane->SetNetName(QStringLiteral("VCC"));
    doc.SetModifiedFlag(false);
    Update();
    EXPECT_TRUE(plane->NeedsUpdate());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ui.LastMessage(), QStringLiteral("Net VCC not found."));
    EXPECT_EQ(ui.WaitCursorBegins(), 0);
}

TEST_F(PlaneTest, ConnectingIndividuallyUsesThePadsPlaneBits)
{
    plane->SetFlags(0, cPlane::kConnectByNet);
    cPad* pBit = Pad(5000, 5000, 1600, sig);
    pBit->SetFlags(cPad::kPlaneInner1, cPad::kPlaneInner1);
    Pad(15000, 15000, 1600, gnd); // the net does not count now
    Update();
    ASSERT_EQ(plane->GetThermals().size(), 1u);
    EXPECT_EQ(plane->GetThermals()[0].centreX, 5000);
    EXPECT_EQ(At(15000, 15000), 0);
}

// Connecting individually, a track that leads to a pad with the layer's plane bit leaves no
// hole in the plane; one that leads only to other pads is cut out.
TEST_F(PlaneTest, TracksReachingAConnectedPadAreNotCutOut)
{
    plane->SetFlags(0, cPlane::kConnectByNet);
    cPad* pConnected = Pad(4000, 5000, 1600, nullptr);
    pConnected->SetFlags(cPad::kPlaneInner1, cPad::kPlaneInner1);
    cPad* pOther = Pad(4000, 15000, 1600, nullptr);
    pOther->SetFlags(cPad::kPlaneTop, cPad::kPlaneTop | cPad::kPlaneInner1);
    for (cPad* pPad : {pConnected, pOther}) {
        const std::int32_t y = pPad->GetRect().Normalized().top + 800;
        cTrack* pFirst = Track({{4000, y}, {10000, y}});
        cTrack* pSecond = Track({{10000, y}, {16000, y}});
        pFirst->Attach(false, pPad);
        pSecond->Attach(false, pFirst); // reached over the first track
    }
    Update();
    EXPECT_EQ(At(13000, 5000 + 300), 1);
    EXPECT_EQ(At(13000, 15000 + 300), 0);
    ASSERT_EQ(plane->GetThermals().size(), 1u);
}

TEST_F(PlaneTest, CheckWarnsUntilUpdatedAndChecksItsOwnValues)
{
    DesignRuleValues rules = doc.GetDesignRules();
    CDRCErrorList errors;
    EXPECT_EQ(plane->CheckDRC(rules, errors, nullptr, false), 0);
    ASSERT_EQ(ui.OutputMessages().size(), 1);
    EXPECT_EQ(ui.OutputMessages()[0], QStringLiteral("Warning - Power plane needs updating.\n"));

    Pad(10000, 10000, 1600, gnd);
    Update();
    rules.Value(DesignRule::kClearance) = plane->GetClearance() + 1;
    rules.Value(DesignRule::kConductorWidth) = plane->GetSpokeWidth();
    EXPECT_EQ(plane->CheckDRC(rules, errors, nullptr, false), 1);
    ASSERT_EQ(errors.GetCount(), 1u);
    EXPECT_EQ(errors.GetAt(0).GetType(), DRCError::kPlaneClearance);
    EXPECT_EQ(ui.OutputMessages().size(), 1);
}

// What a plane puts on a 200 x 200 picture of its board (100 um a pixel): green pixels.
int GreenPixels(cPlane& plane, std::uint32_t flags)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    QPainter painter(&image);
    painter.translate(0, image.height());
    painter.scale(1.0, -1.0);
    painter.setBrush(QColor(0, 160, 0));
    CDrawContext dc;
    dc.Attach(&painter, 1.0, 0xFFFFFFFF);
    dc.SetFlags(flags);
    dc.SetLayer(kLayerInner1, 0x00A000);
    plane.Draw(dc);
    dc.SetLayer(kLayerTop, 0x00A000);
    plane.Draw(dc); // another layer: nothing
    painter.end();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)).green() > 100;
    return n;
}

TEST_F(PlaneTest, HiddenPlanesDrawNothingAndUnfilledOnesAHatchedOutline)
{
    const int area = 200 * 200;
    EXPECT_EQ(GreenPixels(*plane, CDrawContext::kNoPlanes), 0);
    // Without a fill: the outline, hatched, so well under half the area is covered.
    const int hatched = GreenPixels(*plane, 0);
    EXPECT_GT(hatched, area / 20);
    EXPECT_LT(hatched, area / 2);
    Pad(10000, 10000, 1600, gnd);
    Update();
    EXPECT_EQ(GreenPixels(*plane, CDrawContext::kNoPlanes), 0);
    EXPECT_GT(GreenPixels(*plane, 0), area * 9 / 10);
    const int crossHatched = GreenPixels(*plane, CDrawContext::kHatchedPlanes);
    EXPECT_GT(crossHatched, hatched);
    EXPECT_LT(crossHatched, area * 3 / 4);
}

// Two nets' pads, vias and a track on a filled plane, drawn as the board view draws them
// (solid planes, y up), saved for looking at.
TEST_F(PlaneTest, RenderedFillPicture)
{
    plane->SetSpokeWidth(300);
    for (int i = 0; i < 3; ++i) {
        Pad(4000 + i * 2540, 5000, 1600, gnd);
        Pad(4000 + i * 2540, 9000, 1600, sig);
        Pad(4000 + i * 2540, 15000, 600, i == 1 ? gnd : sig, cPad::kVia);
    }
    Pad(15000, 5000, 1800, gnd);
    Track({{12000, 9000}, {18000, 9000}, {18000, 17000}});
    Update();
    ASSERT_FALSE(plane->NeedsUpdate());

    QImage image(800, 800, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    QPainter painter(&image);
    painter.translate(0, image.height());
    painter.scale(1.0, -1.0);
    painter.setPen(Qt::NoPen);
    CDrawContext dc;
    dc.Attach(&painter, 4.0, 0xFFFFFFFF); // 40 px per mm
    dc.SetLayer(kLayerInner1, 0x00A000);
    painter.setBrush(QColor(0, 160, 0));
    plane->Draw(dc);
    dc.SetLayer(kLayerInner1, 0x0000FF);
    painter.setBrush(QColor(255, 0, 0));
    for (const auto& p : doc.GetObjects())
        if (p.get() != plane)
            p->Draw(dc);
    painter.end();
    EXPECT_TRUE(image.save(TestOutputPath(QStringLiteral("PlaneFill.png"))));

    // Board micrometres to pixels.
    const auto px = [&image](std::int32_t x, std::int32_t y) {
        return QColor(image.pixel(x / 25, image.height() - 1 - y / 25));
    };
    EXPECT_EQ(px(1000, 1000), QColor(0, 160, 0));      // copper
    EXPECT_EQ(px(4000 + 1200, 9000), QColor(0, 0, 0)); // the other net's clearance
    // A lone pad of the net keeps its orthogonal spokes; in the row, where the neighbours'
    // clearances take the spokes between them, the diagonal ones win. The copper's edges are
    // drawn with the spoke pen, which brings the cut-outs back to the clearance.
    EXPECT_EQ(px(15000 + 1200, 5000), QColor(0, 160, 0));
    EXPECT_EQ(px(15000 + 850, 5000 + 850), QColor(0, 0, 0));
    EXPECT_EQ(px(15000 + 1425, 5000 + 700), QColor(0, 160, 0));
    EXPECT_EQ(px(4000 - 800, 5000 + 800), QColor(0, 160, 0));
    EXPECT_EQ(px(4000 - 1200, 5000), QColor(0, 0, 0));
}

} // namespace
