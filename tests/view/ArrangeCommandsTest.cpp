/*
 * Drives the view's align, space-evenly and same-size operations on small boards and compares the
 * resulting rectangles. The fixture ties a document to a view; its helpers put objects into the
 * document, a test selects some of them and calls the view directly or through Run, then reads the
 * outcome from the selection, the undo history and the stored bytes. For aligning and sizing, the
 * object selected last is the dominant one, which sets the target and stays put; for spacing, the
 * two outermost objects stay. Board y grows upward, so an object's upper edge is the bottom member
 * of its normalized rectangle.
 */
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/Matrix.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CCmdUI.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr std::uint32_t kIdAlignTop = 33111;
constexpr std::uint32_t kIdSpaceAcross = 33117;
constexpr std::uint32_t kIdSameHeight = 33119;

// Moves along x alone, which is enough for the footprint tests: they align left or space across,
// so y must come out unchanged.
CRect Shifted(const CRect& r, std::int32_t dx)
{
    return {r.left + dx, r.top, r.right + dx, r.bottom};
}

class ArrangeCommands : public testing::Test {
protected:
    // An empty board; the view lets go of the old objects first.
    void NewBoard()
    {
        m_view.SetSelection({});
        m_doc.OnNewDocument();
    }
    void SetUp() override
    {
        ClearTestSettings();
        m_doc.OnNewDocument();
        m_doc.AddView(&m_view);
        m_view.resize(400, 300);
        m_view.OnInitialUpdate();
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    void TearDown() override { m_doc.RemoveView(&m_view); }

    // The document takes ownership and the caller gets a plain pointer to look at. It must not be
    // used after NewBoard, which starts a new document.
    template <class T> T* Add(std::unique_ptr<T> p)
    {
        // Taken before the move, which leaves p empty.
        T* raw = p.get();
        m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
        return raw;
    }
    cRect* AddBox(CRect box, const Matrix& m = {})
    {
        auto p = std::make_unique<cRect>();
        p->SetBox(box);
        p->SetMatrix(m);
        p->SetLayer(1);
        return Add(std::move(p));
    }
    cPad* AddPad(CRect box, const Matrix& m = {})
    {
        auto p = std::make_unique<cPad>();
        p->SetPadKind(cPad::kSurfaceMount);
        p->SetShape(PadShape::kRectangular);
        p->SetBox(box);
        p->SetMatrix(m);
        p->SetLayer(1);
        return Add(std::move(p));
    }
    // The width of 500 counts in the bounds: they reach 250 beyond the outermost points.
    cTrack* AddTrack(std::vector<CPoint> points)
    {
        auto t = std::make_unique<cTrack>();
        t->SetLayer(1);
        t->SetWidth(500);
        t->SetPoints(points);
        t->RecalcBounds(nullptr);
        return Add(std::move(t));
    }
    // A footprint of one pad at (x, y) with the labels of the given slots.
    cFootPrint* AddFootprint(std::int32_t x, std::int32_t y, std::vector<int> slots)
    {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QStringLiteral("U1"));
        fp->SetName(QStringLiteral("SO8"));
        fp->SetDescription(QStringLiteral("Op amp"));
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kSurfaceMount);
        pad->SetBox({-500, -500, 500, 500});
        pad->SetLayer(1);
        fp->AddChild(std::move(pad));
        // The bounds are worked out from the pad, centred on the local origin; the matrix set next
        // carries the whole footprint to (x, y).
        fp->RecalcBounds();
        fp->SetMatrix({1, 0, double(x), 0, 1, double(y)});
        // The footprint goes into the document ahead of its labels, which are objects of the
        // document too and are tied to it by SetLabel.
        cFootPrint* pFootprint = Add(std::move(fp));
        for (int slot : slots) {
            auto label = std::make_unique<cText>();
            label->LoadDefaultFont();
            label->SetText("U1");
            label->SetLayer(3);
            label->RecalcRect();
            // Labels lie in board coordinates, not the footprint's: for a footprint at (5000,
            // 5000), slot 2 is offset by (9000, 8000). The 2000 between slots gives the labels
            // different left edges, so a label aligned on its own would show.
            label->Offset(x + 2000 * slot, y + 3000);
            cText* pLabel = Add(std::move(label));
            pFootprint->SetLabel(slot, pLabel);
        }
        return pFootprint;
    }
    // Asks the update handler first, as a menu would, and runs the command when it is enabled. A
    // handler that leaves the state unset counts as disabled. The id must have both handlers, and
    // true says that the command ran, not that it changed the board.
    bool Run(std::uint32_t id)
    {
        CCmdUI ui(id);
        m_view.FindUpdate(id)->handler(ui);
        if (!ui.m_enabled.value_or(false))
            return false;
        m_view.FindCommand(id)->handler(id);
        return true;
    }
    static CRect Bounds(const cPCBObject* p) { return p->GetBoundingRect().Normalized(); }
    // Tests look at a moved or resized object through the selection after the command, not through
    // the pointer from before it, so they do not rely on the object staying the same one. An index
    // past the end throws.
    const cPCBObject* Selected(std::size_t i) const { return m_view.GetSelection().at(i); }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    // Holds the address of m_ui, so it is declared after it. Members are destroyed in reverse
    // order: the view and the document go first, then this scope, then the scripted answers.
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    CTavopcbView m_view;
};

TEST_F(ArrangeCommands, EachAlignModeMovesTheOthersToTheDominantEdgeInOneStep)
{
    // The box is 2000 square and the dominant spans 10000..20000 by 10000..16000. Top puts the
    // upper edge at 16000, giving 14000..16000; the vertical centre is 13000, giving 12000..14000;
    // the horizontal centre is 15000, giving 14000..16000. The other axis keeps 0..2000.
    struct Case {
        int mode;
        CRect expected; // the moved box
        const char* description;
    } cases[] = {
        {0, {0, 14000, 2000, 16000}, "align top"},
        {1, {0, 12000, 2000, 14000}, "align vertical centre"},
        {2, {0, 10000, 2000, 12000}, "align bottom"},
        {3, {10000, 0, 12000, 2000}, "align left"},
        {4, {14000, 0, 16000, 2000}, "align horizontal centre"},
        {5, {18000, 0, 20000, 2000}, "align right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        NewBoard();
        cRect* pBox = AddBox({0, 0, 2000, 2000});
        cRect* pDominant = AddBox({10000, 10000, 20000, 16000});
        // Taken once both boxes are in, so that one undo must lead back to exactly this state. The
        // count of 1 below also shows that adding them left no step in the history.
        const QByteArray before = m_doc.StoreToBytes();
        m_view.SetSelection({pBox, pDominant});
        ASSERT_TRUE(m_view.AlignSelection(c.mode));
        EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
        EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QString::fromLatin1(c.description));
        ASSERT_EQ(m_view.GetSelection().size(), 1u); // the dominant object left the selection
        EXPECT_EQ(Bounds(Selected(0)), c.expected);
        EXPECT_EQ(Bounds(pDominant), (CRect{10000, 10000, 20000, 16000}));
        m_doc.GetHistory().Undo();
        EXPECT_EQ(m_doc.StoreToBytes(), before);
    }
}

TEST_F(ArrangeCommands, AlignTopToATrackMovesThePadsOnlyAndSelectsThem)
{
    cPad* pA = AddPad({0, 0, 1000, 1000});
    cTrack* pOther = AddTrack({{0, -5000}, {3000, -5000}});
    cPad* pB = AddPad({3000, -4000, 4000, -2000});
    cTrack* pDominant = AddTrack({{0, 8000}, {5000, 9000}});
    const CRect track = Bounds(pDominant);
    const CRect otherTrack = Bounds(pOther);
    // The dominant track comes last. The other track is selected as well, yet it must neither move
    // nor remain in the selection.
    m_view.SetSelection({pA, pOther, pB, pDominant});
    ASSERT_TRUE(Run(kIdAlignTop));
    ASSERT_EQ(m_view.GetSelection().size(), 2u);
    const std::int32_t top = 9250; // the highest point plus half the width
    for (const cPCBObject* p : m_view.GetSelection()) {
        EXPECT_EQ(p->GetType(), cPCBObject::kTypePad);
        EXPECT_EQ(Bounds(p).bottom, top);
    }
    // The pads keep their selection order and their heights: the first ends up at 8250..9250, the
    // second at 7250..9250.
    EXPECT_EQ(Bounds(Selected(0)).Height(), 1000);
    EXPECT_EQ(Bounds(Selected(1)).Height(), 2000);
    EXPECT_EQ(Bounds(pDominant), track);
    EXPECT_EQ(Bounds(pOther), otherTrack);
}

TEST_F(ArrangeCommands, AlignUsesTheRotatedCornersOfTheDominantAndTruncatesTheMiddle)
{
    // 30 degrees: the highest corner is (10000, 2000) at y = 5000 + 1732.05.
    cRect* pBox = AddBox({0, 0, 1000, 1000});
    // Angles are in tenths of a degree. The corner's y is 10000 sin 30 + 2000 cos 30 = 6732.05,
    // taken as 6732, so the box of height 1000 lands on 5732..6732.
    cRect* pRotated = AddBox({0, 0, 10000, 2000}, Matrix::Rotation(300));
    m_view.SetSelection({pBox, pRotated});
    ASSERT_TRUE(m_view.AlignSelection(0));
    EXPECT_EQ(Bounds(Selected(0)), (CRect{0, 5732, 1000, 6732}));

    // At 45 degrees the corners of (-4, -1)..(-2, 2) land on y = -4, -2, 0 and -1: the middle
    // is -7 / 4 = -1 (toward zero), not -2.
    NewBoard();
    pBox = AddBox({0, 10, 10, 20});
    // The corners' y values are -3.54, -2.12, 0 and -1.41 and are rounded to whole units before
    // they are averaged.
    cRect* pSmall = AddBox({-4, -1, -2, 2}, Matrix::Rotation(450));
    m_view.SetSelection({pBox, pSmall});
    ASSERT_TRUE(m_view.AlignSelection(1));
    // The box's own middle is 15, so a target of -1 moves it by -16, from 10..20 to -6..4. A
    // middle of -2 would give -7..3.
    EXPECT_EQ(Bounds(Selected(0)), (CRect{0, -6, 10, 4}));
}

TEST_F(ArrangeCommands, AFootprintsLabelsMoveWithItAndAreNotAlignedOnTheirOwn)
{
    cFootPrint* pFootprint = AddFootprint(5000, 5000, {0, 1, 2});
    cRect* pDominant = AddBox({-20000, 0, -10000, 1000});
    std::vector<cPCBObject*> selection{pFootprint};
    std::vector<CRect> labelsBefore;
    for (int slot = 0; slot < 3; ++slot) {
        selection.push_back(pFootprint->GetLabel(slot));
        labelsBefore.push_back(Bounds(pFootprint->GetLabel(slot)));
    }
    selection.push_back(pDominant);
    // The expected shift comes from the footprint's left edge alone and is worked out before the
    // command moves anything.
    const std::int32_t dx = -20000 - pFootprint->GetBoundingRect().Normalized().left;
    m_view.SetSelection(selection);
    ASSERT_TRUE(m_view.AlignSelection(3));
    // The footprint and its three labels remain; the dominant box has left.
    ASSERT_EQ(m_view.GetSelection().size(), 4u);
    auto* pMoved = dynamic_cast<const cFootPrint*>(Selected(0));
    ASSERT_NE(pMoved, nullptr);
    EXPECT_EQ(Bounds(pMoved).left, -20000);
    for (int slot = 0; slot < 3; ++slot) {
        const cText* pLabel = pMoved->GetLabel(slot);
        ASSERT_NE(pLabel, nullptr);
        // The labels must belong to the very footprint that is now selected, not merely lie in the
        // right place.
        EXPECT_EQ(pLabel->GetOwner(), pMoved);
        // Had the labels been aligned themselves, their left edges would all be at -20000; instead
        // they keep their distances to the footprint.
        const CRect expected = Shifted(labelsBefore[std::size_t(slot)], dx);
        EXPECT_EQ(Bounds(pLabel), expected) << slot;
    }
}

TEST_F(ArrangeCommands, LockedObjectsAskFirstAndYesUnlocksWhatMoves)
{
    cRect* pBox = AddBox({0, 0, 1000, 1000});
    cRect* pDominant = AddBox({0, 5000, 1000, 6000});
    // The first argument holds the new bits, the second the mask of bits to change.
    pBox->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    m_view.SetSelection({pBox, pDominant});
    // The answer is queued before the call that asks the question.
    m_ui.AnswerNextMessage(MsgResult::No);
    EXPECT_FALSE(m_view.AlignSelection(0));
    // A refusal leaves no undo step and keeps the dominant in the selection, so the same call can
    // be repeated at once.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    EXPECT_EQ(m_view.GetSelection().size(), 2u);
    m_ui.AnswerNextMessage(MsgResult::Yes);
    ASSERT_TRUE(m_view.AlignSelection(0));
    EXPECT_EQ(Bounds(Selected(0)).bottom, 6000);
    EXPECT_FALSE(Selected(0)->GetFlags() & cPCBObject::kFlagLocked);
    // One question for each of the two attempts.
    EXPECT_EQ(m_ui.Messages().size(), 2u);
}

TEST_F(ArrangeCommands, SpaceEvenlyGivesEqualGapsAndKeepsTheEnds)
{
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "down" : "across");
        NewBoard();
        // Builds a box from its extent along the spacing axis and its place across it, so one set
        // of numbers serves both directions.
        const auto box = [&](std::int32_t lo, std::int32_t hi, std::int32_t other) {
            return down ? AddBox({other, lo, other + 50, hi}) : AddBox({lo, other, hi, other + 50});
        };
        // Selected from far to near: the order must come from the positions, not from the
        // selection.
        cRect* pFar = box(1000, 1100, 0);
        cRect* pMiddle = box(300, 400, 700);
        cRect* pNear = box(0, 100, -300);
        m_view.SetSelection({pFar, pMiddle, pNear});
        ASSERT_TRUE(m_view.SpaceEvenly(down));
        EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("space evenly across"));
        // The two end boxes stay put and leave the selection; the middle one remains.
        ASSERT_EQ(m_view.GetSelection().size(), 1u);
        // gap = (1100 - 0 - 300) / 2 = 400
        const CRect moved = Bounds(Selected(0));
        // The near box ends at 100, so the middle one starts at 100 + 400 = 500; its place across
        // the axis stays 700.
        EXPECT_EQ(down ? moved.top : moved.left, 500);
        EXPECT_EQ(down ? moved.bottom : moved.right, 600);
        EXPECT_EQ(down ? moved.left : moved.top, 700);
        EXPECT_EQ(Bounds(pFar), down ? (CRect{0, 1000, 50, 1100}) : (CRect{1000, 0, 1100, 50}));
        EXPECT_EQ(Bounds(pNear), down ? (CRect{-300, 0, -250, 100}) : (CRect{0, -300, 100, -250}));
    }
}

TEST_F(ArrangeCommands, SpaceEvenlyMovesAFootprintWithAllItsLabels)
{
    // Four objects: the footprint between two boxes, one label selected and one not.
    cRect* pLeft = AddBox({-10000, 0, -9000, 1000});
    cFootPrint* pFootprint = AddFootprint(0, 0, {0, 2});
    cRect* pRight = AddBox({20000, 0, 21000, 1000});
    cText* pId = pFootprint->GetLabel(0);
    cText* pName = pFootprint->GetLabel(2);
    const CRect idBefore = Bounds(pId), nameBefore = Bounds(pName);
    const CRect fp = Bounds(pFootprint);
    m_view.SetSelection({pLeft, pFootprint, pId, pRight});
    ASSERT_TRUE(m_view.SpaceEvenly(false));
    // Three items make two gaps, since the selected label does not count as an item. The span is
    // 31000, less 2000 for the two boxes and less the footprint: one 1000 wide would leave gaps of
    // 14000 and start at -9000 + 14000 = 5000.
    const std::int32_t gap = (21000 - -10000 - 2000 - fp.Width()) / 2;
    const std::int32_t dx = -9000 + gap - fp.left;
    cFootPrint* pMoved = nullptr;
    for (cPCBObject* p : m_view.GetSelection())
        if (p->GetType() == cPCBObject::kTypeFootPrint)
            pMoved = static_cast<cFootPrint*>(p);
    ASSERT_NE(pMoved, nullptr);
    EXPECT_EQ(Bounds(pMoved), Shifted(fp, dx));
    EXPECT_EQ(Bounds(pMoved->GetLabel(0)), Shifted(idBefore, dx));
    // This label was not selected and must follow all the same.
    EXPECT_EQ(Bounds(pMoved->GetLabel(2)), Shifted(nameBefore, dx));

    // One footprint with two labels counts once: nothing to space.
    m_view.SetSelection({pMoved, pMoved->GetLabel(0), pMoved->GetLabel(2)});
    // The earlier spacing has its own step, so the count is compared with this value and not with
    // zero.
    const std::size_t steps = m_doc.GetHistory().GetCount();
    EXPECT_FALSE(Run(kIdSpaceAcross));
    // The direct call must refuse too, not just the command's enabled state.
    EXPECT_FALSE(m_view.SpaceEvenly(false));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), steps);
}

TEST_F(ArrangeCommands, SameSizeFollowsTheLocalAxesOfTurnedObjects)
{
    // Dominant: 4000 wide, 3000 high, unrotated.
    const CRect dominantBox{0, 0, 4000, 3000};
    // Mode 0 takes the height, 1 the width, 2 both. The pad starts 2000 by 1000 and grows about
    // its centre: turned by 90 degrees, a board height of 3000 becomes the local width,
    // -1500..1500, while the local height stays -500..500.
    struct Case {
        const char* name;
        int mode;
        std::int32_t angle; // of the resized pad, tenths
        CRect expected;     // the pad's local box afterwards
    } cases[] = {
        // Turned by 90 degrees: the local width carries the board height.
        {"height, 90", 0, 900, {-1500, -500, 1500, 500}},
        {"width, 90", 1, 900, {-1000, -2000, 1000, 2000}},
        {"both, 90", 2, 900, {-1500, -2000, 1500, 2000}},
        {"height, 0", 0, 0, {-1000, -1500, 1000, 1500}},
        {"both, 0", 2, 0, {-2000, -1500, 2000, 1500}},
        // At 45 degrees the dominant's own local width, not its bounding width.
        {"width, 45", 1, 450, {-2000, -500, 2000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        cPad* pPad = AddPad({-1000, -500, 1000, 500}, Matrix::Rotation(c.angle));
        cRect* pDominant = AddBox(dominantBox);
        m_view.SetSelection({pPad, pDominant});
        ASSERT_TRUE(m_view.MakeSameSize(c.mode));
        ASSERT_EQ(m_view.GetSelection().size(), 1u);
        // GetRect gives the box before rotation, where Bounds gives the extent on the board.
        EXPECT_EQ(Selected(0)->GetRect().Normalized(), c.expected);
        EXPECT_EQ(Bounds(pDominant), dominantBox);
    }
    NewBoard();
    cPad* pTurned = AddPad({-1000, -500, 1000, 500}, Matrix::Rotation(900));
    m_view.SetSelection({pTurned, AddBox(dominantBox)});
    ASSERT_TRUE(m_view.MakeSameSize(0));
    // The same case seen from the board: the turned pad is now as high as the dominant.
    EXPECT_EQ(Bounds(Selected(0)).Height(), 3000);
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("make same height"));
}

TEST_F(ArrangeCommands, SameSizeIgnoresKindsWithoutABox)
{
    cTrack* pTrack = AddTrack({{0, 0}, {1000, 0}});
    cFootPrint* pFootprint = AddFootprint(5000, 0, {0});
    cRect* pDominant = AddBox({0, 0, 4000, 3000});
    const QByteArray before = m_doc.StoreToBytes();
    // The dominant has a box, but nothing else here does, so there is nothing to resize.
    m_view.SetSelection({pTrack, pFootprint, pFootprint->GetLabel(0), pDominant});
    EXPECT_FALSE(Run(kIdSameHeight));
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_FALSE(m_view.MakeSameSize(mode));
    // Refused calls leave neither an undo step nor a changed byte.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

} // namespace
