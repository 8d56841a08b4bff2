/*
 * Drives the select tool, and at the end the origin tool, with simulated mouse events on a shown
 * board view. A press selects and sets the shared drag state; a move drag opens a transaction only
 * once the pointer has gone far enough, and the release commits or cancels it. The tests follow
 * that path through the tool's transaction, the selection, the object flags and the document's
 * history. The tools and their state are shared by all tests, so the fixture sets the current tool
 * afresh each time.
 */
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "platform/CArchive.h"
#include "platform/CCommandRouter.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/BoardViewFixture.h"
#include "view/COriginTool.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The select tool on a real board view; snapping is off so the board points follow the
// pointer exactly.
class SelectTool : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        // A fatal failure inside ShowView returns only from ShowView, so it is passed on here
        // before the rest uses the view.
        ASSERT_NO_FATAL_FAILURE(ShowView());
        SnapOff();
        // The current tool is static state, and another test may have left a different one.
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    // A box of about 2 x 2 pixels around each side of the client point.
    cRect* AddAt(QPoint centre, int halfPixels = 20, std::int32_t layer = 1)
    {
        const CPoint a = BoardAt(centre - QPoint(halfPixels, halfPixels));
        const CPoint b = BoardAt(centre + QPoint(halfPixels, halfPixels));
        auto p = std::make_unique<cRect>();
        // Normalized puts the edges in order whichever way board y runs against the screen's y.
        p->SetBox(CRect{a.x, b.y, b.x, a.y}.Normalized());
        p->SetLayer(layer);
        // The document owns the box; the returned pointer is only for looking at it.
        return static_cast<cRect*>(m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // Null as long as no drag has begun to change objects, so the tests use it to tell a running
    // drag from a mere press.
    CTransformCmd* Transaction() { return CSelectTool::Instance().GetTransaction(); }
    std::size_t HistoryCount() { return m_pDoc->GetHistory().GetCount(); }
    QString LastEntry() { return m_pDoc->GetHistory().GetUndoDescription(); }
    CRect BoxOf(const cPCBObject* p) { return p->GetBoundingRect(); }
};

TEST_F(SelectTool, DragStartsBeyondTenPixelsAndMovesThroughOneHistoryEntry)
{
    const QPoint at(300, 300);
    cRect* pBox = AddAt(at);
    const CRect before = BoxOf(pBox);
    QTest::mouseMove(Viewport(), at);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(m_pView->IsSelected(pBox));
    // The press already sets the drag state, while the transaction waits for the distance to be
    // passed.
    EXPECT_EQ(CTool::SharedState().dragState, CTool::kDragMove);
    // 6 right and 4 down is 10 pixels: no drag yet.
    QTest::mouseMove(Viewport(), at + QPoint(6, 0));
    QTest::mouseMove(Viewport(), at + QPoint(6, 4));
    EXPECT_EQ(Transaction(), nullptr);
    // 6 + 5 = 11 passes the limit of 10. The straight-line distance is below 8, so it is the sum
    // of both directions that counts.
    QTest::mouseMove(Viewport(), at + QPoint(6, 5));
    ASSERT_NE(Transaction(), nullptr);
    // The original is hidden; the selection is its copy, moved by the whole displacement.
    EXPECT_TRUE(pBox->GetFlags() & cPCBObject::kFlagHidden);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    // The expected shift is the difference of two converted points, because the objects move in
    // board units and not in pixels.
    const CPoint d = BoardAt(at + QPoint(40, 30));
    const CPoint s = BoardAt(at);
    QTest::mouseMove(Viewport(), at + QPoint(40, 30));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at + QPoint(40, 30));
    EXPECT_EQ(Transaction(), nullptr);
    EXPECT_EQ(CTool::SharedState().dragState, CTool::kDragIdle);
    EXPECT_EQ(HistoryCount(), 1u);
    EXPECT_EQ(LastEntry(), QStringLiteral("move object(s)"));
    // Still one object: the moved copy has taken the original's place, and the history holds what
    // undo needs to bring the original back.
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    CTavopcbDoc::ObjectPos pos = m_pDoc->GetFirstObjectPosition();
    const cPCBObject* pMoved = m_pDoc->GetNextObject(pos);
    const CRect after = BoxOf(pMoved);
    EXPECT_EQ(after.left - before.left, d.x - s.x);
    EXPECT_EQ(after.top - before.top, d.y - s.y);
    // The copy must not keep the marks it had during the drag.
    EXPECT_FALSE(pMoved->GetFlags() & (cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit));

    // Undo puts the original back.
    ASSERT_TRUE(m_pDoc->GetHistory().Undo());
    pos = m_pDoc->GetFirstObjectPosition();
    EXPECT_EQ(BoxOf(m_pDoc->GetNextObject(pos)), before);
}

TEST_F(SelectTool, ReleasingAtTheDragStartCancelsAndRecordsNothing)
{
    const QPoint at(300, 300);
    cRect* pBox = AddAt(at);
    const CRect before = BoxOf(pBox);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    // 30 pixels is beyond the limit, so a real drag is under way when the pointer goes back.
    QTest::mouseMove(Viewport(), at + QPoint(30, 0));
    ASSERT_NE(Transaction(), nullptr);
    QTest::mouseMove(Viewport(), at);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Transaction(), nullptr);
    EXPECT_EQ(HistoryCount(), 0u);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    CTavopcbDoc::ObjectPos pos = m_pDoc->GetFirstObjectPosition();
    // The same pointer as before, so the original came back and not a copy in its place.
    EXPECT_EQ(m_pDoc->GetNextObject(pos), pBox);
    EXPECT_EQ(BoxOf(pBox), before);
    EXPECT_FALSE(pBox->GetFlags() & (cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit));
}

TEST_F(SelectTool, CtrlAtReleaseClonesAndLeavesTheOriginal)
{
    const QPoint at(300, 300);
    cRect* pBox = AddAt(at);
    const CRect before = BoxOf(pBox);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(Viewport(), at + QPoint(60, 0));
    // Ctrl is held only at the release: it is the state at that moment which turns the move into a
    // clone.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::ControlModifier, at + QPoint(60, 0));
    EXPECT_EQ(LastEntry(), QStringLiteral("clone object(s)"));
    EXPECT_EQ(HistoryCount(), 1u);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 2u);
    // The original is shown again where it was, and the second object is the copy at the new
    // place.
    EXPECT_EQ(BoxOf(pBox), before);
    EXPECT_FALSE(pBox->GetFlags() & cPCBObject::kFlagHidden);
    ASSERT_TRUE(m_pDoc->GetHistory().Undo());
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
}

TEST_F(SelectTool, RubberBandReplacesOrWithShiftExtendsTheSelection)
{
    // With 10 pixels to each side, this box spans 190 to 210 and the next one 390 to 410 across.
    // The band from (350, 150) to (450, 250) encloses only the second.
    cRect* pA = AddAt({200, 200}, 10);
    cRect* pB = AddAt({400, 200}, 10);
    struct Case {
        Qt::KeyboardModifiers mods;
        std::vector<cPCBObject*> expected;
    };
    for (const Case& c : {Case{{}, {pB}}, Case{Qt::ShiftModifier, {pA, pB}}}) {
        // Starts each round with only the first box selected, whatever the round before left.
        m_pView->Select(pA, false);
        // Nothing lies under this point, so the press starts a band and not a move.
        QTest::mousePress(Viewport(), Qt::LeftButton, c.mods, {350, 150});
        EXPECT_EQ(CTool::SharedState().dragState, CTool::kDragRubberBand);
        QTest::mouseMove(Viewport(), {420, 180});
        QTest::mouseMove(Viewport(), {450, 250});
        QTest::mouseRelease(Viewport(), Qt::LeftButton, c.mods, {450, 250});
        EXPECT_EQ(m_pView->GetSelection(), c.expected);
        // A change of selection is no step that can be undone.
        EXPECT_EQ(HistoryCount(), 0u);
    }
}

TEST_F(SelectTool, ClickRulesForShiftAndTheDominantObject)
{
    cRect* pA = AddAt({200, 200}, 10);
    cRect* pB = AddAt({400, 200}, 10);
    const auto click = [&](QPoint p, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, mods, p);
    };
    click({200, 200}, {});
    EXPECT_EQ(m_pView->GetSelection(), std::vector<cPCBObject*>{pA});
    click({400, 200}, Qt::ShiftModifier);
    // The order matters in these comparisons: the dominant object stands last, and a newly added
    // one goes to the end.
    EXPECT_EQ(m_pView->GetSelection(), (std::vector<cPCBObject*>{pA, pB}));
    // A click on a selected object keeps the selection and makes it dominant.
    click({200, 200}, {});
    EXPECT_EQ(m_pView->GetSelection(), (std::vector<cPCBObject*>{pB, pA}));
    // Shift on an object that is already selected takes it out of the selection.
    click({400, 200}, Qt::ShiftModifier);
    EXPECT_EQ(m_pView->GetSelection(), std::vector<cPCBObject*>{pA});
    // Empty space without Shift clears, with Shift keeps.
    click({600, 500}, Qt::ShiftModifier);
    EXPECT_EQ(m_pView->GetSelection(), std::vector<cPCBObject*>{pA});
    click({600, 500}, {});
    EXPECT_TRUE(m_pView->GetSelection().empty());
}

TEST_F(SelectTool, PickingFollowsTheDrawingOrderAndTheFirstOfEquals)
{
    // Which of Top (1) and Bottom (2) is drawn later in this view.
    const std::int32_t* order = m_pView->GetDrawingOrder();
    // Both ranks start at 0, so the check below also stops the test if neither layer is found in
    // the order.
    int rankTop = 0, rankBottom = 0;
    for (int i = 0; i < CAppSettings::kDrawingOrderSize; ++i) {
        if (order[i] == 1)
            rankTop = i;
        if (order[i] == 2)
            rankBottom = i;
    }
    ASSERT_NE(rankTop, rankBottom);
    const std::int32_t later = rankTop > rankBottom ? 1 : 2;
    const std::int32_t earlier = later == 1 ? 2 : 1;
    const QPoint at(300, 300);
    // Added first but drawn earlier. The three boxes cover the same place, so the result shows
    // that the drawing order outranks the order of adding, which only decides between the two on
    // the later layer.
    cRect* pEarlierFirst = AddAt(at, 20, earlier);
    cRect* pLater = AddAt(at, 20, later);
    cRect* pLaterToo = AddAt(at, 20, later);
    EXPECT_EQ(CSelectTool::PickObject(*m_pView, at), pLater);
    (void)pEarlierFirst;
    (void)pLaterToo;
    // Without the later layer selectable the earlier one is picked.
    m_pView->SetSelectableMask(m_pView->GetSelectableMask() & ~(1u << later));
    EXPECT_EQ(CSelectTool::PickObject(*m_pView, at), pEarlierFirst);
    EXPECT_EQ(CSelectTool::PickObject(*m_pView, {700, 550}), nullptr);
}

TEST_F(SelectTool, HandleDragResizesTheDominantObject)
{
    const QPoint at(300, 300);
    cRect* pBox = AddAt(at, 30);
    // The box is selected before its handles are tested and pressed.
    m_pView->Select(pBox, false);
    // The handle under the top-right corner.
    const CRect box = BoxOf(pBox);
    const CPoint corner = m_pView->BoardToDevice({box.right, box.bottom});
    const QPoint c(corner.x, corner.y);
    const CPoint b = BoardAt(c);
    const int handle = pBox->HitTest(b.x, b.y, m_pView.get(), true);
    // Checked before the press, so that a failure here isn't mistaken for a fault in the drag.
    ASSERT_GT(handle, 0);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, c);
    // The handle wins over the body of the box, which would have started a move.
    EXPECT_EQ(CTool::SharedState().dragState, CTool::kDragHandle);
    // To the right and up on the screen, away from the box, so both width and height must grow.
    QTest::mouseMove(Viewport(), c + QPoint(40, -40));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, c + QPoint(40, -40));
    EXPECT_EQ(LastEntry(), QStringLiteral("resize object"));
    CTavopcbDoc::ObjectPos pos = m_pDoc->GetFirstObjectPosition();
    const CRect after = BoxOf(m_pDoc->GetNextObject(pos));
    EXPECT_GT(after.Width(), box.Width());
    EXPECT_GT(after.Height(), box.Height());
}

TEST_F(SelectTool, EscAndClosingTheViewCancelADrag)
{
    const QPoint at(300, 300);
    cRect* pBox = AddAt(at);
    const CRect before = BoxOf(pBox);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(Viewport(), at + QPoint(30, 30));
    ASSERT_NE(Transaction(), nullptr);
    // Called directly on the tool, so the cancelling itself is tested apart from the keyboard.
    CSelectTool::Instance().OnCancel(*m_pView);
    EXPECT_EQ(Transaction(), nullptr);
    // A capture left behind would keep sending mouse events to a view that has no drag to go with
    // them.
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(BoxOf(pBox), before);
    EXPECT_FALSE(pBox->GetFlags() & cPCBObject::kFlagHidden);

    // The view leaves its document first, as a closing window does; the drag ends then,
    // while the box is still there.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(Viewport(), at + QPoint(30, 30));
    ASSERT_NE(Transaction(), nullptr);
    // The drag has to end here, while document and box still exist, because cancelling shows the
    // hidden original again.
    m_pDoc->RemoveView(m_pView.get());
    EXPECT_EQ(Transaction(), nullptr);
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_FALSE(pBox->GetFlags() & cPCBObject::kFlagHidden);
    // The view goes only after the checks, when no drag is left for its destruction to deal with.
    m_pView.reset();
}

TEST_F(SelectTool, UndoInTheMiddleOfADragCancelsTheDragFirst)
{
    const QPoint at(300, 300);
    cRect* pBox = AddAt(at);
    // Something to undo: a move of the box.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(Viewport(), at + QPoint(50, 0));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at + QPoint(50, 0));
    ASSERT_EQ(HistoryCount(), 1u);
    CTavopcbDoc::ObjectPos pos = m_pDoc->GetFirstObjectPosition();
    cPCBObject* pMoved = m_pDoc->GetNextObject(pos);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at + QPoint(50, 0));
    QTest::mouseMove(Viewport(), at + QPoint(90, 40));
    ASSERT_NE(Transaction(), nullptr);
    // One step of undo. The drag must be cancelled first, as the undo takes out of the document
    // the moved box that the drag is working on.
    m_pView->OnUndoRedoMany(true, 1);
    EXPECT_EQ(Transaction(), nullptr);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(CTool::SharedState().dragState, CTool::kDragIdle);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    pos = m_pDoc->GetFirstObjectPosition();
    // The original box is back, so both happened: the running drag was dropped and the earlier
    // move was undone.
    EXPECT_EQ(m_pDoc->GetNextObject(pos), pBox);
    EXPECT_FALSE(pBox->GetFlags() & (cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit));
    // The release that follows finds nothing to commit.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at + QPoint(90, 40));
    // The count includes the undone entry, so it stays at 1, and that entry can still be redone.
    EXPECT_EQ(HistoryCount(), 1u);
    EXPECT_TRUE(m_pDoc->GetHistory().CanRedo());
    (void)pMoved;
}

} // namespace

// Set Origin: the cross follows the snapped pointer, the click puts the origin where the cross
// stands as one "change origin" step, and the select tool comes back.
TEST_F(SelectTool, SetOriginMovesTheOriginToTheSnappedCrossAsOneStep)
{
    const QPoint at(313, 207);
    // An old origin away from zero tells an undone change apart from one that set the origin to
    // (0, 0).
    const CPoint old{5000, 5000};
    const CPoint zero{0, 0};
    for (const bool snap : {false, true}) {
        SCOPED_TRACE(snap ? "snapping to a 100 mil grid" : "no snapping");
        CSnapGrid& grid = m_pView->GetSnapGrid();
        grid.SetSpacing(100.0, 100.0, 1);
        // Only the snap bit changes; the grid's other flags stay as they were.
        grid.SetGridFlags(snap ? grid.GetGridFlags() | CSnapGrid::kFlagSnap
                               : grid.GetGridFlags() & ~CSnapGrid::kFlagSnap);
        m_pDoc->SetOrigin(old.x, old.y, false);
        m_pView->FindCommand(33090)->handler(33090);
        ASSERT_EQ(CTool::GetCurrentToolId(), COriginTool::kId);
        // In the second round the pointer already rests at the target from the last click, so this
        // detour makes the next move a real one.
        QTest::mouseMove(Viewport(), at + QPoint(3, 3));
        QTest::mouseMove(Viewport(), at);
        const CPoint raw = BoardAt(at);
        // The raw point serves without snapping; with it the cross must stand where the view's own
        // snapping puts the pointer.
        const CPoint expected = snap ? m_pView->SnapPoint(raw.x, raw.y) : raw;
        EXPECT_EQ(COriginTool::Instance().GetPoint(), expected);
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(m_pDoc->GetOrigin(), expected);
        EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
        EXPECT_EQ(LastEntry(), QStringLiteral("change origin"));
        // In the second round the undone step of the first is still there to redo until the new
        // change drops it.
        EXPECT_FALSE(m_pDoc->GetHistory().CanRedo());
        ASSERT_TRUE(m_pDoc->GetHistory().Undo());
        EXPECT_EQ(m_pDoc->GetOrigin(), old);
    }
    // A click before the pointer moved: the forgotten cross stands at (0, 0).
    m_pView->FindCommand(33090)->handler(33090);
    // Calling the tool directly keeps any pointer move from coming between the command and the
    // click.
    COriginTool::Instance().OnLButtonDown(*m_pView, 0, at);
    EXPECT_EQ(m_pDoc->GetOrigin(), zero);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
}

TEST_F(SelectTool, BoxesWhoseKindNamesAnotherTypeStayInertBoxes)
{
    // A damaged file's box may carry any kind word. Whatever type id it names, the box is
    // picked, dragged, copied, pasted, asked for its properties and deleted as a box, a pad
    // dragged onto it takes it for no track, and the board saves back with its kind.
    // Pasted objects land at once, without the place mode.
    m_pApp->m_nOptions &= ~CAppSettings::kOptPlaceAfterPaste;
    // The halfway stop passes the drag limit and starts the transaction, and the second move sets
    // the final place. For a shift of (40, 30) the halfway point is (20, 15), a sum of 35.
    const auto drag = [this](QPoint from, QPoint to) {
        QTest::mouseMove(Viewport(), from);
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Viewport(), (from + to) / 2);
        QTest::mouseMove(Viewport(), to);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    };
    const std::int32_t kinds[] = {3, 4, 5, 6, 7, 255};
    // The 6 is the length of kinds, so both must change together. The rows are 70 pixels apart and
    // the boxes 40 high, so one row doesn't reach into the next.
    for (int i = 0; i < 6; ++i) {
        const std::int32_t kind = kinds[i];
        SCOPED_TRACE(kind);
        // Each round on a row of its own, so that no click is taken for a double click.
        const QPoint at(300, 100 + 70 * i);
        // 150 pixels to the right of the box, so the two stay apart until the pad is dragged over.
        const QPoint padAt(450, 100 + 70 * i);
        cRect* pBox = AddAt(at);
        pBox->SetKind(kind);
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        const CPoint c = BoardAt(padAt);
        pad->SetBox({c.x - 300, c.y - 300, c.x + 300, c.y + 300});
        m_pDoc->AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        m_pDoc->RecalcExtents();
        // Paints at once, so drawing a box with such a kind is tested too.
        m_pView->repaint();
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(m_pView->IsSelected(pBox));
        CCmdUI menu(kIdProperties);
        m_pView->FindUpdate(kIdProperties)->handler(menu);
        EXPECT_EQ(menu.m_text.value_or(QString()), QStringLiteral("Object Properties\tAlt+Enter"));
        GetCommandRouter().SendCommand(kIdProperties);
        // Asking for the properties must not change the board, and at this point the history must
        // be empty in each round.
        EXPECT_EQ(HistoryCount(), 0u);

        drag(at, at + QPoint(40, 30));
        EXPECT_EQ(LastEntry(), QStringLiteral("move object(s)"));
        m_pView->repaint();

        // The drag leaves the moved box selected, so that is what gets copied: box, pad and pasted
        // box make three.
        m_pView->OnEditCopy();
        m_pView->OnEditPaste();
        ASSERT_EQ(m_pDoc->GetObjectCount(), 3u);
        std::vector<cPCBObject*> boxes;
        for (const auto& pObject : m_pDoc->GetObjects()) {
            // Sorted by the real C++ type and not by the kind, which is the misleading part here.
            // The second cast keeps the pad out should it pass as a cRect.
            if (const auto* pCopy = dynamic_cast<const cRect*>(pObject.get());
                pCopy && !dynamic_cast<const cPad*>(pCopy)) {
                boxes.push_back(pObject.get());
                EXPECT_EQ(pCopy->GetKind(), kind);
            }
        }
        EXPECT_EQ(boxes.size(), 2u);

        // The pad is dropped on the place the box was moved to above, not on the box's first
        // position.
        drag(padAt, at + QPoint(40, 30));
        EXPECT_EQ(LastEntry(), QStringLiteral("move object(s)"));
        const QByteArray saved = m_pDoc->StoreToBytes();
        CTavopcbDoc back;
        CArchive in(saved, &back);
        ASSERT_NO_THROW(back.Serialize(in));
        // Loading and storing again must give the same bytes, so the odd kind survives the round
        // trip unchanged.
        EXPECT_EQ(back.StoreToBytes(), saved);
        m_pView->repaint();

        // Selects the moved and the pasted box together; deleting them leaves just the pad.
        m_pView->SetSelection(boxes);
        m_pView->OnEditClear();
        EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
        while (m_pDoc->GetHistory().CanUndo())
            m_pDoc->GetHistory().Undo();
        // Emptied before the contents are deleted, so the view keeps no pointers to objects that
        // are gone.
        m_pView->SetSelection({});
        // Undone entries still count in the history, so this call also has to clear them for the
        // next round to start at 0.
        m_pDoc->DeleteContents();
    }
}
