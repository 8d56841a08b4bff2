#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "tests/model/PadTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Well inside the board rectangle of a new document.
constexpr std::int32_t kX = 50000;
constexpr std::int32_t kY = -40000;

// A board whose rules leave only the check under test: small holes pass, rings are wide
// enough, everything is far from the edge.
class PadCheck : public testing::Test {
protected:
    PadCheck()
    {
        m_rules = m_doc.GetDesignRules();
        m_rules.Value(DesignRule::kHoleToPad) = 100;
        m_rules.Value(DesignRule::kHoleToHole) = 100;
        m_rules.Value(DesignRule::kPadToPad) = 300;
        m_rules.Value(DesignRule::kClearance) = 200;
        m_doc.SetDesignRules(m_rules);
    }

    template <class T> T* Add(std::unique_ptr<T> p)
    {
        T* raw = p.get();
        m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
        return raw;
    }

    // The error types the list holds, in order.
    std::vector<std::int32_t> Errors()
    {
        std::vector<std::int32_t> types;
        for (std::size_t i = 0; i < m_doc.GetErrorList().GetCount(); ++i)
            types.push_back(m_doc.GetErrorList().GetAt(i).GetType());
        return types;
    }

    int Check(cPCBObject& object)
    {
        return object.CheckDRC(m_rules, m_doc.GetErrorList(), nullptr, false);
    }

    CTavopcbDoc m_doc;
    DesignRuleValues m_rules;
};

TEST_F(PadCheck, PadToPadReportsBelowTheLimitOnly)
{
    using V = std::vector<std::int32_t>;
    const struct {
        std::int32_t clearance; // rule 21; pad to pad (rule 5) is 300
        std::int32_t gap;
        V expected;
    } cases[] = {
        {200, 299, V{DRCError::kPadToPad}},
        {200, 300, V{}},
        {200, 301, V{}},
        // A larger clearance takes over between copper pads.
        {400, 399, V{DRCError::kClearance}},
        {400, 400, V{}},
        {400, 401, V{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clearance " << c.clearance << " gap " << c.gap);
        m_doc.DeleteContents();
        m_rules.Value(DesignRule::kClearance) = c.clearance;
        cPad* a = Add(MakePad(cPad::kThroughHole, PadShape::kRound, kX, kY, 1000, 1000));
        Add(MakePad(cPad::kThroughHole, PadShape::kRectangular, kX + 1000 + c.gap, kY, 1000, 1000));
        Check(*a);
        EXPECT_EQ(Errors(), c.expected);
    }
}

TEST_F(PadCheck, HolesAreMeasuredAgainstHolesAndPadsAgainstShapes)
{
    using V = std::vector<std::int32_t>;
    // Two unplated holes: pad to pad applies between the holes, and hole to hole.
    m_rules.Value(DesignRule::kHoleToHole) = 500;
    cPad* a = Add(MakePad(cPad::kHoleOnly, PadShape::kRound, kX, kY, 1000, 1000, 1000));
    Add(MakePad(cPad::kHoleOnly, PadShape::kRound, kX + 1000 + 450, kY, 1000, 1000, 1000));
    Check(*a);
    EXPECT_EQ(Errors(), (V{DRCError::kHoleToHole}));

    // A copper box: clearance just below, at and just above the rule.
    for (const std::int32_t gap : {199, 200, 201}) {
        SCOPED_TRACE(gap);
        m_doc.DeleteContents();
        cPad* pad = Add(MakePad(cPad::kVia, PadShape::kOctagonal, kX, kY, 1500, 1500, 700));
        auto box = std::make_unique<cRect>();
        box->SetLayer(kLayerInner1);
        box->SetBox({kX + 750 + gap, kY - 100, kX + 5000, kY + 100});
        Add(std::move(box));
        Check(*pad);
        EXPECT_EQ(Errors(), gap < 200 ? V{DRCError::kClearance} : V{});
    }

    // Overlay next to a pad: legend to pad (rule 16) and legend to hole (rule 15).
    m_doc.DeleteContents();
    m_rules.Value(DesignRule::kOverlayToPad) = 200;
    m_rules.Value(DesignRule::kOverlayToHole) = 500;
    cPad* pad = Add(MakePad(cPad::kThroughHole, PadShape::kRound, kX, kY, 1000, 1000, 800));
    auto legend = std::make_unique<cRect>();
    legend->SetLayer(kLayerTopOverlay);
    legend->SetBox({kX + 500 + 150, kY - 100, kX + 3000, kY + 100});
    Add(std::move(legend));
    Check(*pad);
    EXPECT_EQ(Errors(), (V{DRCError::kLegendToHole, DRCError::kLegendToPad}));
}

// The overlay next to a surface-mount pad of a footprint on the bottom side: the layer the
// overlay lies on was mirrored into the footprint's side and then swapped once more, so the top
// overlay was measured against the pad on the bottom and the bottom overlay never was.
TEST_F(PadCheck, LegendToPadLooksAtTheCopperOnTheLegendsOwnSide)
{
    using V = std::vector<std::int32_t>;
    m_rules.Value(DesignRule::kOverlayToPad) = 200;
    const struct {
        bool bottomFootprint;
        std::int32_t legendLayer;
        V expected;
    } cases[] = {
        {false, kLayerTopOverlay, V{DRCError::kLegendToPad}},
        {false, kLayerBottomOverlay, V{}},
        {true, kLayerTopOverlay, V{}},
        {true, kLayerBottomOverlay, V{DRCError::kLegendToPad}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "bottom " << c.bottomFootprint << ", legend on " << c.legendLayer);
        m_doc.DeleteContents();
        auto fp = std::make_unique<cFootPrint>();
        fp->AddChild(
            MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1000, 1000, 0, kLayerTop));
        fp->RecalcBounds();
        // Turned over: reflected in its own y axis, its pads' layers read through the mirror.
        fp->SetMatrix({c.bottomFootprint ? -1.0 : 1.0, 0, double(kX), 0, 1, double(kY)});
        fp->SetBottom(c.bottomFootprint);
        cFootPrint* pFp = Add(std::move(fp));
        auto legend = std::make_unique<cRect>();
        legend->SetLayer(c.legendLayer);
        legend->SetBox({kX + 500 + 150, kY - 100, kX + 3000, kY + 100});
        Add(std::move(legend));
        Check(*pFp);
        EXPECT_EQ(Errors(), c.expected);
    }
}

TEST_F(PadCheck, SelfChecksOfViasAndHoles)
{
    m_rules.Value(DesignRule::kViaHole) = 700;
    m_rules.Value(DesignRule::kViaSize) = 1200;
    cPad* via = Add(MakePad(cPad::kVia, PadShape::kRound, kX, kY, 1199, 1199, 699));
    EXPECT_NE(Check(*via), 0);
    EXPECT_EQ(Errors(), (std::vector<std::int32_t>{DRCError::kViaSize, DRCError::kViaHoleSize}));

    // Too near the board edge: reported, but the check alone does not count it.
    m_doc.DeleteContents();
    const CRect board = m_doc.GetBoardRect().Normalized();
    cPad* edge = Add(MakePad(cPad::kHoleOnly, PadShape::kRound, board.left + 1000, kY, 0, 0, 800));
    EXPECT_EQ(Check(*edge), 0);
    EXPECT_EQ(Errors(), (std::vector<std::int32_t>{DRCError::kHoleToBoardEdge}));
}

TEST_F(PadCheck, TouchingPadsMergeOrShortTheirNets)
{
    cNet a(QStringLiteral("A")), b(QStringLiteral("B"));
    cPad* p1 = Add(MakePad(cPad::kThroughHole, PadShape::kRound, kX, kY, 1000, 1000));
    cPad* p2 = Add(MakePad(cPad::kThroughHole, PadShape::kRound, kX + 1000, kY, 1000, 1000));
    cPad* p3 = Add(MakePad(cPad::kThroughHole, PadShape::kRound, kX + 2000, kY, 1000, 1000));
    p1->SetNet(&a);
    p3->SetNet(&b);
    Check(*p1);
    EXPECT_TRUE(Errors().empty());
    ASSERT_TRUE(p1->GetGroup());
    EXPECT_EQ(p1->GetGroup(), p2->GetGroup());
    EXPECT_EQ(p2->GetGroup()->m_pNet, &a);
    Check(*p2);
    ASSERT_EQ(Errors(), (std::vector<std::int32_t>{DRCError::kShortedNet}));
    EXPECT_EQ(m_doc.GetErrorList().GetAt(0).GetRecordText(), "'A' to 'B'");
    // A checked pad is not checked again by its partner.
    EXPECT_EQ(Check(*p3), 0);
    EXPECT_EQ(m_doc.GetErrorList().GetCount(), 1u);
    m_doc.DeleteContents();
}

// A pad without an outline has no copper to measure. Taking its distance to every pad around
// it as 0 would join their nets and report them shorted however far apart they are, and only
// when the outline-less pad happens to be checked first.
TEST_F(PadCheck, APadWithoutOutlineIsNotShortedWithItsNeighbours)
{
    cNet a(QStringLiteral("A")), b(QStringLiteral("B"));
    cPad* bare = Add(MakePad(cPad::kThroughHole, PadShape::kNoOutline, kX, kY, 1000, 1000));
    cPad* other =
        Add(MakePad(cPad::kThroughHole, PadShape::kRound, kX + 1000 + 250, kY, 1000, 1000));
    bare->SetNet(&a);
    other->SetNet(&b);
    Check(*bare);
    Check(*other);
    EXPECT_TRUE(Errors().empty());
    EXPECT_NE(bare->GetGroup(), other->GetGroup());
    m_doc.DeleteContents();
}

} // namespace

TEST_F(PadCheck, FootprintPadsAreMeasuredWhereverTheirShapesReach)
{
    // Pads of one footprint are passed over when no rule can reach between their shapes. A
    // hole wider than its pad reaches past the pad's box: here the copper lies over 1,000
    // apart, far beyond every rule, while the hole comes within hole to hole (100) of the
    // other pad. Placed by a plain move and by a turn (which measures every pair), both
    // must see the same.
    const struct {
        std::int32_t angle; // tenths of a degree
        std::int32_t gap;   // from the wide hole's edge to the other pad's copper
        bool expected;
    } cases[] = {{0, 50, true}, {0, 150, false}, {900, 50, true}, {900, 150, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " gap " << c.gap);
        m_doc.DeleteContents();
        auto fp = std::make_unique<cFootPrint>();
        fp->AddChild(MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1000, 1000, 3000));
        fp->AddChild(
            MakePad(cPad::kThroughHole, PadShape::kRound, 1500 + 500 + c.gap, 0, 1000, 1000, 500));
        fp->RecalcBounds();
        Matrix placement = Matrix::Rotation(c.angle);
        placement.tx = kX;
        placement.ty = kY;
        fp->SetMatrix(placement);
        cFootPrint* pFootprint = Add(std::move(fp));
        Check(*pFootprint);
        const std::vector<std::int32_t> errors = Errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), DRCError::kHoleToHole),
                  c.expected ? 1 : 0);
    }
}

TEST_F(PadCheck, ShapeBoundsHoldEveryLayersOutlineOrAreRefused)
{
    // The check passes over a pad whose bounds lie beyond every rule, so the bounds must hold
    // the outline on each layer: the pad, its hole, the ring of a minimum-ring pad on inner
    // layers, the grown solder mask and the shrunk paste mask. A size that the paste shrink
    // turns below zero has no bounds at all.
    m_rules.Value(DesignRule::kSolderMaskToPad) = 150;
    m_rules.Value(DesignRule::kPasteMaskToPad) = 300;
    m_rules.Value(DesignRule::kHoleToPad) = 700;
    m_doc.SetDesignRules(m_rules);
    const struct {
        std::int32_t kind;
        PadShape shape;
        std::int32_t w, h, hole;
        bool bounded;
    } cases[] = {
        {cPad::kThroughHole, PadShape::kRound, 1600, 1600, 800, true},
        {cPad::kThroughHole, PadShape::kRectangular, 2400, 1000, 3000, true},
        {cPad::kThroughHoleMinInner, PadShape::kOctagonal, 1200, 1800, 900, true},
        {cPad::kSurfaceMount, PadShape::kRectangular, 1501, 601, 0, true},
        {cPad::kVia, PadShape::kRound, 600, 600, 300, true},
        {cPad::kHoleOnly, PadShape::kRound, 1000, 1000, 1000, true},
        {cPad::kSurfaceMount, PadShape::kRectangular, 1500, 500, 0, false},
    };
    Matrix placement;
    placement.tx = -12345;
    placement.ty = 6789;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " shape " << int(c.shape) << " "
                                        << c.w << " x " << c.h << " hole " << c.hole);
        cPad* pPad = Add(MakePad(c.kind, c.shape, kX + 3, kY - 7, c.w, c.h, c.hole, kLayerTop));
        CRect bounds;
        ASSERT_EQ(pPad->GetShapeBounds(bounds, &placement), c.bounded);
        if (!c.bounded)
            continue;
        for (std::int32_t layer = 0; layer < kBoardLayerCount; ++layer) {
            PadGeometry g;
            if (!pPad->GetShapeGeometry(g, layer, &placement))
                continue;
            const auto reach = static_cast<std::int32_t>(std::ceil(g.radius));
            for (int i = 0; i < g.count; ++i) {
                SCOPED_TRACE(testing::Message() << "layer " << layer << " point " << i);
                EXPECT_GE(g.points[i].x - reach, bounds.left);
                EXPECT_LE(g.points[i].x + reach, bounds.right);
                EXPECT_GE(g.points[i].y - reach, bounds.top);
                EXPECT_LE(g.points[i].y + reach, bounds.bottom);
            }
        }
    }
}
