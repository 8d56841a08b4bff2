#include "document/CAddObjectsCmd.h"
#include "document/CRemoveObjectsCmd.h"
#include "document/CTransformCmd.h"
#include "platform/CWorkerPool.h"
#include "tests/document/DocumentTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr std::int32_t kLimit = CTavopcbDoc::kCoordinateLimit;

// Boxes and search rectangles from every corner of the coordinate space: a crowded patch where
// everything overlaps, the whole range with negative coordinates, zero width or height or
// both, and boxes larger than the rest of the board together.
class CRectSource {
public:
    explicit CRectSource(std::uint32_t seed) : m_rng(seed) {}

    CRect Next()
    {
        const int kind = Draw(0, 9);
        if (kind == 0)
            return {Draw(-kLimit, -kLimit / 2), Draw(-kLimit, -kLimit / 2),
                    Draw(kLimit / 2, kLimit), Draw(kLimit / 2, kLimit)};
        const bool crowded = kind < 5;
        const std::int32_t span = crowded ? 3000 : kLimit;
        const std::int32_t x = Draw(-span, span), y = Draw(-span, span);
        std::int32_t w = Draw(0, crowded ? 2000 : 40000), h = Draw(0, crowded ? 2000 : 40000);
        if (kind == 5)
            w = 0;
        if (kind == 6)
            h = 0;
        if (kind == 7)
            w = h = 0;
        // Corners in either order.
        return Draw(0, 1) ? CRect{x, y, Clamp(x + w), Clamp(y + h)}
                          : CRect{Clamp(x + w), Clamp(y + h), x, y};
    }
    std::int32_t Draw(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(m_rng);
    }

private:
    std::mt19937 m_rng;
    static std::int32_t Clamp(std::int32_t v) { return std::clamp(v, -kLimit, kLimit); }
};

std::vector<cPCBObject*> Find(CTavopcbDoc& doc, const CRect& r, std::uint32_t layers, bool indexed)
{
    doc.SetSearchIndexEnabled(indexed);
    std::vector<cPCBObject*> out;
    doc.FindInRect(r, layers, 0xFFFFFFFFu, out);
    doc.SetSearchIndexEnabled(true);
    return out;
}

std::vector<cPCBObject*> Pick(CRectSource& source, const CTavopcbDoc& doc, std::size_t most)
{
    std::vector<cPCBObject*> all;
    for (const auto& p : doc.GetObjects())
        all.push_back(p.get());
    std::vector<cPCBObject*> picked;
    const std::size_t n = std::min<std::size_t>(all.size(), std::size_t(source.Draw(1, int(most))));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(source.Draw(0, int(all.size() - 1)));
        if (std::find(picked.begin(), picked.end(), all[k]) == picked.end())
            picked.push_back(all[k]);
    }
    return picked;
}

// Adds, removals, moves (committed transactions and live edits that only redraw), insertions
// anywhere in the list, undo and redo: after every step the index answers exactly as the walk
// over the list does, in the same order.
TEST(BoardIndex, FollowsEditsAndAnswersAsTheListWalk)
{
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        CTavopcbDoc doc;
        CRectSource source(seed);
        // Made for the document, as the tools make them, so they redraw through it.
        auto box = [&] {
            const CRect r = source.Next();
            auto p = MakeBox(r.left, r.top, r.right, r.bottom, source.Draw(1, 4));
            p->SetDocument(&doc);
            return p;
        };
        for (int i = 0; i < 300; ++i)
            doc.AddObject(box(), CTavopcbDoc::kSetDocument);
        CCommandHistory& history = doc.GetHistory();
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const int op = doc.GetObjectCount() < 20 ? 0 : source.Draw(0, 7);
            if (op == 0) {
                std::vector<std::unique_ptr<cPCBObject>> added;
                for (int i = source.Draw(1, 5); i > 0; --i)
                    added.push_back(box());
                history.Execute(std::make_unique<CAddObjectsCmd>(std::move(added)));
            } else if (op == 1) {
                history.Execute(std::make_unique<CRemoveObjectsCmd>(Pick(source, doc, 30)));
            } else if (op == 2) {
                const std::int32_t dx = source.Draw(-1, 1) * source.Draw(0, kLimit / 2);
                const std::int32_t dy = source.Draw(-5000, 5000);
                auto cmd = std::make_unique<CTransformCmd>(doc, Pick(source, doc, 40));
                cmd->Begin();
                for (cPCBObject* p : cmd->GetCopies())
                    p->Offset(dx, dy);
                cmd->Commit(CTransformCmd::kCommitAll);
                history.Record(std::move(cmd));
            } else if (op == 3) {
                // A live edit: the object redraws itself before and after it changes.
                for (cPCBObject* p : Pick(source, doc, 10)) {
                    p->Invalidate(nullptr);
                    static_cast<cRect&>(*p).SetBox(source.Next());
                    p->Invalidate(nullptr);
                }
            } else if (op == 4) {
                // Often at the same place near the head, so the room between neighbours runs out.
                const std::size_t count = doc.GetObjectCount();
                std::vector<std::size_t> places;
                CTavopcbDoc::OwnedObjects added;
                for (int i = source.Draw(1, 3); i > 0; --i) {
                    const int where = source.Draw(0, 3);
                    places.push_back(where == 0   ? 0
                                     : where == 1 ? 1
                                     : where == 2 ? count + places.size()
                                                  : std::size_t(source.Draw(0, int(count))));
                    added.push_back(box());
                }
                std::sort(places.begin(), places.end());
                doc.AddObjects(std::move(added), CTavopcbDoc::kSetDocument, &places);
            } else if (op <= 6) {
                history.Undo();
            } else {
                history.Redo();
            }
            for (int q = 0; q < 4; ++q) {
                const CRect r = source.Next();
                const std::uint32_t layers = q == 0 ? 0x2u : 0xFFFFFFFFu;
                const auto linear = Find(doc, r, layers, false);
                ASSERT_EQ(Find(doc, r, layers, true), linear);
            }
            // The topmost object at a point goes through the index too.
            const CRect r = source.Next();
            const cPCBObject* top = nullptr;
            for (cPCBObject* p : Find(doc, r, 0xFFFFFFFFu, false))
                if (p->IntersectsRect(r.Normalized()))
                    top = p;
            ASSERT_EQ(doc.ObjectInRect(r), top);
        }
    }
}

// A search that sees the whole board and one of a single cell both keep list order after
// objects went in at the head, in the middle and many times at one place.
TEST(BoardIndex, WholeBoardAndSmallSearchesKeepListOrderAfterInsertions)
{
    CTavopcbDoc doc;
    for (int i = 0; i < 200; ++i)
        doc.AddObject(MakeBox(i * 100, 0, i * 100 + 150, 100), CTavopcbDoc::kSetDocument);
    std::vector<cPCBObject*> found;
    doc.FindInRect({-1, -1, 1, 1}, 0xFFFFFFFFu, 0xFFFFFFFFu, found); // builds the index
    const std::vector<std::size_t> places{0, 50, 202};
    CTavopcbDoc::OwnedObjects added;
    for (int i = 0; i < 3; ++i)
        added.push_back(MakeBox(-1000000, -1000000, 1000000, 1000000));
    doc.AddObjects(std::move(added), CTavopcbDoc::kSetDocument, &places);
    // Each one between the head's neighbour and the last one put there, until the room
    // between them runs out.
    for (int i = 0; i < 40; ++i) {
        const std::vector<std::size_t> second{1};
        doc.AddObjects(OwnedList(MakeBox(i * 10, 0, i * 10 + 5000, 90)), CTavopcbDoc::kSetDocument,
                       &second);
        const CRect r{i * 10, 10, i * 10 + 1, 20};
        ASSERT_EQ(Find(doc, r, 0xFFFFFFFFu, true), Find(doc, r, 0xFFFFFFFFu, false)) << i;
    }
    for (const CRect& r : {CRect{-2000000, -2000000, 2000000, 2000000}, CRect{5010, 10, 5020, 20},
                           CRect{0, 0, 0, 0}, CRect{19950, 50, -10, 60}}) {
        SCOPED_TRACE(r.left);
        EXPECT_EQ(Find(doc, r, 0xFFFFFFFFu, true), Find(doc, r, 0xFFFFFFFFu, false));
    }
}

// Each object carries the slot its board's index filed it in. A copy carries its original's
// number and an object taken over from another board that board's: each must still be filed
// on its own, found, moved and removed as the list walk sees it.
TEST(BoardIndex, CopiesAndObjectsFromAnotherBoardAreFiledOnTheirOwn)
{
    CTavopcbDoc a, b;
    CRectSource source(5);
    for (CTavopcbDoc* doc : {&a, &b})
        for (int i = 0; i < 60; ++i) {
            const CRect r = source.Next();
            doc->AddObject(MakeBox(r.left, r.top, r.right, r.bottom, source.Draw(1, 4)),
                           CTavopcbDoc::kSetDocument);
        }
    const auto agrees = [&](CTavopcbDoc& doc) {
        for (int q = 0; q < 20; ++q) {
            const CRect r = q == 0 ? CRect{-kLimit, -kLimit, kLimit, kLimit} : source.Next();
            ASSERT_EQ(Find(doc, r, 0xFFFFFFFFu, true), Find(doc, r, 0xFFFFFFFFu, false)) << q;
        }
    };
    agrees(a);
    agrees(b);
    const std::vector<cPCBObject*> originals = Pick(source, a, 12);
    std::vector<cPCBObject*> copies;
    for (cPCBObject* p : originals)
        copies.push_back(a.AddObject(p->Clone(&a), CTavopcbDoc::kSetDocument));
    for (cPCBObject* p : Pick(source, b, 12))
        a.AddObject(b.RemoveObject(p, 0), CTavopcbDoc::kSetDocument);
    agrees(a);
    agrees(b);
    for (cPCBObject* p : originals)
        a.RemoveObject(p, 0);
    for (cPCBObject* p : copies) {
        p->Invalidate(nullptr);
        static_cast<cRect&>(*p).SetBox(source.Next());
        p->Invalidate(nullptr);
    }
    agrees(a);
    agrees(b);
}

// The design-rule check asks the index from several threads at once: each must get what a
// lone caller gets, crowded searches (boxes filed in many cells) included.
TEST(BoardIndex, SeveralThreadsAskingAtOnceGetWhatOneGets)
{
    CTavopcbDoc doc;
    CRectSource source(11);
    for (int i = 0; i < 2000; ++i) {
        const CRect r = source.Next();
        doc.AddObject(MakeBox(r.left, r.top, r.right, r.bottom, source.Draw(1, 4)),
                      CTavopcbDoc::kSetDocument);
    }
    std::vector<CRect> searches;
    for (int i = 0; i < 400; ++i)
        searches.push_back(source.Next());
    std::vector<std::vector<cPCBObject*>> expected;
    for (const CRect& r : searches)
        expected.push_back(Find(doc, r, 0xFFFFFFFFu, false));
    // Brought up to date first, as the check does: a query of a stale index builds it.
    Find(doc, searches.front(), 0xFFFFFFFFu, true);
    constexpr int kPieces = 8;
    std::vector<std::vector<std::vector<cPCBObject*>>> found(kPieces);
    CWorkerPool::Instance().Run(kPieces, [&](int k) {
        for (const CRect& r : searches) {
            found[std::size_t(k)].emplace_back();
            doc.FindInRect(r, 0xFFFFFFFFu, 0xFFFFFFFFu, found[std::size_t(k)].back());
        }
    });
    for (int k = 0; k < kPieces; ++k)
        EXPECT_EQ(found[std::size_t(k)], expected) << k;
}

} // namespace
