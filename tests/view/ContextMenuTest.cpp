/*
 * Tests of the select tool's right-click menus on a shown board view, from opening a menu to the
 * document and its undo history afterwards. Objects are placed at client pixel positions, and
 * OpenMenu sends a context menu event, lists what popped up and picks an item by its text.
 * Commands that ask something are answered by two fakes, one for message boxes and one for the
 * segment page, so an answer must be set before the menu opens. Some items act before OpenMenu
 * returns, while others are posted and need processEvents first. A derived fixture does the same
 * for tracing bitmaps into polygons.
 */
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/cBitmap.h"
#include "model/cPad.h"
#include "model/cPoly.h"
#include "model/cTrack.h"
#include "platform/CCommandRouter.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/BoardViewFixture.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/IViewUi.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The track page of Change Segment, answered by the test.
class FakeViewUi : public IViewUi {
public:
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    // Width and layer are written only when the page is accepted, and the third reference is left
    // as the caller set it. A cancelled run therefore leaves the caller's values alone.
    bool RunChangeSegment(CTavopcbView&, std::int32_t& width, std::int32_t& layer,
                          std::int32_t&) override
    {
        // Counted before the cancel test, so cancelled runs count too: one cancel and one OK make
        // 2.
        ++m_runs;
        if (!m_ok)
            return false;
        width = m_width;
        layer = m_layer;
        return true;
    }
    bool m_ok = true;
    std::int32_t m_width = 250;
    std::int32_t m_layer = 2;
    int m_runs = 0;
};

// What a context menu showed: its items' texts (sub-menus as "Title|Item"), with "-" for
// an item that was disabled.
struct ShownMenu {
    QStringList items;
};

// Appends to out in menu order and calls itself for sub-menus with a longer prefix. A sub-menu
// gives no entry of its own, so an empty one leaves no trace, and separators are skipped.
void ListItems(const QMenu& menu, const QString& prefix, QStringList& out)
{
    for (QAction* pAction : menu.actions()) {
        if (pAction->isSeparator())
            continue;
        if (QMenu* pSub = pAction->menu()) {
            ListItems(*pSub, prefix + pSub->title() + QLatin1Char('|'), out);
            continue;
        }
        // The mark goes between the prefix and the item's own text, so a disabled item in a popup
        // reads "Bitmap Object|-&Invert", not "-Bitmap Object|&Invert".
        out << prefix + (pAction->isEnabled() ? QString() : QStringLiteral("-")) + pAction->text();
    }
}

// The texts without the disabled marks.
QStringList Plain(QStringList items)
{
    for (QString& s : items) {
        // Start of the item's own text. Without a bar lastIndexOf gives -1 and cut is 0; in
        // "Bitmap Object|-&Invert" the bar is at 13, cut is 14, and the mark at 14 is removed.
        const int cut = s.lastIndexOf(QLatin1Char('|')) + 1;
        if (s.mid(cut).startsWith(QLatin1Char('-')))
            s.remove(cut, 1);
    }
    return items;
}

// The select tool's context menus on a real board view, with the view on the command route so
// the menus show the commands' update handlers.
class ContextMenu : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        m_pDoc->OnNewDocument();
        ASSERT_NO_FATAL_FAILURE(ShowView());
        SnapOff();
        CTool::SetCurrentToolId(CTool::kSelectTool);
        // The route is built anew at each call from the current m_pView. The lambda holds this,
        // which is why TearDown has to clear it before the fixture goes away.
        GetCommandRouter().SetRoute([this] { return std::vector<CCmdTarget*>{m_pView.get()}; });
        m_pPreviousUi = SetViewUi(&m_viewUi);
    }
    void TearDown() override
    {
        // The installed UI is a member of this fixture and the route points to its view, so both
        // are taken out before the base class tears down.
        SetViewUi(m_pPreviousUi);
        GetCommandRouter().SetRoute({});
        BoardViewFixture::TearDown();
    }
    // The document takes ownership and the returned pointer only borrows. Adding this way records
    // nothing in the history, which the tests rely on when they expect a count of 0 or 1 after a
    // command.
    template <class T> T* Add(std::unique_ptr<T> p)
    {
        return static_cast<T*>(m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // Corners are client pixels, turned into board coordinates by BoardAt, so the view must be
    // shown first. The bounds are recalculated last, once points and width are in place.
    cPoly* AddPolygon(std::vector<QPoint> corners)
    {
        auto p = std::make_unique<cPoly>();
        std::vector<CPoint> points;
        for (QPoint c : corners)
            points.push_back(BoardAt(c));
        p->SetPoints(points);
        p->SetLayer(1);
        p->SetWidth(200);
        p->RecalcBounds(nullptr);
        return Add(std::move(p));
    }
    // Layer 1 and width 500 are the values that the Change Segment tests compare against; change
    // them here and those tests must follow.
    cTrack* AddTrack(std::vector<QPoint> corners, std::int32_t layer = 1)
    {
        auto p = std::make_unique<cTrack>();
        std::vector<CPoint> points;
        for (QPoint c : corners)
            points.push_back(BoardAt(c));
        p->SetPoints(points);
        p->SetLayer(layer);
        p->SetWidth(500);
        p->RecalcBounds(nullptr);
        return Add(std::move(p));
    }

    // Opens the context menu at the client point as a right click does; choose sees the open
    // menu and names the item to take ("Title|Item" inside a popup), or nothing to dismiss it.
    ShownMenu OpenMenu(QPoint client, const QString& choose = {}, const QString& picture = {})
    {
        ShownMenu shown;
        // Armed before the event is sent, because the open menu holds up sendEvent in its own
        // event loop, and this callback runs inside that loop. If no popup is open it returns
        // before touching the captured locals.
        QTimer::singleShot(0, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            ListItems(*pMenu, {}, shown.items);
            if (!picture.isEmpty())
                pMenu->grab().save(TestOutputPath(picture + QStringLiteral(".png")));
            QMenu* pIn = pMenu;
            // "Track Object|Insert Corner" gives two steps: the first finds the sub-menu's action
            // and opens it with the right arrow, the second presses Return on the item. An empty
            // choice gives no steps, so the menu is just closed.
            const QStringList path = choose.split(QLatin1Char('|'), Qt::SkipEmptyParts);
            for (int i = 0; i < path.size() && pIn; ++i) {
                QAction* pFound = nullptr;
                // Texts must match exactly, ampersands included. A sub-menu is found by its title
                // or its action's text, and if several match the last one wins.
                for (QAction* pAction : pIn->actions())
                    if (pAction->text() == path[i] ||
                        (pAction->menu() && pAction->menu()->title() == path[i]))
                        pFound = pAction;
                // An unknown name ends the walk without an error here; the menu is closed and the
                // test notices through what it expects of the document.
                if (!pFound)
                    break;
                // The key presses act on the menu's current item, so it has to be made active
                // first.
                pIn->setActiveAction(pFound);
                if (i + 1 < path.size()) {
                    QTest::keyClick(pIn, Qt::Key_Right);
                    pIn = pFound->menu();
                } else {
                    QTest::keyClick(pIn, Qt::Key_Return);
                }
            }
            // Whatever is still open (nothing chosen, or the choice did not take) is closed.
            while (QWidget* pOpen = QApplication::activePopupWidget())
                pOpen->close();
        });
        const QPoint global = m_pView->viewport()->mapToGlobal(client);
        QContextMenuEvent event(QContextMenuEvent::Mouse, client, global);
        // Returns only after the menu has closed, so shown is filled by then and the locals
        // outlive the callback's use of them.
        QApplication::sendEvent(m_pView->viewport(), &event);
        return shown;
    }
    std::size_t HistoryCount() { return m_pDoc->GetHistory().GetCount(); }
    QString LastEntry() { return m_pDoc->GetHistory().GetUndoDescription(); }
    // The cast is unchecked: T has to be the class that goes with the type constant. The pointers
    // belong to the document, so the tests ask again after an edit or undo instead of keeping old
    // ones.
    template <class T> std::vector<T*> ObjectsOf(std::int32_t type)
    {
        std::vector<T*> out;
        for (const auto& p : m_pDoc->GetObjects())
            if (p->GetType() == type)
                out.push_back(static_cast<T*>(p.get()));
        return out;
    }

    // Declared before m_scope, which points to it: members are destroyed in reverse order, so the
    // scope ends while the services still exist.
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    FakeViewUi m_viewUi;
    IViewUi* m_pPreviousUi = nullptr;
};

TEST_F(ContextMenu, ObjectAndEmptyBoardMenusListTheirCommands)
{
    cPoly* pPoly = AddPolygon({{200, 200}, {300, 200}, {300, 300}});
    cTrack* pTrack = AddTrack({{400, 400}, {500, 400}});
    // Over empty board: the history, paste and zoom commands; nothing to undo yet.
    const ShownMenu board = OpenMenu({700, 100}, {}, QStringLiteral("context-menu-board"));
    // Context menus show no accelerator texts.
    EXPECT_EQ(Plain(board.items).join(QStringLiteral("; ")).toStdString(),
              "Cant Undo; Cant Redo; &Paste; Zoom In; Zoom Out; &View Board; Zoom To &Area; "
              "&Zoom To Objects");
    EXPECT_TRUE(board.items.contains(QStringLiteral("-Cant Undo")));
    EXPECT_TRUE(board.items.contains(QStringLiteral("Zoom In")));
    EXPECT_TRUE(m_pView->GetSelection().empty());

    // Over a track: it becomes the only selection, and its own popup follows the edits.
    m_pView->Select(pPoly, false);
    // The polygon was selected just before, so a selection of one with the track dominant proves
    // that the click replaced it.
    const ShownMenu track = OpenMenu({450, 400}, {}, QStringLiteral("context-menu-track"));
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    EXPECT_EQ(m_pView->GetDominantObject(), pTrack);
    const QStringList expected{
        "Cu&t", "&Copy", "&Delete", "Mirror &Horizontally", "&Mirror Vertically", "Rotat&e...",
        "Rotate &90 Degrees", "Rotate 9&0 Clockwise", "Propertie&s...",
        "Track Object|Insert Corner", "Track Object|Change Segment...", "Add to &Library...",
        // No library is selected in a Files page: the item says so.
        "Add to.."};
    // Which of them are enabled, and the Properties item's text, are their update handlers'
    // business.
    QStringList shown = Plain(track.items);
    // Has to stop the test on a mismatch, since the next line writes to index 8, the Properties
    // entry, to leave its text out of the comparison.
    ASSERT_EQ(shown.size(), expected.size());
    shown[8] = expected[8];
    EXPECT_EQ(shown.join(QStringLiteral("; ")).toStdString(),
              expected.join(QStringLiteral("; ")).toStdString());

    // Over an already selected object the selection stays, and it becomes dominant.
    m_pView->Select(pPoly, true);
    m_pView->Select(pTrack, true);
    // (300, 250) is halfway down the polygon's edge from (300, 200) to (300, 300).
    const ShownMenu poly = OpenMenu({300, 250});
    EXPECT_EQ(m_pView->GetSelection().size(), 2u);
    EXPECT_EQ(m_pView->GetDominantObject(), pPoly);
    EXPECT_TRUE(poly.items.contains(QStringLiteral("Polygon Object|Insert Corner")))
        << poly.items.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(poly.items.contains(QStringLiteral("Polygon Object|Define as Board Outline")));
}

TEST_F(ContextMenu, InsertCornerPutsTheClickIntoTheNearestEdgeInOneUndoStep)
{
    cPoly* pPoly = AddPolygon({{200, 200}, {400, 200}, {400, 400}});
    const std::vector<CPoint> before(pPoly->Points().begin(), pPoly->Points().end());
    // Near the middle of the edge from the second vertex to the third.
    const QPoint click(402, 300);
    // The click is two pixels right of the edge at x = 400. The new corner is expected at the
    // click itself, not moved onto the edge, and between the second and third vertices.
    OpenMenu(click, QStringLiteral("Polygon Object|Insert Corner"));
    // No processEvents is needed: this command has finished when OpenMenu returns.
    ASSERT_EQ(HistoryCount(), 1u);
    EXPECT_EQ(LastEntry(), QStringLiteral("insert corner"));
    const auto polys = ObjectsOf<cPoly>(cPCBObject::kTypePoly);
    ASSERT_EQ(polys.size(), 1u);
    const std::vector<CPoint> expected{before[0], before[1], BoardAt(click), before[2]};
    EXPECT_EQ(std::vector<CPoint>(polys[0]->Points().begin(), polys[0]->Points().end()), expected);
    m_pDoc->GetHistory().Undo();
    const auto undone = ObjectsOf<cPoly>(cPCBObject::kTypePoly);
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(std::vector<CPoint>(undone[0]->Points().begin(), undone[0]->Points().end()), before);
}

TEST_F(ContextMenu, LockedObjectIsEditedOnlyAfterYes)
{
    cTrack* pTrack = AddTrack({{200, 300}, {500, 300}});
    pTrack->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    // Queued beforehand, because the question comes up while OpenMenu is still running.
    m_ui.AnswerNextMessage(MsgResult::No);
    OpenMenu({350, 300}, QStringLiteral("Track Object|Insert Corner"));
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_EQ(pTrack->GetCount(), 2);
    m_ui.AnswerNextMessage(MsgResult::Yes);
    OpenMenu({350, 300}, QStringLiteral("Track Object|Insert Corner"));
    ASSERT_EQ(HistoryCount(), 1u);
    const auto tracks = ObjectsOf<cTrack>(cPCBObject::kTypeTrack);
    ASSERT_EQ(tracks.size(), 1u);
    // Two ends plus the new corner. Answering Yes also clears the lock flag on the edited track,
    // as the next check shows.
    EXPECT_EQ(tracks[0]->GetCount(), 3);
    EXPECT_FALSE(tracks[0]->GetFlags() & cPCBObject::kFlagLocked);
    // One question for each of the two attempts.
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_EQ(m_ui.Messages()[0].text, QStringLiteral("One or more objects are locked.\nUnlock?"));
}

TEST_F(ContextMenu, ChangeSegmentSplitsTheTrackAndAddsViasOnlyForANewLayer)
{
    // A four-point track: P0 (200, 200), P1 (300, 200), P2 (400, 200), P3 (500, 200).
    struct Case {
        const char* name;
        QPoint click;
        std::int32_t layer;
        std::size_t tracks;
        std::size_t vias;
    };
    // Changing P0-P1 leaves P1-P3 as the rest: two tracks joined at P1, so one via. Changing P1-P2
    // leaves a piece on both sides: three tracks and two joints, hence two vias, or none when the
    // layer stays 1.
    const Case cases[] = {
        {"first segment, new layer", {250, 201}, 2, 2, 1},
        {"last segment, new layer", {450, 201}, 2, 2, 1},
        {"middle segment, new layer", {350, 201}, 2, 3, 2},
        {"middle segment, same layer", {350, 201}, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddTrack({{200, 200}, {300, 200}, {400, 200}, {500, 200}});
        m_viewUi.m_layer = c.layer;
        // Differs from the 500 that AddTrack sets, so the width alone tells the changed segment
        // from the remaining pieces, even when the layer is the same.
        m_viewUi.m_width = 800;
        OpenMenu(c.click, QStringLiteral("Track Object|Change Segment..."));
        ASSERT_EQ(HistoryCount(), 1u);
        EXPECT_EQ(LastEntry(), QStringLiteral("change track segment"));
        const auto tracks = ObjectsOf<cTrack>(cPCBObject::kTypeTrack);
        ASSERT_EQ(tracks.size(), c.tracks);
        // Exactly one track has the new width: the changed segment, two points long.
        int changed = 0;
        for (const cTrack* t : tracks) {
            if (t->GetWidth() == 800) {
                ++changed;
                EXPECT_EQ(t->GetCount(), 2);
                EXPECT_EQ(t->GetLayer(), c.layer);
            }
        }
        EXPECT_EQ(changed, 1);
        const auto pads = ObjectsOf<cPad>(cPCBObject::kTypePad);
        ASSERT_EQ(pads.size(), c.vias);
        for (const cPad* pVia : pads) {
            EXPECT_EQ(pVia->GetLayer(), 0);
            EXPECT_EQ(pVia->GetRect().Width(), GetSettings().m_nVia);
        }
        // One undo gives back the one track as it was.
        m_pDoc->GetHistory().Undo();
        const auto back = ObjectsOf<cTrack>(cPCBObject::kTypeTrack);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->GetCount(), 4);
        EXPECT_EQ(back[0]->GetWidth(), 500);
        EXPECT_TRUE(ObjectsOf<cPad>(cPCBObject::kTypePad).empty());
        // Readies the next case: the selection is emptied before the track is removed, and the
        // history is cleared so that the next case again counts exactly one entry.
        m_pView->Select(nullptr, false);
        m_pDoc->RemoveObjects({back[0]}, CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect);
        m_pDoc->GetHistory().RemoveAll();
    }
}

TEST_F(ContextMenu, ChangeSegmentOfATwoPointTrackOrWithoutAChangeAddsNoTrack)
{
    cTrack* pTrack = AddTrack({{200, 200}, {400, 200}});
    // Cancelled, and OK with the values as they were: nothing recorded.
    m_viewUi.m_ok = false;
    OpenMenu({300, 201}, QStringLiteral("Track Object|Change Segment..."));
    m_viewUi.m_ok = true;
    m_viewUi.m_layer = 1;
    m_viewUi.m_width = 500;
    OpenMenu({300, 201}, QStringLiteral("Track Object|Change Segment..."));
    EXPECT_EQ(m_viewUi.m_runs, 2);
    EXPECT_EQ(HistoryCount(), 0u);
    // A two-point track just takes the new values.
    m_viewUi.m_layer = 2;
    // The width is still 500 from above, so just the layer changes, from 1 to 2. Both ends of the
    // segment are ends of the track, so there is no joint that needs a via.
    OpenMenu({300, 201}, QStringLiteral("Track Object|Change Segment..."));
    ASSERT_EQ(HistoryCount(), 1u);
    const auto tracks = ObjectsOf<cTrack>(cPCBObject::kTypeTrack);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->GetLayer(), 2);
    EXPECT_TRUE(ObjectsOf<cPad>(cPCBObject::kTypePad).empty());
    (void)pTrack;
}

TEST_F(ContextMenu, DefineAsBoardOutlineMovesThePolygonIntoTheOutline)
{
    cPoly* pPoly = AddPolygon({{200, 200}, {400, 200}, {400, 400}, {200, 400}});
    const std::vector<CPoint> corners(pPoly->Points().begin(), pPoly->Points().end());
    OpenMenu({300, 200}, QStringLiteral("Polygon Object|Define as Board Outline"));
    ASSERT_EQ(HistoryCount(), 1u);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 0u);
    // The four corners form a rectangle, yet the outline now counts as a list of points. A single
    // undo restores both the polygon and the rectangular outline.
    EXPECT_FALSE(m_pDoc->IsOutlineRect());
    EXPECT_EQ(m_pDoc->GetOutlinePoints(), corners);
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
    EXPECT_TRUE(m_pDoc->IsOutlineRect());
}

TEST_F(ContextMenu, OtherCommandsArePostedToTheRoute)
{
    AddPolygon({{200, 200}, {400, 200}, {400, 400}});
    OpenMenu({300, 200}, QStringLiteral("&Delete"));
    // Posted: it runs once the menu's own event is done.
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pDoc->GetObjectCount(), 0u);
}

class ConvertToObjects : public ContextMenu {
protected:
    // A picture of w x h pixels over the box, with the pixels (column, row from the bottom) set.
    cBitmap* AddBitmap(std::int32_t w, std::int32_t h, const CRect& box, std::vector<QPoint> pixels)
    {
        auto p = std::make_unique<cBitmap>();
        p->Create(w, h);
        for (QPoint px : pixels)
            p->SetPixel(px.x(), px.y(), true);
        p->SetBox(box);
        p->SetLayer(1);
        return Add(std::move(p));
    }
    // Asks the command's update handler through the route, as a menu would. If no handler sets the
    // enabled state, the command counts as disabled.
    bool Enabled()
    {
        return GetCommandRouter()
            .UpdateCommand(cBitmap::kCmdConvertToObjects)
            .m_enabled.value_or(false);
    }
};

TEST_F(ConvertToObjects, TracesIntoPolygonsOnTheBitmapInOneUndoStep)
{
    // 10 x 10 pixels over 1 mm x 1 mm: each pixel 100 micrometres.
    const CPoint o = BoardAt({300, 300});
    cBitmap* pBitmap = AddBitmap(10, 10, {o.x, o.y, o.x + 1000, o.y + 1000}, {{2, 3}, {3, 3}});
    m_pView->Select(pBitmap, false);
    ASSERT_TRUE(Enabled());
    // The middle of the bitmap's box in client pixels, so the click falls inside the picture
    // wherever the view puts it.
    const QPoint at = [&] {
        const CPoint d = m_pView->BoardToDevice({o.x + 500, o.y + 500});
        return QPoint(d.x, d.y);
    }();
    const ShownMenu shown = OpenMenu(at, QStringLiteral("Bitmap Object|&Convert to Objects"),
                                     QStringLiteral("context-menu-bitmap"));
    EXPECT_TRUE(shown.items.contains(QStringLiteral("Bitmap Object|&Convert to Objects")));
    EXPECT_TRUE(shown.items.contains(QStringLiteral("Bitmap Object|-&Invert")));
    // Convert to Objects is posted, so the polygons appear only after this.
    QCoreApplication::processEvents();
    ASSERT_EQ(HistoryCount(), 1u);
    // Two neighbouring pixels: two polygons there and back, through the pixel middles.
    const auto polys = ObjectsOf<cPoly>(cPCBObject::kTypePoly);
    ASSERT_EQ(polys.size(), 2u);
    // Pixel middles at 100 units a pixel: column 2 gives 2 * 100 + 50 = 250, column 3 gives 350,
    // and row 3 gives 350 for both.
    const CPoint a{o.x + 250, o.y + 350}, b{o.x + 350, o.y + 350};
    EXPECT_EQ(std::vector<CPoint>(polys[0]->Points().begin(), polys[0]->Points().end()),
              (std::vector<CPoint>{a, b, a}));
    EXPECT_EQ(std::vector<CPoint>(polys[1]->Points().begin(), polys[1]->Points().end()),
              (std::vector<CPoint>{b, a, b}));
    for (const cPoly* p : polys) {
        EXPECT_EQ(p->GetLayer(), 1);
        // The line width equals one pixel's size on the board.
        EXPECT_EQ(p->GetWidth(), 100);
    }
    // The bitmap stays.
    EXPECT_EQ(ObjectsOf<cBitmap>(cPCBObject::kTypeBitmap).size(), 1u);
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
}

TEST_F(ConvertToObjects, NothingToTraceAddsNoCommandAndOnlyOneBitmapEnablesIt)
{
    const CPoint o = BoardAt({300, 300});
    // A single isolated pixel gives no polygon.
    cBitmap* pBitmap = AddBitmap(4, 4, {o.x, o.y, o.x + 1000, o.y + 1000}, {{1, 1}});
    cPoly* pPoly = AddPolygon({{500, 500}, {600, 500}, {600, 600}});
    EXPECT_FALSE(Enabled());
    m_pView->Select(pBitmap, false);
    EXPECT_TRUE(Enabled());
    // The command counts as handled even though it traces nothing. Sent directly, it runs at once
    // without processEvents.
    ASSERT_TRUE(GetCommandRouter().SendCommand(cBitmap::kCmdConvertToObjects));
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 2u);
    // The true adds the polygon to the selection, so the bitmap is no longer alone in it and the
    // command is disabled again.
    m_pView->Select(pPoly, true);
    EXPECT_FALSE(Enabled());
}

TEST_F(ConvertToObjects, ABoundHitIsReportedAndWhatWasTracedIsKept)
{
    // A picture with more separate pixel pairs than the tracing makes polygons of.
    const std::int32_t pairs = std::int32_t(cBitmap::kMaxTracePolygons / 2 + 10);
    const std::int32_t w = 4 * 250;
    // Rows of 250 pairs, rounded up: 251 pairs give (251 + 249) / 250 = 2 rows.
    const std::int32_t h = (pairs + 249) / 250;
    std::vector<QPoint> pixels;
    for (std::int32_t k = 0; k < pairs; ++k) {
        // A pair takes two columns of four and one row of two, so clear pixels separate it from
        // its neighbours. Pair 251 sets (4, 2) and (5, 2). This spacing is why the picture is 1000
        // pixels wide and 2 * h high.
        pixels.push_back({4 * (k % 250), k / 250 * 2});
        pixels.push_back({4 * (k % 250) + 1, k / 250 * 2});
    }
    const CPoint o = BoardAt({300, 300});
    cBitmap* pBitmap = AddBitmap(w, 2 * h, {o.x, o.y, o.x + 100000, o.y + 20000}, pixels);
    m_pView->Select(pBitmap, false);
    ASSERT_TRUE(GetCommandRouter().SendCommand(cBitmap::kCmdConvertToObjects));
    ASSERT_EQ(HistoryCount(), 1u);
    // Exactly the limit is kept, as one undo step, and a single message tells the user that the
    // result is partial.
    EXPECT_EQ(ObjectsOf<cPoly>(cPCBObject::kTypePoly).size(), cBitmap::kMaxTracePolygons);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.Messages()[0].text.contains(QStringLiteral("only part")));
}

} // namespace
