/*
 * Exercises the automatic placer on small boards built in memory, along with the random generator
 * that gives a fixed sequence for a seed. A test fills a document, hands it to a placer and calls
 * Begin, which may already shift footprints on the board; Step runs the search pass by pass, while
 * OptimiseOne works on a single footprint. Such moves act on the document directly, and
 * RecordMoves then turns them into one history entry. The undo tests rest on this order: the
 * board's bytes are taken before the placer exists and compared again after Undo.
 */
#include "document/CAutoPlacer.h"
#include "document/CRandom15.h"
#include "document/CTransformCmd.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/PlacementBoard.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace placement_board;

// The single pad sits on the footprint's origin and the matrix only translates, so the pad's
// centre lands exactly on (x, y). With padSize 60000 at (100000, 100000) it covers 70000 to 130000
// on both axes.
std::unique_ptr<cFootPrint> LoneFootprint(std::int32_t padSize, double x, double y)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U9"));
    auto pad = Pad(cPad::kSurfaceMount, kLayerTop, 0, 0, padSize, padSize);
    pad->SetPinName(QStringLiteral("1"));
    fp->AddChild(std::move(pad));
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, x, 0, 1, y});
    return fp;
}

// Every track end attached to a pad lies on that pad's centre.
void ExpectTracksOnPads(const CTavopcbDoc& doc)
{
    // An end on anything other than a pad only has to exist; its position is not compared. The
    // ASSERT for a missing end leaves this helper alone, so the calling test carries on after the
    // failure.
    for (const auto& p : doc.GetObjects()) {
        if (p->GetType() != cPCBObject::kTypeTrack)
            continue;
        const auto& track = static_cast<const cTrack&>(*p);
        for (const bool end : {false, true}) {
            const cPCBObject* pTo = end ? track.GetEnd() : track.GetStart();
            ASSERT_NE(pTo, nullptr);
            if (pTo->GetType() == cPCBObject::kTypePad) {
                EXPECT_EQ(*track.GetPoint(end, 0), static_cast<const cPad*>(pTo)->GetCenter());
            }
        }
    }
}

TEST(Random15Test, GivesTheFifteenBitSequenceOfItsSeed)
{
    CRandom15 random(1);
    const std::int32_t first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (const std::int32_t v : first)
        EXPECT_EQ(random.Next(), v);
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
    std::int32_t top = 0;
    // The equality after the loop checks both sides of the range: a draw above kMax would raise
    // top past it, and a generator that stops short of kMax would leave top below it. The seed is
    // fixed, so the outcome does not vary between runs.
    for (int i = 0; i < 100000; ++i)
        top = std::max(top, random.Next());
    EXPECT_EQ(top, CRandom15::kMax);
}

TEST(AutoPlacerTest, QuarterTurnsWrapAndReadBackOnBothSides)
{
    struct Turn {
        std::int32_t rotation, turns, expected;
    };
    // The sums 5, -1, 18 and -5 wrap to 1, 3, 2 and 3. The negative ones matter because the C++
    // remainder keeps the sign: -5 % 4 is -1, not 3.
    for (const Turn t : {Turn{3, 2, 1}, Turn{0, -1, 3}, Turn{2, 16, 2}, Turn{1, -6, 3}})
        EXPECT_EQ(CAutoPlacer::TurnBy(t.rotation, t.turns), t.expected)
            << t.rotation << " + " << t.turns;

    CTavopcbDoc doc;
    Build(doc);
    CAutoPlacer placer(doc);
    placer.SetSeed(7);
    placer.Begin();
    for (std::int32_t k = 0; k < placer.GetCount(); ++k) {
        cFootPrint& fp = *placer.GetFootprints()[std::size_t(k)];
        // Taken before the first SetPosition. The product a * d shows the side only while both are
        // nonzero; after a quarter turn they are 0 and b and c carry the sign, so the check inside
        // the loop takes the whole determinant.
        const bool mirrored = fp.GetMatrix().a * fp.GetMatrix().d < 0;
        for (std::int32_t r = 0; r < 4; ++r) {
            SCOPED_TRACE(fp.GetId().toStdString() + " turn " + std::to_string(r));
            CAutoPlacer::Position p{20000, 20000, r};
            placer.SetPosition(p, k);
            EXPECT_EQ(CAutoPlacer::GetPosition(fp), p);
            // A bottom-side footprint stays the mirror image it was (its pins in their order).
            const Matrix& m = fp.GetMatrix();
            EXPECT_EQ(m.a * m.d - m.b * m.c < 0, mirrored);
        }
    }
}

TEST(AutoPlacerTest, BoardWithoutUnlockedFootprintsEndsItsFirstPassAtCostZero)
{
    for (const bool withLocked : {false, true}) {
        SCOPED_TRACE(withLocked ? "locked footprint" : "empty board");
        CTavopcbDoc doc;
        doc.SetOutlineRect({0, 0, kWidth, kHeight});
        if (withLocked) {
            auto fp = SmdFootprint(QStringLiteral("U1"), 10000, 10000);
            fp->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
            doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
            doc.AddObject(MakeBox(20000, 20000, 30000, 30000), CTavopcbDoc::kSetDocument);
        }
        CAutoPlacer placer(doc);
        placer.Begin();
        EXPECT_EQ(placer.GetCount(), 0);
        EXPECT_FALSE(placer.Step());
        EXPECT_EQ(placer.GetPass(), 1);
        EXPECT_EQ(placer.GetTotalCost(), 0.0);
        EXPECT_EQ(placer.GetBestCost(), 0.0);
        // With nothing to move, no entry may reach the history, or the user would get an undo step
        // that changes nothing.
        EXPECT_FALSE(placer.RecordMoves());
        EXPECT_EQ(doc.GetHistory().GetCount(), 0u);
    }
}

// Compute Cost begins a placer and ends it: what Begin pulled inside is one undoable edit.
TEST(AutoPlacerTest, BeginPullsAFootprintInsideTheOutlineAsOneUndoableEdit)
{
    CTavopcbDoc doc;
    Build(doc);
    const QByteArray before = doc.StoreToBytes();
    cFootPrint* u3 = Footprint(doc, "U3");
    const CRect was = u3->GetBoundingRect();
    // Precondition of the test: with its margin, U3 must stick out over the left edge at 0,
    // otherwise Begin would have nothing to pull in.
    ASSERT_LT(was.left - CAutoPlacer::kMargin, 0);
    CAutoPlacer placer(doc);
    placer.Begin();
    const CRect now = u3->GetBoundingRect();
    EXPECT_EQ(now.left - CAutoPlacer::kMargin, 0);
    EXPECT_EQ(now.top, was.top);
    EXPECT_EQ(now.Width(), was.Width());
    // Begin has moved U3 by now, yet the document counts as unmodified until RecordMoves files the
    // move.
    EXPECT_FALSE(doc.IsModified());

    EXPECT_TRUE(placer.RecordMoves());
    EXPECT_EQ(doc.GetUndoDescription(), QStringLiteral("auto place"));
    EXPECT_TRUE(doc.IsModified());
    // Looked up again by its id, so the check applies to the footprint the board lists after
    // RecordMoves, whether or not it is the same object.
    u3 = Footprint(doc, "U3");
    EXPECT_EQ(u3->GetBoundingRect(), now);
    ASSERT_TRUE(doc.GetHistory().Undo());
    EXPECT_EQ(doc.StoreToBytes().toHex(), before.toHex());
}

TEST(AutoPlacerTest, CostOfZeroEndsTheTrials)
{
    struct Case {
        const char* name;
        bool withNet;
        std::int32_t trials;
    };
    for (const Case c : {Case{"alone", false, 1}, Case{"on a net", true, 500}}) {
        SCOPED_TRACE(c.name);
        CTavopcbDoc doc;
        doc.SetOutlineRect({0, 0, 100000, 100000});
        doc.AddObject(LoneFootprint(1000, 50000, 50000), CTavopcbDoc::kSetDocument);
        if (c.withNet) {
            auto partner = SmdFootprint(QStringLiteral("U1"), 10000, 90000);
            // Locking keeps U1 out of the placer's list, so U9 stays footprint 0, the one examined
            // below.
            partner->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
            doc.AddObject(std::move(partner), CTavopcbDoc::kSetDocument);
            Connect(doc, QStringLiteral("N"), {{"U9", 1}, {"U1", 1}});
            doc.RelinkNets();
        }
        CAutoPlacer placer(doc);
        placer.SetSeed(3);
        placer.Begin();
        // Without a net the lone footprint starts at cost zero, so the first trial is enough. The
        // net to U1 keeps its cost above zero, and the trials run on.
        EXPECT_EQ(placer.GetCosts()[0] == 0.0, !c.withNet);
        placer.OptimiseOne(CAutoPlacer::kTrials, 0);
        // Five hundred steps of 1/500 in doubles leave a sliver above zero for one more.
        EXPECT_GE(placer.GetLastTrials(), c.trials);
        EXPECT_LE(placer.GetLastTrials(), c.trials + 1);
    }
}

// The overlap of two 60 mm squares: (61000 x 61000)^2, far past a 32-bit product.
TEST(AutoPlacerTest, OverlapOfLargeRectanglesIsSquaredInDoubles)
{
    CTavopcbDoc doc;
    doc.SetOutlineRect({0, 0, 200000, 200000});
    doc.AddObject(LoneFootprint(60000, 100000, 100000), CTavopcbDoc::kSetDocument);
    doc.AddObject(MakeBox(70000, 70000, 130000, 130000, kLayerDrawing), CTavopcbDoc::kSetDocument);
    CAutoPlacer placer(doc);
    placer.Begin();
    // The area is 3721000000, already past a signed 32-bit integer, and its square, about 1.38e19,
    // is past a signed 64-bit one. The square still fits a double exactly, which allows the strict
    // comparison.
    const double area = 61000.0 * 61000.0;
    EXPECT_EQ(placer.ComputeCost(0), CAutoPlacer::kOverlapWeight * area * area);
}

TEST(AutoPlacerTest, NetLengthAveragesSquaredDistancesWithLockedPartnersFourTimes)
{
    CTavopcbDoc doc;
    doc.SetOutlineRect({0, 0, 100000, 100000});
    auto a = std::make_unique<cFootPrint>();
    a->SetId(QStringLiteral("A"));
    for (std::int32_t p = 0; p < 3; ++p) {
        auto pad = Pad(cPad::kSurfaceMount, kLayerTop, p * 1000, 0, 500, 500);
        pad->SetPinName(QString::number(p + 1));
        a->AddChild(std::move(pad));
    }
    a->RecalcBounds();
    a->SetMatrix({1, 0, 10000, 0, 1, 10000});
    auto b = LoneFootprint(500, 13000, 14000);
    b->SetId(QStringLiteral("B"));
    b->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    auto via = Pad(cPad::kVia, 0, 10000, 11000, 600, 600);
    // Plain pointers are taken before the owners are moved into the document; moving a unique_ptr
    // leaves the object at its address.
    cPad* pVia = via.get();
    cFootPrint* pA = a.get();
    doc.AddObject(std::move(a), CTavopcbDoc::kSetDocument);
    doc.AddObject(std::move(b), CTavopcbDoc::kSetDocument);
    doc.AddObject(std::move(via), CTavopcbDoc::kSetDocument);
    Connect(doc, QStringLiteral("X"), {{"A", 1}, {"A", 2}, {"B", 1}});
    doc.RelinkNets();
    cNet* pNet = doc.FindNet(QStringLiteral("X"));
    // Connect names only footprint pins, so the via is joined by hand, and in both directions: the
    // via points to the net and the net lists the via.
    pVia->SetNet(pNet);
    pNet->AddPad(pVia);
    CAutoPlacer placer(doc);
    // Pad 1 at (10000, 10000), pad 2 at (11000, 10000); pad 3 has no net. Partners: B's pad
    // (locked) at (13000, 14000) and the via at (10000, 11000).
    const double s1 = 4.0 * (3000.0 * 3000 + 4000.0 * 4000) + 1000.0 * 1000;
    // The sums are 101000000 for pad 1 and 82000000 for pad 2, giving a length of about 6777777.8.
    // Both pads belong to A, and the 1000 between them enters neither sum.
    const double s2 = 4.0 * (2000.0 * 2000 + 4000.0 * 4000) + (1000.0 * 1000 + 1000.0 * 1000);
    EXPECT_DOUBLE_EQ(placer.NetLength(*pA), (s1 / 9 + s2 / 9) / 3);
}

// A seeded run on the small board ends in a fixed arrangement below its starting cost, the
// tracks on its pads; one undo gives the board back byte for byte, and redo the placed one.
TEST(AutoPlacerTest, SeededRunPlacesTheSmallBoardAndUndoesAsOneEdit)
{
    CTavopcbDoc doc;
    Build(doc);
    const QByteArray before = doc.StoreToBytes();
    CAutoPlacer placer(doc);
    placer.SetSeed(12345);
    placer.Begin();
    const double start = placer.GetTotalCost();
    // Step does all the work, so the body is empty. The loop also ends if Step returns false
    // early; the check for pass 3 below rules that out.
    while (placer.GetPass() < 3 && placer.Step()) {
    }
    EXPECT_LT(placer.GetBestCost(), start);
    EXPECT_EQ(placer.GetPass(), 3);
    ASSERT_TRUE(placer.RecordMoves());

    struct Golden {
        const char* id;
        CAutoPlacer::Position position;
    };
    // These positions belong to this seed, this board and three passes. A change to the cost, to
    // the order of the trials or to the number of random draws can shift them even when the placer
    // still works.
    const Golden golden[] = {
        {"U1", {27053, 8332, 3}},  {"U2", {33236, 17511, 0}}, {"U3", {38584, 11909, 0}},
        {"U4", {45000, 12000, 0}}, {"J1", {32935, 11019, 0}},
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.id);
        const cFootPrint* fp = Footprint(doc, g.id);
        ASSERT_NE(fp, nullptr);
        const CAutoPlacer::Position p = CAutoPlacer::GetPosition(*fp);
        EXPECT_EQ(p, g.position);
    }
    ExpectTracksOnPads(doc);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.IsConnectivityDirty());
    EXPECT_EQ(doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(doc.GetUndoDescription(), QStringLiteral("auto place"));
    // The search index files the footprints where they stand now.
    const cFootPrint* u1 = Footprint(doc, "U1");
    std::vector<cPCBObject*> found;
    // All layers are searched, but the type mask has only the footprint bit set, so tracks and
    // pads cannot crowd the result.
    doc.FindInRect(u1->GetBoundingRect(), ~0u, 1u << cPCBObject::kTypeFootPrint, found);
    EXPECT_NE(std::find(found.begin(), found.end(), u1), found.end());

    // Taken after RecordMoves and before Undo, as the state that Redo must bring back.
    const QByteArray placed = doc.StoreToBytes();
    ASSERT_TRUE(doc.GetHistory().Undo());
    EXPECT_EQ(doc.StoreToBytes().toHex(), before.toHex());
    // Undo has to return the track ends along with the pads, not just the footprints.
    ExpectTracksOnPads(doc);
    ASSERT_TRUE(doc.GetHistory().Redo());
    EXPECT_EQ(doc.StoreToBytes().toHex(), placed.toHex());
}

} // namespace
