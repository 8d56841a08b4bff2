/*
 * Drives one CTavopcbDoc through its object list, groups, rectangle searches, extents, board
 * outline and origin, and checks both the resulting state and the hints that reach an attached
 * view. The fixture attaches a recording view before a test body runs and detaches it afterwards.
 * Objects enter the document as unique pointers, so the tests keep raw pointers to compare
 * identity and order. Because the view's records pile up, a test clears them just before the call
 * whose hints it checks.
 */
#include "document/IDocumentView.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <span>
#include <utility>

namespace {

// Both masks work by bit: layer n is bit n, so 1u << 2 searches layer 2, and type bits come from
// cPCBObject::TypeMask. All bits set therefore filters nothing out.
constexpr std::uint32_t kAllTypes = 0xFFFFFFFF;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFF;

// Adds the zoom and selection calls of IDocumentView to the hint recorder. SelectAlone stores a
// list of one object in the same m_selections that SetSelection hints fill, so a test reads
// selections in one place whichever way they arrive.
class CZoomView : public CHintView, public IDocumentView {
public:
    void ZoomToRect(const CRect& rect) override { m_zooms.push_back(rect); }
    void SelectAlone(cPCBObject* pObject) override { m_selections.push_back({pObject}); }
    std::vector<CRect> m_zooms;
};

class DocumentObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_doc.AddView(&m_view);
    }
    // m_view is declared after m_doc and is destroyed before it, so it is detached here; otherwise
    // the document would still hold a pointer to a view that is gone.
    void TearDown() override { m_doc.RemoveView(&m_view); }

    // Flags of 0 mean that adding sends no hints and does not set the object's document; tests
    // that need the document set it themselves. The document owns the object, and the returned
    // pointer is just for looking at it.
    cPCBObject* Add(std::unique_ptr<cPCBObject> p) { return m_doc.AddObject(std::move(p), 0); }
    // A snapshot in list order. The pointers do not keep the objects alive.
    std::vector<cPCBObject*> Order() const
    {
        std::vector<cPCBObject*> order;
        for (const auto& p : m_doc.GetObjects())
            order.push_back(p.get());
        return order;
    }

    // Declaration order matters: the scope takes the address of m_ui, and both exist before the
    // document is built and until after it is destroyed.
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    CZoomView m_view;
};

} // namespace

TEST_F(DocumentObjectsTest, AddingSendsTheHintsOfItsFlags)
{
    const struct {
        std::uint32_t flags;
        std::vector<UpdateHint> hints;
    } cases[] = {
        {0, {}},
        {CTavopcbDoc::kRedraw, {UpdateHint::InvalidateObject, UpdateHint::InvalidateObject}},
        {CTavopcbDoc::kSelect, {UpdateHint::ClearSelection, UpdateHint::SetSelection}},
        {CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect,
         {UpdateHint::ClearSelection, UpdateHint::InvalidateObject, UpdateHint::InvalidateObject,
          UpdateHint::SetSelection}},
    };
    // The document is not emptied between cases, so it holds 2, 4, 6 and then 8 objects.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        m_view.m_hints.clear();
        m_view.m_selections.clear();
        CTavopcbDoc::OwnedObjects list;
        list.push_back(MakeBox(0, 0, 10, 10));
        list.push_back(MakeBox(20, 0, 30, 10));
        // The pointers are taken before the list is moved into the document, since the list cannot
        // be relied on for them afterwards.
        const std::vector<cPCBObject*> added{list[0].get(), list[1].get()};
        for (auto& p : list)
            p->SetDocument(&m_doc);
        // With both flags the order is fixed: the old selection is cleared first, then one
        // invalidation follows for each of the two objects, and the new selection comes last. The
        // selection is sent once with both objects, not once per object.
        m_doc.AddObjects(std::move(list), c.flags);
        EXPECT_EQ(m_view.m_hints, c.hints);
        if (c.flags & CTavopcbDoc::kSelect) {
            ASSERT_EQ(m_view.m_selections.size(), 1u);
            EXPECT_EQ(m_view.m_selections[0], added);
        }
        const std::vector<cPCBObject*> order = Order();
        // New objects go to the end of the list, so the last two entries are compared and those of
        // earlier cases are left out.
        EXPECT_EQ(std::vector<cPCBObject*>(order.end() - 2, order.end()), added);
    }
    m_view.m_selections.clear();
    // Adding a single object gives a selection list of one, and kSetDocument makes the SetDocument
    // call of the loop above unnecessary.
    cPCBObject* p =
        m_doc.AddObject(MakeBox(0, 0, 1, 1), CTavopcbDoc::kSelect | CTavopcbDoc::kSetDocument);
    EXPECT_EQ(p->GetDocument(), &m_doc);
    ASSERT_EQ(m_view.m_selections.size(), 1u);
    EXPECT_EQ(m_view.m_selections[0], std::vector<cPCBObject*>{p});
}

TEST_F(DocumentObjectsTest, RemovingHandsTheObjectBackWithoutGroupOrErrorRecords)
{
    cPCBObject* a = Add(MakeBox(0, 0, 10, 10));
    cPCBObject* b = Add(MakeBox(5, 5, 15, 15));
    auto* pGroup = new CGroup;
    m_doc.AddGroup(pGroup);
    a->SetGroup(pGroup);
    // The first record names both a and b, the second just b. Removing a must drop the first and
    // keep the second, which is why one record is left below.
    m_doc.GetErrorList().Add(16, QString(), a, b, true);
    m_doc.GetErrorList().Add(3, QString(), b, nullptr, false);
    // One reference is the document's, from AddGroup, and the other is a's, from SetGroup. Removal
    // gives up a's reference, so the count falls to 1 and the group stays alive for the document.
    EXPECT_EQ(pGroup->GetRefCount(), 2);

    // The returned pointer has to be kept: it is now the sole owner of a, and the checks below
    // still read a.
    std::unique_ptr<cPCBObject> owned = m_doc.RemoveObject(a, 0);
    EXPECT_EQ(owned.get(), a);
    EXPECT_FALSE(m_doc.Contains(a));
    EXPECT_EQ(a->GetGroup(), nullptr);
    EXPECT_EQ(pGroup->GetRefCount(), 1);
    EXPECT_EQ(a->GetFlags() & cPCBObject::kFlagDRCError, 0u);
    EXPECT_EQ(m_doc.GetErrorList().GetCount(), 1u);
    // An object that is no longer in the list gives null, so a repeated removal does not produce a
    // second owner.
    EXPECT_EQ(m_doc.RemoveObject(a, 0), nullptr);
    EXPECT_EQ(Order(), std::vector<cPCBObject*>{b});
}

TEST_F(DocumentObjectsTest, RemovedObjectsGoBackToTheirPlaces)
{
    std::vector<cPCBObject*> all;
    for (int i = 0; i < 6; ++i)
        all.push_back(Add(MakeBox(i * 10, 0, i * 10 + 5, 5)));
    std::vector<std::size_t> places;
    // Taken in an order that is not the list's.
    CTavopcbDoc::OwnedObjects removed = m_doc.RemoveObjects({all[4], all[0], all[5]}, 0, &places);
    // Places are positions in the list before anything was taken out, in the order of the request.
    // Counted after the first two removals, all[5] would stand at 3, not 5.
    EXPECT_EQ(places, (std::vector<std::size_t>{4, 0, 5}));
    EXPECT_EQ(Order(), (std::vector<cPCBObject*>{all[1], all[2], all[3]}));
    // The places are final positions and cannot simply be applied one by one as given: the first
    // is 4, but the list holds three objects at that moment.
    m_doc.AddObjects(std::move(removed), 0, &places);
    EXPECT_EQ(Order(), all);
}

TEST_F(DocumentObjectsTest, RectSearchesFilterAndNestWithoutSharedState)
{
    cPCBObject* top = Add(MakeBox(0, 0, 100, 100, 1));
    cPCBObject* bottom = Add(MakeBox(50, 50, 150, 150, 2));
    auto ellipse = MakeBox(0, 0, 100, 100, 1);
    // The kind decides the type reported to a search: this cRect is found under kTypeEllipse
    // below.
    ellipse->SetKind(cRect::kEllipse);
    cPCBObject* round = Add(std::move(ellipse));
    cPCBObject* right = Add(MakeBox(100, 0, 200, 100, 1)); // touches the box's right edge

    const CRect box{0, 0, 100, 100};
    const auto findAll = [&](std::uint32_t layers, std::uint32_t types) {
        std::vector<cPCBObject*> found;
        // The position carries the progress of one search, and the same box and masks are passed
        // again to each FindNextInRect call.
        CTavopcbDoc::ObjectPos pos;
        for (cPCBObject* p = m_doc.FindFirstInRect(pos, box, layers, types); p;
             p = m_doc.FindNextInRect(pos, box, layers, types))
            found.push_back(p);
        return found;
    };
    // Results come in list order. The right box shares just the line x = 100 with the search box,
    // and sharing an edge does not count as overlapping.
    EXPECT_EQ(findAll(kAllLayers, kAllTypes), (std::vector<cPCBObject*>{top, bottom, round}));
    EXPECT_EQ(findAll(1u << 2, kAllTypes), std::vector<cPCBObject*>{bottom});
    EXPECT_EQ(findAll(kAllLayers, cPCBObject::TypeMask(cPCBObject::kTypeEllipse)),
              std::vector<cPCBObject*>{round});
    EXPECT_TRUE(findAll(kAllLayers, cPCBObject::TypeMask(cPCBObject::kTypePad)).empty());

    // A search inside another search: the pairs of overlapping objects; the right box
    // overlaps only the bottom-layer one.
    std::set<std::pair<cPCBObject*, cPCBObject*>> pairs;
    CTavopcbDoc::ObjectPos outer;
    for (cPCBObject* a = m_doc.FindFirstInRect(outer, box, kAllLayers, kAllTypes); a;
         a = m_doc.FindNextInRect(outer, box, kAllLayers, kAllTypes)) {
        CTavopcbDoc::ObjectPos inner;
        const CRect own = a->GetBoundingRect();
        // The inner search uses a's own box, so it also finds a itself, which is skipped. It can
        // reach objects the outer search leaves out: the bottom box spans x 50 to 150 and so meets
        // the right box. Most pairs turn up twice, once from either side; ordering the two
        // pointers by min and max lets the set keep one.
        for (cPCBObject* b = m_doc.FindFirstInRect(inner, own, kAllLayers, kAllTypes); b;
             b = m_doc.FindNextInRect(inner, own, kAllLayers, kAllTypes))
            if (a != b)
                pairs.insert({std::min(a, b), std::max(a, b)});
    }
    const std::set<std::pair<cPCBObject*, cPCBObject*>> expected = {
        {std::min(top, bottom), std::max(top, bottom)},
        {std::min(top, round), std::max(top, round)},
        {std::min(bottom, round), std::max(bottom, round)},
        {std::min(bottom, right), std::max(bottom, right)}};
    EXPECT_EQ(pairs, expected);
}

TEST_F(DocumentObjectsTest, ObjectInRectPrefersTheTopmostObject)
{
    Add(MakeBox(0, 0, 100, 100));
    cPCBObject* upper = Add(MakeBox(40, 40, 60, 60));
    // Added last but away from both search rectangles, so the answer cannot simply be the newest
    // object in the document.
    Add(MakeBox(500, 500, 600, 600));
    // The corners are given in reverse, and the search still works. Both of the first two boxes
    // cover the area, and the one later in the list wins.
    EXPECT_EQ(m_doc.ObjectInRect({55, 55, 45, 45}), upper);
    EXPECT_EQ(m_doc.ObjectInRect({300, 300, 310, 310}), nullptr);
}

TEST_F(DocumentObjectsTest, ExtentsFollowTheObjectsAndHintOnlyOnChange)
{
    EXPECT_EQ(m_doc.GetExtents(), m_doc.GetBoardRect());
    m_view.m_hints.clear();
    // Nothing has changed since the document was built, so recalculating is silent.
    m_doc.RecalcExtents();
    EXPECT_TRUE(m_view.m_hints.empty());

    // Outside the board on the left and bottom; an empty box adds nothing.
    Add(MakeBox(-20000, -90000, -10000, -80000));
    Add(MakeBox(900000, 900000, 900000, 900000));
    m_doc.RecalcExtents();
    // The new box supplies the corner (-20000, -90000). It ends at (-10000, -80000), so the other
    // corner, (105000, -5000), is the board's own: extents are the union of board and objects, not
    // of the objects alone.
    EXPECT_EQ(m_doc.GetExtents(), (CRect{-20000, -90000, 105000, -5000}));
    EXPECT_EQ(m_view.m_hints, std::vector<UpdateHint>{UpdateHint::Extents});
}

TEST_F(DocumentObjectsTest, BoardRectangleIsClampedAndOutlinesGiveTheirCorners)
{
    m_doc.SetBoardRect({-3000000, 0, 3000000, 10});
    // Coordinates are limited to 2000000 in either direction: -3000000 and 3000000 are cut back,
    // while 0 and 10 pass unchanged.
    EXPECT_EQ(m_doc.GetBoardRect(), (CRect{-2000000, 0, 2000000, 10}));
    m_doc.SetBoardRect({0, 0, 100000, 80000});
    EXPECT_EQ(m_doc.GetBoardOutline(),
              (std::vector<CPoint>{{0, 0}, {100000, 0}, {100000, 80000}, {0, 80000}}));
    // Without a copy: the rectangle's corners go to the caller's buffer.
    std::array<CPoint, 4> rectCorners{};
    const std::span<const CPoint> rectView = m_doc.ViewBoardOutline(rectCorners);
    // For a rectangle the span points into the caller's array, so that array must live as long as
    // the span is used.
    EXPECT_EQ(rectView.data(), rectCorners.data());
    EXPECT_EQ(std::vector<CPoint>(rectView.begin(), rectView.end()), m_doc.GetBoardOutline());

    const std::vector<CPoint> triangle{{0, 0}, {30000, 10000}, {-5000, 40000}};
    m_doc.SetOutlinePolygon(triangle);
    EXPECT_FALSE(m_doc.IsOutlineRect());
    EXPECT_EQ(m_doc.GetBoardOutline(), triangle);
    std::array<CPoint, 4> corners{};
    const std::span<const CPoint> viewed = m_doc.ViewBoardOutline(corners);
    // The span's length is that of the polygon, three here, not the four of the buffer passed in.
    EXPECT_EQ(std::vector<CPoint>(viewed.begin(), viewed.end()), triangle);
    // The board rectangle becomes the polygon's bounding box: x runs from -5000 to 30000 and y
    // from 0 to 40000.
    EXPECT_EQ(m_doc.GetBoardRect(), (CRect{-5000, 0, 30000, 40000}));
    // Taking the points hands them to the caller and leaves the document's list empty.
    EXPECT_EQ(m_doc.TakeOutlinePoints(), triangle);
    EXPECT_TRUE(m_doc.GetOutlinePoints().empty());

    m_doc.SetOutlineRect({1, 2, 3, 4});
    EXPECT_TRUE(m_doc.IsOutlineRect());
    EXPECT_EQ(m_doc.GetBoardRect(), (CRect{1, 2, 3, 4}));
}

TEST_F(DocumentObjectsTest, OriginMovesDirectlyOrThroughAnUndoableCommand)
{
    m_view.m_hints.clear();
    // With false the origin changes at once and the history stays empty; with true the same change
    // goes through a command.
    m_doc.SetOrigin(100, 200, false);
    EXPECT_EQ(m_doc.GetOrigin(), (CPoint{100, 200}));
    EXPECT_EQ(m_view.m_hints,
              (std::vector<UpdateHint>{UpdateHint::GridOrigin, UpdateHint::UpdateRulers}));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);

    m_doc.SetOrigin(-7, -8, true);
    EXPECT_EQ(m_doc.GetOrigin(), (CPoint{-7, -8}));
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("change origin"));
    m_doc.GetHistory().Undo();
    // Undo returns to (100, 200), not to the starting origin: the command keeps the value it
    // replaced, even though that value was set without being recorded.
    EXPECT_EQ(m_doc.GetOrigin(), (CPoint{100, 200}));
}

TEST_F(DocumentObjectsTest, HighlightMarksTheObjectAndZoomsTheViewsToIt)
{
    cPCBObject* p = Add(MakeBox(0, 0, 1000, 2000));
    p->SetDocument(&m_doc);
    m_view.m_hints.clear();
    m_doc.HighlightObject(p);
    EXPECT_NE(p->GetFlags() & cPCBObject::kFlagDRCError, 0u);
    EXPECT_EQ(m_view.m_hints, std::vector<UpdateHint>{UpdateHint::InvalidateObject});
    // The zoom rectangle is the object's box grown by 5000 on all sides: 0 - 5000 = -5000, 1000 +
    // 5000 = 6000 and 2000 + 5000 = 7000.
    EXPECT_EQ(m_view.m_zooms, std::vector<CRect>{(CRect{-5000, -5000, 6000, 7000})});
}

TEST_F(DocumentObjectsTest, MarkConnectedFollowsTouchingCopperOnly)
{
    cPCBObject* a = Add(MakeBox(0, 0, 100, 100, 1));
    cPCBObject* b = Add(MakeBox(90, 0, 200, 100, 1));
    cPCBObject* c = Add(MakeBox(190, 0, 300, 100, 1));
    cPCBObject* far = Add(MakeBox(1000, 0, 1100, 100, 1));
    cPCBObject* otherLayer = Add(MakeBox(0, 0, 100, 100, 2));
    // The caller chooses the flag used as the mark. The walk passes from object to object: c
    // starts at x = 190 and a ends at 100, so c is reached through b. The last box covers the same
    // area as a but lies on layer 2, so it stays unmarked.
    m_doc.MarkConnected(cPCBObject::kFlagDRCError, a, false, nullptr);
    const auto marked = [](const cPCBObject* p) {
        return (p->GetFlags() & cPCBObject::kFlagDRCError) != 0;
    };
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(marked(b));
    EXPECT_TRUE(marked(c));
    EXPECT_FALSE(marked(far));
    EXPECT_FALSE(marked(otherLayer));
}

TEST_F(DocumentObjectsTest, MergingTouchingCopperJoinsGroups)
{
    cPCBObject* a = Add(MakeBox(0, 0, 10, 10, 1));
    cPCBObject* b = Add(MakeBox(5, 0, 15, 10, 1));
    cPCBObject* c = Add(MakeBox(10, 0, 20, 10, 1));
    cPCBObject* d = Add(MakeBox(30, 0, 40, 10, 1));
    cPCBObject* e = Add(MakeBox(35, 0, 45, 10, 1));
    cPCBObject* overlay = Add(MakeBox(0, 0, 10, 10, 3));
    // MergeConnectivity gets no document as an argument, yet the group it makes ends up in m_doc,
    // so the objects are told their document first.
    for (const auto& p : m_doc.GetObjects())
        p->SetDocument(&m_doc);
    const DesignRuleValues rules = DesignRuleValues::Defaults();
    CDRCErrorList& errors = m_doc.GetErrorList();

    // The overlay has the same box as a but lies on layer 3, and no group is made for it.
    EXPECT_EQ(overlay->MergeConnectivity(*a, rules, errors), 0);
    EXPECT_EQ(overlay->GetGroup(), nullptr);

    // Neither has a group: a new one, held by the document, for both.
    EXPECT_EQ(a->MergeConnectivity(*b, rules, errors), 0);
    ASSERT_NE(a->GetGroup(), nullptr);
    EXPECT_EQ(a->GetGroup(), b->GetGroup());
    EXPECT_EQ(m_doc.GetGroups().size(), 1u);
    // One reference for the document and one each for a and b.
    EXPECT_EQ(a->GetGroup()->GetRefCount(), 3);
    // Only this one has a group: the other joins it.
    EXPECT_EQ(b->MergeConnectivity(*c, rules, errors), 0);
    EXPECT_EQ(c->GetGroup(), a->GetGroup());
    // Two groups: united under one root.
    d->MergeConnectivity(*e, rules, errors);
    // The chains must start out with separate groups, or the merge below would prove nothing.
    ASSERT_NE(d->GetGroup(), a->GetGroup());
    // c ends at x = 20 and d starts at 30, so the boxes do not meet: the call unites the groups of
    // the pair it is given without requiring contact.
    EXPECT_EQ(c->MergeConnectivity(*d, rules, errors), 0);
    // The roots are compared because united objects need not share the same group pointer; whether
    // two of them are connected is answered by Root().
    EXPECT_EQ(a->GetGroup()->Root(), e->GetGroup()->Root());
    EXPECT_EQ(errors.GetCount(), 0u);

    // The groups leave the document and the objects drop their pointers in the same call, so no
    // object goes on naming a cleared group.
    m_doc.ClearConnectivity(false);
    EXPECT_TRUE(m_doc.GetGroups().empty());
    for (const auto& p : m_doc.GetObjects())
        EXPECT_EQ(p->GetGroup(), nullptr);
}
