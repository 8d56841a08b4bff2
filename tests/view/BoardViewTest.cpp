#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CRecordingDrawContext.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "platform/CNumber.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/ImageCompare.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "tests/view/BoardViewFixture.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/ViewMapping.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

std::unique_ptr<cRect> Box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t layer)
{
    auto p = std::make_unique<cRect>();
    p->SetBox({x1, y1, x2, y2});
    p->SetLayer(layer);
    return p;
}

// A tool that records what the view handed it.
class RecordingTool : public CTool {
public:
    explicit RecordingTool(std::int32_t id) : CTool(id) {}
    bool OnKeyDown(CTavopcbView&, int key, int, std::uint32_t) override
    {
        keysDown.push_back(key);
        return key == m_consume;
    }
    void OnLButtonDown(CTavopcbView&, std::uint32_t flags, QPoint point) override
    {
        downs.push_back({flags, point});
    }
    void OnLButtonUp(CTavopcbView&, std::uint32_t, QPoint point) override { ups.push_back(point); }
    void OnMouseMove(CTavopcbView&, std::uint32_t, QPoint point) override
    {
        moves.push_back(point);
    }
    struct Down {
        std::uint32_t flags;
        QPoint point;
    };
    std::vector<int> keysDown;
    std::vector<Down> downs;
    std::vector<QPoint> ups;
    std::vector<QPoint> moves;
    int m_consume = -1;
};

class BoardView : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        ASSERT_NO_FATAL_FAILURE(ShowView());
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    cRect* Add(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::int32_t layer = 1)
    {
        return static_cast<cRect*>(
            m_pDoc->AddObject(Box(x1, y1, x2, y2, layer), CTavopcbDoc::kSetDocument));
    }
    QPoint Middle() { return QPoint(Viewport()->width() / 2, Viewport()->height() / 2); }
};

TEST_F(BoardView, MappingTruncatesAndFollowsTheScaledOrigin)
{
    CTavopcbView& v = *m_pView;
    // A new board: extents (5000, -75000, 105000, -5000), so the scaled origin is (0, 0) at
    // zoom 1 and the grown extents' top-left corner is the scroll area's top-left.
    EXPECT_EQ(v.GetZoom(), 1.0);
    EXPECT_EQ(v.GetScaledOrigin(), (CPoint{0, 0}));
    v.horizontalScrollBar()->setValue(0);
    v.verticalScrollBar()->setValue(0);
    EXPECT_EQ(v.BoardToDevice({0, 0}), (CPoint{0, 0}));
    // -250 maps to logical -2, not -3.
    EXPECT_EQ(v.LogicalToDevice({-2, 0}),
              v.LogicalToDevice(ViewMapping::BoardToLogical(CPoint{-250, 0}, 1.0)));
    // Device and board round trips within a pixel's worth of micrometres.
    for (CPoint b : {CPoint{5000, -5000}, CPoint{105000, -75000}, CPoint{-1234, 5678}}) {
        const CPoint d = v.BoardToDevice(b);
        const CPoint back = v.DeviceToBoard(d);
        EXPECT_NEAR(back.x, b.x, 300);
        EXPECT_NEAR(back.y, b.y, 300);
    }
    // y grows upwards on the board and downwards on the screen.
    EXPECT_LT(v.BoardToDevice({0, 1000}).y, v.BoardToDevice({0, 0}).y);
    // Rectangles are normalised.
    const CRect r = v.BoardToDeviceRect({10000, -10000, 20000, -20000});
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
}

TEST_F(BoardView, ZoomIsClampedAndZoomToRectFitsTheClientArea)
{
    CTavopcbView& v = *m_pView;
    m_pDoc->SetBoardRect({0, -10000, 10000, 0});
    v.SetZoom(40.0);
    EXPECT_EQ(v.GetZoom(), 30.0);
    v.SetZoom(v.GetZoom() * 1.25);
    EXPECT_EQ(v.GetZoom(), 30.0);
    v.SetZoom(0.1);
    EXPECT_EQ(v.GetZoom(), 0.4);
    EXPECT_EQ(v.GetZoomText(), QStringLiteral("40%"));
    // The zoom combo: a typed percentage, text that is no number, the list entries.
    v.OnZoomComboText(QStringLiteral("150%"));
    EXPECT_DOUBLE_EQ(v.GetZoom(), 1.5);
    v.OnZoomComboText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(v.GetZoom(), 1.5);
    v.OnZoomComboSelect(4);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 2.0);

    // Zoom to a rectangle: the client area in tenths of a millimetre over the rect's size.
    const std::int32_t cw = std::int32_t(std::lround(Viewport()->width() / v.PixelsPerLogicalX()));
    const std::int32_t ch = std::int32_t(std::lround(Viewport()->height() / v.PixelsPerLogicalY()));
    const CRect r{20000, -60000, 60000, -30000};
    m_pDoc->SetBoardRect({0, -100000, 100000, 0});
    v.ZoomToRect(r);
    EXPECT_DOUBLE_EQ(v.GetZoom(), std::min(cw * 100.0 / 40000, ch * 100.0 / 30000));
    // Its centre is in the middle of the window.
    const CPoint centre = BoardAt(Middle());
    EXPECT_NEAR(centre.x, 40000, 400);
    EXPECT_NEAR(centre.y, -45000, 400);
    // A rect without height uses 10 for that direction.
    v.ZoomToRect({20000, -45000, 60000, -45000});
    EXPECT_DOUBLE_EQ(v.GetZoom(), std::min(cw * 100.0 / 40000, 10.0));

    // The coordinate limits: the scroll area never passes 32700 logical units.
    m_pDoc->SetBoardRect({-3000000, -3000000, 3000000, 3000000});
    EXPECT_EQ(m_pDoc->GetBoardRect(), (CRect{-2000000, -2000000, 2000000, 2000000}));
    v.SetZoom(30.0);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 3270000.0 / 4010000.0);
    EXPECT_LE(v.GetTotalSize().width(), std::lround(32700 * v.PixelsPerLogicalX()));
    EXPECT_EQ(v.GetScaledOrigin(), ViewMapping::ScaledOrigin(m_pDoc->GetExtents(), v.GetZoom()));
    v.OnViewBoard();
    EXPECT_EQ(v.GetZoom(), 0.4);
    // Both ends of the board still map into the scroll area.
    const QPoint s = v.GetScrollPosition();
    const CPoint far = v.BoardToDevice({2000000, -2000000});
    EXPECT_LE(far.x + s.x(), v.GetTotalSize().width());
    EXPECT_LE(far.y + s.y(), v.GetTotalSize().height());
    EXPECT_GE(v.BoardToDevice({-2000000, 2000000}).x + s.x(), 0);
}

TEST_F(BoardView, GrowingExtentsKeepThePictureInPlace)
{
    CTavopcbView& v = *m_pView;
    m_pDoc->SetBoardRect({-200000, -200000, 200000, 200000});
    v.SetZoom(1.0);
    v.ScrollToPosition({400, 500});
    const CPoint before = BoardAt(Middle());
    const CPoint originBefore = v.GetScaledOrigin();
    // An object beyond the top-left corner moves the scaled origin.
    Add(-300000, 250000, -290000, 260000);
    m_pDoc->RecalcExtents();
    ASSERT_NE(v.GetScaledOrigin(), originBefore);
    const CPoint after = BoardAt(Middle());
    EXPECT_NEAR(after.x, before.x, 300);
    EXPECT_NEAR(after.y, before.y, 300);
}

void SendWheel(QWidget* pTarget, QPoint pos, int delta, Qt::KeyboardModifiers mods)
{
    QWheelEvent event(pos, pTarget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pTarget, &event);
}

TEST_F(BoardView, CtrlWheelZoomsAboutThePointer)
{
    CTavopcbView& v = *m_pView;
    m_pDoc->SetBoardRect({-400000, -400000, 400000, 400000});
    v.SetZoom(1.0);
    const QPoint pointer(600, 150);
    const CPoint under = BoardAt(pointer);
    m_pApp->m_nOptions &= ~CAppSettings::kOptWheelForwardZoomsIn;

    // Rolling towards the user zooms in by 1.25 and brings the point to the middle.
    SendWheel(Viewport(), pointer, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 1.25);
    CPoint middle = BoardAt(Middle());
    EXPECT_NEAR(middle.x, under.x, 300);
    EXPECT_NEAR(middle.y, under.y, 300);

    SendWheel(Viewport(), Middle(), 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 1.25 * 0.75);

    // With Options bit 8 a forward roll zooms in.
    m_pApp->m_nOptions |= CAppSettings::kOptWheelForwardZoomsIn;
    SendWheel(Viewport(), Middle(), 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 1.25 * 0.75 * 1.25);

    // Without Ctrl the wheel scrolls and the zoom stays.
    const QPoint before = v.GetScrollPosition();
    SendWheel(Viewport(), Middle(), -120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 1.25 * 0.75 * 1.25);
    EXPECT_NE(v.GetScrollPosition(), before);
}

TEST_F(BoardView, MiddleButtonDragPansAndIsIgnoredUnderACapture)
{
    CTavopcbView& v = *m_pView;
    m_pDoc->SetBoardRect({-400000, -400000, 400000, 400000});
    v.SetZoom(1.0);
    const QPoint start = v.GetScrollPosition();
    QTest::mousePress(Viewport(), Qt::MiddleButton, {}, QPoint(400, 300));
    EXPECT_TRUE(v.IsPanning());
    EXPECT_TRUE(v.HasCapture());
    QTest::mouseMove(Viewport(), QPoint(350, 280));
    QTest::mouseMove(Viewport(), QPoint(330, 260));
    QTest::mouseRelease(Viewport(), Qt::MiddleButton, {}, QPoint(330, 260));
    EXPECT_FALSE(v.IsPanning());
    EXPECT_FALSE(v.HasCapture());
    // The contents follow the pointer: the scroll position moved the other way.
    EXPECT_EQ(v.GetScrollPosition(), start + QPoint(70, 40));

    // A tool holds the capture: the middle button does nothing.
    v.SetCapture();
    QTest::mousePress(Viewport(), Qt::MiddleButton, {}, QPoint(400, 300));
    EXPECT_FALSE(v.IsPanning());
    v.ReleaseCapture();
}

TEST_F(BoardView, MouseAndKeysGoToTheCurrentTool)
{
    CTavopcbView& v = *m_pView;
    RecordingTool tool(97);
    CTool::SetCurrentToolId(97);
    QTest::mouseMove(Viewport(), QPoint(100, 100));
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    ASSERT_EQ(tool.downs.size(), 1u);
    EXPECT_EQ(tool.downs[0].point, QPoint(100, 100));
    EXPECT_EQ(tool.downs[0].flags & (CTool::kMouseShift | CTool::kMouseLeft),
              CTool::kMouseShift | CTool::kMouseLeft);
    EXPECT_EQ(tool.ups.size(), 1u);
    EXPECT_FALSE(tool.moves.empty());

    // A key the tool uses goes no further; every key reaches the tool first.
    tool.m_consume = Qt::Key_Delete;
    QTest::keyClick(&v, Qt::Key_Delete);
    QTest::keyClick(&v, Qt::Key_A);
    EXPECT_EQ(tool.keysDown, (std::vector<int>{Qt::Key_Delete, Qt::Key_A}));

    // Enter is a click at the pointer, only while the pointer is over the view.
    QCursor::setPos(Viewport()->mapToGlobal(QPoint(200, 150)));
    QTest::keyClick(&v, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(tool.downs.size(), 2u);
    EXPECT_EQ(tool.downs[1].point, QPoint(200, 150));
    EXPECT_EQ(tool.downs[1].flags, CTool::kMouseCtrl);
    EXPECT_EQ(tool.ups.size(), 2u);
    QCursor::setPos(Viewport()->mapToGlobal(QPoint(-50, -50)));
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(tool.downs.size(), 2u);

    // An inactive view hands no buttons to the tool.
    v.OnActivateView(false);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tool.downs.size(), 2u);
}

TEST_F(BoardView, ArrowKeysMoveThePointerUntilReleased)
{
    CTavopcbView& v = *m_pView;
    v.setFocus();
    const QPoint start = Viewport()->mapToGlobal(QPoint(300, 300));
    QCursor::setPos(start);
    QTest::keyPress(&v, Qt::Key_Right);
    EXPECT_TRUE(v.IsArrowTimerActive());
    ASSERT_TRUE(WaitUntil([&] { return QCursor::pos().x() >= start.x() + 9; }))
        << "the pointer moved " << QCursor::pos().x() - start.x() << " pixels";
    const QPoint moved = QCursor::pos() - start;
    EXPECT_EQ(moved.x() % 3, 0); // 3 pixels a step without Shift
    EXPECT_EQ(moved.y(), 0);
    QTest::keyRelease(&v, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return !v.IsArrowTimerActive(); })) << "the arrow goes on";
    const QPoint stopped = QCursor::pos();
    QTest::qWait(40);
    EXPECT_EQ(QCursor::pos(), stopped);

    // One step by hand: Down and Left together.
    QTest::keyPress(&v, Qt::Key_Down);
    QTest::keyPress(&v, Qt::Key_Left);
    const QPoint before = QCursor::pos();
    v.ArrowKeyTimerProc();
    EXPECT_EQ(QCursor::pos() - before, QPoint(-3, 3));
    QTest::keyRelease(&v, Qt::Key_Down);
    QTest::keyRelease(&v, Qt::Key_Left);
}

TEST_F(BoardView, FindObjectAtTakesTheNearestCandidateAndTheLaterOfEquals)
{
    CTavopcbView& v = *m_pView;
    CSnapGrid& grid = v.GetSnapGrid();
    grid.SetOrigin({0, 0});
    grid.SetSpacing(1, 1, 0); // 1 mm
    cRect* a = Add(0, 0, 10000, 10000);
    cRect* b = Add(5000, 5000, 15000, 15000); // overlaps a, drawn over it
    const std::uint32_t all = 0xFFFFFFFF;
    const std::uint32_t types = cPCBObject::TypeMask(cPCBObject::kTypeRectangle);

    // a's centre and b's corner are both (5000, 5000): equally near, the later object wins.
    CPoint p{5100, 5080};
    EXPECT_EQ(v.FindObjectAt(p, types, all), b);
    EXPECT_EQ(p, (CPoint{5000, 5000}));

    // a's corner (10000, 0) is nearest; b has nothing within reach.
    p = {9950, 40};
    EXPECT_EQ(v.FindObjectAt(p, types, all), a);
    EXPECT_EQ(p, (CPoint{10000, 0}));

    // Exactly on a grid point: only an exact object point is accepted.
    p = {7000, 9000};
    EXPECT_EQ(v.FindObjectAt(p, types, all), nullptr);
    EXPECT_EQ(p, (CPoint{7000, 9000}));
    p = {10000, 8000}; // on a's right side and on the grid
    EXPECT_EQ(v.FindObjectAt(p, types, all), a);

    // Layer mask, type mask and the skip flags leave objects out.
    p = {5100, 5080};
    EXPECT_EQ(v.FindObjectAt(p, types, 1u << 2), nullptr);
    p = {5100, 5080};
    EXPECT_EQ(v.FindObjectAt(p, cPCBObject::TypeMask(cPCBObject::kTypeArc), all), nullptr);
    b->SetFlags(cPCBObject::kFlagHidden, cPCBObject::kFlagHidden);
    p = {5100, 5080};
    EXPECT_EQ(v.FindObjectAt(p, types | CTavopcbView::kSkipHidden, all), a);
    b->SetFlags(0, cPCBObject::kFlagHidden);
    b->SetMark(true);
    p = {5100, 5080};
    EXPECT_EQ(v.FindObjectAt(p, types | CTavopcbView::kSkipMarked, all), a);
    b->SetMark(false);

    // Nothing near: with kSnapToGrid the grid point, unless snapping is off.
    p = {40400, 40600};
    EXPECT_EQ(v.FindObjectAt(p, types | CTavopcbView::kSnapToGrid, all), nullptr);
    EXPECT_EQ(p, (CPoint{40000, 41000}));
    grid.SetGridFlags(grid.GetGridFlags() & ~CSnapGrid::kFlagSnap);
    p = {40400, 40600};
    EXPECT_EQ(v.FindObjectAt(p, types | CTavopcbView::kSnapToGrid, all), nullptr);
    EXPECT_EQ(p, (CPoint{40400, 40600}));
}

TEST_F(BoardView, BoxesAndGridSpacingsAtTheLimitsMapAndSnapWithoutOverflow)
{
    CTavopcbView& v = *m_pView;
    // Objects across the whole coordinate range, as a damaged file may hold.
    Add(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    Add(INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX);
    m_pDoc->RecalcExtents();
    for (const CPoint b : {CPoint{INT32_MIN, INT32_MIN}, CPoint{INT32_MAX, INT32_MAX},
                           CPoint{INT32_MIN, INT32_MAX}, CPoint{0, 0}}) {
        const CPoint d = v.BoardToDevice(b);
        const CPoint back = v.DeviceToBoard(d);
        (void)back;
    }
    for (const CPoint d : {CPoint{INT32_MIN, INT32_MIN}, CPoint{INT32_MAX, INT32_MAX}})
        (void)v.DeviceToBoard(d);
    v.CentreOn(INT32_MIN, INT32_MAX);

    // A grid spacing read from damaged settings: the search box and the grid point saturate.
    CSnapGrid& grid = v.GetSnapGrid();
    grid.SetOrigin({0, 0});
    grid.SetSpacing(1e12, 1e12, 0);
    const std::uint32_t types = cPCBObject::TypeMask(cPCBObject::kTypeRectangle);
    CPoint p{INT32_MAX - 5, INT32_MAX - 5};
    EXPECT_NE(v.FindObjectAt(p, types | CTavopcbView::kSnapToGrid, 0xFFFFFFFF), nullptr);
    // Without objects the point goes to the one grid line within reach, the origin's.
    p = {INT32_MIN + 5, INT32_MAX - 5};
    EXPECT_EQ(v.FindObjectAt(p, CTavopcbView::kSnapToGrid, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(p, (CPoint{0, 0}));
}

// The index must answer exactly as walking the document does.
TEST_F(BoardView, FindObjectAtThroughTheIndexMatchesTheDocumentSearch)
{
    CTavopcbView& v = *m_pView;
    CSnapGrid& grid = v.GetSnapGrid();
    grid.SetOrigin({0, 0});
    grid.SetSpacing(0.5, 0.5, 0);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-100000, 100000);
    std::uniform_int_distribution<int> size(100, 4000);
    std::uniform_int_distribution<int> layer(1, 4);
    for (int i = 0; i < 3000; ++i) {
        const int x = pos(rng), y = pos(rng);
        Add(x, y, x + size(rng), y + size(rng), layer(rng));
    }
    // One big object that covers most of the board.
    Add(-90000, -90000, 90000, 90000, 3);
    const std::uint32_t types = cPCBObject::TypeMask(cPCBObject::kTypeRectangle);
    for (int round = 0; round < 2; ++round) {
        for (int q = 0; q < 400; ++q) {
            CPoint p{pos(rng), pos(rng)};
            const std::uint32_t mask = q % 3 ? 0x6u : 0xFFFFFFFFu;
            // The same steps over the document's own search.
            CPoint expectedPoint = p;
            const CPoint g = v.SnapPoint(p.x, p.y);
            const CPoint sp = grid.GetSpacing();
            const CRect area{p.x - sp.x, p.y - sp.y, p.x + sp.x, p.y + sp.y};
            std::int64_t best = ((std::int64_t(g.x) - p.x) * (g.x - p.x) +
                                 (std::int64_t(g.y) - p.y) * (g.y - p.y)) *
                                12 / 10;
            cPCBObject* expected = nullptr;
            CTavopcbDoc::ObjectPos it;
            for (cPCBObject* o = m_pDoc->FindFirstInRect(it, area, mask, types); o;
                 o = m_pDoc->FindNextInRect(it, area, mask, types)) {
                CPoint c = p;
                if (o->Snap(c, grid, best)) {
                    expected = o;
                    expectedPoint = c;
                }
            }
            CPoint got = p;
            ASSERT_EQ(v.FindObjectAt(got, types, mask), expected) << p.x << "," << p.y;
            EXPECT_EQ(got, expectedPoint);
        }
        // Moving objects and removing some keeps the answers right.
        int n = 0;
        for (const auto& o : m_pDoc->GetObjects())
            if (++n % 7 == 0) {
                o->Offset(1500, -700);
                m_pView->OnUpdate(nullptr, UpdateHint::InvalidateObject, o.get());
            }
        std::vector<cPCBObject*> gone;
        n = 0;
        for (const auto& o : m_pDoc->GetObjects())
            if (++n % 11 == 0)
                gone.push_back(o.get());
        m_pDoc->RemoveObjects(gone, 0);
    }
}

TEST_F(BoardView, SelectionKeepsTheDominantObjectLast)
{
    CTavopcbView& v = *m_pView;
    cRect* a = Add(10000, -20000, 20000, -10000);
    cRect* b = Add(30000, -20000, 40000, -10000);
    cRect* c = Add(50000, -20000, 60000, -10000, 3);
    v.Select(a, false);
    v.Select(b, true);
    v.Select(a, true); // already selected: moves to the end
    EXPECT_EQ(v.GetSelection(), (std::vector<cPCBObject*>{b, a}));
    EXPECT_EQ(v.GetDominantObject(), a);
    v.Deselect(a);
    EXPECT_EQ(v.GetDominantObject(), b);
    v.Select(c, false);
    EXPECT_EQ(v.GetSelection(), (std::vector<cPCBObject*>{c}));
    v.Select(nullptr, false);
    EXPECT_TRUE(v.GetSelection().empty());

    m_pApp->m_nUnits = kUnitsMil;
    // Rubber band over a and b, not c's part of the board.
    const CPoint p1 = v.BoardToDevice({5000, -25000});
    const CPoint p2 = v.BoardToDevice({45000, -5000});
    v.SelectInRect({p1.x, p1.y, p2.x, p2.y}, false);
    EXPECT_EQ(v.GetSelection(), (std::vector<cPCBObject*>{a, b}));
    // Indicators: the centre and size of the union, in mil by default.
    const CPoint origin = m_pDoc->GetOrigin();
    const double mil = 3.93701 * 0.01;
    EXPECT_EQ(v.GetPositionIndicator(),
              FormatCString("%.0f, %.0f", (25000.0 - origin.x) * mil, (-15000.0 - origin.y) * mil));
    EXPECT_EQ(v.GetSizeIndicator(), FormatCString("%.0f x %.0f", 30000 * mil, 10000 * mil));
    v.Select(nullptr, false);
    EXPECT_EQ(v.GetPositionIndicator(), QString());
    EXPECT_EQ(v.GetSizeIndicator(), QString());

    // Locking goes through the history.
    v.SetSelection({a, b});
    v.LockSelection(true);
    EXPECT_TRUE(a->GetFlags() & cPCBObject::kFlagLocked);
    EXPECT_TRUE(m_pDoc->GetHistory().CanUndo());
}

TEST_F(BoardView, EmptyingTheDocumentLetsGoOfTheSelection)
{
    // A new board in the same document deletes the objects: the view must drop them first
    // (the sanitizer build catches any later use).
    CTavopcbView& v = *m_pView;
    v.SetSelection({Add(0, 0, 1000, 1000), Add(2000, 0, 3000, 1000)});
    ASSERT_EQ(v.GetSelection().size(), 2u);
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    EXPECT_TRUE(v.GetSelection().empty());
    EXPECT_EQ(v.GetDominantObject(), nullptr);
    v.repaint();
}

// Adding an object with selection set each view's selection to the object alone, without the
// footprint's labels: a move right after it left the labels behind.
TEST_F(BoardView, AddingASelectedFootprintSelectsItsLabelsToo)
{
    CTavopcbView& v = *m_pView;
    cRect* other = Add(0, 0, 1000, 1000);
    v.Select(other, false);
    auto label = std::make_unique<cText>();
    label->SetLayer(kLayerTopOverlay);
    label->SetText("U1");
    cText* pLabel = label.get();
    m_pDoc->AddObject(std::move(label), CTavopcbDoc::kSetDocument);
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U1"));
    fp->SetLabel(cFootPrint::kLabelId, pLabel);
    cPCBObject* pFp =
        m_pDoc->AddObject(std::move(fp), CTavopcbDoc::kSelect | CTavopcbDoc::kSetDocument);
    EXPECT_EQ(v.GetSelection(), (std::vector<cPCBObject*>{pLabel, pFp}));
    EXPECT_EQ(v.GetDominantObject(), pFp);
}

TEST_F(BoardView, UpdateHintsChangeMasksSelectionAndGrid)
{
    CTavopcbView& v = *m_pView;
    cRect* a = Add(10000, -20000, 20000, -10000);
    v.SetSelection({a, a});
    v.OnUpdate(nullptr, UpdateHint::ClearSelection, {});
    EXPECT_TRUE(v.GetSelection().empty());
    const std::vector<cPCBObject*> list{a};
    v.OnUpdate(nullptr, UpdateHint::SetSelection, UpdateArg::Pointer(&list));
    EXPECT_EQ(v.GetSelection(), list);

    // Enabled layers restrict the masks and move a disabled current layer.
    v.SetCurrentLayer(2);
    m_pDoc->SetEnabledLayers(0x40000019); // Holes, both overlays and layer 30
    v.OnUpdate(nullptr, UpdateHint::EnabledLayers, {});
    EXPECT_EQ(v.GetVisibleMask() & ~0x40000019u, 0u);
    EXPECT_EQ(v.GetSelectableMask() & ~0x40000019u, 0u);
    EXPECT_EQ(v.GetCurrentLayer(), 3); // the lowest enabled layer among 1..31
    m_pDoc->SetEnabledLayers(0xFFFFFFFF);
    v.OnUpdate(nullptr, UpdateHint::AddVisibleLayers, UpdateArg::Mask(0x60));
    EXPECT_EQ(v.GetVisibleMask() & 0x60, 0x60u);
    EXPECT_EQ(v.GetSelectableMask() & 0x60, 0x60u);

    m_pDoc->SetOrigin(1234, -5678, false);
    EXPECT_EQ(v.GetSnapGrid().GetOrigin(), (CPoint{1234, -5678}));
}

std::vector<std::int32_t> LayersDrawn(const CRecordingDrawContext& dc)
{
    std::vector<std::int32_t> layers;
    for (const RecordedCall& call : dc.Calls())
        if (call.op == QLatin1String("DrawLayer"))
            layers.push_back(call.layer);
    return layers;
}

TEST_F(BoardView, PaintingDrawsTheBoardFillThenTheVisibleLayersInDrawingOrder)
{
    CTavopcbView& v = *m_pView;
    // Shapes on Top, Bottom, Top Overlay, Bottom Overlay, Drawing and on the Board layer.
    cRect* top = Add(20000, -40000, 60000, -20000, 1);
    Add(40000, -60000, 80000, -30000, 2);
    Add(15000, -35000, 35000, -15000, 3);
    Add(70000, -70000, 95000, -50000, 4);
    Add(25000, -68000, 45000, -50000, 25);
    Add(90000, -20000, 100000, -10000, 26); // position 0: not drawn on screen
    v.SetSelection({top});
    v.OnViewBoard();

    QImage image(Viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    CRecordingDrawContext dc;
    v.RenderBoard(painter, image.rect(), dc);
    painter.end();

    // The board fill comes first, on the Board layer, with the board rectangle.
    ASSERT_FALSE(dc.Calls().empty());
    const RecordedCall& fill = dc.Calls().front();
    EXPECT_EQ(fill.op, QStringLiteral("FillRect"));
    EXPECT_EQ(fill.layer, 26);
    const CRect board = m_pDoc->GetBoardRect();
    EXPECT_EQ(fill.args.front(), (CPoint{board.left, board.top}));

    // Then one pass per visible layer, in the view's drawing order from position 1.
    std::vector<std::int32_t> expected;
    for (int pos = 1; pos < 32; ++pos) {
        const std::int32_t layer = v.GetDrawingOrder()[pos];
        if (v.GetVisibleMask() & (1u << layer))
            expected.push_back(layer);
    }
    EXPECT_EQ(LayersDrawn(dc), expected);
    EXPECT_EQ(expected, (std::vector<std::int32_t>{27, 4, 2, 1, 3, 0, 25}));
    // The Board layer's own object is not drawn; the top copper shape is.
    EXPECT_TRUE(dc.DrawCallsOnLayer(26).size() == 1); // only the fill
    EXPECT_FALSE(dc.DrawCallsOnLayer(1).empty());

    // Hidden Board layer: no fill.
    v.SetVisibleMask(v.GetVisibleMask() & ~(1u << 26));
    CRecordingDrawContext dc2;
    QImage image2(Viewport()->size(), QImage::Format_RGB32);
    QPainter painter2(&image2);
    v.RenderBoard(painter2, image2.rect(), dc2);
    EXPECT_TRUE(dc2.DrawCallsOnLayer(26).empty());
}

// A box that records how the view asked it to draw its selection mark.
class MarkProbe : public cRect {
public:
    void DrawSelected(CDrawContext& dc, int mode) override
    {
        marks.push_back({mode, dc.GetDevice()->pen()});
    }
    struct Mark {
        int mode;
        QPen pen;
    };
    std::vector<Mark> marks;
};

TEST_F(BoardView, SelectionMarksUseGreyForOthersAndWhiteForTheDominantObject)
{
    CTavopcbView& v = *m_pView;
    std::vector<MarkProbe*> probes;
    std::vector<cPCBObject*> selection;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<MarkProbe>();
        p->SetBox({10000 + i * 20000, -40000, 20000 + i * 20000, -20000});
        p->SetLayer(1);
        probes.push_back(p.get());
        selection.push_back(m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    v.SetSelection(selection);
    QImage image(Viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    CRecordingDrawContext dc;
    v.RenderBoard(painter, image.rect(), dc);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(probes[i]->marks.size(), 1u);
        const MarkProbe::Mark& mark = probes[i]->marks.front();
        EXPECT_EQ(mark.mode, i == 2 ? 2 : 1);
        EXPECT_EQ(mark.pen.style(), Qt::DotLine);
        EXPECT_EQ(mark.pen.color(), CDrawContext::ToQColor(m_pApp->GetUIColour(i == 2 ? 1 : 0)));
    }
}

TEST_F(BoardView, RenderedBoardShowsLayersGridAndSelection)
{
    CTavopcbView& v = *m_pView;
    cRect* top = Add(20000, -40000, 60000, -20000, 1);
    Add(40000, -60000, 80000, -30000, 2);
    Add(15000, -35000, 35000, -15000, 3);
    cRect* overlay = Add(70000, -70000, 95000, -50000, 4);
    Add(25000, -68000, 45000, -50000, 25);
    v.SetSelection({overlay, top});
    v.resize(900, 700);
    v.OnViewBoard();
    v.repaint();
    QApplication::processEvents();
    const QImage& picture = v.GetBoardCache();
    ASSERT_FALSE(picture.isNull());
    const QString path = TestOutputPath(QStringLiteral("board-view.png"));
    ASSERT_TRUE(picture.save(path));

    // Pixel checks where the picture is the behaviour: the board fill, the top copper drawn
    // over the bottom copper where they overlap, the background outside the board.
    auto at = [&](CPoint b) {
        const CPoint d = v.BoardToDevice(b);
        return QColor(picture.pixel(d.x, d.y));
    };
    auto colour = [&](int index) { return CDrawContext::ToQColor(v.GetColour(index)); };
    EXPECT_EQ(at({50000, -35000}), colour(1));  // top over bottom
    EXPECT_EQ(at({70000, -45000}), colour(2));  // bottom alone
    EXPECT_EQ(at({17000, -17000}), colour(3));  // top overlay
    EXPECT_EQ(at({101000, -7000}), colour(26)); // board fill
    EXPECT_EQ(at({50000, -2500}), colour(33));  // background above the board
}

// Pad labels on a board: pin names and net names as device text in the view's label font on
// grey, centred on their pads, a marked pad's label in red.
TEST_F(BoardView, PadLabelsAreTextInTheLabelFontOnGrey)
{
    CTavopcbView& v = *m_pView;
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U1"));
    for (int pin = 0; pin < 4; ++pin) {
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        pad->SetBox({-900 + (pin % 2) * 7620, -900 - (pin / 2) * 2540, 900 + (pin % 2) * 7620,
                     900 - (pin / 2) * 2540});
        pad->SetHoleSize(800, 800);
        pad->SetPinName(QString::number(pin + 1));
        fp->AddChild(std::move(pad));
    }
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, 40000, 0, 1, -30000});
    auto* pFp =
        static_cast<cFootPrint*>(m_pDoc->AddObject(std::move(fp), CTavopcbDoc::kSetDocument));
    auto net = std::make_unique<cNet>(QStringLiteral("GND"));
    net->AddConnection(QStringLiteral("U1"), QStringLiteral("2"));
    m_pDoc->AddNet(std::move(net));
    m_pDoc->RelinkNets();
    cPad* pMarked = pFp->FindPad(QStringLiteral("4"));
    pMarked->SetFlags(cPCBObject::kFlagMark, cPCBObject::kFlagMark);
    v.SetViewFlags(CTavopcbView::kViewPadNets | CTavopcbView::kViewPadNames);
    v.resize(600, 400);
    v.ZoomToRect(pFp->GetBoundingRect().Inflated(2000));
    ASSERT_GE(v.GetZoom(), 3.0);
    v.repaint();
    QApplication::processEvents();
    const QImage& picture = v.GetBoardCache();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(picture.save(TestOutputPath(QStringLiteral("board-pad-labels.png"))));

    // Around each pad's centre: the grey of the label, and ink of the label's colour.
    const auto label = [&](const cPad* pPad, QRgb ink) {
        const CPoint c = v.BoardToDevice(pPad->GetCenter());
        int grey = 0, inked = 0;
        for (int y = c.y - 12; y <= c.y + 12; ++y)
            for (int x = c.x - 20; x <= c.x + 20; ++x) {
                const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
                grey += p == 0xC0C0C0;
                inked += std::abs(qRed(p) - qRed(ink)) < 0x40 &&
                         std::abs(qGreen(p) - qGreen(ink)) < 0x40 &&
                         std::abs(qBlue(p) - qBlue(ink)) < 0x40;
            }
        return std::pair{grey, inked};
    };
    for (const auto& pChild : pFp->GetChildren()) {
        const auto* pPad = static_cast<const cPad*>(pChild.get());
        SCOPED_TRACE(pPad->GetPinName().toStdString());
        const auto [grey, inked] = label(pPad, pPad == pMarked ? qRgb(0xFF, 0, 0) : qRgb(0, 0, 0));
        EXPECT_GT(grey, 20);
        EXPECT_GT(inked, 5);
    }
}

TEST_F(BoardView, ClipboardPictureDrawsTheSelectionOnEveryLayerIncludingPositionZero)
{
    CTavopcbView& v = *m_pView;
    cRect* board = Add(0, 0, 100000, 100000, 26);
    cRect* other = Add(0, 0, 100000, 100000, 1);
    QImage image(100, 100, QImage::Format_RGB32);
    auto draw = [&] {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, 100));
        v.DrawLayers(painter, 0.1, {0, 0, 100, 100});
    };
    v.SetSelection({board});
    draw();
    EXPECT_EQ(QColor(image.pixel(50, 50)), CDrawContext::ToQColor(v.GetColour(26)));
    // Only the selection is drawn, without a board fill.
    v.SetSelection({other});
    draw();
    EXPECT_EQ(QColor(image.pixel(50, 50)), CDrawContext::ToQColor(v.GetColour(1)));
    v.SetSelection({});
    draw();
    EXPECT_EQ(QColor(image.pixel(50, 50)), CDrawContext::ToQColor(v.GetColour(33)));
}

TEST_F(BoardView, PointerMovesRepaintOnlyTheOverlay)
{
    CTavopcbView& v = *m_pView;
    for (int i = 0; i < 50; ++i)
        Add(10000 + i * 1500, -60000, 11000 + i * 1500, -10000, 1 + i % 4);
    v.SetViewFlags(v.GetViewFlags() | CTavopcbView::kViewCrossHair);
    v.repaint();
    const QImage before = v.GetBoardCache().copy();
    const std::uint64_t renders = v.BoardRenderCount();
    QTest::mouseMove(Viewport(), QPoint(100, 100));
    v.repaint();
    QTest::mouseMove(Viewport(), QPoint(300, 250));
    v.repaint();
    EXPECT_EQ(v.GetCrossHairPosition(), QPoint(300, 250));
    // The board picture is untouched by the cross hair; the window shows it inverted.
    EXPECT_EQ(v.BoardRenderCount(), renders);
    EXPECT_TRUE(v.GetBoardCache() == before)
        << KeepPictures(v.GetBoardCache(), before, "board-cache");
    const QImage shown = Viewport()->grab().toImage();
    EXPECT_NE(shown.pixel(300, 10), before.pixel(300, 10));
    EXPECT_EQ(shown.pixel(299, 10), before.pixel(299, 10));
}

int PdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    int n = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s")
            ++n;
    return n;
}

class BoardPrint : public BoardView {
protected:
    // A PDF printer on A4 with 10 mm margins; its printable size in millimetres.
    void SetUpPrinter(QPrinter& printer, const QString& path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        hsize = int(mm.width());
        vsize = int(mm.height());
    }
    // Pages for a picture of the given size in tenths of a millimetre.
    static int PagesFor(int size, int page)
    {
        if (page * 10 >= size)
            return 1;
        return size / (page * 10 - 100) + (size % (page * 10 - 100) > 100 ? 1 : 0);
    }
    int hsize = 0;
    int vsize = 0;
};

TEST_F(BoardPrint, PrintingUsesThePageOfPrintSetup)
{
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout before = printer.pageLayout();
    m_pView->SetUpPrinter(printer); // nothing set up: the printer's own page
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
    m_pApp->m_pageLayout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    m_pView->SetUpPrinter(printer);
    CPrintInfo info;
    ASSERT_TRUE(m_pView->OnPreparePrinting(info, printer));
    EXPECT_EQ(info.m_hsize, 190); // 210 mm across less the margins
    EXPECT_EQ(info.m_vsize, 128);
}

TEST_F(BoardPrint, ABoardLargerThanThePageTilesOverSeveralPages)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString path = TestOutputPath(QStringLiteral("board-print.pdf"));
    SetUpPrinter(printer, path);
    ASSERT_EQ(hsize, 190);
    // A 450 mm x 100 mm board at 100 %, composite.
    m_pDoc->SetBoardRect({0, -100000, 450000, 0});
    Add(10000, -90000, 440000, -10000, 1);
    CPrintSettings& s = m_pApp->m_printSettings;
    s.m_flags = CPrintSettings::kComposite | CPrintSettings::kDrawBoard | CPrintSettings::kCentre;
    s.m_scale = 1.0;
    // 4500 / (1900 - 100) = 2 remainder 900 > 100: 3 pages across, 1 down.
    const int expected = PagesFor(4500, hsize) * PagesFor(1000, vsize);
    const double zoom = m_pView->GetZoom();
    const std::uint32_t visible = m_pView->GetVisibleMask();
    EXPECT_EQ(expected, 3);
    EXPECT_EQ(m_pView->PrintTo(printer), expected);
    EXPECT_EQ(PdfPages(path), expected);
    // The print job left the view as it was.
    EXPECT_EQ(m_pView->GetZoom(), zoom);
    EXPECT_EQ(m_pView->GetVisibleMask(), visible);

    // A scale read from damaged settings ("nan", "inf") prints as 100 %.
    for (const double bad : {std::nan(""), HUGE_VAL}) {
        s.m_scale = bad;
        EXPECT_EQ(m_pView->PrintTo(printer), expected);
    }
}

TEST_F(BoardPrint, SeparateLayersFillTheTilesOfEachSheet)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString path = TestOutputPath(QStringLiteral("board-layers.pdf"));
    SetUpPrinter(printer, path);
    // 80 x 120 mm: two tiles across and two down on the page.
    m_pDoc->SetBoardRect({0, -120000, 80000, 0});
    ASSERT_EQ((hsize * 10) / (800 + 20), 2);
    ASSERT_EQ((vsize * 10) / (1200 + 20), 2);
    CPrintSettings& s = m_pApp->m_printSettings;
    s.m_flags = CPrintSettings::kTile | CPrintSettings::kDrawBoard | (1u << 7);
    s.m_scale = 1.0;
    s.m_visible = 0x1E | (1u << 25); // five layers
    const COLORREF colour5 = s.m_colours[5];
    EXPECT_EQ(m_pView->PrintTo(printer), 2); // ceil(5 / 4)
    EXPECT_EQ(PdfPages(path), 2);
    s.m_flags |= CPrintSettings::kSeparatePages;
    EXPECT_EQ(m_pView->PrintTo(printer), 5);
    EXPECT_EQ(s.m_colours[5], colour5); // black on white was undone
}

} // namespace

namespace {

// Two footprints whose pins 1 share the net GND, rebuilt as the idle steps do.
struct TwoFootprints {
    cFootPrint* u1 = nullptr;
    cNet* gnd = nullptr;
    explicit TwoFootprints(CTavopcbDoc& doc)
    {
        for (int i = 0; i < 2; ++i) {
            auto fp = std::make_unique<cFootPrint>();
            fp->SetId(QStringLiteral("U%1").arg(i + 1));
            fp->SetName(QStringLiteral("DIP16"));
            for (int p = 0; p < 2; ++p) {
                auto pad = std::make_unique<cPad>();
                pad->SetPadKind(cPad::kThroughHole);
                pad->SetBox({-800, -800 - p * 2540, 800, 800 - p * 2540});
                pad->SetPinName(QString::number(p + 1));
                fp->AddChild(std::move(pad));
            }
            fp->RecalcBounds();
            fp->SetMatrix({1, 0, 20000.0 + i * 10000, 0, 1, -20000});
            cPCBObject* p = doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
            if (i == 0)
                u1 = static_cast<cFootPrint*>(p);
        }
        auto net = std::make_unique<cNet>(QStringLiteral("GND"));
        net->AddConnection(QStringLiteral("U1"), QStringLiteral("1"));
        net->AddConnection(QStringLiteral("U2"), QStringLiteral("1"));
        gnd = net.get();
        doc.AddNet(std::move(net));
        doc.RelinkNets();
        doc.ResolveNets();
        doc.MarkConnectivityDirty();
        while (doc.ConnectivityIdleStep()) {
        }
    }
};

TEST_F(BoardView, FootprintTipNamesThePadsUnderThePointer)
{
    TwoFootprints board(*m_pDoc);
    CTavopcbView& v = *m_pView;
    v.ZoomToRect({15000, -30000, 40000, -10000});
    const CPoint pin1 = v.BoardToDevice({20000, -20000});
    EXPECT_EQ(v.ToolTipAt({pin1.x, pin1.y}), QStringLiteral("U1\nName: DIP16\nPin: 1\nNet: GND"));
    const CPoint pin2 = v.BoardToDevice({20000, -22540});
    EXPECT_EQ(v.ToolTipAt({pin2.x, pin2.y}), QStringLiteral("U1\nName: DIP16\nPin: 2"));
    const CPoint empty = v.BoardToDevice({25000, -25000});
    EXPECT_EQ(v.ToolTipAt({empty.x, empty.y}), QString());
    EXPECT_EQ(v.ToolTipAt({-5, 10}), QString());
}

TEST_F(BoardView, RatsnestShowsTheChosenNetsWithTheirNames)
{
    TwoFootprints board(*m_pDoc);
    CTavopcbView& v = *m_pView;
    v.ZoomToRect({18000, -24000, 32000, -16000});
    ASSERT_GE(v.GetZoom(), 3.0);
    auto render = [&] {
        QImage image(v.size(), QImage::Format_RGB32);
        v.render(&image);
        return image;
    };
    // A quarter of the way along the line from U1's pin 1 to U2's.
    const CPoint quarter = v.BoardToDevice({22500, -20000});
    const CPoint above = v.BoardToDevice({25000, -20000});
    v.SetViewFlags(CTavopcbView::kViewRatsAll | CTavopcbView::kViewRatsNames);
    QImage shown = render();
    ASSERT_TRUE(shown.save(TestOutputPath(QStringLiteral("ratsnest.png"))));
    EXPECT_EQ(QColor(shown.pixel(quarter.x, quarter.y)), QColor(Qt::black));
    // The name sits on a grey box over the midpoint.
    bool grey = false;
    for (int dy = -20; dy <= 0 && !grey; ++dy)
        grey = QColor(shown.pixel(above.x, above.y + dy)) == QColor(0xC0, 0xC0, 0xC0);
    EXPECT_TRUE(grey);

    // Selected nets only: the net no longer chosen shows nothing.
    v.SetViewFlags(CTavopcbView::kViewRatsSelected);
    board.gnd->m_flags &= ~cNet::kShowUnrouted;
    EXPECT_NE(QColor(render().pixel(quarter.x, quarter.y)), QColor(Qt::black));
    board.gnd->m_flags |= cNet::kShowUnrouted;
    v.SetViewFlags(CTavopcbView::kViewRatsSelected); // the Select Nets dialog redraws
    EXPECT_EQ(QColor(render().pixel(quarter.x, quarter.y)), QColor(Qt::black));
}

// File > Import > Netlist: the replace question, the format from the dialog's filter, the
// setting written only on OK, and the import as an undo step.
TEST_F(BoardView, ImportNetlistAsksBeforeReplacingAndStoresTheChosenFormat)
{
    CScriptedUiServices ui;
    CUiServicesScope scope(&ui);
    ASSERT_NE(m_pView->FindCommand(32806), nullptr);
    const QString path = TestSettingsDir() + QStringLiteral("/board.net");
    ASSERT_TRUE(WriteTestFile(path, "[\nC1\nRAD0.2\n10uF\n]\n(\nGND\nC1-1\n)\n"));
    const auto formatSetting = [&] {
        return m_pApp->GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Netlist Format"),
                                     -1);
    };

    // An empty board: no question; the dialog offers the seven formats, Protel first.
    FileDialogResult tango{true, {path}, 2};
    ui.AnswerNextFileDialog(tango);
    m_pView->OnImportNetlist();
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.FileDialogs()[0].filterIndex, 1);
    EXPECT_EQ(ui.FileDialogs()[0].defaultExt, QStringLiteral("net"));
    EXPECT_TRUE(ui.FileDialogs()[0].filter.startsWith(QStringLiteral("Protel (*.net)|*.net|")));
    EXPECT_EQ(formatSetting(), 2);
    // The Protel file read as Tango still gives its nets (the grammar is the same).
    ASSERT_EQ(m_pDoc->GetNets().size(), 1u);

    // A board with nets: No leaves board and setting alone.
    ui.AnswerNextMessage(MsgResult::No);
    m_pView->OnImportNetlist();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text,
              m_pDoc->GetTitle() +
                  QStringLiteral(" already contains netlist data\nOK to replace?"));
    EXPECT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(formatSetting(), 2);

    // Yes, then Cancel: the setting stays; the dialog preselects the stored format.
    ui.AnswerNextMessage(MsgResult::Yes);
    ui.AnswerNextFileDialog(FileDialogResult{});
    m_pView->OnImportNetlist();
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    EXPECT_EQ(ui.FileDialogs()[1].filterIndex, 2);
    EXPECT_EQ(formatSetting(), 2);

    // Yes and a failing read: the format is stored all the same, the board keeps its nets.
    ui.AnswerNextMessage(MsgResult::Yes);
    ui.AnswerNextFileDialog(FileDialogResult{true, {path}, 6});
    m_pView->OnImportNetlist();
    EXPECT_EQ(formatSetting(), 6);
    EXPECT_EQ(m_pDoc->GetNets().size(), 1u);
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), 1u);

    m_pDoc->GetHistory().Undo();
    EXPECT_TRUE(m_pDoc->GetNets().empty());
}

} // namespace
