#include "document/CFootPrintDoc.h"
#include "document/CGroupObjectsCmd.h"
#include "document/CRemoveObjectsCmd.h"
#include "document/CSetBoardOutlineCmd.h"
#include "document/CTransformCmd.h"
#include "document/CUngroupCmd.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPoly.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/document/DocumentTestSupport.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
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
    t1->Attach(false, pad);
    t2->Attach(false, t1);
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
    w.U16(4);           // objects
    w.NewClass("cPad"); // class 1, the pad is object 2
    w.BoxPart(1, 0, {-800, -800, 800, 800}, 0);
    w.U16(0).I32(800).I32(800).U16(0).Str("").U16(0); // stack, hole, footprint, pin, net
    w.U16(1);                                         // attached tracks
    w.NewClass("cTrack", 0);                          // class 3, the first track is object 4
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
    rules.Value(DesignRule::kTrackToBoardEdge) = 250;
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
    t->Attach(false, p);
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
        {"dog-leg between two pads",
         {{0, 0}, {10000, 0}},
         true,
         {0, 1000},
         {{0, 1000}, {0, 0}, {10000, 0}}},
        {"free far end slides", {{0, 0}, {10000, 0}}, false, {0, 1000}, {{0, 1000}, {10000, 1000}}},
        {"free far end slides down",
         {{0, 0}, {10000, 0}},
         false,
         {0, -1000},
         {{0, -1000}, {10000, -1000}}},
        {"L corner slides",
         {{0, 0}, {10000, 0}, {10000, 10000}},
         false,
         {0, 1000},
         {{0, 1000}, {10000, 1000}, {10000, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTavopcbDoc board;
        cPad* a = Add(board, Pad(c.track.front().x, c.track.front().y));
        cTrack* t = Add(board, Track(c.track));
        t->Attach(false, a);
        cPad* b = nullptr;
        if (c.farPad) {
            b = Add(board, Pad(c.track.back().x, c.track.back().y));
            t->Attach(true, b);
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
    t->Attach(true, u);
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
    a->Attach(false, p);
    a->Attach(true, b);
    b->Attach(false, a);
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
            t->Attach(false, chain.back());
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
            t->Attach(atEnd, o);
            return;
        }
    };
    std::vector<std::pair<int, int>> ends;
    for (int i = 0; i <= kN; ++i)
        for (int j = 0; j <= kN; ++j) {
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (i + di > kN || j + dj > kN)
                    continue;
                cTrack* t =
                    Add(doc, Track({{i * 1000, j * 1000}, {(i + di) * 1000, (j + dj) * 1000}}));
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
        slowest = std::max(
            slowest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return reached;
    };
    for (cTrack* t : tracks)
        ASSERT_EQ(timed(t, cPad::kPlaneTop), bfs(t, cPad::kPlaneTop));
    // A plane pad at the far corner, on a track end that was free.
    cPad* plane = Add(doc, Pad(kN * 1000, kN * 1000));
    plane->SetPlaneConnections(cPad::kPlaneTop);
    cTrack* corner = Add(doc, Track({{kN * 1000, kN * 1000}, {kN * 1000 + 500, kN * 1000}}));
    corner->Attach(false, plane);
    corner->Attach(true, tracks.back());
    tracks.push_back(corner);
    for (cTrack* t : tracks) {
        ASSERT_EQ(timed(t, cPad::kPlaneTop), bfs(t, cPad::kPlaneTop));
        ASSERT_EQ(timed(t, cPad::kPlaneBottom), bfs(t, cPad::kPlaneBottom));
        ASSERT_EQ(t->GetFlags() & cPCBObject::kFlagMark, 0u);
    }
    EXPECT_TRUE(tracks.front()->ReachesPlanePad(cPad::kPlaneTop));
    // Walking every simple path of the grid would not end in any reasonable time, while a walk
    // of each track once takes milliseconds, seconds on a machine loaded many times over.
    EXPECT_LT(slowest, 10.0);
}

// ---- transaction sequences ------------------------------------------------------------------

struct Step {
    int kind; // 0 offset, 1 rotate, 2 mirror
    std::int32_t a, b, c;
};
// One step of a random sequence that stands once done: an edit transaction of the picked
// objects (dragged with their tracks following, Shift-moved without, or Ctrl-drag cloned),
// a footprint editor closed after its outline was changed, an ungroup or a group.
struct Edit {
    enum Kind { kDrag, kShiftMove, kClone, kFootprintEditor, kUngroup, kGroup };
    Kind kind = kDrag;
    std::vector<std::size_t> picks; // indices in list order
    std::vector<std::vector<Step>> drags;
    bool stretchLast = false; // a drag's tracks follow only after its last step, not each one
};

// Three footprints "U1" to "U3" of three pads with their ID labels, rotated and on either side
// as the seed says, with nets across them; two connections routed from pad to pad through a
// via, a track branching off the first route, a chain of two tracks from U3's free pin and a
// loop from that pin onto the chain, a free track, a free pad, a box and an arc.
void BuildRandomBoard(CTavopcbDoc& board, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    std::vector<cFootPrint*> footprints;
    for (int k = 0; k < 3; ++k) {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QStringLiteral("U%1").arg(k + 1));
        for (int pin = 0; pin < 3; ++pin) {
            auto pad = Pad(pin * 2540, 0);
            pad->SetPinName(QString::number(pin + 1));
            fp->AddChild(std::move(pad));
        }
        fp->AddChild(Track({{-1500, 1500}, {6500, 1500}}, kLayerTopOverlay));
        fp->RecalcBounds();
        Matrix m = Matrix::Rotation(pick(0, 3) * 900 + (pick(0, 3) == 0 ? 450 : 0));
        if (pick(0, 2) == 0) {
            fp->SetBottom(true);
            m = Matrix::Multiply(m, Matrix{-1, 0, 0, 0, 1, 0});
        }
        fp->SetMatrix(Matrix::Multiply(Matrix{1, 0, k * 20000.0, 0, 1, pick(0, 2) * 5000.0}, m));
        footprints.push_back(Add(board, std::move(fp)));
    }
    const auto padOf = [&](int k, int pin) { return footprints[k]->FindPad(QString::number(pin)); };
    const struct {
        const char* name;
        int k1, pin1, k2, pin2;
        bool routed;
    } kNets[] = {{"N1", 0, 1, 1, 1, true}, {"N2", 1, 3, 2, 1, true}, {"N3", 0, 3, 2, 3, false}};
    std::vector<cTrack*> routes;
    for (const auto& n : kNets) {
        auto net = std::make_unique<cNet>(QString::fromLatin1(n.name));
        net->AddConnection(footprints[n.k1]->GetId(), QString::number(n.pin1));
        net->AddConnection(footprints[n.k2]->GetId(), QString::number(n.pin2));
        cNet* pNet = net.get();
        board.AddNet(std::move(net));
        if (!n.routed)
            continue;
        cPad* from = padOf(n.k1, n.pin1);
        cPad* to = padOf(n.k2, n.pin2);
        const CPoint a = from->GetCenter();
        const CPoint b = to->GetCenter();
        const CPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        cPad* via = Add(board, Pad(mid.x, mid.y));
        via->SetPadKind(cPad::kVia);
        via->SetNet(pNet);
        pNet->AddPad(via);
        cTrack* first = Add(board, Track({a, {mid.x, a.y}, mid}, kLayerTop));
        cTrack* second = Add(board, Track({mid, b}, kLayerBottom));
        first->Attach(false, from);
        first->Attach(true, via);
        second->Attach(false, via);
        second->Attach(true, to);
        routes.push_back(first);
    }
    const CPoint corner = routes.front()->PointAt(1);
    Add(board, Track({{corner.x, corner.y - 6000}, corner}, kLayerTop))
        ->Attach(true, routes.front());
    // A chain out of U3's free pin: a track from the pad, a second from that track's far end.
    const CPoint free = padOf(2, 2)->GetCenter();
    cTrack* chain = Add(
        board, Track({free, {free.x, free.y - 4000}, {free.x + 3000, free.y - 4000}}, kLayerTop));
    chain->Attach(false, padOf(2, 2));
    Add(board, Track({chain->PointAt(2), {free.x + 3000, free.y - 9000}}, kLayerTop))
        ->Attach(false, chain);
    // And a loop from the pad round onto the chain's corner.
    cTrack* loop = Add(
        board,
        Track({free, {free.x - 2000, free.y}, {free.x - 2000, free.y - 4000}, chain->PointAt(1)},
              kLayerTop));
    loop->Attach(false, padOf(2, 2));
    loop->Attach(true, chain);
    // Each footprint's ID label, and a free pad.
    for (cFootPrint* pFootprint : footprints) {
        auto label = std::make_unique<cText>();
        label->SetLayer(kLayerTopOverlay);
        const CRect box = pFootprint->GetBoundingRect();
        label->SetBox({box.left, box.bottom + 500, box.left + 3000, box.bottom + 2000});
        cText* pLabel = Add(board, std::move(label));
        pFootprint->SetLabel(cFootPrint::kLabelId, pLabel);
        pFootprint->SyncLabels(0);
    }
    Add(board, Pad(pick(0, 40000), -12000));
    Add(board, Track({{0, -20000}, {15000, -20000}}, kLayerTop));
    Add(board, MakeBox(30000, -20000, 33000, -17000, kLayerTop));
    auto arc = std::make_unique<cArc>();
    arc->SetBox({40000, -22000, 44000, -18000});
    arc->SetStart({44000, -20000});
    arc->SetEnd({42000, -18000});
    arc->SetWidth(250);
    arc->SetLayer(kLayerTopOverlay);
    Add(board, std::move(arc));
    board.RelinkNets();
    board.ResolveNets();
    // Dragged vertices are kept within the extents, so both boards must start from the same.
    board.RecalcExtents();
}

// Every pad of the board, footprint children among them.
std::vector<cPad*> AllPads(const CTavopcbDoc& board)
{
    std::vector<cPad*> pads;
    for (const auto& p : board.GetObjects()) {
        if (p->GetType() == cPCBObject::kTypePad)
            pads.push_back(static_cast<cPad*>(p.get()));
        else if (p->GetType() == cPCBObject::kTypeFootPrint)
            for (const auto& pChild : static_cast<const cFootPrint&>(*p).GetChildren())
                if (pChild->GetType() == cPCBObject::kTypePad)
                    pads.push_back(static_cast<cPad*>(pChild.get()));
    }
    return pads;
}

// The attached track ends (track, end) and the number of pads on a net.
std::pair<std::set<std::pair<const cTrack*, bool>>, int> Links(const CTavopcbDoc& board)
{
    std::set<std::pair<const cTrack*, bool>> ends;
    for (const auto& p : board.GetObjects())
        if (p->GetType() == cPCBObject::kTypeTrack)
            for (const bool atEnd : {false, true})
                if (const auto& track = static_cast<const cTrack&>(*p);
                    atEnd ? track.GetEnd() : track.GetStart())
                    ends.insert({&track, atEnd});
    int onNets = 0;
    for (const cPad* pPad : AllPads(board))
        onNets += pPad->GetNet() != nullptr;
    return {ends, onNets};
}

// The attachments and nets of a board as an edit must leave them: each attached track end
// lies on its pad within the attach tolerance (or on its track), every attachment is known to
// both sides, every footprint pad has the net that lists its footprint and pin, and every
// net's pads are pads of the board that name it.
void ExpectLinksHold(const CTavopcbDoc& board)
{
    const std::vector<cPad*> pads = AllPads(board);
    const std::unordered_set<const cPad*> onBoard(pads.begin(), pads.end());
    const auto holds = [](const std::vector<cPCBObject*>& list, const cPCBObject* p) {
        return std::count(list.begin(), list.end(), p) == 1;
    };
    for (const auto& p : board.GetObjects()) {
        if (p->GetType() != cPCBObject::kTypeTrack)
            continue;
        auto& track = static_cast<cTrack&>(*p);
        for (const bool atEnd : {false, true}) {
            cPCBObject* pTo = atEnd ? track.GetEnd() : track.GetStart();
            if (!pTo)
                continue;
            const CPoint e = *track.GetPoint(atEnd, 0);
            if (pTo->GetType() == cPCBObject::kTypePad) {
                auto& pad = static_cast<cPad&>(*pTo);
                EXPECT_TRUE(onBoard.count(&pad));
                EXPECT_TRUE(holds(pad.GetAttachedTracks(), &track));
                const CPoint c = pad.GetCenter();
                EXPECT_LE(std::abs(std::int64_t{e.x} - c.x) + std::abs(std::int64_t{e.y} - c.y),
                          CTransformCmd::kAttachTolerance)
                    << "track end (" << e.x << ", " << e.y << ") pad (" << c.x << ", " << c.y
                    << ")";
            } else {
                const auto& list = static_cast<cTrack&>(*pTo).GetAttached();
                EXPECT_EQ(std::count(list.begin(), list.end(), &track), 1);
            }
        }
        for (const cTrack* pOther : track.GetAttached())
            EXPECT_TRUE(pOther->GetStart() == &track || pOther->GetEnd() == &track);
    }
    const auto expectedNet = [&board](const cPad& pad) -> const cNet* {
        const auto* pFootprint = static_cast<const cFootPrint*>(pad.GetFootprint());
        for (const auto& pNet : board.GetNets())
            if (static_cast<const cNet&>(*pNet).FindConnection(pFootprint->GetId(),
                                                               pad.GetPinName()) >= 0)
                return static_cast<const cNet*>(pNet.get());
        return nullptr;
    };
    for (const cPad* pPad : pads) {
        for (const cPCBObject* pTrack : pPad->GetAttachedTracks()) {
            const auto& track = static_cast<const cTrack&>(*pTrack);
            EXPECT_TRUE(track.GetStart() == pPad || track.GetEnd() == pPad);
        }
        if (pPad->GetFootprint()) {
            EXPECT_EQ(pPad->GetNet(), expectedNet(*pPad))
                << static_cast<const cFootPrint*>(pPad->GetFootprint())->GetId().toStdString()
                << "-" << pPad->GetPinName().toStdString();
        }
        if (pPad->GetNet()) {
            EXPECT_TRUE(pPad->GetNet()->HasPad(pPad));
        }
    }
    for (const auto& pNet : board.GetNets())
        for (const cPad* pPad : static_cast<const cNet&>(*pNet).GetPads()) {
            EXPECT_TRUE(onBoard.count(pPad));
            EXPECT_EQ(pPad->GetNet(), pNet.get());
        }
}

void Apply(CTavopcbDoc& board, const Edit& edit, bool commit)
{
    const auto objects = Objects(board);
    std::vector<cPCBObject*> picked;
    for (std::size_t i : edit.picks)
        picked.push_back(objects[i]);
    if (edit.kind == Edit::kGroup) {
        board.GetHistory().Execute(
            std::make_unique<CGroupObjectsCmd>(std::make_unique<cFootPrint>(), picked));
        return;
    }
    if (edit.kind == Edit::kUngroup) {
        auto cmd = std::make_unique<CUngroupCmd>();
        ASSERT_TRUE(cmd->Apply(board, static_cast<cFootPrint&>(*picked.front())));
        board.GetHistory().Record(std::move(cmd));
        return;
    }
    if (edit.kind == Edit::kFootprintEditor) {
        // The outline moves; the pads stay where they are.
        CFootPrintDoc editor;
        editor.BeginEdit(&board, static_cast<cFootPrint*>(picked.front()));
        for (const auto& p : editor.GetObjects())
            if (p->GetType() == cPCBObject::kTypeTrack)
                p->Offset(edit.drags[0][0].a, edit.drags[0][0].b);
        editor.SetModifiedFlag(true);
        EXPECT_TRUE(editor.SaveModified());
        return;
    }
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
        if (edit.kind == Edit::kDrag && !edit.stretchLast)
            cmd->StretchAttached();
    }
    if (edit.kind == Edit::kDrag && edit.stretchLast)
        cmd->StretchAttached();
    if (!commit) {
        cmd->Cancel();
        return;
    }
    cmd->Commit(edit.kind == Edit::kClone
                    ? CTransformCmd::kAttachTracks | CTransformCmd::kDetachTracks
                    : CTransformCmd::kCommitAll);
    board.GetHistory().Record(std::move(cmd));
}

// A random edit of the board: picks by list index, steps within a few millimetres, now and
// then far off the board, where dragged vertices are clamped.
Edit RandomEdit(const CTavopcbDoc& board, const std::function<int(int, int)>& pick)
{
    Edit edit;
    const auto objects = Objects(board);
    std::vector<std::size_t> footprints;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->GetType() == cPCBObject::kTypeFootPrint)
            footprints.push_back(i);
    const int what = pick(0, 9);
    if (what >= 8 && !footprints.empty()) {
        edit.kind = what == 8 ? Edit::kFootprintEditor : Edit::kUngroup;
        edit.picks.push_back(
            footprints[static_cast<std::size_t>(pick(0, int(footprints.size()) - 1))]);
        edit.drags.push_back({{0, pick(-3000, 3000), pick(-3000, 3000), 0}});
        return edit;
    }
    edit.kind = what < 4   ? Edit::kDrag
                : what < 6 ? Edit::kShiftMove
                : what < 7 ? Edit::kClone
                           : Edit::kGroup;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (pick(0, 3) == 0)
            edit.picks.push_back(i);
    if (edit.picks.empty())
        edit.picks.push_back(
            static_cast<std::size_t>(pick(0, static_cast<int>(objects.size()) - 1)));
    // The group command leaves footprints out.
    if (edit.kind == Edit::kGroup) {
        std::erase_if(edit.picks, [&](std::size_t i) {
            return objects[i]->GetType() == cPCBObject::kTypeFootPrint;
        });
        if (edit.picks.empty())
            edit.kind = Edit::kDrag;
    }
    if (edit.picks.empty())
        edit.picks.push_back(
            static_cast<std::size_t>(pick(0, static_cast<int>(objects.size()) - 1)));
    edit.stretchLast = pick(0, 1) == 0;
    for (int d = pick(1, 2); d > 0; --d) {
        std::vector<Step> drag;
        for (int s = pick(1, 2); s > 0; --s) {
            const int kind = edit.kind == Edit::kClone || pick(0, 5) < 4 ? 0 : pick(1, 2);
            drag.push_back({kind, pick(-3000, 3000), pick(-3000, 3000), pick(-3000, 3000)});
            if (kind == 1)
                drag.back().a = pick(-3600, 3600);
            if (kind == 0 && pick(0, 9) == 0)
                drag.back().a = pick(0, 1) ? 1900000 : -1900000;
            // A Shift-move far enough that every track end is left behind.
            if (edit.kind == Edit::kShiftMove && pick(0, 2) == 0)
                drag.back().a = 30000;
        }
        edit.drags.push_back(drag);
    }
    return edit;
}

// A cancelled drag left a track bent: a track reached a second time through a list copied
// before the edit took it in was re-routed itself instead of its copy, so the cancel, which
// only drops copies, kept its moved vertices. The board: U1's pad with two tracks, the second
// ending on the first; U1, its label and a free pad dragged, offset and turned twice with a
// restore between, stretched once, then cancelled.
TEST_F(TransformTest, ACancelledDragRestoresTracksAttachedThroughOtherTracks)
{
    CTavopcbDoc board;
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U1"));
    fp->AddChild(Pad(0, 0));
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, 10000, 0, 1, 0});
    cFootPrint* pFootprint = Add(board, std::move(fp));
    auto label = std::make_unique<cText>();
    label->SetLayer(kLayerTopOverlay);
    label->SetBox({9000, 2000, 12000, 3500});
    cText* pLabel = Add(board, std::move(label));
    pFootprint->SetLabel(cFootPrint::kLabelId, pLabel);
    pFootprint->SyncLabels(0);
    cPad* pFree = Add(board, Pad(10000, -8000));
    auto* pPad = static_cast<cPad*>(pFootprint->GetChildren().front().get());
    cTrack* pFirst = Add(board, Track({{10000, 0}, {20000, 0}, {20000, 6000}}));
    pFirst->Attach(false, pPad);
    cTrack* pSecond = Add(board, Track({{10000, 0}, {10000, -4000}, {20000, -4000}, {20000, 0}}));
    pSecond->Attach(false, pPad);
    pSecond->Attach(true, pFirst);
    board.RecalcExtents();
    const QByteArray before = board.StoreToBytes();

    auto cmd =
        std::make_unique<CTransformCmd>(board, std::vector<cPCBObject*>{pFootprint, pLabel, pFree});
    cmd->Begin();
    for (int drag = 0; drag < 2; ++drag) {
        cmd->Restore();
        for (cPCBObject* p : cmd->GetCopies()) {
            p->Offset(1500 + drag * 700, -2200);
            p->Rotate(450, 11000, -1000, nullptr);
        }
    }
    cmd->StretchAttached();
    cmd->Cancel();
    EXPECT_EQ(board.StoreToBytes().toHex().toStdString(), before.toHex().toStdString());
    ExpectLinksHold(board);
}

// A Ctrl-drag clone put the source track last in its via's track list, where an undo and a
// redo of the clone did not, so the board saved different bytes after them. The board: a via
// with a track on either side, the first of them cloned.
TEST_F(TransformTest, ACloneLeavesItsSourcesAttachmentListsAsUndoAndRedoDo)
{
    cPad* pVia = Add(doc, Pad(10000, 0));
    pVia->SetPadKind(cPad::kVia);
    cTrack* pLeft = Add(doc, Track({{0, 0}, {10000, 0}}));
    cTrack* pRight = Add(doc, Track({{10000, 0}, {20000, 0}}));
    pLeft->Attach(true, pVia);
    pRight->Attach(false, pVia);
    doc.RecalcExtents();
    const QByteArray before = doc.StoreToBytes();
    auto cmd = std::make_unique<CTransformCmd>(doc, std::vector<cPCBObject*>{pLeft});
    cmd->Begin();
    cmd->GetCopies().front()->Offset(0, -5000);
    cmd->Commit(CTransformCmd::kAttachTracks | CTransformCmd::kDetachTracks);
    doc.GetHistory().Record(std::move(cmd));
    EXPECT_EQ(pVia->GetAttachedTracks(), (std::vector<cPCBObject*>{pLeft, pRight}));
    const QByteArray cloned = doc.StoreToBytes();
    doc.GetHistory().Undo();
    EXPECT_EQ(doc.StoreToBytes().toHex().toStdString(), before.toHex().toStdString());
    doc.GetHistory().Redo();
    EXPECT_EQ(doc.StoreToBytes().toHex().toStdString(), cloned.toHex().toStdString());
}

constexpr std::uint32_t kSequencesPerBlock = 500;
class RandomTransactions : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomTransactions, KeepLinksAndNetsCancelWithoutTraceAndEqualTheReplayOfWhatStands)
{
    // Two boards emptied for each sequence: a new document reads its settings.
    CTavopcbDoc board;
    CTavopcbDoc reference;
    for (std::uint32_t seed = GetParam() + 1; seed <= GetParam() + kSequencesPerBlock; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        board.GetHistory().RemoveAll();
        board.DeleteContents();
        BuildRandomBoard(board, seed);
        ExpectLinksHold(board);
        std::vector<Edit> applied, redo;
        for (int op = 0; op < 5; ++op) {
            const int what = pick(0, 9);
            if (what < 2 && board.GetHistory().CanUndo()) {
                board.GetHistory().Undo();
                redo.push_back(applied.back());
                applied.pop_back();
            } else if (what < 4 && board.GetHistory().CanRedo()) {
                board.GetHistory().Redo();
                applied.push_back(redo.back());
                redo.pop_back();
            } else {
                const Edit edit = RandomEdit(board, pick);
                const bool commit = edit.kind > Edit::kClone || pick(0, 3) != 0;
                const auto before = Links(board);
                const QByteArray bytes = commit ? QByteArray() : board.StoreToBytes();
                SCOPED_TRACE(testing::Message() << "edit " << edit.kind);
                Apply(board, edit, commit);
                // A cancelled edit takes back everything it touched.
                if (!commit) {
                    EXPECT_EQ(board.StoreToBytes().toHex().toStdString(),
                              bytes.toHex().toStdString());
                }
                // Writing a footprint back and ungrouping keep every attachment and net (the
                // write-back may attach free track ends that meet its pads).
                if (edit.kind == Edit::kFootprintEditor || edit.kind == Edit::kUngroup) {
                    const auto after = Links(board);
                    EXPECT_TRUE(std::includes(after.first.begin(), after.first.end(),
                                              before.first.begin(), before.first.end()));
                    EXPECT_EQ(after.second, before.second);
                }
                if (commit) {
                    applied.push_back(edit);
                    redo.clear();
                }
            }
            SCOPED_TRACE(op);
            ExpectLinksHold(board);
            if (HasFailure())
                return;
        }
        reference.GetHistory().RemoveAll();
        reference.DeleteContents();
        BuildRandomBoard(reference, seed);
        for (const Edit& e : applied)
            Apply(reference, e, true);
        ASSERT_EQ(board.StoreToBytes().toHex().toStdString(),
                  reference.StoreToBytes().toHex().toStdString());
    }
}

// 5,000 sequences in blocks that the test runner runs side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomTransactions,
                         ::testing::Values(0u, 500u, 1000u, 1500u, 2000u, 2500u, 3000u, 3500u,
                                           4000u, 4500u));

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
        const auto pad = [&](int i) {
            return static_cast<cPad*>(pFootprint->GetChildren()[i].get());
        };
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
            t->Attach(false, via);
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
    t->Attach(false, p);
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
