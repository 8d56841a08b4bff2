/*
 * Drives the drawing, paste, zoom, text and track tools of a board view with simulated mouse, key
 * and command input, then checks the document, the undo history, the mouse capture and the current
 * tool. The fixture opens a board without snapping and puts a fake dialog provider in place; its
 * helpers turn board points into pixels, send clicks and drags, and run commands by number. The
 * current tool and the tool instances are shared state that outlives a test, so setup selects the
 * select tool and the tests end routes and pastes they began. Board y grows upward and client y
 * downward, which decides the corner order in the expected rectangles.
 */
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/cArc.h"
#include "model/cBitmap.h"
#include "model/cDimLine.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CCmdUI.h"
#include "tests/common/CaseName.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/BoardViewFixture.h"
#include "view/CPasteTool.h"
#include "view/CPolygonTool.h"
#include "view/CShapeTool.h"
#include "view/CTavopcbView.h"
#include "view/CTextTool.h"
#include "view/CTool.h"
#include "view/CTrackTool.h"
#include "view/CZoomTool.h"
#include "view/IToolUi.h"
#include "view/ToolMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Boxes are added on this layer and the view is switched to it, so a new shape's layer can be
// checked against the view's current one.
constexpr std::int32_t kTop = 1;
// The tests cancel by running this command through Command(), not by sending an Esc key, so they
// cover the command's handler and not the key mapping.
constexpr std::uint32_t kIdCancelTool = 32793;
constexpr std::uint32_t kIdEditPaste = 57637;

// A text sheet that answers with the values it is given, changed by the test, and a pad
// button with a fixed current pad.
class FakeToolUi : public IToolUi {
public:
    // Copies the offered values before change edits them, so seen holds what the tool proposed and
    // not what the test answered. With accept false it returns before change, so a callback left
    // from an earlier step of the same test has no effect.
    bool RunNewText(CTavopcbView&, NewTextValues& values) override
    {
        seen = values;
        ++runs;
        if (!accept)
            return false;
        if (change)
            change(values);
        return true;
    }
    // Fills out even when hasPad is false; the return value alone tells the tool whether there is
    // a pad to place.
    bool GetCurrentPad(CurrentPadValues& out) const override
    {
        out = pad;
        return hasPad;
    }
    NewTextValues seen;
    int runs = 0;
    bool accept = true;
    // Optional edit that plays the user's typing; when empty, the sheet accepts the proposed
    // values as they are.
    std::function<void(NewTextValues&)> change;
    CurrentPadValues pad;
    bool hasPad = true;
};

// The tools on a real board view. Snapping is off, so a board point is exactly the one under
// the pointer and the same client point always gives the same board point.
class ShapeTools : public BoardViewFixture {
protected:
    // The order matters: the view needs the document, and the layer and snapping calls need the
    // view. If ShowView fails fatally, setup stops before m_pView is used.
    void SetUp() override
    {
        NewDocument();
        m_pApp->m_nTrackType = 0;
        ASSERT_NO_FATAL_FAILURE(ShowView());
        m_pView->SetCurrentLayer(kTop);
        SnapOff();
        // The fake is a member of this fixture, so the earlier provider is kept for TearDown to
        // put back; otherwise the global pointer would outlive the fake.
        m_pPreviousUi = SetToolUi(&m_ui);
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    void TearDown() override
    {
        // A chooser set by a test may hold references to that test's locals, so it is dropped
        // here, and the base class tears down last, after the fake provider is out of use.
        SetToolMenuChooser({});
        SetToolUi(m_pPreviousUi);
        BoardViewFixture::TearDown();
    }
    // The inverse of BoardAt up to pixel rounding: several board points can share one pixel, so
    // exact checks start from a client point and convert it with BoardAt.
    QPoint ClientAt(CPoint board)
    {
        const CPoint d = m_pView->BoardToDevice(board);
        return {d.x, d.y};
    }
    // Moves first, because tools react to the pointer between clicks: a pending polygon vertex or
    // a floating object has to be at p before the button goes down.
    void Click(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseMove(Viewport(), p);
        QTest::mouseClick(Viewport(), Qt::LeftButton, mods, p);
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(Viewport(), from);
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        // The halfway stop gives the tool two moves with the button down instead of one jump. From
        // (200,150) to (420,330) it lies at (310,240).
        QTest::mouseMove(Viewport(), (from + to) / 2);
        QTest::mouseMove(Viewport(), to);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    }
    // Runs the handler that the view registered for id, with no menu or toolbar involved. A fatal
    // assert in a helper leaves only the helper, so an unknown id fails the test but the caller's
    // next lines still run.
    void Command(std::uint32_t id)
    {
        const CCmdTarget::CommandEntry* pEntry = m_pView->FindCommand(id);
        ASSERT_NE(pEntry, nullptr) << id;
        pEntry->handler(id);
    }
    // Walks the document by position until GetNextObject returns null. The dynamic_cast also
    // accepts derived types, so asking for cPoly finds cPlane objects as well; the polygon tests
    // rely on that.
    template <class T> std::vector<T*> ObjectsOf()
    {
        std::vector<T*> out;
        CTavopcbDoc::ObjectPos pos = m_pDoc->GetFirstObjectPosition();
        while (cPCBObject* p = m_pDoc->GetNextObject(pos))
            if (auto* t = dynamic_cast<T*>(p))
                out.push_back(t);
        return out;
    }
    // Adds the box directly to the document, which owns it from then on; the returned pointer is
    // only borrowed. No undo command is recorded, so tests can still expect a history count of 0
    // afterwards.
    cRect* AddBox(const CRect& box)
    {
        auto p = std::make_unique<cRect>();
        p->SetBox(box);
        p->SetLayer(kTop);
        return static_cast<cRect*>(m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // The view's selection made floating objects of the paste tool.
    void Float(const std::vector<cPCBObject*>& objects)
    {
        // Start is given only the view, so the selection has to be in place before the call.
        m_pView->SetSelection(objects);
        CPasteTool::Instance().Start(*m_pView);
    }
    CCommandHistory& History() { return m_pDoc->GetHistory(); }

    FakeToolUi m_ui;
    IToolUi* m_pPreviousUi = nullptr;
};

// One tool that places a box shape, and the type of the object it places.
struct BoxShapeCase {
    // Read by CaseName to label the test instance.
    const char* name;
    std::int32_t tool;
    // Compared with GetType() of the placed object, which proves that the tool id created the
    // matching kind of shape.
    std::int32_t type;
};

// Runs the same click test for four tools, on top of the full view setup of ShapeTools.
class BoxShapeTools : public ShapeTools, public ::testing::WithParamInterface<BoxShapeCase> {};

// A click without a drag places a shape 5000 wide and 2500 high, with the clicked point as its
// upper left corner. For a click at (40000,-20000) the normalized rectangle is
// {40000,-22500,45000,-20000}: the smaller y comes first, since down on the board means a lower y.
TEST_P(BoxShapeTools, AClickGivesTheDefaultSizeRightAndDownAndReturnsToSelect)
{
    const BoxShapeCase& c = GetParam();
    CTool::SetCurrentToolId(c.tool);
    const QPoint at{300, 250};
    const CPoint p = BoardAt(at);
    Click(at);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    const cPCBObject* pShape = m_pDoc->GetObjects().front().get();
    EXPECT_EQ(pShape->GetType(), c.type);
    EXPECT_EQ(pShape->GetLayer(), kTop);
    EXPECT_EQ(pShape->GetRect().Normalized(), (CRect{p.x, p.y - 2500, p.x + 5000, p.y}));
    // Placing by click hands control back to the select tool, while a drag keeps the shape tool;
    // ADragSizesTheShapeAndKeepsTheTool covers the other half of this rule.
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("add object"));
    EXPECT_FALSE(m_pView->HasCapture());
    // The arc is the one shape of the four checked for a width, which has to come from the
    // application's current track width.
    if (c.tool == CShapeTool::kArcId) {
        EXPECT_EQ(static_cast<const cArc*>(pShape)->GetWidth(), m_pApp->m_nTrackWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShapeTools, BoxShapeTools,
    ::testing::Values(BoxShapeCase{"Rectangle", CShapeTool::kRectangleId,
                                   cPCBObject::kTypeRectangle},
                      BoxShapeCase{"Obround", CShapeTool::kObroundId, cPCBObject::kTypeObround},
                      BoxShapeCase{"Ellipse", CShapeTool::kEllipseId, cPCBObject::kTypeEllipse},
                      BoxShapeCase{"Arc", CShapeTool::kArcId, cPCBObject::kTypeArc}),
    CaseName());

// Press and release become opposite corners, and adding plus sizing must end up as one command, so
// that a single undo removes the shape completely.
TEST_F(ShapeTools, ADragSizesTheShapeAndKeepsTheTool)
{
    CTool::SetCurrentToolId(CShapeTool::kRectangleId);
    const QPoint a{200, 150};
    const QPoint b{420, 330};
    Drag(a, b);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    const CPoint pa = BoardAt(a);
    const CPoint pb = BoardAt(b);
    // b is lower on the screen than a, so its board y is smaller and takes the first y slot of the
    // normalized rectangle.
    EXPECT_EQ(m_pDoc->GetObjects().front()->GetRect().Normalized(),
              (CRect{pa.x, pb.y, pb.x, pa.y}));
    EXPECT_EQ(CTool::GetCurrentToolId(), CShapeTool::kRectangleId);
    EXPECT_EQ(History().GetCount(), 1u);
    // Undo takes the whole shape back.
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(m_pDoc->GetObjectCount(), 0u);
}

// Cancelling a shape in mid drag keeps it at its present size, unlike a polygon, which
// AbandonedPolygon expects to vanish on the same command.
TEST_F(ShapeTools, EscWhileSizingKeepsTheShapeAsFarAsItGotAndLetsTheMouseGo)
{
    CTool::SetCurrentToolId(CShapeTool::kRectangleId);
    const QPoint a{200, 150};
    const QPoint b{300, 220};
    QTest::mouseMove(Viewport(), a);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, a);
    QTest::mouseMove(Viewport(), b);
    Command(kIdCancelTool);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    const CPoint pa = BoardAt(a);
    const CPoint pb = BoardAt(b);
    EXPECT_EQ(m_pDoc->GetObjects().front()->GetRect().Normalized(),
              (CRect{pa.x, pb.y, pb.x, pa.y}));
    EXPECT_EQ(History().GetCount(), 1u);
    // The button is still down when the command runs, so a release arrives afterwards. With the
    // capture gone and the select tool current, it must neither resize the shape nor add another.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, b);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
}

// Checks direction as well as position: a line dragged from left to right has its start at the
// right, where the button was released.
TEST_F(ShapeTools, ADimensionLineRunsFromTheReleaseToThePress)
{
    CTool::SetCurrentToolId(CShapeTool::kDimLineId);
    const QPoint a{200, 300};
    const QPoint b{500, 300};
    Drag(a, b);
    const std::vector<cDimLine*> lines = ObjectsOf<cDimLine>();
    ASSERT_EQ(lines.size(), 1u);
    // Handle 1 is the start point: it follows the pointer, the end stays at the press.
    EXPECT_EQ(lines[0]->GetStart(), BoardAt(b));
    EXPECT_EQ(lines[0]->GetEnd(), BoardAt(a));
    EXPECT_EQ(History().GetCount(), 1u);
}

// A shape dragged or a polygon drawn past the bottom of the window could not be scrolled to:
// it was added where the drag began and grew in place, and the scrollable area, the board and
// every object on it, was never told. Each case draws from just inside the window, zoomed in
// and scrolled to the bottom, to a point 20 mm below the board.
struct DrawnBelowCase {
    const char* name;
    std::int32_t tool;
    bool polygon;
};

// Covers both ways of drawing past the window: one drag for the shapes, and clicks with a free
// pointer move for the polygon.
class DrawnBelow : public ShapeTools, public ::testing::WithParamInterface<DrawnBelowCase> {};

TEST_P(DrawnBelow, TheViewScrollsToAllOfIt)
{
    const DrawnBelowCase& c = GetParam();
    // Zooming in makes the board taller than the window, and scrolling to the maximum leaves the
    // starting point near the bottom end of the scroll range.
    m_pView->SetZoom(4.0);
    QScrollBar* pBar = m_pView->verticalScrollBar();
    pBar->setValue(pBar->maximum());
    // After Normalized(), top is the smaller y, which is the lowest edge on the board. It is read
    // before anything is drawn, so the later checks measure from the original bottom.
    const std::int32_t boardBottom = m_pDoc->GetExtents().Normalized().top;
    const QPoint from{300, Viewport()->height() - 30};
    const QPoint to = ClientAt({BoardAt(from).x + 8000, boardBottom - 20000});
    // Guards the premise: if the target were still inside the window, the test would pass without
    // showing anything about scrolling.
    ASSERT_GT(to.y(), Viewport()->height());
    CTool::SetCurrentToolId(c.tool);
    if (c.polygon) {
        // Its last vertex follows the pointer out of the window (which holds the mouse), and
        // stays as another tool is picked.
        Click(from);
        Click(from + QPoint(80, 0));
        // Carries no buttons, because the last polygon vertex follows the pointer between clicks
        // and not during a press.
        QMouseEvent move(QEvent::MouseMove, to, Viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &move);
        Command(kIdToolSelect);
    } else {
        Drag(from, to);
    }
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    const CRect drawn = m_pDoc->GetObjects().front()->GetBoundingRect().Normalized();
    // The shape aims 20000 below the board, and 1000 is left over for rounding to pixels. This
    // also proves that the drawing really went below the board before scrolling is judged.
    ASSERT_LT(drawn.top, boardBottom - 19000);
    // The maximum is read again on purpose, as it has to have grown with the drawn object; the
    // value from the start of the test would not reach it.
    pBar->setValue(pBar->maximum());
    // Client y grows downward, so the lowest board point is within reach when its pixel row is no
    // greater than the viewport height.
    EXPECT_LE(ClientAt({drawn.left, drawn.top}).y(), Viewport()->height())
        << "the lowest point stays out of reach";
}

INSTANTIATE_TEST_SUITE_P(
    ShapeTools, DrawnBelow,
    ::testing::Values(DrawnBelowCase{"DimensionLine", CShapeTool::kDimLineId, false},
                      DrawnBelowCase{"Rectangle", CShapeTool::kRectangleId, false},
                      DrawnBelowCase{"Polygon", CPolygonTool::kPolygonId, true}),
    CaseName());

// The polygon tool or the power-plane tool.
struct PolygonToolCase {
    const char* name;
    std::int32_t tool;
    bool plane;
};

// The plane and the polygon tools share every expectation here except the type of the object they
// create.
class PolygonTools : public ShapeTools, public ::testing::WithParamInterface<PolygonToolCase> {};

// Clicking the first vertex again closes the outline without adding a point: four clicks a, b, c,
// a give three vertices. Capture starts with the first click and has to be gone once the outline
// closes.
TEST_P(PolygonTools, PolygonEndsOnItsFirstVertex)
{
    const QPoint a{200, 150};
    const QPoint b{450, 160};
    const QPoint c{380, 400};
    CTool::SetCurrentToolId(GetParam().tool);
    Click(a);
    EXPECT_TRUE(m_pView->HasCapture());
    Click(b);
    Click(c);
    Click(a);
    const std::vector<cPoly*> polys = ObjectsOf<cPoly>();
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(dynamic_cast<cPlane*>(polys[0]) != nullptr, GetParam().plane);
    ASSERT_EQ(polys[0]->GetCount(), 3);
    EXPECT_EQ(polys[0]->PointAt(0), BoardAt(a));
    EXPECT_EQ(polys[0]->PointAt(1), BoardAt(b));
    EXPECT_EQ(polys[0]->PointAt(2), BoardAt(c));
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(History().GetCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ShapeTools, PolygonTools,
                         ::testing::Values(PolygonToolCase{"Polygon", CPolygonTool::kPolygonId,
                                                           false},
                                           PolygonToolCase{"Plane", CPolygonTool::kPlaneId, true}),
                         CaseName());

// A double click adds its own point and ends the polygon at once, and c must be stored just once,
// giving three vertices and not four.
TEST_F(ShapeTools, PolygonEndsOnADoubleClick)
{
    const QPoint a{200, 150};
    const QPoint b{450, 160};
    const QPoint c{380, 400};
    CTool::SetCurrentToolId(CPolygonTool::kPolygonId);
    Click(a);
    Click(b);
    QTest::mouseMove(Viewport(), c);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, c);
    const std::vector<cPoly*> polys = ObjectsOf<cPoly>();
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0]->GetCount(), 3);
    EXPECT_EQ(polys[0]->PointAt(2), BoardAt(c));
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    // The document owns the finished polygon, so the tool must have dropped its pointer; otherwise
    // later pointer moves could still act on a completed object.
    const auto* pTool = dynamic_cast<CPolygonTool*>(CTool::FindTool(CPolygonTool::kPolygonId));
    ASSERT_NE(pTool, nullptr);
    EXPECT_EQ(pTool->GetPolygon(), nullptr);
}

// How a polygon is left: its first vertex clicked again at once, or Esc in the middle.
struct PolygonEndCase {
    const char* name;
    bool esc;
};

// Both ways out happen before there is a usable outline or before it is finished, and both must
// leave the document and the history as if the tool had never been used.
class AbandonedPolygon : public ShapeTools, public ::testing::WithParamInterface<PolygonEndCase> {};

TEST_P(AbandonedPolygon, APolygonThatNeverGrowsOrIsCancelledLeavesNoTrace)
{
    CTool::SetCurrentToolId(CPolygonTool::kPolygonId);
    Click({300, 200});
    if (GetParam().esc) {
        Click({400, 250});
        QTest::mouseMove(Viewport(), {420, 350});
        Command(kIdCancelTool);
    } else {
        // The second click closes a polygon that has only one placed vertex, so it is discarded
        // instead of being stored as a single point.
        Click({300, 200});
    }
    EXPECT_EQ(m_pDoc->GetObjectCount(), 0u);
    EXPECT_EQ(History().GetCount(), 0u);
    // An empty undo list is not enough: a polygon removed by a plain undo would still wait on the
    // redo side and could be brought back.
    EXPECT_FALSE(History().CanRedo());
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
}

INSTANTIATE_TEST_SUITE_P(ShapeTools, AbandonedPolygon,
                         ::testing::Values(PolygonEndCase{"FirstVertexAgain", false},
                                           PolygonEndCase{"Esc", true}),
                         CaseName());

// The boxes span {10000,-34000,30000,-24000}, so the common centre is (20000,-29000). The small
// box's centre lies 9000 to its left; a quarter turn puts it 9000 below, at (20000,-38000), which
// gives {19000,-39000,21000,-37000}. The span of 20000 by 10000 becomes 10000 by 20000 about the
// same centre.
TEST_F(ShapeTools, PasteToolTurnsAndMirrorsAboutTheCommonCentre)
{
    // A small box left of a big one: mirroring swaps their sides, turning swaps the extents.
    cRect* pSmall = AddBox({10000, -30000, 12000, -28000});
    cRect* pBig = AddBox({20000, -34000, 30000, -24000});
    Float({pSmall, pBig});
    const CRect before = m_pView->GetSelectionRect();
    QTest::keyClick(m_pView.get(), Qt::Key_Space);
    EXPECT_EQ(pSmall->GetBoundingRect().Normalized(), (CRect{19000, -39000, 21000, -37000}));
    EXPECT_EQ(m_pView->GetSelectionRect().Normalized(), (CRect{15000, -39000, 25000, -19000}));
    // Ctrl+Space turns the other way, so the pair of turns must restore the exact coordinates
    // without rounding drift.
    QTest::keyClick(m_pView.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(m_pView->GetSelectionRect(), before);
    EXPECT_EQ(pSmall->GetBoundingRect().Normalized(), (CRect{10000, -30000, 12000, -28000}));

    // X mirrors left and right about x = 20000, so each x becomes 40000 - x: 10000 to 12000 turns
    // into 28000 to 30000, and the big box takes the left side.
    QTest::keyClick(m_pView.get(), Qt::Key_X);
    EXPECT_EQ(pSmall->GetBoundingRect().Normalized(), (CRect{28000, -30000, 30000, -28000}));
    EXPECT_EQ(pBig->GetBoundingRect().Normalized(), (CRect{10000, -34000, 20000, -24000}));
    // Y mirrors about y = -29000. Both boxes are centred on that line, so no rectangle changes,
    // and the expected values equal those after X.
    QTest::keyClick(m_pView.get(), Qt::Key_Y);
    EXPECT_EQ(pSmall->GetBoundingRect().Normalized(), (CRect{28000, -30000, 30000, -28000}));
    EXPECT_EQ(m_pView->GetSelectionRect(), before);
    EXPECT_EQ(CTool::GetCurrentToolId(), CPasteTool::kId);
    // The keys change floating objects only: nothing new in the history.
    EXPECT_EQ(History().GetCount(), 0u);
}

// Follows the counts through a paste: the original and its copy make 2 objects and 1 command, a
// click drops the copy and floats a new one for 3 and 2, and cancelling removes the floating one
// for 2 and 1.
TEST_F(ShapeTools, PasteToolClicksLeaveCopiesAndEscTakesBackTheFloatingOnes)
{
    cRect* pBox = AddBox({10000, -30000, 14000, -26000});
    std::vector<cPCBObject*> floating;
    {
        std::vector<cPCBObject*> list{pBox};
        // The list goes in holding the original and is read back as the objects to float, so the
        // original box stays where it is.
        ASSERT_TRUE(m_pDoc->AddCopies(list));
        floating = list;
    }
    Float(floating);
    ASSERT_EQ(m_pDoc->GetObjectCount(), 2u);
    const QPoint at = ClientAt({40000, -40000});
    Click(at);
    // The floating box stays where the click put it and a copy floats on.
    EXPECT_EQ(m_pDoc->GetObjectCount(), 3u);
    EXPECT_EQ(History().GetCount(), 2u);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    EXPECT_NE(m_pView->GetSelection().front(), floating.front());
    // No move has been sent since the click, so the new floating copy still lies exactly on the
    // one just dropped.
    EXPECT_EQ(m_pView->GetSelection().front()->GetRect(), floating.front()->GetRect());
    EXPECT_EQ(CTool::GetCurrentToolId(), CPasteTool::kId);

    Command(kIdCancelTool);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 2u);
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    // A cancel after the paste ended takes nothing more back.
    Command(kIdCancelTool);
    CTool::CancelToolsOf(*m_pView);
    EXPECT_EQ(History().GetCount(), 1u);

    // Ctrl+click ends the paste with the floating objects in place.
    std::vector<cPCBObject*> list{pBox};
    ASSERT_TRUE(m_pDoc->AddCopies(list));
    Float(list);
    // Ctrl places the floating objects without creating another copy, so the count stays at 3 and
    // the later cancel finds nothing floating to remove.
    Click(at, Qt::ControlModifier);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 3u);
    Command(kIdCancelTool);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 3u);
}

// Undo during unfinished work must first end that work and then take back exactly one command,
// leaving the earlier box in place. The work can be redone, unlike after a cancel.
TEST_F(ShapeTools, UndoDuringAPasteOrAPolygonTakesBackThatWorkAlone)
{
    // An earlier command that the undo must not reach.
    {
        CTavopcbDoc::OwnedObjects objects;
        auto pBox = std::make_unique<cRect>();
        pBox->SetBox({10000, -30000, 14000, -26000});
        pBox->SetLayer(kTop);
        objects.push_back(std::move(pBox));
        ASSERT_TRUE(m_pDoc->AddWithUndo(objects));
    }
    std::vector<cPCBObject*> list{m_pDoc->GetObjects().front().get()};
    ASSERT_TRUE(m_pDoc->AddCopies(list));
    Float(list);
    QTest::mouseMove(Viewport(), {500, 400});
    m_pView->OnUndoRedoMany(true, 1);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
    // The undone paste still counts as a command that can be redone, hence 2. Esc drops it from
    // the history instead, as the paste test above shows.
    EXPECT_EQ(History().GetCount(), 2u);
    EXPECT_TRUE(History().CanUndo());
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_EQ(CPasteTool::Instance().GetTargetView(), nullptr);

    CTool::SetCurrentToolId(CPolygonTool::kPolygonId);
    Click({200, 200});
    Click({400, 200});
    Click({400, 400});
    m_pView->OnUndoRedoMany(true, 1);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    // False asks for redo, which brings the polygon back and lets its stored vertices be counted.
    m_pView->OnUndoRedoMany(false, 1);
    const std::vector<cPoly*> polys = ObjectsOf<cPoly>();
    ASSERT_EQ(polys.size(), 1u);
    // The vertex that had not followed the pointer yet is not kept.
    EXPECT_EQ(polys[0]->GetCount(), 3);
}

// A floating box is centred on the pointer, so a box 4000 wide reaches 2000 to each side. Crossing
// the origin is allowed; only the coordinate limits stop it.
TEST_F(ShapeTools, FloatingObjectsFollowPastTheOriginAndStopAtTheCoordinateLimits)
{
    cRect* pBox = AddBox({50000, -50000, 54000, -46000});
    Float({pBox});
    // Centred on the window's corner, the 4 mm box reaches past the origin, and follows there.
    const CPoint corner = BoardAt({1, 1});
    // These two guards make sure that the centred box really crosses both axes: its left edge,
    // corner.x - 2000, is negative and its upper edge, corner.y + 2000, is positive.
    ASSERT_LT(corner.x, 2000);
    ASSERT_GT(corner.y, -2000);
    QTest::mouseMove(Viewport(), {1, 1});
    EXPECT_EQ(pBox->GetBoundingRect().Normalized(),
              (CRect{corner.x - 2000, corner.y - 2000, corner.x + 2000, corner.y + 2000}));
    // Pointed far beyond the limits of every board coordinate, it stops at them.
    const QPointF far(-100000, -100000);
    QMouseEvent move(QEvent::MouseMove, far, Viewport()->mapToGlobal(far), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &move);
    const CRect r = pBox->GetBoundingRect().Normalized();
    // Far up and to the left, the left edge rests on the negative limit and the upper edge, the
    // larger y, on the positive one.
    EXPECT_EQ(r.left, -CPasteTool::kPlaneLimit);
    EXPECT_EQ(r.bottom, CPasteTool::kPlaneLimit);
    // The box is stopped as a whole. Clamping its corners one by one would squeeze it, so its size
    // must still be 4000 by 4000.
    EXPECT_EQ(r.right - r.left, 4000);
    EXPECT_EQ(r.bottom - r.top, 4000);
    // Back inside, the box is centred on the pointer again, so the distance lost at the limit must
    // not remain as an offset.
    const QPoint inside = ClientAt({30000, -30000});
    QTest::mouseMove(Viewport(), inside);
    const CPoint q = BoardAt(inside);
    EXPECT_EQ(pBox->GetBoundingRect().Normalized(),
              (CRect{q.x - 2000, q.y - 2000, q.x + 2000, q.y + 2000}));
}

TEST_F(ShapeTools, PasteToolContextMenuTurnsOrLetsGo)
{
    cRect* pSmall = AddBox({10000, -30000, 12000, -28000});
    cRect* pBig = AddBox({20000, -34000, 30000, -24000});
    Float({pSmall, pBig});
    std::uint32_t answer = CPasteTool::kCmdRotate90;
    // The chooser stands in for the popup menu and captures answer by reference, so assigning a
    // new value below changes the next choice without installing another chooser.
    SetToolMenuChooser([&answer](std::span<const ToolMenuItem>) { return answer; });
    CPasteTool::Instance().OnContextMenu(*m_pView, 10, 10);
    // The same boxes and the same result as the Space key in the turning test: the menu and the
    // key must give an equal quarter turn.
    EXPECT_EQ(pSmall->GetBoundingRect().Normalized(), (CRect{19000, -39000, 21000, -37000}));
    answer = CPasteTool::kCmdSelectionTool;
    CPasteTool::Instance().OnContextMenu(*m_pView, 10, 10);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    // Leaving through the menu must also release the view, or the shared paste tool would keep
    // pointing at it after the test.
    EXPECT_EQ(CPasteTool::Instance().GetTargetView(), nullptr);
}

// A click multiplies the zoom by 1.25 and a Shift+click by 0.75. The two are not inverses:
// together they leave 0.9375 of the starting zoom. Clicks keep the zoom tool, while a drag returns
// to the select tool.
TEST_F(ShapeTools, ZoomToolClickZoomsAboutThePointAndADragZoomsToTheRectangle)
{
    CTool::SetCurrentToolId(CZoomTool::kId);
    const double zoom = m_pView->GetZoom();
    Click({400, 300});
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), zoom * 1.25);
    EXPECT_EQ(CTool::GetCurrentToolId(), CZoomTool::kId);
    Click({400, 300}, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), zoom * 1.25 * 0.75);
    EXPECT_EQ(CTool::GetCurrentToolId(), CZoomTool::kId);

    const double before = m_pView->GetZoom();
    Drag({300, 250}, {400, 320});
    EXPECT_GT(m_pView->GetZoom(), before);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_FALSE(m_pView->HasCapture());
}

// Follows the values in a circle: defaults go to the sheet, the edited answer goes to the new text
// and to the stored settings, and the next sheet opens with them.
TEST_F(ShapeTools, TextToolStartsFromTheLastUsedValuesAndStoresTheNewOnes)
{
    CTool::SetCurrentToolId(CTextTool::kId);
    const QPoint at{300, 300};
    m_ui.change = [](NewTextValues& v) {
        v.text = QStringLiteral("R5");
        v.flags = cText::kFlagStroke | cText::kFlagMirrored;
        v.font.lfWeight = 300;
    };
    Click(at);
    EXPECT_EQ(m_ui.runs, 1);
    EXPECT_EQ(m_ui.seen.text, QStringLiteral("Text"));
    EXPECT_EQ(QByteArray(m_ui.seen.font.FaceData(), m_ui.seen.font.FaceLength()),
              QByteArray("standard"));
    EXPECT_EQ(m_ui.seen.font.lfHeight, 3000);
    EXPECT_EQ(m_ui.seen.font.lfWidth, 750);
    EXPECT_EQ(m_ui.seen.font.lfWeight, 200);
    EXPECT_EQ(m_ui.seen.font.lfCharSet, 1);
    EXPECT_EQ(m_ui.seen.flags, cText::kFlagStroke);
    EXPECT_EQ(m_ui.seen.angle, 0);
    EXPECT_EQ(m_ui.seen.layer, kTop);
    EXPECT_EQ(m_ui.seen.position, BoardAt(at));

    const std::vector<cText*> texts = ObjectsOf<cText>();
    ASSERT_EQ(texts.size(), 1u);
    const cText& t = *texts[0];
    EXPECT_EQ(t.GetText(), QByteArray("R5"));
    // The mask limits the comparison to the font flags, so other bits in the object's flags do not
    // matter.
    EXPECT_EQ(t.GetFlags() & cText::kFontFlags, cText::kFlagStroke | cText::kFlagMirrored);
    const TextExtent e = t.GetTextExtent();
    const CPoint p = BoardAt(at);
    // Ten times the extent, the stroke pen added to both sides.
    EXPECT_EQ(t.GetRect(), (CRect{p.x, p.y, p.x + 300 + 10 * e.cx, p.y + 300 + 10 * e.cy}));
    EXPECT_EQ(History().GetCount(), 1u);
    // Unlike the box shapes after a click, the text tool stays current, which lets the second
    // click below open the sheet again without picking the tool.
    EXPECT_EQ(CTool::GetCurrentToolId(), CTextTool::kId);
    EXPECT_EQ(m_pApp->GetProfileString(QStringLiteral("LastUsed"), QStringLiteral("TextString")),
              QStringLiteral("R5"));
    EXPECT_EQ(m_pApp->GetProfileInt(QStringLiteral("LastUsed"), QStringLiteral("TextFlags"), 0), 3);

    // The next text starts from what was stored; a cancelled sheet adds nothing.
    m_ui.accept = false;
    Click({500, 200});
    EXPECT_EQ(m_ui.seen.text, QStringLiteral("R5"));
    EXPECT_EQ(m_ui.seen.font.lfWeight, 300);
    EXPECT_EQ(m_ui.seen.flags, cText::kFlagStroke | cText::kFlagMirrored);
    EXPECT_EQ(ObjectsOf<cText>().size(), 1u);
    EXPECT_EQ(History().GetCount(), 1u);
}

// An angle of 900 is a quarter turn, so angles count tenths of a degree. With an extent of 200 by
// 100 the box would be 2000 wide and 1000 high; turned about the point it spans from x - 1000 to x
// and from y to y + 2000.
TEST_F(ShapeTools, TextToolTurnsTheBoxAboutTheBaseLineStart)
{
    CTool::SetCurrentToolId(CTextTool::kId);
    m_ui.change = [](NewTextValues& v) {
        v.flags = 0;
        v.angle = 900;
    };
    const QPoint at{300, 300};
    Click(at);
    const std::vector<cText*> texts = ObjectsOf<cText>();
    ASSERT_EQ(texts.size(), 1u);
    const TextExtent e = texts[0]->GetTextExtent();
    const CPoint p = BoardAt(at);
    // An outline font has no pen; a quarter turn stands the box up left of the point.
    EXPECT_EQ(texts[0]->GetBoundingRect().Normalized(),
              (CRect{p.x - 10 * e.cy, p.y, p.x, p.y + 10 * e.cx}));
}

// Pressing P ends the current track at a new pad under the pointer and starts the next one from
// that pad. The pad and the track form a single command, so one undo would take back both.
TEST_F(ShapeTools, PlacePadWhileRoutingAddsTheCurrentPadWithTheTrack)
{
    m_ui.pad = {cPad::kSurfaceMount, PadShape::kRectangular, 0, 2000, 1000, 0, 0};
    CTool::SetCurrentToolId(CTrackTool::kId);
    Click({200, 300});
    QTest::mouseMove(Viewport(), {400, 300});
    const CPoint end = BoardAt({400, 300});
    QTest::keyClick(m_pView.get(), Qt::Key_P);
    const std::vector<cPad*> pads = ObjectsOf<cPad>();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0]->GetPadKind(), cPad::kSurfaceMount);
    EXPECT_EQ(pads[0]->GetShape(), PadShape::kRectangular);
    // The pad is centred on the end of the route: a size of 2000 by 1000 reaches 1000 to each side
    // and 500 up and down.
    EXPECT_EQ(pads[0]->GetRect().Normalized(),
              (CRect{end.x - 1000, end.y - 500, end.x + 1000, end.y + 500}));
    EXPECT_EQ(ObjectsOf<cTrack>().size(), 1u);
    EXPECT_EQ(History().GetCount(), 1u);
    // Routing goes on from the pad.
    ASSERT_NE(CTrackTool::Instance().GetTrack(), nullptr);
    EXPECT_EQ(CTrackTool::Instance().GetTrack()->GetStart(), pads[0]);
    // The track tool is a shared instance, so the running route is cancelled before the next part
    // starts and again at the end of the test.
    CTrackTool::Instance().OnCancel(*m_pView);

    // Without a pad button there is nothing to place and the route stays as it was.
    m_ui.hasPad = false;
    CTool::SetCurrentToolId(CTrackTool::kId);
    Click({200, 400});
    QTest::mouseMove(Viewport(), {400, 400});
    QTest::keyClick(m_pView.get(), Qt::Key_P);
    EXPECT_EQ(ObjectsOf<cPad>().size(), 1u);
    EXPECT_NE(CTrackTool::Instance().GetTrack(), nullptr);
    CTrackTool::Instance().OnCancel(*m_pView);
}

// The left half is white and the right half black, so a mirrored result would show up; the two
// grey pixels in the last column test the threshold and, by their different rows, the vertical
// flip.
TEST_F(ShapeTools, APastedPictureBecomesABitmapInkWhereItIsBright)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    // Just below and just above the threshold (red + green + blue above 384).
    image.setPixel(9, 0, qRgb(128, 128, 128));
    image.setPixel(9, 9, qRgb(129, 128, 128));
    QGuiApplication::clipboard()->setImage(image);
    // Cleared explicitly so that the paste goes straight into the document and does not float on
    // the paste tool.
    m_pApp->m_nOptions &= ~CAppSettings::kOptPlaceAfterPaste;
    Command(kIdEditPaste);
    const std::vector<cBitmap*> bitmaps = ObjectsOf<cBitmap>();
    ASSERT_EQ(bitmaps.size(), 1u);
    const cBitmap& b = *bitmaps[0];
    // Ten pixels cover 5000 board units, which makes 500 per pixel. The rectangle is compared
    // without normalizing, so the corner order counts too.
    EXPECT_EQ(b.GetRect(), (CRect{10000, -10000, 15000, -15000}));
    EXPECT_EQ(b.GetLayer(), kTop);
    ASSERT_EQ(b.GetPixelWidth(), 10);
    ASSERT_EQ(b.GetPixelHeight(), 10);
    // Stops before column 9, which holds the two threshold pixels and is checked separately below.
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(b.GetPixel(x, row), x < 5) << x << "," << row;
    // Image row 0 is the top, the bitmap's row 0 its bottom.
    EXPECT_TRUE(b.GetPixel(9, 0));
    EXPECT_FALSE(b.GetPixel(9, 9));
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    // The clipboard is shared beyond this test, so the picture is removed before another test can
    // paste it.
    QGuiApplication::clipboard()->clear();
}

// One option decides whether a paste floats or lands at once, and it is set both ways here. While
// floating, the object is already in the document, so the count is 1 until the cancel removes it.
TEST_F(ShapeTools, PlaceModeOnPasteFloatsThePastedObjects)
{
    // Only the object count and the current tool are checked, so the contents of the picture play
    // no part.
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    m_pApp->m_nOptions |= CAppSettings::kOptPlaceAfterPaste;
    Command(kIdEditPaste);
    EXPECT_EQ(CTool::GetCurrentToolId(), CPasteTool::kId);
    EXPECT_EQ(CPasteTool::Instance().GetTargetView(), m_pView.get());
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    // Esc takes the floating paste back.
    Command(kIdCancelTool);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 0u);

    m_pApp->m_nOptions &= ~CAppSettings::kOptPlaceAfterPaste;
    Command(kIdEditPaste);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
    QGuiApplication::clipboard()->clear();
}

// After each command, the update handlers of all the listed commands are asked for their state, so
// the test shows that the chosen entry is marked and also that the previous one is cleared.
TEST_F(ShapeTools, ToolCommandsPickTheToolAndMarkTheirRadio)
{
    const std::pair<std::uint32_t, std::int32_t> commands[] = {
        {32770, 0}, {32851, 1}, {33082, 2}, {32852, 3}, {32855, 4},  {32778, 5},
        {32809, 6}, {32954, 7}, {32853, 8}, {32854, 9}, {32857, 12},
    };
    for (const auto& [id, tool] : commands) {
        SCOPED_TRACE(id);
        Command(id);
        EXPECT_EQ(CTool::GetCurrentToolId(), tool);
        for (const auto& [other, otherTool] : commands) {
            CCmdUI ui(other);
            m_pView->FindUpdate(other)->handler(ui);
            // A handler that leaves the radio state unset counts as unmarked.
            EXPECT_EQ(ui.m_radio.value_or(false), otherTool == tool) << other;
        }
    }
}

// Picking the plane tool switches to solid planes only when planes are hidden. A view that already
// shows them hatched keeps that style, so the tool must not overwrite a visible setting.
TEST_F(ShapeTools, PowerPlaneToolShowsHiddenPlanes)
{
    m_pView->SetViewFlags(m_pView->GetViewFlags() & ~CTavopcbView::kViewPlanesMask);
    Command(32857);
    EXPECT_EQ(m_pView->GetViewFlags() & CTavopcbView::kViewPlanesMask,
              CTavopcbView::kViewPlanesSolid);
    m_pView->SetViewFlags((m_pView->GetViewFlags() & ~CTavopcbView::kViewPlanesMask) |
                          CTavopcbView::kViewPlanesHatched);
    Command(32857);
    EXPECT_EQ(m_pView->GetViewFlags() & CTavopcbView::kViewPlanesMask,
              CTavopcbView::kViewPlanesHatched);
}

// Choosing a tool keeps the unfinished polygon, while cancelling discards it. Three clicks plus
// the vertex that followed the pointer to (300,450) give 4 points; without that last move only the
// 3 clicked ones would stay, as in the undo test.
TEST_F(ShapeTools, PickingAnotherToolFinishesAPolygonInProgress)
{
    CTool::SetCurrentToolId(CPolygonTool::kPolygonId);
    Click({200, 200});
    Click({400, 200});
    Click({400, 400});
    QTest::mouseMove(Viewport(), {300, 450});
    Command(32851);
    EXPECT_EQ(CTool::GetCurrentToolId(), CShapeTool::kRectangleId);
    EXPECT_FALSE(m_pView->HasCapture());
    const std::vector<cPoly*> polys = ObjectsOf<cPoly>();
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->GetCount(), 4);
    EXPECT_EQ(History().GetCount(), 1u);
}

// Pictures of the tools at work, with the test run's output. Each one must differ from the
// board before the tool started: what is being drawn is on the screen while it is drawn.
TEST_F(ShapeTools, ToolsShowTheirWorkWhileItIsInProgress)
{
    // Gives the ellipse check a reference pixel: a filled box on the same layer, whose centre
    // (25000,-35000) is sampled.
    AddBox({20000, -40000, 30000, -30000});
    auto shot = [&](const char* name) {
        // Lets pending events run first, so that the grabbed picture shows the latest state of the
        // tool.
        QCoreApplication::processEvents();
        const QImage image = Viewport()->grab().toImage();
        EXPECT_TRUE(image.save(TestOutputPath(QLatin1String(name) + QStringLiteral(".png"))));
        return image;
    };
    const QImage idle = shot("tool-idle");

    CTool::SetCurrentToolId(CShapeTool::kEllipseId);
    QTest::mouseMove(Viewport(), {420, 120});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, {420, 120});
    QTest::mouseMove(Viewport(), {520, 180});
    QTest::mouseMove(Viewport(), {600, 260});
    {
        // The shape itself is drawn while it is sized, in its layer's colour like the box.
        const QImage sizing = shot("tool-ellipse-drag");
        const QPoint box = ClientAt({25000, -35000});
        // The drag spans (420,120) to (600,260), so its centre is (510,190) and the sampled pixel
        // (505,200) lies well inside the ellipse.
        EXPECT_EQ(sizing.pixel(505, 200), sizing.pixel(box));
        EXPECT_NE(sizing.pixel(505, 200), idle.pixel(505, 200));
    }
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, {600, 260});
    // Every later picture is compared with the idle one, so the ellipse has to go; if it stayed,
    // they would differ even when a tool drew nothing.
    History().Undo();

    CTool::SetCurrentToolId(CPolygonTool::kPolygonId);
    Click({150, 350});
    Click({350, 330});
    QTest::mouseMove(Viewport(), {300, 500});
    EXPECT_NE(shot("tool-polygon-vertex"), idle);
    // Cancelling leaves no polygon behind, so the board matches the idle picture again before the
    // zoom tool starts.
    Command(kIdCancelTool);

    CTool::SetCurrentToolId(CZoomTool::kId);
    QTest::mouseMove(Viewport(), {100, 100});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(Viewport(), {200, 160});
    QTest::mouseMove(Viewport(), {300, 220});
    EXPECT_NE(shot("tool-zoom-band"), idle);
    // Cancelled with the button still down, so no release applies the zoom, and the next picture
    // differs only through the paste.
    Command(kIdCancelTool);

    // The box is the only object left at this point, because the ellipse was undone and the
    // polygon cancelled.
    std::vector<cPCBObject*> list{m_pDoc->GetObjects().front().get()};
    ASSERT_TRUE(m_pDoc->AddCopies(list));
    Float(list);
    QTest::mouseMove(Viewport(), {500, 420});
    QTest::keyClick(m_pView.get(), Qt::Key_Space);
    EXPECT_NE(shot("tool-paste-floating"), idle);
    Command(kIdCancelTool);
}

} // namespace
