#include "document/CGroupObjectsCmd.h"
#include "document/CRemoveObjectsCmd.h"
#include "document/CSetBoardOutlineCmd.h"
#include "document/CTransformCmd.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cPoly.h"
#include "model/cTrack.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <random>
#include <unordered_set>

namespace {

constexpr std::int32_t kDefaultRules[26] = {250, 300, 120, 120, 120, 200,  600, 700, 300,
                                            100, 200, 400, 300, 200, 500,  100, 200, 150,
                                            100, 100, 150, 200, 150, 1200, 700, 100};

std::unique_ptr<cPad> Pad(std::int32_t cx, std::int32_t cy)
{
    auto p = std::make_unique<cPad>();
    p->SetPadKind(cPad::kThroughHole);
    p->SetBox({cx - 800, cy - 800, cx + 800, cy + 800});
    return p;
}

std::unique_ptr<cTrack> Track(std::vector<CPoint> points, std::int32_t layer = 1)
{
    auto t = std::make_unique<cTrack>();
    t->SetLayer(layer);
    t->SetPoints(points);
    t->RecalcBounds(nullptr);
    return t;
}

void AttachStart(cTrack& t, cPCBObject& o)
{
    t.SetStart(&o);
    if (o.GetType() == cPCBObject::kTypePad)
        static_cast<cPad&>(o).AddTrack(&t);
    else
        static_cast<cTrack&>(o).AddAttached(&t);
}

void AttachEnd(cTrack& t, cPCBObject& o)
{
    t.SetEnd(&o);
    if (o.GetType() == cPCBObject::kTypePad)
        static_cast<cPad&>(o).AddTrack(&t);
    else
        static_cast<cTrack&>(o).AddAttached(&t);
}

template <class T> T* Add(CTavopcbDoc& doc, std::unique_ptr<T> p)
{
    T* raw = p.get();
    doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
    return raw;
}

std::vector<cPCBObject*> Objects(const CTavopcbDoc& doc)
{
    std::vector<cPCBObject*> list;
    for (const auto& p : doc.GetObjects())
        list.push_back(p.get());
    return list;
}

std::vector<CPoint> PointsOf(const cPCBObject* p)
{
    const auto& poly = static_cast<const cPoly&>(*p);
    return {poly.Points().begin(), poly.Points().end()};
}

// Moves the objects with one committed transaction, the attached tracks following.
void MoveWithUndo(CTavopcbDoc& doc, const std::vector<cPCBObject*>& objects, std::int32_t dx,
                  std::int32_t dy)
{
    auto cmd = std::make_unique<CTransformCmd>(doc, objects);
    cmd->Begin();
    for (cPCBObject* p : cmd->GetCopies())
        p->Offset(dx, dy);
    cmd->StretchAttached();
    cmd->Commit(CTransformCmd::kCommitAll);
    doc.GetHistory().Record(std::move(cmd));
}

class TransformTest : public ::testing::Test {
protected:
    CTavopcbDoc doc;
};

// ---- board file -----------------------------------------------------------------------------

const std::vector<CPoint> kPentagon = {
    {0, 0}, {60000, 0}, {80000, -30000}, {30000, -60000}, {-10000, -30000}};

void BuildLinkedBoard(CTavopcbDoc& doc)
{
    doc.SetOutlinePolygon(kPentagon);
    cPad* pad = Add(doc, Pad(0, 0));
    cTrack* t1 = Add(doc, Track({{0, 0}, {10000, 0}}));
    cTrack* t2 = Add(doc, Track({{5000, 0}, {5000, 8000}}));
    auto poly = std::make_unique<cPoly>();
    poly->SetLayer(1);
    poly->SetPoints(std::vector<CPoint>{{0, -20000}, {10000, -20000}, {5000, -12000}});
    poly->RecalcBounds(nullptr);
    Add(doc, std::move(poly));
    AttachStart(*t1, *pad);
    AttachStart(*t2, *t1);
}

void TrackRecord(ByteWriter& w, CRect rect, std::vector<CPoint> points)
{
    w.U32(0).I32(1).I32(rect.left).I32(rect.top).I32(rect.right).I32(rect.bottom);
    w.I32(static_cast<std::int32_t>(points.size()));
    for (const CPoint& p : points)
        w.I32(p.x).I32(p.y);
    w.I32(500);
}

TEST_F(TransformTest, LinkedTracksPolygonsAndPolygonOutlineMatchTheRecordTables)
{
    BuildLinkedBoard(doc);
    ByteWriter w;
    w.U16(0xA746).I32(5000).I32(-75000).I32(-10000).I32(-60000).I32(80000).I32(0);
    w.U32(0x4FE0007F);
    for (std::int32_t v : kDefaultRules)
        w.I32(v);
    w.U32(0xFFFFFFFF).U32(0).I32(0).I32(5);
    for (const CPoint& p : kPentagon)
        w.I32(p.x).I32(p.y);
    w.U16(4);                  // objects
    w.NewClass("cPad");        // class 1, the pad is object 2
    w.BoxPart(1, 0, {-800, -800, 800, 800}, 0);
    w.U16(0).I32(800).I32(800).U16(0).Str("").U16(0); // stack, hole, footprint, pin, net
    w.U16(1);                                          // attached tracks
    w.NewClass("cTrack", 0);                           // class 3, the first track is object 4
    TrackRecord(w, {-250, -250, 10250, 250}, {{0, 0}, {10000, 0}});
    w.U16(2).U16(0); // start: the pad; no end
    w.U16(1).U16(0x8003);
    TrackRecord(w, {4750, -250, 5250, 8250}, {{5000, 0}, {5000, 8000}}); // object 5
    w.U16(4).U16(0).U16(0); // start: the first track; no end; nothing attached
    w.U16(4).U16(5);        // the tracks again, as back references
    w.NewClass("cPoly");    // class 6, object 7
    w.U32(0).I32(1).I32(0).I32(-20000).I32(10000).I32(-12000);
    w.I32(3).I32(0).I32(-20000).I32(10000).I32(-20000).I32(5000).I32(-12000).I32(0);
    w.U16(0).U16(0).U32(0);
    const QByteArray bytes = doc.StoreToBytes();
    EXPECT_EQ(bytes.toHex(), w.Bytes().toHex());

    CTavopcbDoc loaded;
    LoadBoard(loaded, bytes);
    EXPECT_EQ(loaded.StoreToBytes().toHex(), bytes.toHex());
    const auto objects = Objects(loaded);
    ASSERT_EQ(objects.size(), 4u);
    auto* t1 = static_cast<cTrack*>(objects[1]);
    auto* t2 = static_cast<cTrack*>(objects[2]);
    EXPECT_EQ(t1->GetStart(), objects[0]);
    EXPECT_EQ(t2->GetStart(), t1);
    EXPECT_EQ(t1->GetAttached(), std::vector<cTrack*>{t2});
}

TEST_F(TransformTest, OneSidedLinksAreDroppedOnLoad)
{
    BuildLinkedBoard(doc);
    const auto objects = Objects(doc);
    auto* pad = static_cast<cPad*>(objects[0]);
    auto* t2 = static_cast<cTrack*>(objects[2]);
    // The second track names the pad as its end, but the pad does not list it.
    t2->SetEnd(pad);
    // And the pad lists the first track, which no longer names it.
    auto* t1 = static_cast<cTrack*>(objects[1]);
    t1->SetStart(nullptr);
    CTavopcbDoc loaded;
    LoadBoard(loaded, doc.StoreToBytes());
    const auto back = Objects(loaded);
    auto* lt2 = static_cast<cTrack*>(back[2]);
    EXPECT_EQ(lt2->GetEnd(), nullptr);
    EXPECT_EQ(lt2->GetStart(), back[1]);
    EXPECT_EQ(static_cast<cTrack*>(back[1])->GetStart(), nullptr);
    EXPECT_TRUE(static_cast<cPad*>(back[0])->GetAttachedTracks().empty());
    t2->SetEnd(nullptr);
    pad->RemoveTrack(t1);
    EXPECT_EQ(loaded.StoreToBytes().toHex(), doc.StoreToBytes().toHex());
}

TEST_F(TransformTest, OnePointPolygonOutlineReopens)
{
    doc.SetOutlinePolygon({{100, 200}});
    const QByteArray bytes = doc.StoreToBytes();
    CTavopcbDoc loaded;
    ASSERT_NO_THROW(LoadBoard(loaded, bytes));
    EXPECT_EQ(loaded.GetOutlinePoints().size(), 1u);
    EXPECT_EQ(loaded.StoreToBytes().toHex(), bytes.toHex());
}

TEST_F(TransformTest, PolygonBecomesTheBoardOutlineAndComesBackOnUndo)
{
    doc.AddObject(MakeBox(0, 0, 1000, 1000), CTavopcbDoc::kSetDocument);
    auto poly = std::make_unique<cPoly>();
    poly->SetLayer(1);
    poly->SetPoints(kPentagon);
    poly->RecalcBounds(nullptr);
    cPoly* p = Add(doc, std::move(poly));
    doc.AddObject(MakeBox(2000, 0, 3000, 1000), CTavopcbDoc::kSetDocument);
    doc.RecalcExtents();
    const QByteArray before = doc.StoreToBytes();
    ASSERT_TRUE(doc.GetHistory().Execute(std::make_unique<CSetBoardOutlineCmd>(p)));
    EXPECT_FALSE(doc.IsOutlineRect());
    EXPECT_EQ(doc.GetOutlinePoints(), kPentagon);
    EXPECT_EQ(doc.GetObjectCount(), 2u);
    EXPECT_EQ(doc.GetBoardRect(), (CRect{-10000, -60000, 80000, 0}));
    const QByteArray outlined = doc.StoreToBytes();
    CTavopcbDoc loaded;
    LoadBoard(loaded, outlined);
    EXPECT_EQ(loaded.StoreToBytes().toHex(), outlined.toHex());
    doc.GetHistory().Undo();
    EXPECT_EQ(doc.StoreToBytes().toHex(), before.toHex());
    EXPECT_EQ(Objects(doc)[1], p);
    doc.GetHistory().Redo();
    EXPECT_EQ(doc.StoreToBytes().toHex(), outlined.toHex());
}

TEST_F(TransformTest, TrackChecksAgainstTheBoardEdgeAndTheWidthRules)
{
    DesignRuleValues rules = doc.GetDesignRules();
    rules.m_values[DesignRuleValues::kTrackToBoardEdge] = 250;
    doc.SetDesignRules(rules);
    const CRect board = doc.GetBoardRect().Normalized();
    const std::int32_t x = board.left + 200;
    struct Case {
        std::int32_t layer;
        std::int32_t width;
        std::vector<std::int32_t> types;
    };
    const Case cases[] = {
        {1, 500, {DRCError::kTrackToBoardEdge}},
        {1, 100, {DRCError::kTrackToBoardEdge, DRCError::kTrackWidth, DRCError::kConductorWidth}},
        // The top solder mask: the board edge and the track width rule only.
        {kLayerTopSolderMask, 100, {DRCError::kTrackToBoardEdge, DRCError::kTrackWidth}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer * 1000 + c.width);
        CTavopcbDoc board2;
        board2.SetDesignRules(rules);
        cTrack* t = Add(board2, Track({{x, board.top + 20000}, {x, board.top + 30000}}, c.layer));
        t->SetWidth(c.width);
        t->RecalcBounds(nullptr);
        CDRCErrorList errors;
        EXPECT_EQ(t->CheckDRC(rules, errors, nullptr, false), 1);
        std::vector<std::int32_t> types;
        for (std::size_t i = 0; i < errors.GetCount(); ++i)
            types.push_back(errors.GetAt(i).GetType());
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(TransformTest, PropertyCommitsAndEndDragsLeaveOrDropLinksAsAsked)
{
    cPad* p = Add(doc, Pad(0, 0));
    cTrack* t = Add(doc, Track({{0, 0}, {5000, 0}}));
    AttachStart(*t, *p);
    // Flag 1 alone changes no attachment, even when the end left the pad.
    auto cmd = std::make_unique<CTransformCmd>(doc, std::vector<cPCBObject*>{t});
    cmd->Begin();
    cmd->GetCopies()[0]->Offset(0, 2000);
    cmd->Commit(CTransformCmd::kRemoveSources);
    doc.GetHistory().Record(std::move(cmd));
    auto* moved = static_cast<cTrack*>(Objects(doc)[1]);
    EXPECT_EQ(moved->GetStart(), p);
    doc.GetHistory().Undo();
    // Dragging the start vertex away detaches it from the pad.
    EXPECT_EQ(t->MoveHandle(1, -3000, 0, 0, nullptr), 1);
    EXPECT_EQ(t->GetStart(), nullptr);
    EXPECT_TRUE(p->GetAttachedTracks().empty());
}

// ---- rubber-banding -------------------------------------------------------------------------

TEST_F(TransformTest, RubberBandScenarios)
{
    struct Case {
        const char* name;
        std::vector<CPoint> track;
        bool farPad;
        CPoint move;
        std::vector<CPoint> expected;
    };
    const Case cases[] = {
        {"dog-leg between two pads", {{0, 0}, {10000, 0}}, true, {0, 1000},
         {{0, 1000}, {0, 0}, {10000, 0}}},
        {"free far end slides", {{0, 0}, {10000, 0}}, false, {0, 1000},
         {{0, 1000}, {10000, 1000}}},
        {"free far end slides down", {{0, 0}, {10000, 0}}, false, {0, -1000},
         {{0, -1000}, {10000, -1000}}},
        {"L corner slides", {{0, 0}, {10000, 0}, {10000, 10000}}, false, {0, 1000},
         {{0, 1000}, {10000, 1000}, {10000, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTavopcbDoc board;
        cPad* a = Add(board, Pad(c.track.front().x, c.track.front().y));
        cTrack* t = Add(board, Track(c.track));
        AttachStart(*t, *a);
        cPad* b = nullptr;
        if (c.farPad) {
            b = Add(board, Pad(c.track.back().x, c.track.back().y));
            AttachEnd(*t, *b);
        }
        MoveWithUndo(board, {a}, c.move.x, c.move.y);
        const auto objects = Objects(board);
        auto* moved = static_cast<cPad*>(objects[0]);
        auto* track = static_cast<cTrack*>(objects[1]);
        EXPECT_EQ(PointsOf(track), c.expected);
        EXPECT_EQ(track->GetStart(), moved);
        EXPECT_EQ(track->GetEnd(), b);
        // Undo puts the very same objects back, with their links.
        board.GetHistory().Undo();
        const auto undone = Objects(board);
        EXPECT_EQ(undone[0], a);
        EXPECT_EQ(undone[1], t);
        EXPECT_EQ(PointsOf(t), c.track);
        EXPECT_EQ(t->GetStart(), a);
        EXPECT_EQ(a->GetAttachedTracks(), std::vector<cPCBObject*>{t});
        board.GetHistory().Redo();
        EXPECT_EQ(PointsOf(Objects(board)[1]), c.expected);
    }
}

TEST_F(TransformTest, TrackEndIsCutBackToTheCrossing)
{
    cTrack* u = Add(doc, Track({{5000, -5000}, {5000, 5000}}));
    cTrack* t = Add(doc, Track({{0, 0}, {5000, 0}}));
    AttachEnd(*t, *u);
    MoveWithUndo(doc, {u}, -2000, 0);
    const auto objects = Objects(doc);
    EXPECT_EQ(PointsOf(objects[1]), (std::vector<CPoint>{{0, 0}, {3000, 0}}));
    EXPECT_EQ(static_cast<cTrack*>(objects[1])->GetEnd(), objects[0]);
}

TEST_F(TransformTest, CycleOfAttachedTracksSettlesOnEveryMove)
{
    cPad* p = Add(doc, Pad(0, 0));
    cTrack* a = Add(doc, Track({{0, 0}, {10000, 0}}));
    cTrack* b = Add(doc, Track({{10000, 0}, {10000, 10000}}));
    AttachStart(*a, *p);
    AttachEnd(*a, *b);
    AttachStart(*b, *a);
    for (int i = 0; i < 100; ++i)
        MoveWithUndo(doc, {Objects(doc)[0]}, 0, 50);
    auto objects = Objects(doc);
    EXPECT_EQ(PointsOf(objects[1]), (std::vector<CPoint>{{0, 5000}, {10000, 5000}}));
    EXPECT_EQ(PointsOf(objects[2]), (std::vector<CPoint>{{10000, 5000}, {10000, 10000}}));
    // Diagonal moves leave rounding jitter between the two; every move still ends.
    for (int i = 0; i < 100; ++i)
        MoveWithUndo(doc, {Objects(doc)[0]}, 37, 23);
    objects = Objects(doc);
    const CPoint centre = static_cast<cPad*>(objects[0])->GetCenter();
    EXPECT_EQ(PointsOf(objects[1]).front(), centre);
    EXPECT_EQ(static_cast<cTrack*>(objects[1])->GetStart(), objects[0]);
}

TEST_F(TransformTest, LongChainOfAttachedTracksFollowsWithoutDeepRecursion)
{
    constexpr int kChain = 10000;
    CTavopcbDoc::OwnedObjects list;
    std::vector<cTrack*> chain;
    for (int i = 0; i < kChain; ++i) {
        auto t = Track({{i * 1000, 0}, {(i + 1) * 1000, 0}});
        if (i > 0)
            AttachStart(*t, *chain.back());
        chain.push_back(t.get());
        list.push_back(std::move(t));
    }
    doc.AddObjects(std::move(list), CTavopcbDoc::kSetDocument);
    doc.RecalcExtents();
    MoveWithUndo(doc, {chain.front()}, 0, 100);
    const auto objects = Objects(doc);
    EXPECT_EQ(PointsOf(objects.back()),
              (std::vector<CPoint>{{(kChain - 1) * 1000, 100}, {kChain * 1000, 100}}));
    EXPECT_EQ(static_cast<cTrack*>(objects.back())->GetStart(), objects[kChain - 2]);
}

// ---- plane search -------------------------------------------------------------------------

TEST_F(TransformTest, ReachesPlanePadOnAGridAgreesWithABreadthFirstSearch)
{
    constexpr int kN = 12;
    std::vector<cTrack*> tracks;
    std::vector<std::vector<cTrack*>> at((kN + 1) * (kN + 1));
    const auto node = [](int i, int j) { return i * (kN + 1) + j; };
    const auto link = [&](cTrack* t, int n, bool atEnd) {
        for (cTrack* o : at[static_cast<std::size_t>(n)]) {
            if (o == t)
                continue;
            atEnd ? AttachEnd(*t, *o) : AttachStart(*t, *o);
            return;
        }
    };
    std::vector<std::pair<int, int>> ends;
    for (int i = 0; i <= kN; ++i)
        for (int j = 0; j <= kN; ++j) {
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (i + di > kN || j + dj > kN)
                    continue;
                cTrack* t = Add(doc, Track({{i * 1000, j * 1000}, {(i + di) * 1000, (j + dj) * 1000}}));
                tracks.push_back(t);
                ends.push_back({node(i, j), node(i + di, j + dj)});
                at[static_cast<std::size_t>(node(i, j))].push_back(t);
                at[static_cast<std::size_t>(node(i + di, j + dj))].push_back(t);
            }
        }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        link(tracks[k], ends[k].first, false);
        link(tracks[k], ends[k].second, true);
    }
    const auto bfs = [&](cTrack* from, std::uint32_t bits) {
        std::unordered_set<const cTrack*> seen{from};
        seen.reserve(2 * tracks.size());
        std::deque<cTrack*> queue{from};
        while (!queue.empty()) {
            cTrack* t = queue.front();
            queue.pop_front();
            std::vector<cTrack*> next = t->GetAttached();
            for (cPCBObject* e : {t->GetStart(), t->GetEnd()}) {
                if (!e)
                    continue;
                if (e->GetType() == cPCBObject::kTypePad) {
                    if (static_cast<cPad*>(e)->GetPlaneConnections() & bits)
                        return true;
                } else {
                    next.push_back(static_cast<cTrack*>(e));
                }
            }
            for (cTrack* n : next)
                if (seen.insert(n).second)
                    queue.push_back(n);
        }
        return false;
    };
    double slowest = 0;
    const auto timed = [&](cTrack* t, std::uint32_t bits) {
        const auto start = std::chrono::steady_clock::now();
        const bool reached = t->ReachesPlanePad(bits);
        slowest = std::max(slowest, std::chrono::duration<double>(
                                        std::chrono::steady_clock::now() - start).count());
        return reached;
    };
    for (cTrack* t : tracks)
        ASSERT_EQ(timed(t, cPad::kPlaneTop), bfs(t, cPad::kPlaneTop));
    // A plane pad at the far corner, on a track end that was free.
    cPad* plane = Add(doc, Pad(kN * 1000, kN * 1000));
    plane->SetPlaneConnections(cPad::kPlaneTop);
    cTrack* corner = Add(doc, Track({{kN * 1000, kN * 1000}, {kN * 1000 + 500, kN * 1000}}));
    AttachStart(*corner, *plane);
    AttachEnd(*corner, *tracks.back());
    tracks.push_back(corner);
    for (cTrack* t : tracks) {
        ASSERT_EQ(timed(t, cPad::kPlaneTop), bfs(t, cPad::kPlaneTop));
        ASSERT_EQ(timed(t, cPad::kPlaneBottom), bfs(t, cPad::kPlaneBottom));
        ASSERT_EQ(t->GetFlags() & cPCBObject::kFlagMark, 0u);
    }
    EXPECT_TRUE(tracks.front()->ReachesPlanePad(cPad::kPlaneTop));
    // Walking every simple path of the grid would not end in any reasonable time.
    EXPECT_LT(slowest, 0.25);
}

// ---- transaction sequences ------------------------------------------------------------------

struct Step {
    int kind; // 0 offset, 1 rotate, 2 mirror
    std::int32_t a, b, c;
};
struct Edit {
    std::vector<std::size_t> picks; // indices in list order
    std::vector<std::vector<Step>> drags;
};

void BuildRandomBoard(CTavopcbDoc& board)
{
    cPad* p1 = Add(board, Pad(0, 0));
    cPad* p2 = Add(board, Pad(20000, 0));
    cPad* p3 = Add(board, Pad(20000, 15000));
    cTrack* t1 = Add(board, Track({{0, 0}, {20000, 0}}));
    cTrack* t2 = Add(board, Track({{20000, 0}, {20000, 7000}, {20000, 15000}}));
    cTrack* t3 = Add(board, Track({{10000, 0}, {10000, 10000}}));
    cTrack* t4 = Add(board, Track({{10000, 10000}, {3000, 12000}}));
    AttachStart(*t1, *p1);
    AttachEnd(*t1, *p2);
    AttachStart(*t2, *p2);
    AttachEnd(*t2, *p3);
    AttachStart(*t3, *t1);
    AttachStart(*t4, *t3);
    // Dragged vertices are kept within the extents, so both boards must start from the same.
    board.RecalcExtents();
}

void Apply(CTavopcbDoc& board, const Edit& edit, bool commit, CTransformCmd** ppKept)
{
    const auto objects = Objects(board);
    std::vector<cPCBObject*> picked;
    for (std::size_t i : edit.picks)
        picked.push_back(objects[i]);
    auto cmd = std::make_unique<CTransformCmd>(board, picked);
    cmd->Begin();
    for (const auto& drag : edit.drags) {
        cmd->Restore();
        for (const Step& s : drag)
            for (std::size_t i = 0; i < picked.size(); ++i) {
                cPCBObject* p = cmd->GetCopies()[i];
                if (s.kind == 0)
                    p->Offset(s.a, s.b);
                else if (s.kind == 1)
                    p->Rotate(s.a, s.b, s.c, nullptr);
                else
                    p->Mirror(s.a, s.b, s.a + s.c, s.b + 1000);
            }
        cmd->StretchAttached();
    }
    if (!commit) {
        cmd->Cancel();
        return;
    }
    cmd->Commit(CTransformCmd::kCommitAll);
    if (ppKept)
        *ppKept = cmd.get();
    board.GetHistory().Record(std::move(cmd));
}

void RunRandomSequences()
{
    // Two boards emptied for each sequence: a new document reads its settings.
    CTavopcbDoc board;
    CTavopcbDoc reference;
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        board.GetHistory().RemoveAll();
        board.DeleteContents();
        BuildRandomBoard(board);
        std::vector<Edit> applied, redo;
        for (int op = 0; op < 4; ++op) {
            const int what = pick(0, 9);
            if (getenv("DBG")) fprintf(stderr, "op %d what %d\n", op, what);
            if (what < 2 && board.GetHistory().CanUndo()) {
                board.GetHistory().Undo();
                redo.push_back(applied.back());
                applied.pop_back();
                continue;
            }
            if (what < 4 && board.GetHistory().CanRedo()) {
                board.GetHistory().Redo();
                applied.push_back(redo.back());
                redo.pop_back();
                continue;
            }
            Edit edit;
            const std::size_t n = board.GetObjectCount();
            for (std::size_t i = 0; i < n; ++i)
                if (pick(0, 2) == 0)
                    edit.picks.push_back(i);
            if (edit.picks.empty())
                edit.picks.push_back(static_cast<std::size_t>(pick(0, static_cast<int>(n) - 1)));
            for (int d = pick(1, 2); d > 0; --d) {
                std::vector<Step> drag;
                for (int s = pick(1, 2); s > 0; --s) {
                    const int kind = pick(0, 5) < 4 ? 0 : pick(1, 2);
                    drag.push_back({kind, pick(-3000, 3000), pick(-3000, 3000), pick(-3000, 3000)});
                    if (kind == 1)
                        drag.back().a = pick(-3600, 3600);
                    // Now and then far off the board, where dragged vertices are clamped.
                    if (kind == 0 && pick(0, 9) == 0)
                        drag.back().a = pick(0, 1) ? 1900000 : -1900000;
                }
                edit.drags.push_back(drag);
            }
            const bool commit = pick(0, 3) != 0;
            Apply(board, edit, commit, nullptr);
            if (commit) {
                applied.push_back(edit);
                redo.clear();
            }
        }
        reference.GetHistory().RemoveAll();
        reference.DeleteContents();
        BuildRandomBoard(reference);
        for (const Edit& e : applied)
            Apply(reference, e, true, nullptr);
        if (board.StoreToBytes() != reference.StoreToBytes() && getenv("DBG")) {
            auto a = Objects(board), b = Objects(reference);
            for (std::size_t i = 0; i < a.size(); ++i) {
                fprintf(stderr, "obj %zu flags %x/%x:", i, a[i]->GetFlags(), b[i]->GetFlags());
                if (a[i]->GetType() == cPCBObject::kTypeTrack) {
                    auto* ta = static_cast<cTrack*>(a[i]); auto* tb = static_cast<cTrack*>(b[i]);
                    for (auto p : ta->Points()) fprintf(stderr, " (%d,%d)", p.x, p.y);
                    fprintf(stderr, " vs");
                    for (auto p : tb->Points()) fprintf(stderr, " (%d,%d)", p.x, p.y);
                    fprintf(stderr, " att %zu/%zu", ta->GetAttached().size(), tb->GetAttached().size());
                    fprintf(stderr, " s %d/%d e %d/%d", ta->GetStart()!=nullptr, tb->GetStart()!=nullptr, ta->GetEnd()!=nullptr, tb->GetEnd()!=nullptr);
                } else {
                    auto ca = static_cast<cPad*>(a[i])->GetCenter(), cb = static_cast<cPad*>(b[i])->GetCenter();
                    fprintf(stderr, " (%d,%d) vs (%d,%d) tracks %zu/%zu", ca.x, ca.y, cb.x, cb.y, static_cast<cPad*>(a[i])->GetAttachedTracks().size(), static_cast<cPad*>(b[i])->GetAttachedTracks().size());
                }
                fprintf(stderr, "\n");
            }
        }
        ASSERT_EQ(board.StoreToBytes().toHex().toStdString(), reference.StoreToBytes().toHex().toStdString());
    }
}

TEST_F(TransformTest, RandomSequencesEqualTheReplayOfWhatStands)
{
    RunRandomSequences();
}

TEST_F(TransformTest, FootprintPadsTakePartInAttachAndDetach)
{
    // A footprint at (10000, 0), on the top or the bottom side, with a through-hole pad at
    // its origin and a surface-mount pad on Top 5000 to its right (to its left when turned
    // over); a track on Top and one on Bottom start where each pad lands.
    for (const bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "bottom side" : "top side");
        CTavopcbDoc board;
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QStringLiteral("U1"));
        fp->AddChild(Pad(0, 0));
        auto smd = Pad(5000, 0);
        smd->SetPadKind(cPad::kSurfaceMount);
        smd->SetLayer(kLayerTop);
        fp->AddChild(std::move(smd));
        fp->RecalcBounds();
        fp->SetMatrix({bottom ? -1.0 : 1.0, 0, 10000, 0, 1, 0});
        fp->SetBottom(bottom);
        cFootPrint* pFootprint = Add(board, std::move(fp));
        const auto pad = [&](int i) { return static_cast<cPad*>(pFootprint->GetChildren()[i].get()); };
        const CPoint smdAt = pad(1)->GetCenter();
        cTrack* tht = Add(board, Track({{10000, 0}, {10000, 8000}}, kLayerTop));
        cTrack* onTop = Add(board, Track({smdAt, {smdAt.x, 8000}}, kLayerTop));
        cTrack* onBottom = Add(board, Track({smdAt, {smdAt.x, -8000}}, kLayerBottom));

        // A track end that lands on a footprint pad attaches (so does a new segment).
        for (cTrack* t : {tht, onTop, onBottom})
            CTransformCmd::AttachTrack(board, *t);
        EXPECT_EQ(tht->GetStart(), pad(0));
        EXPECT_EQ(onTop->GetStart(), bottom ? nullptr : pad(1));
        EXPECT_EQ(onBottom->GetStart(), bottom ? pad(1) : nullptr);
        cTrack* attached = bottom ? onBottom : onTop;
        cTrack* free = bottom ? onTop : onBottom;

        // A Shift-move leaves the tracks behind: both ends let go, and both sides know it.
        auto away = std::make_unique<CTransformCmd>(board, std::vector<cPCBObject*>{pFootprint});
        away->Begin();
        away->GetCopies()[0]->Offset(30000, 0);
        away->Commit(CTransformCmd::kCommitAll);
        board.GetHistory().Record(std::move(away));
        pFootprint = static_cast<cFootPrint*>(Objects(board)[0]);
        EXPECT_EQ(tht->GetStart(), nullptr);
        EXPECT_EQ(attached->GetStart(), nullptr);
        EXPECT_TRUE(pad(0)->GetAttachedTracks().empty());
        EXPECT_TRUE(pad(1)->GetAttachedTracks().empty());

        // Moved back onto the free track ends, its pads take them again, on their own side.
        auto back = std::make_unique<CTransformCmd>(board, std::vector<cPCBObject*>{pFootprint});
        back->Begin();
        back->GetCopies()[0]->Offset(-30000, 0);
        back->Commit(CTransformCmd::kCommitAll);
        board.GetHistory().Record(std::move(back));
        pFootprint = static_cast<cFootPrint*>(Objects(board)[0]);
        EXPECT_EQ(tht->GetStart(), pad(0));
        EXPECT_EQ(attached->GetStart(), pad(1));
        EXPECT_EQ(free->GetStart(), nullptr);
        EXPECT_EQ(pad(1)->GetAttachedTracks(), std::vector<cPCBObject*>{attached});
    }
}

TEST_F(TransformTest, UndoOfGroupAndRemovePutsAttachmentListsBackInOrder)
{
    // A via with three tracks; the first one goes (grouped or removed) and comes back on
    // undo: the via's list, as the file stores it, is as it was.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "remove");
        CTavopcbDoc board;
        cPad* via = Add(board, Pad(0, 0));
        std::vector<cPCBObject*> tracks;
        for (int k = 1; k <= 3; ++k) {
            cTrack* t = Add(board, Track({{0, 0}, {k * 3000, 5000}}));
            AttachStart(*t, *via);
            tracks.push_back(t);
        }
        const QByteArray before = board.StoreToBytes();
        const std::vector<cPCBObject*> first{tracks[0]};
        if (group)
            board.GetHistory().Execute(
                std::make_unique<CGroupObjectsCmd>(std::make_unique<cFootPrint>(), first));
        else
            board.GetHistory().Execute(std::make_unique<CRemoveObjectsCmd>(first));
        board.GetHistory().Undo();
        EXPECT_EQ(via->GetAttachedTracks(), tracks);
        EXPECT_EQ(board.StoreToBytes().toHex(), before.toHex());
    }
}

TEST_F(TransformTest, CloneLeavesTheSourcesAndUndoRemovesOnlyTheCopies)
{
    cPad* p = Add(doc, Pad(0, 0));
    cTrack* t = Add(doc, Track({{0, 0}, {5000, 0}}));
    AttachStart(*t, *p);
    const QByteArray before = doc.StoreToBytes();
    auto cmd = std::make_unique<CTransformCmd>(doc, std::vector<cPCBObject*>{p, t});
    cmd->Begin();
    for (cPCBObject* c : cmd->GetCopies())
        c->Offset(0, 3000);
    cmd->Commit(CTransformCmd::kAttachTracks | CTransformCmd::kDetachTracks);
    doc.GetHistory().Record(std::move(cmd));
    const auto objects = Objects(doc);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0], p);
    EXPECT_EQ(t->GetStart(), p);
    EXPECT_EQ(static_cast<cTrack*>(objects[3])->GetStart(), objects[2]);
    EXPECT_EQ(p->GetFlags() & (cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit), 0u);
    doc.GetHistory().Undo();
    EXPECT_EQ(doc.StoreToBytes().toHex(), before.toHex());
}

TEST_F(TransformTest, CancelRestoresTheBoardAndAttachToleranceIsManhattanFour)
{
    cPad* p = Add(doc, Pad(0, 0));
    cTrack* near = Add(doc, Track({{3, 1}, {5000, 0}}));
    cTrack* far = Add(doc, Track({{3, 2}, {-5000, 0}}));
    const QByteArray before = doc.StoreToBytes();
    CTransformCmd cancelled(doc, {p});
    cancelled.Begin();
    cancelled.GetCopies()[0]->Offset(700, 0);
    cancelled.StretchAttached();
    cancelled.Cancel();
    EXPECT_EQ(doc.StoreToBytes().toHex(), before.toHex());
    EXPECT_EQ(Objects(doc)[0], p);
    EXPECT_TRUE(CTransformCmd::AttachPad(doc, *p, false));
    EXPECT_EQ(near->GetStart(), p);
    EXPECT_EQ(far->GetStart(), nullptr);
}

} // namespace
