#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/CLinkArray.h"
#include "model/IErrorView.h"
#include "model/LayerTable.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "tests/document/DocumentTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace {

// A copper link between two objects, as a track records it: start and end objects, and the
// start and end pads list it among their attached tracks.
class CTestLink : public cPCBObject {
public:
    CTestLink(cPCBObject* pStart, cPCBObject* pEnd) : m_pStart(pStart), m_pEnd(pEnd)
    {
        m_layer = 1;
        for (cPCBObject* p : {pStart, pEnd})
            if (p->GetType() == kTypePad)
                static_cast<cPad*>(p)->AddTrack(this);
    }
    void Detach()
    {
        for (cPCBObject* p : {m_pStart, m_pEnd})
            if (p->GetType() == kTypePad)
                static_cast<cPad*>(p)->RemoveTrack(this);
    }
    void CollectLinks(CLinkArray& links) override { links.Add({this, 3, m_pStart, m_pEnd}); }
    std::int32_t GetType() const override { return kTypeTrack; }
    std::uint32_t GetLayerMask() const override { return 2; }

private:
    cPCBObject* m_pStart;
    cPCBObject* m_pEnd;
};

cFootPrint* AddFootprint(CTavopcbDoc& doc, const QString& id, std::int32_t x, std::int32_t y,
                         int pads)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(id);
    for (int p = 0; p < pads; ++p) {
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        pad->SetBox({-800, -800 - p * 2540, 800, 800 - p * 2540});
        pad->SetPinName(QString::number(p + 1));
        fp->AddChild(std::move(pad));
    }
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, double(x), 0, 1, double(y)});
    return static_cast<cFootPrint*>(doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument));
}

cNet* AddNet(CTavopcbDoc& doc, const QString& name,
             std::initializer_list<std::pair<const char*, const char*>> pins)
{
    auto net = std::make_unique<cNet>(name);
    for (auto [id, pin] : pins)
        net->AddConnection(QString::fromLatin1(id), QString::fromLatin1(pin));
    cNet* p = net.get();
    doc.AddNet(std::move(net));
    return p;
}

cPad* Pad(cFootPrint* fp, int pin)
{
    return fp->FindPad(QString::number(pin));
}

// Runs the idle steps until the document wants no more; the number of steps.
int RunIdle(CTavopcbDoc& doc)
{
    int steps = 1;
    while (doc.ConnectivityIdleStep())
        ++steps;
    return steps;
}

void Rebuild(CTavopcbDoc& doc)
{
    doc.RelinkNets();
    doc.ResolveNets();
    doc.MarkConnectivityDirty();
    RunIdle(doc);
}

struct Line {
    CPoint a, b;
    friend bool operator==(const Line&, const Line&) = default;
    friend bool operator<(const Line& l, const Line& r)
    {
        return std::tie(l.a.x, l.a.y, l.b.x, l.b.y) < std::tie(r.a.x, r.a.y, r.b.x, r.b.y);
    }
};

std::vector<Line> LinesOf(const CTavopcbDoc& doc)
{
    std::vector<Line> lines;
    for (const CGroup* g : doc.GetGroups())
        if (g->m_x1 || g->m_y1 || g->m_x2 || g->m_y2)
            lines.push_back({{g->m_x1, g->m_y1}, {g->m_x2, g->m_y2}});
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Three footprints in a row, pins 1 on net A, pins 2 on net B.
struct Board {
    CTavopcbDoc doc;
    cFootPrint* u1;
    cFootPrint* u2;
    cFootPrint* u3;
    cNet* a;
    cNet* b;

    Board()
    {
        u1 = AddFootprint(doc, QStringLiteral("U1"), 10000, -10000, 2);
        u2 = AddFootprint(doc, QStringLiteral("U2"), 20000, -10000, 2);
        u3 = AddFootprint(doc, QStringLiteral("U3"), 50000, -10000, 2);
        a = AddNet(doc, QStringLiteral("A"), {{"U1", "1"}, {"U2", "1"}, {"U3", "1"}});
        b = AddNet(doc, QStringLiteral("B"), {{"U1", "2"}, {"U2", "2"}});
    }
    CTestLink* Link(cPCBObject* p, cPCBObject* q)
    {
        return static_cast<CTestLink*>(
            doc.AddObject(std::make_unique<CTestLink>(p, q), CTavopcbDoc::kSetDocument));
    }
};

TEST(ConnectivityTest, LinkedPadsShareAGroupAndUnlinkedGroupsGetLines)
{
    Board board;
    // Steps without a time limit, so that a small board's passes take the same steps however
    // busy the machine is.
    board.doc.SetConnectivityStepBudget(std::numeric_limits<std::int64_t>::max());
    board.doc.RelinkNets();
    board.doc.ResolveNets();
    board.doc.MarkConnectivityDirty();
    EXPECT_EQ(RunIdle(board.doc), 3);
    EXPECT_FALSE(board.doc.IsConnectivityDirty());

    // Net A: three groups, two lines that join all three pads; net B: one line.
    const CPoint p1 = Pad(board.u1, 1)->GetCenter();
    const CPoint p2 = Pad(board.u2, 1)->GetCenter();
    const CPoint p3 = Pad(board.u3, 1)->GetCenter();
    CGroup* g1 = Pad(board.u1, 1)->GetGroup();
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->m_pNet, board.a);
    EXPECT_EQ((CPoint{g1->m_x1, g1->m_y1}), p1);
    EXPECT_EQ((CPoint{g1->m_x2, g1->m_y2}), p2);
    CGroup* g2 = Pad(board.u2, 1)->GetGroup();
    EXPECT_EQ((CPoint{g2->m_x1, g2->m_y1}), p2);
    EXPECT_EQ((CPoint{g2->m_x2, g2->m_y2}), p3);
    CGroup* g3 = Pad(board.u3, 1)->GetGroup();
    EXPECT_EQ((std::array{g3->m_x1, g3->m_y1, g3->m_x2, g3->m_y2}), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(board.doc.GetGroups().size(), 5u);
    EXPECT_EQ(LinesOf(board.doc).size(), 3u);

    // Joined by a track, U1 and U2's pins 1 form one group; one line is left on net A.
    CTestLink* pLink = board.Link(Pad(board.u1, 1), Pad(board.u2, 1));
    Rebuild(board.doc);
    EXPECT_EQ(Pad(board.u1, 1)->GetGroup(), Pad(board.u2, 1)->GetGroup());
    EXPECT_EQ(pLink->GetGroup(), Pad(board.u1, 1)->GetGroup());
    EXPECT_EQ(board.doc.GetGroups().size(), 4u);
    const std::vector<Line> lines = LinesOf(board.doc);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), Line{p2, p3}) != lines.end());

    // The track goes: the groups split again, the merged group's pads keep theirs.
    pLink->Detach();
    board.doc.RemoveObject(pLink, 0);
    Rebuild(board.doc);
    EXPECT_NE(Pad(board.u1, 1)->GetGroup(), Pad(board.u2, 1)->GetGroup());
    EXPECT_EQ(board.doc.GetGroups().size(), 5u);
    EXPECT_EQ(LinesOf(board.doc).size(), 3u);
    EXPECT_TRUE(board.doc.GetErrorList().GetCount() == 0);
}

TEST(ConnectivityTest, AllPadsOfANetLinkedLeaveNoLine)
{
    Board board;
    board.Link(Pad(board.u1, 2), Pad(board.u2, 2));
    board.Link(Pad(board.u1, 1), Pad(board.u2, 1));
    // Through a chain of two links and a free via.
    auto via = std::make_unique<cPad>();
    via->SetPadKind(cPad::kVia);
    via->SetBox({40000, -10300, 40600, -9700});
    cPCBObject* pVia = board.doc.AddObject(std::move(via), CTavopcbDoc::kSetDocument);
    board.Link(Pad(board.u2, 1), pVia);
    board.Link(pVia, Pad(board.u3, 1));
    Rebuild(board.doc);
    EXPECT_TRUE(LinesOf(board.doc).empty());
    EXPECT_EQ(Pad(board.u3, 1)->GetGroup(), Pad(board.u1, 1)->GetGroup());
    EXPECT_EQ(pVia->GetGroup(), Pad(board.u1, 1)->GetGroup());
    EXPECT_EQ(board.doc.GetGroups().size(), 2u);
}

TEST(ConnectivityTest, TrackBetweenTwoNetsIsOneShortRecord)
{
    Board board;
    board.Link(Pad(board.u1, 1), Pad(board.u1, 2));
    Rebuild(board.doc);
    CDRCErrorList& errors = board.doc.GetErrorList();
    ASSERT_EQ(errors.GetCount(), 1u);
    EXPECT_EQ(errors.GetAt(0).GetType(), DRCError::kShortedNet);
    QString text;
    errors.GetAt(0).GetText(text);
    EXPECT_EQ(text, QStringLiteral("Component U1, pad 2 shorted to net A"));
    // The pad of net B keeps its own group; it carries the mark.
    EXPECT_EQ(Pad(board.u1, 2)->GetGroup()->m_pNet, board.b);
    EXPECT_TRUE(Pad(board.u1, 2)->GetFlags() & cPCBObject::kFlagDRCError);

    // Rebuilding again reports it once.
    Rebuild(board.doc);
    EXPECT_EQ(errors.GetCount(), 1u);
}

TEST(ConnectivityTest, MarkingDirtyInTheMiddleRestartsCleanly)
{
    // Many nets, regrouped one net per step.
    CTavopcbDoc fresh;
    CTavopcbDoc doc;
    for (CTavopcbDoc* d : {&fresh, &doc}) {
        for (int i = 0; i < 6; ++i)
            AddFootprint(*d, QStringLiteral("U%1").arg(i), 10000 * i, -10000, 4);
        for (int p = 1; p <= 4; ++p) {
            auto net = std::make_unique<cNet>(QStringLiteral("N%1").arg(p));
            for (int i = 0; i < 6; ++i)
                net->AddConnection(QStringLiteral("U%1").arg(i), QString::number(p));
            d->AddNet(std::move(net));
        }
        d->RelinkNets();
        d->ResolveNets();
        d->MarkConnectivityDirty();
        d->SetConnectivityStepBudget(0);
    }
    EXPECT_EQ(RunIdle(fresh), 6); // clear, four nets, prune

    EXPECT_TRUE(doc.ConnectivityIdleStep()); // marks cleared
    EXPECT_TRUE(doc.ConnectivityIdleStep()); // the first net
    EXPECT_TRUE(doc.ConnectivityIdleStep()); // the second
    doc.MarkConnectivityDirty();
    EXPECT_EQ(RunIdle(doc), 6);

    EXPECT_EQ(doc.GetGroups().size(), fresh.GetGroups().size());
    EXPECT_EQ(LinesOf(doc), LinesOf(fresh));
    EXPECT_EQ(LinesOf(doc).size(), 4u * 5u);
    for (const CGroup* g : doc.GetGroups()) {
        EXPECT_EQ(g->m_flags, 0);
        EXPECT_GT(g->GetRefCount(), 1);
    }
    for (const auto& p : doc.GetObjects())
        for (const auto& c : static_cast<cFootPrint&>(*p).GetChildren())
            EXPECT_FALSE(c->GetFlags() & cPCBObject::kFlagVisited);
}

TEST(ConnectivityTest, NetServicesFindAndRelinkByIdentifierAndPin)
{
    Board board;
    CTavopcbDoc& doc = board.doc;
    cFootPrint* twin = AddFootprint(doc, QStringLiteral("U2"), 90000, -10000, 1);
    CTavopcbDoc::ObjectPos pos = doc.GetFirstObjectPosition();
    EXPECT_EQ(doc.FindFootprint(QStringLiteral("U2"), pos), board.u2);
    EXPECT_EQ(doc.FindFootprint(QStringLiteral("U2"), pos), twin);
    EXPECT_EQ(doc.FindFootprint(QStringLiteral("U2"), pos), nullptr);
    pos = doc.GetFirstObjectPosition();
    EXPECT_EQ(doc.FindFootprint(QStringLiteral("u2"), pos), nullptr);
    EXPECT_EQ(doc.FindNet(QStringLiteral("B")), board.b);
    EXPECT_EQ(doc.FindNet(QStringLiteral("b")), nullptr);

    // AttachNetPads takes pads without a net only.
    doc.AttachNetPads(*board.a);
    EXPECT_EQ(Pad(board.u3, 1)->GetNet(), board.a);
    EXPECT_EQ(board.a->GetPads().size(), 4u); // U1, U2 (twice: the twin), U3
    Pad(twin, 1)->SetNet(nullptr);
    board.a->RemovePad(Pad(twin, 1));

    // RelinkNets: a pad whose net no longer lists it moves to the first net that does.
    board.b->AddConnection(QStringLiteral("U3"), QStringLiteral("1"));
    board.a->RemoveConnection(board.a->FindConnection(QStringLiteral("U3"), QStringLiteral("1")));
    doc.RelinkNets();
    EXPECT_EQ(Pad(board.u3, 1)->GetNet(), board.b);
    EXPECT_FALSE(board.a->HasPad(Pad(board.u3, 1)));
    EXPECT_TRUE(board.b->HasPad(Pad(board.u3, 1)));
    EXPECT_EQ(Pad(board.u3, 2)->GetNet(), nullptr);

    doc.BuildComponentList();
    std::vector<QString> ids;
    for (const auto& p : doc.GetComponents())
        ids.push_back(static_cast<const cCompData&>(*p).m_id);
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("U1"), QStringLiteral("U2"),
                                         QStringLiteral("U3")}));
}

TEST(ConnectivityTest, RatsnestJoinsEveryGroupOfABigScatteredNet)
{
    // Pads scattered over the whole board range, every seventh on one spot: 300 groups,
    // 299 lines that join every pad centre.
    CTavopcbDoc doc;
    auto net = std::make_unique<cNet>(QStringLiteral("N"));
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<CPoint> centres;
    for (int i = 0; i < 300; ++i) {
        const QString id = QStringLiteral("U%1").arg(i);
        const bool shared = i % 7 == 0;
        const std::int32_t x = shared ? 5000 : std::int32_t(next() % 3999000u) - 1999000;
        const std::int32_t y = shared ? 5000 : std::int32_t(next() % 3999000u) - 1999000;
        AddFootprint(doc, id, x, y, 1);
        net->AddConnection(id, QStringLiteral("1"));
        centres.push_back({x, y});
    }
    doc.AddNet(std::move(net));
    Rebuild(doc);
    ASSERT_EQ(doc.GetGroups().size(), 300u);

    std::map<std::pair<std::int32_t, std::int32_t>, int> index;
    for (const CPoint& c : centres)
        index.emplace(std::pair{c.x, c.y}, int(index.size()));
    std::vector<int> parent(index.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    int lines = 0;
    for (const CGroup* g : doc.GetGroups()) {
        if (!(g->m_x1 || g->m_y1 || g->m_x2 || g->m_y2))
            continue;
        ++lines;
        ASSERT_TRUE(index.count({g->m_x1, g->m_y1}) && index.count({g->m_x2, g->m_y2}));
        parent[find(index[{g->m_x1, g->m_y1}])] = find(index[{g->m_x2, g->m_y2}]);
    }
    EXPECT_EQ(lines, 299);
    std::set<int> roots;
    for (std::size_t i = 0; i < parent.size(); ++i)
        roots.insert(find(int(i)));
    EXPECT_EQ(roots.size(), 1u);
}

} // namespace

namespace {

class CFakeErrorView : public IErrorView {
public:
    std::uint32_t VisibleLayers() const override { return m_visible; }
    void ShowLayers(std::uint32_t mask) override { m_visible |= mask; }
    void ShowSelectedNetsOnly() override { m_selectedOnly = true; }
    void ZoomToBoardRect(const CRect& rect) override { m_zoomed.push_back(rect); }
    std::uint32_t m_visible = 1u << kLayerBottom;
    bool m_selectedOnly = false;
    std::vector<CRect> m_zoomed;
};

TEST(ConnectivityTest, ZoomToErrorShowsWhatARecordNamesWhileTheBoardHoldsIt)
{
    Board board;
    Rebuild(board.doc);
    CDRCErrorList& errors = board.doc.GetErrorList();
    cPad* pChild = Pad(board.u2, 1); // at (20000, -10000), 1600 wide
    cRect* pBox = static_cast<cRect*>(
        board.doc.AddObject(MakeBox(30000, -11000, 31000, -9000), CTavopcbDoc::kSetDocument));
    errors.AddUnique(DRCError::kClearance, pChild, pBox, false);
    errors.Add(DRCError::kIncompleteNet, QStringLiteral("A"), nullptr, nullptr, false);
    errors.Add(DRCError::kIncompleteNet, QStringLiteral("none"), nullptr, nullptr, false);
    errors.AddPadNetError(pChild, board.u2, board.b, QStringLiteral("U2"), QStringLiteral("1"),
                          QStringLiteral("B"));
    EXPECT_TRUE(errors.IsErrorValid(board.doc, 0));
    EXPECT_TRUE(errors.IsErrorValid(board.doc, 1));
    EXPECT_FALSE(errors.IsErrorValid(board.doc, 2));
    EXPECT_FALSE(errors.IsErrorValid(board.doc, 3));
    EXPECT_FALSE(errors.IsErrorValid(board.doc, 4));

    CFakeErrorView view;
    errors.ZoomToError(board.doc, view, 0);
    ASSERT_EQ(view.m_zoomed.size(), 1u);
    EXPECT_EQ(view.m_zoomed[0], (CRect{19200 - 5000, -11000 - 5000, 31000 + 5000, -9000 + 5000}));
    EXPECT_TRUE(pChild->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_TRUE(view.m_visible & (1u << kLayerTop));
    // The next zoom clears the marks first; an incomplete net becomes the only one selected.
    errors.ZoomToError(board.doc, view, 1);
    EXPECT_FALSE(pChild->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_TRUE(view.m_selectedOnly);
    EXPECT_TRUE(board.a->m_flags & cNet::kShowUnrouted);
    EXPECT_FALSE(board.b->m_flags & cNet::kShowUnrouted);
    ASSERT_EQ(view.m_zoomed.size(), 2u);
    const CPoint p1 = Pad(board.u1, 1)->GetCenter();
    const CPoint p3 = Pad(board.u3, 1)->GetCenter();
    EXPECT_EQ(view.m_zoomed[1], (CRect{p1.x, p1.y, p3.x, p3.y}.Normalized().Inflated(5000)));
    errors.ZoomToError(board.doc, view, 3);
    errors.ZoomToError(board.doc, view, 9);
    EXPECT_EQ(view.m_zoomed.size(), 2u);

    // Once the box has gone, the child pad alone keeps the record valid; then nothing does.
    auto removed = board.doc.RemoveObject(pBox, 0);
    errors.AddUnique(DRCError::kClearance, pChild, removed.get(), false);
    const std::size_t last = errors.GetCount() - 1;
    EXPECT_TRUE(errors.IsErrorValid(board.doc, last));
    auto footprint = board.doc.RemoveObject(board.u2, 0);
    // Taken out for good: its pads leave their nets, as a remove command's link snapshot does.
    CLinkArray links;
    std::vector<cPCBObject*> gone{footprint.get()};
    links.CollectAndBreak(gone);
    errors.AddUnique(DRCError::kClearance, pChild, removed.get(), false);
    EXPECT_FALSE(errors.IsErrorValid(board.doc, errors.GetCount() - 1));
}

TEST(ConnectivityTest, NetPadLinksAreOneRecordPerPad)
{
    Board board;
    board.doc.RelinkNets();
    CLinkArray links;
    links.AddNetPads(*board.a);
    ASSERT_EQ(links.GetCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i].pObject, board.a->GetPads()[std::size_t(i)]);
        EXPECT_EQ(links[i].kind, cPad::kLinkNet);
        EXPECT_EQ(links[i].pTarget, board.a);
    }
    links.BreakAll();
    EXPECT_TRUE(board.a->GetPads().empty());
    links.RestoreAll();
    EXPECT_EQ(board.a->GetPads().size(), 3u);
}

} // namespace

// Which pads share a group: each pad's group numbered by the order the pads first meet it.
std::vector<std::size_t> GroupPattern(const CTavopcbDoc& doc)
{
    std::map<const CGroup*, std::size_t> names;
    std::vector<std::size_t> pattern;
    for (const auto& p : doc.GetObjects())
        for (const auto& c : static_cast<cFootPrint&>(*p).GetChildren())
            pattern.push_back(names.emplace(c->GetGroup(), names.size()).first->second);
    return pattern;
}

TEST(ConnectivityTest, BigNetRegroupedInSlicesEndsAsInOneStep)
{
    // More objects than one step clears or prunes without looking at the clock, a ground net
    // of 4,200 unjoined pads (sliced between pads, before its ratsnest and in the ratsnest's
    // walk over the pads, tree and rounds when the steps have no time) after a small net.
    // Regrouped in the least time per step, with and without a restart at any point of the
    // passes, the board must end as with all the time wanted.
    constexpr int kFootprints = 2100;
    CTavopcbDoc whole, sliced, restarted;
    for (CTavopcbDoc* d : {&whole, &sliced, &restarted}) {
        for (int i = 0; i < kFootprints; ++i)
            AddFootprint(*d, QStringLiteral("U%1").arg(i), 10000 * (i % 20), -10000 * (i / 20), 3);
        for (int pin : {3, 1}) {
            auto net =
                std::make_unique<cNet>(pin == 1 ? QStringLiteral("GND") : QStringLiteral("A"));
            for (int i = 0; i < kFootprints; i += pin == 1 ? 1 : 50)
                net->AddConnection(QStringLiteral("U%1").arg(i), QString::number(pin));
            if (pin == 1)
                for (int i = 0; i < kFootprints; ++i)
                    net->AddConnection(QStringLiteral("U%1").arg(i), QStringLiteral("2"));
            d->AddNet(std::move(net));
        }
        d->RelinkNets();
        d->ResolveNets();
        d->MarkConnectivityDirty();
    }
    whole.SetConnectivityStepBudget(std::numeric_limits<std::int64_t>::max());
    const int wholeSteps = RunIdle(whole);
    EXPECT_EQ(wholeSteps, 3); // clear, both nets, prune

    ASSERT_EQ(LinesOf(whole).size(), (2u * kFootprints - 1) + (kFootprints / 50 - 1));
    const auto expectAsWhole = [&](const CTavopcbDoc& d) {
        EXPECT_EQ(d.GetGroups().size(), whole.GetGroups().size());
        EXPECT_EQ(LinesOf(d), LinesOf(whole));
        EXPECT_EQ(GroupPattern(d), GroupPattern(whole));
        for (const CGroup* g : d.GetGroups())
            EXPECT_EQ(g->m_flags, 0);
    };

    sliced.SetConnectivityStepBudget(0);
    const int slicedSteps = RunIdle(sliced);
    EXPECT_GT(slicedSteps, wholeSteps + 2);
    expectAsWhole(sliced);

    restarted.SetConnectivityStepBudget(0);
    for (int restartAfter = 4; restartAfter < slicedSteps; restartAfter += 5) {
        SCOPED_TRACE(restartAfter);
        for (int i = 0; i < restartAfter; ++i)
            ASSERT_TRUE(restarted.ConnectivityIdleStep());
        restarted.MarkConnectivityDirty();
        RunIdle(restarted);
        expectAsWhole(restarted);
        restarted.MarkConnectivityDirty();
    }
}
