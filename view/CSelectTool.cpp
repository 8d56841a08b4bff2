/*
 * Turns mouse and key events into selection, moves, resizes and context menu edits of board
 * objects. A press sets the drag state in the tool state that all tools share, and moves and the
 * release branch on it; other tools forward their events here after setting that state themselves.
 * A move or resize opens one transaction once the pointer has gone past the threshold, reapplies
 * the whole change at every step, and commits or cancels it on release. The menu edits build their
 * own short transaction on a copy and record it only after it has succeeded.
 */
#include "view/CSelectTool.h"

#include "document/CCommandHistory.h"
#include "document/CSetBoardOutlineCmd.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CCommandRouter.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/ContextMenus.h"
#include "view/IViewUi.h"

#include <QMenu>
#include <QPainter>
#include <QRect>
#include <QToolTip>

#include <cstdlib>

namespace {

// FindObjectAt flags of a resize with Shift: the grid alone.
constexpr std::uint32_t kSnapGridOnly = CTavopcbView::kSnapToGrid | CTavopcbView::kSkipHidden;
// Pins the combined value, so a change to either view flag stops the build here instead of
// silently altering how a Shift resize snaps.
static_assert(kSnapGridOnly == 0x210000);

// Menu pictures by command (command, bitmap).
constexpr MenuBitmapEntry kObjectMenuBitmaps[] = {
    {kIdEditCut, 144},       {kIdEditCopy, 145},
    {kIdEditClear, 146},     {kIdRotate90, 147},
    {kIdRotateMinus90, 148}, {kIdMirrorH, 196},
    {kIdMirrorV, 197},       {kIdProperties, 150},
    {kIdAddToLibrary, 143},  {kIdAddToSelectedLibrary, 143},
};
constexpr MenuBitmapEntry kBoardMenuBitmaps[] = {
    {kIdEditUndo, 138},
    {kIdEditRedo, 139},
    {kIdEditPaste, 140},
    {kIdZoomToArea, 141},
    {kIdZoomObjects, 142},
    {kIdAddToLibrary, 143},
    {kIdAddToSelectedLibrary, 143},
    {kIdZoomIn, 135},
    {kIdZoomOut, 136},
    {kIdZoomBoard, 398},
};
// The bits an edit transaction puts on its copies, which new objects beside them never carry.
constexpr std::uint32_t kEditBits =
    cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit | cPCBObject::kFlagLocked;

// A locked object is edited only when the user says Yes.
bool MayEdit(const cPCBObject& object)
{
    // The flag test comes first, so the box appears only for a locked object.
    return !(object.GetFlags() & cPCBObject::kFlagLocked) ||
           GetUiServices().MessageBoxId(CSelectTool::kMsgLocked, MsgButtons::YesNo) ==
               MsgResult::Yes;
}

// A via through all layers centred on p with the current via's diameter and hole.
std::unique_ptr<cPad> MakeVia(CTavopcbDoc& doc, CPoint p)
{
    const CAppSettings& app = GetSettings();
    auto pVia = std::make_unique<cPad>();
    // The far edges are counted from the near ones, not from the centre, so an odd size keeps its
    // full width: for 25, r is 12 and the box runs from p - 12 to p + 13. The 64-bit r makes the
    // sums 64-bit, and a via at the edge of the coordinate range is clamped instead of wrapping.
    const std::int64_t r = app.m_nVia / 2;
    pVia->SetBox({ClampToInt32(p.x - r), ClampToInt32(p.y - r), ClampToInt32(p.x - r + app.m_nVia),
                  ClampToInt32(p.y - r + app.m_nVia)});
    pVia->SetHoleSize(app.m_nViaHole, app.m_nViaHole);
    pVia->SetPadKind(cPad::kVia);
    pVia->SetLayer(0);
    pVia->SetDocument(&doc);
    return pVia;
}

// The pointer may be dragged in any direction from the press, so the corners are put in order
// first.
QRect BandRect(QPoint a, QPoint b)
{
    return QRect(a, b).normalized();
}

// The margin is applied in pixels before the conversion, so the catch area looks the same size at
// every zoom. A pointer at (100, 50) gives the device rectangle 96..104 by 46..54.
CRect PickRect(const CTavopcbView& view, QPoint device)
{
    const int m = CSelectTool::kPickMargin;
    return view.DeviceToBoardRect({device.x() - m, device.y() - m, device.x() + m, device.y() + m});
}

} // namespace

CSelectTool::CSelectTool() : CTool(kSelectTool) {}
CSelectTool::~CSelectTool() = default;

// Takes the objects in the pick rectangle on layers that are both visible and selectable, then
// ranks each by its place in the drawing order, so that what is drawn last is picked first.
cPCBObject* CSelectTool::PickObject(CTavopcbView& view, QPoint device)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return nullptr;
    const CRect rect = PickRect(view, device);
    const std::uint32_t layers = view.GetVisibleMask() & view.GetSelectableMask();
    const bool planesShown = (view.GetViewFlags() & CTavopcbView::kViewPlanesMask) != 0;
    const std::int32_t* order = view.GetDrawingOrder();
    cPCBObject* pBest = nullptr;
    int bestRank = -1;
    std::vector<cPCBObject*> candidates;
    pDoc->FindInRect(rect, layers, 0xFFFFFFFFu, candidates);
    for (cPCBObject* p : candidates) {
        // FindInRect only proposes candidates. The exact test returns the layers on which the
        // object is really hit, and a plane is dropped while planes are not shown, so that nothing
        // unseen gets picked.
        const std::uint32_t m = p->IntersectsRect(rect) & layers;
        if (m == 0 || (p->ClassType() == cPCBObject::kTypePlane && !planesShown))
            continue;
        int rank = 0;
        // The search runs from the end of the order, so the first match is the object's topmost
        // layer. An object on the layers at places 2 and 9 gets rank 9. Entries outside 0..31 are
        // skipped because the shift needs a valid bit number.
        for (int i = CAppSettings::kDrawingOrderSize - 1; i >= 0; --i) {
            const std::int32_t layer = order[i];
            if (layer >= 0 && layer < 32 && (m & (1u << layer))) {
                rank = i;
                break;
            }
        }
        // A power plane covers the tracks, pads and vias it connects or clears: any other
        // object hit wins over a plane, and only planes are ranked against planes.
        const bool plane = p->ClassType() == cPCBObject::kTypePlane;
        const bool bestPlane = pBest && pBest->ClassType() == cPCBObject::kTypePlane;
        // With a plane of rank 7 held, a pad of rank 2 replaces it; a plane of rank 9 that comes
        // later does not displace the pad, because the kinds differ and the held one is no plane.
        // The strict comparison keeps the first found among equals.
        if ((plane == bestPlane && rank > bestRank) || (bestPlane && !plane) || !pBest) {
            bestRank = rank;
            pBest = p;
        }
    }
    return pBest;
}

// The remembered object is only compared with the new one here, not used. Over empty board the tip
// is hidden on every call.
void CSelectTool::TrackHover(CTavopcbView& view, QPoint point)
{
    State& s = SharedState();
    const CTavopcbDoc* pDoc = view.GetDocument();
    const cPCBObject* pOver = pDoc ? pDoc->ObjectInRect(PickRect(view, point)) : nullptr;
    // A new object restarts the tip.
    if (pOver != s.pHovered || !pOver)
        QToolTip::hideText();
    s.pHovered = pOver;
}

// The two extra pixels on each side cover the outline, since drawRect puts the right and bottom
// lines one pixel outside the QRect.
void CSelectTool::InvalidateBand(CTavopcbView& view, QPoint a, QPoint b)
{
    view.InvalidateOverlay(BandRect(a, b).adjusted(-2, -2, 2, 2));
}

// Decides what the drag will be: a handle of the dominant object comes first, then an object under
// the pointer, then the rubber band. Nothing is changed on the board yet; the transaction waits
// for OnMouseMove.
void CSelectTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    State& s = SharedState();
    CPoint p = view.DeviceToBoard({point.x(), point.y()});
    s.dragState = kDragIdle;
    s.handle = 0;
    const bool shift = (flags & kMouseShift) != 0;
    if (cPCBObject* pDominant = view.GetDominantObject()) {
        const int h = pDominant->HitTest(p.x, p.y, &view, true);
        if (h > 0) {
            s.dragState = kDragHandle;
            s.handle = h;
            // The drag starts from the handle's exact position, not from where the pointer touched
            // it, so the small miss is not added to the resize.
            p = pDominant->GetHandlePoint(h);
            s.dragStart = p;
        }
    }
    if (s.dragState == kDragIdle) {
        if (cPCBObject* pHit = PickObject(view, point)) {
            s.dragStart = p;
            s.dragState = kDragMove;
            ShowPrompt(kPromptMove);
            const bool selected = view.IsSelected(pHit);
            // Shift on a selected object takes it out, yet the state stays a move, so a drag then
            // moves what is left of the selection. A plain press on a selected object keeps the
            // whole selection, which lets a group be dragged by any member.
            if (shift && selected)
                view.Deselect(pHit);
            else
                view.Select(pHit, selected || shift);
        } else {
            if (!shift)
                view.Select(nullptr, false);
            s.dragState = kDragRubberBand;
            ShowPrompt(kPromptRubberBand);
        }
    }
    s.lastBoard = p;
    m_pTargetView = &view;
    CTool::OnLButtonDown(view, flags, point);
}

// Narrows the selection to what may move and opens the transaction on it. False means no
// transaction is open; the drag state then tells whether later moves will try again. The caller
// makes sure that something is selected.
bool CSelectTool::StartTransaction(CTavopcbView& view)
{
    State& s = SharedState();
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return false;
    std::vector<cPCBObject*> unlocked;
    for (cPCBObject* p : view.GetSelection())
        if (!(p->GetFlags() & cPCBObject::kFlagLocked))
            unlocked.push_back(p);
    if (unlocked.empty()) {
        // The box is modal: the pointer is let go while it is up. No ends the drag, so later
        // moves do not ask again; Yes unlocks and the drag goes on with the next move.
        view.ReleaseCapture();
        if (GetUiServices().MessageBoxId(kMsgLocked, MsgButtons::YesNo) == MsgResult::Yes) {
            view.LockSelection(false);
            view.SetCapture();
        } else {
            s.dragState = kDragIdle;
            m_pTargetView = nullptr;
            ShowPrompt(kPromptIdle);
        }
        return false;
    }
    // Done while the selection still holds everything, so that objects about to drop out of it are
    // redrawn too.
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
    cPCBObject* pDominant = view.GetDominantObject();
    if (s.dragState == kDragHandle) {
        // A resize concerns the dominant object alone, and its start point is read again because
        // the release compares it with the last point to see whether anything changed.
        unlocked.assign(1, pDominant);
        s.dragStart = pDominant->GetHandlePoint(s.handle);
    }
    view.SetSelection(unlocked);
    ShowPrompt(kPromptMoving);
    m_pTransform = std::make_unique<CTransformCmd>(*pDoc, unlocked);
    m_pTransform->SetDescription(s.dragState == kDragHandle ? QStringLiteral("resize object")
                                                            : QStringLiteral("move object(s)"));
    // On failure the drag state is left as it was, so the next move past the threshold tries
    // again.
    if (!m_pTransform->Begin(&view)) {
        m_pTransform.reset();
        return false;
    }
    return true;
}

// Rebuilds the result from the start of the drag at every step. fromMove skips the work when the
// snapped point has not changed; the key handlers pass false, because there the point is the same
// and only the modifier differs.
void CSelectTool::MoveSelection(CTavopcbView& view, std::uint32_t flags, CPoint p, bool fromMove)
{
    State& s = SharedState();
    if (!m_pTransform || (fromMove && p == s.lastBoard))
        return;
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
    // The offset is the total since the drag began, so the copies must first go back to their
    // start. With a start of 1000 and points 1300 and then 1500, the offsets are 300 and 500;
    // without the restore the second step would end at 800.
    m_pTransform->Restore();
    if (s.dragState == kDragMove) {
        const std::int32_t dx = ClampToInt32(std::int64_t{p.x} - s.dragStart.x);
        const std::int32_t dy = ClampToInt32(std::int64_t{p.y} - s.dragStart.y);
        for (cPCBObject* pCopy : view.GetSelection())
            pCopy->Offset(dx, dy);
    } else if (s.dragState == kDragHandle) {
        p = ClampToExtents(view, p);
        if (cPCBObject* pCopy = view.GetDominantObject()) {
            pCopy->Invalidate(nullptr);
            pCopy->MoveHandle(s.handle, p.x, p.y, flags, nullptr);
        }
    }
    // Shift or Ctrl leaves attached tracks where they are during the drag.
    if (!(flags & (kMouseShift | kMouseCtrl)))
        m_pTransform->StretchAttached();
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
}

void CSelectTool::SetMoveCursor(CTavopcbView& view, bool copy)
{
    view.viewport()->setCursor(copy ? Qt::DragCopyCursor : Qt::SizeAllCursor);
}

// Without capture this is hovering: tooltip, handle cursor and prompt. With capture it advances
// the current drag by snapping the point, opening the transaction when due, applying the change
// and then setting the cursor. Shape tools run their sizing through here as well.
void CSelectTool::OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    State& s = SharedState();
    if (!view.HasCapture()) {
        TrackHover(view, point);
        // Other tools forward their hover moves too and keep their own cursor and prompt.
        if (GetCurrentToolId() != kSelectTool)
            return;
        const cPCBObject* pDominant = view.GetDominantObject();
        const CPoint b = view.DeviceToBoard({point.x(), point.y()});
        const int h = pDominant ? pDominant->HitTest(b.x, b.y, &view, true) : 0;
        if (h > 0) {
            view.viewport()->setCursor(pDominant->GetHandleCursor(h));
            ShowPrompt(kPromptResize);
        } else {
            view.viewport()->setCursor(Qt::ArrowCursor);
            ShowPrompt(kPromptIdle);
        }
        s.lastDevice = point;
        return;
    }
    if (s.dragState == kDragRubberBand) {
        // The old band is invalidated before lastDevice changes, as that point is the only record
        // of where it was drawn.
        InvalidateBand(view, s.downPoint, s.lastDevice);
        s.lastDevice = point;
        InvalidateBand(view, s.downPoint, s.lastDevice);
        view.viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    UpdateAutoScroll(view, point);
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return;
    CPoint p = view.DeviceToBoard({point.x(), point.y()});
    const std::uint32_t layers = pDoc->GetEnabledLayers() & view.GetVisibleMask();
    if (s.dragState == kDragMove && !view.GetSelection().empty()) {
        // Snap by the dominant object's anchors: the one that needs the least correction.
        const cPCBObject* pDominant = view.GetDominantObject();
        const std::int64_t dx = std::int64_t{p.x} - s.lastBoard.x;
        const std::int64_t dy = std::int64_t{p.y} - s.lastBoard.y;
        std::int64_t ex = 0;
        std::int64_t ey = 0;
        // The correction is added to the pointer step, so an anchor lands on the target and not
        // the pointer. With lastBoard.x 1000 and p.x 1130, an anchor at 1010 would reach 1140; if
        // the nearest target is 1150, ex is 10, p.x becomes 1140 and the anchor ends at 1150.
        if (LeastAnchorCorrection(view, *pDominant, dx, dy, kSnapDrag, layers, ex, ey))
            p = {ClampToInt32(s.lastBoard.x + dx + ex), ClampToInt32(s.lastBoard.y + dy + ey)};
    } else if (s.dragState == kDragHandle) {
        CPoint q = p;
        const cPCBObject* pFound =
            view.FindObjectAt(q, (flags & kMouseShift) ? kSnapGridOnly : kSnapDrag, layers);
        // With no object to snap to, the snapped point q competes with the nearest point on the
        // shape's outline, and the one closer to the raw pointer wins. For a pointer at (0, 0), q
        // at (30, 40) gives 2500 and c at (10, 20) gives 500, so c is taken; a tie keeps q.
        if (!pFound) {
            if (cPCBObject* pDominant = view.GetDominantObject()) {
                CPoint c = p;
                if (pDominant->NearestOutlinePoint(c, s.handle, &view.GetSnapGrid()) !=
                    cPCBObject::kNoOutlinePoint) {
                    auto sq = [&p](CPoint a) {
                        const std::int64_t ax = std::int64_t{a.x} - p.x;
                        const std::int64_t ay = std::int64_t{a.y} - p.y;
                        return ax * ax + ay * ay;
                    };
                    if (sq(c) < sq(q))
                        q = c;
                }
            }
        }
        p = q;
    } else {
        view.FindObjectAt(p, kSnapDrag, layers);
    }
    const bool dragging = s.dragState == kDragMove || s.dragState == kDragHandle;
    if (!m_pTransform && dragging && !view.GetSelection().empty()) {
        const QPoint d = point - s.downPoint;
        // The distance is the sum of both axes: 6 across and 4 down is 10 and does not start, 6
        // and 5 does. It keeps a slightly shaky click from moving anything.
        if (std::abs(d.x()) + std::abs(d.y()) > kDragThreshold)
            StartTransaction(view);
    }
    if (m_pTransform)
        MoveSelection(view, flags, p, true);
    if (s.dragState == kDragSize && !view.GetSelection().empty()) {
        // A new shape being sized follows the pointer with its handle 1.
        p = ClampToExtents(view, p);
        if (cPCBObject* pShape = view.GetDominantObject(); pShape && p != s.lastBoard) {
            pShape->MoveHandle(1, p.x, p.y, flags, &view);
            // Filed again under its new bounds, so the views find it where it now is.
            pShape->Invalidate(nullptr);
        }
    }
    // Until the transaction opens, lastBoard stays at the press point, so the distance covered
    // below the threshold is still part of the first step and not lost.
    if (!dragging || m_pTransform)
        s.lastBoard = p;
    s.lastDevice = point;
    if (s.dragState == kDragHandle) {
        if (const cPCBObject* pDominant = view.GetDominantObject())
            view.viewport()->setCursor(pDominant->GetHandleCursor(s.handle));
    } else if (s.dragState == kDragMove && m_pTransform) {
        SetMoveCursor(view, (flags & kMouseCtrl) != 0);
    } else if (GetCurrentToolId() == kSelectTool) {
        view.viewport()->setCursor(Qt::ArrowCursor);
    }
}

// A modifier pressed while the pointer rests must show at once, so the move is repeated at the
// last point with that modifier. Auto-repeat is ignored because it would only redo the same work.
bool CSelectTool::OnKeyDown(CTavopcbView& view, int key, int, std::uint32_t flags)
{
    const State& s = SharedState();
    if (!view.HasCapture() || s.dragState != kDragMove || !m_pTransform || (flags & kKeyRepeat))
        return false;
    if (key == Qt::Key_Control) {
        SetMoveCursor(view, true);
        MoveSelection(view, kMouseCtrl, s.lastBoard, false);
    } else if (key == Qt::Key_Shift) {
        MoveSelection(view, kMouseShift, s.lastBoard, false);
    }
    return false;
}

bool CSelectTool::OnKeyUp(CTavopcbView& view, int key, int, std::uint32_t)
{
    if (!view.HasCapture())
        return false;
    const State& s = SharedState();
    if (s.dragState == kDragMove && m_pTransform &&
        (key == Qt::Key_Control || key == Qt::Key_Shift)) {
        if (key == Qt::Key_Control)
            SetMoveCursor(view, false);
        // The move is repeated without a modifier, so attached tracks stretch again.
        MoveSelection(view, 0, s.lastBoard, false);
    }
    return true;
}

// Finishes whatever the press began and returns the shared state to idle. Without capture the drag
// is already over, for example after No in the locked box, and nothing is done.
void CSelectTool::OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    State& s = SharedState();
    if (!view.HasCapture())
        return;
    if (s.dragState == kDragRubberBand) {
        InvalidateBand(view, s.downPoint, s.lastDevice);
        const QRect r = BandRect(s.downPoint, s.lastDevice);
        // QRect's right and bottom are the last pixels inside, while the rectangle passed on gets
        // edges one past them: a band from (10, 10) to (30, 20) is passed as 10, 10, 31, 21.
        view.SelectInRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, true);
    } else if (m_pTransform) {
        // Taken out of the member first, so the tool shows no open transaction while the commit
        // runs.
        std::unique_ptr<CTransformCmd> pTransform = std::move(m_pTransform);
        // A drag that returned to its start changed nothing, so it is cancelled and leaves no undo
        // step.
        if (s.dragStart == s.lastBoard) {
            pTransform->Cancel();
        } else {
            view.ReleaseCapture();
            CTavopcbDoc* pDoc = view.GetDocument();
            std::uint32_t commit = CTransformCmd::kCommitAll;
            if (s.dragState == kDragMove && (flags & kMouseCtrl)) {
                pTransform->SetDescription(QStringLiteral("clone object(s)"));
                // Keeping the sources turns the move into a clone. Ctrl counts as it stands at the
                // release, not at the press.
                commit &= ~CTransformCmd::kRemoveSources;
            }
            if (flags & kMouseShift)
                commit &= ~CTransformCmd::kAttachTracks;
            // Recorded before the commit, unlike the other edits: a commit that fails is then
            // taken back through the history, whose undo puts the moved objects back as they
            // were, and the cancel leaves no step behind.
            CTransformCmd* pRaw = pTransform.get();
            // The history owns the command from here on, which is why the raw pointer was taken
            // beforehand for the commit.
            pDoc->GetHistory().Record(std::move(pTransform));
            if (!pRaw->Commit(commit))
                pDoc->CancelLastCommand();
        }
    } else if (s.dragState == kDragSize) {
        if (CTavopcbDoc* pDoc = view.GetDocument())
            pDoc->UpdateAllViews(&view, UpdateHint::RedrawAll, {});
    }
    s.dragState = kDragIdle;
    ShowPrompt(kPromptIdle);
    m_pTargetView = nullptr;
    view.ReleaseCapture();
    // A release at the press point is a plain click, which also brings a forwarding tool back to
    // the select tool.
    if (point == s.downPoint)
        SetCurrentToolId(kSelectTool);
}

void CSelectTool::OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    cPCBObject* pHit = PickObject(view, point);
    if (!pHit)
        return;
    if (flags & kMouseShift) {
        view.Deselect(pHit);
        return;
    }
    // Ends any drag and gives up the capture before the object's editor opens.
    OnCancel(view);
    view.Select(pHit, false);
    pHit->Edit(&view);
}

// Drops the drag in progress without a trace in the history. It may be called with nothing in
// progress.
void CSelectTool::OnCancel(CTavopcbView& view)
{
    State& s = SharedState();
    SetCurrentToolId(kSelectTool);
    if (s.dragState == kDragRubberBand)
        InvalidateBand(view, s.downPoint, s.lastDevice);
    s.dragState = kDragIdle;
    if (m_pTransform) {
        // The copies' present places are marked for redrawing before Cancel takes them away.
        view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
        m_pTransform->Cancel();
        m_pTransform.reset();
        // The originals are drawn again where they stayed.
        view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
    }
    m_pTargetView = nullptr;
    ShowPrompt(kPromptIdle);
    view.ReleaseCapture();
}

void CSelectTool::DrawFeedback(CTavopcbView& view, CDrawContext& dc)
{
    const State& s = SharedState();
    if (s.dragState != kDragRubberBand || !view.HasCapture() || !dc.GetDevice())
        return;
    QPainter& painter = *dc.GetDevice();
    painter.save();
    // The band is kept in device pixels, so the board transform must be off. The save and restore
    // around it keep this and the XOR mode from affecting later drawing.
    painter.resetTransform();
    QPen pen(Qt::white, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // White combined by XOR inverts what lies beneath, so the band stays visible on light and dark
    // colours alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawRect(BandRect(s.downPoint, s.lastDevice));
    painter.restore();
}

void CSelectTool::OnContextMenu(CTavopcbView& view, int screenX, int screenY)
{
    if (view.HasCapture() || SharedState().dragState != kDragIdle)
        return;
    const QPoint client = view.viewport()->mapFromGlobal(QPoint(screenX, screenY));
    cPCBObject* pHit = PickObject(view, client);
    QMenu menu(&view);
    if (pHit) {
        // A hit inside the selection keeps the whole selection for the menu's commands; any other
        // hit replaces it. The repaint below shows this before the menu takes over.
        view.Select(pHit, view.IsSelected(pHit));
        view.viewport()->repaint();
        AddMenuItems(menu, kObjectMenu, kObjectMenuBitmaps);
        InstallObjectPopups();
        pHit->AppendContextMenu(&menu);
        // The tool performs these itself, on the object under the pointer.
        for (std::uint32_t own : {kCmdInsertCorner, kCmdChangeSegment, kCmdDefineBoardOutline})
            if (QAction* pAction = FindMenuCommand(menu, own))
                pAction->setEnabled(true);
        menu.addSeparator();
        AddCommandItem(menu, kCmdAddToLibrary, "Add to &Library...", kObjectMenuBitmaps);
        // The library's update handler names the selected library.
        AddCommandItem(menu, kCmdAddToSelectedLibrary, "Add to <library>..", kObjectMenuBitmaps);
    } else {
        AddMenuItems(menu, kBoardMenu, kBoardMenuBitmaps);
    }
    const std::uint32_t id = TrackMenu(menu, screenX, screenY);
    if (id == 0)
        return;
    // Uses the point where the menu was opened, since the pointer has moved on to the menu item by
    // now.
    const CPoint p = view.DeviceToBoard({client.x(), client.y()});
    // Both casts give nullptr for empty board or another type, and the command then falls through
    // to the posting branch.
    auto* pPoly = dynamic_cast<cPoly*>(pHit);
    auto* pTrack = dynamic_cast<cTrack*>(pHit);
    if (id == kCmdInsertCorner && pPoly)
        InsertCorner(view, *pPoly, p);
    else if (id == kCmdChangeSegment && pTrack)
        ChangeTrackSegment(view, *pTrack, p);
    else if (id == kCmdDefineBoardOutline && pPoly)
        DefineBoardOutline(view, *pPoly);
    else
        GetCommandRouter().PostCommand(id);
}

// Edits a copy inside a transaction, so the original is replaced only if the commit succeeds.
bool CSelectTool::InsertCorner(CTavopcbView& view, cPoly& object, CPoint p)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc || !MayEdit(object))
        return false;
    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, std::vector<cPCBObject*>{&object});
    pCmd->SetDescription(QStringLiteral("insert corner"));
    if (!pCmd->Begin(&view) || pCmd->GetCopies().size() != 1)
        return false;
    auto& copy = static_cast<cPoly&>(*pCmd->GetCopies().front());
    const int i = copy.NearestEdge(p.x, p.y);
    if (i < 0) {
        pCmd->Cancel();
        return false;
    }
    copy.InsertPoint(i, p.x, p.y);
    // Bounds come before Invalidate, which files the copy under them.
    copy.RecalcBounds(nullptr);
    copy.Invalidate(nullptr);
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (!pCmd->Commit(CTransformCmd::kRemoveSources))
        return false;
    pDoc->GetHistory().Record(std::move(pCmd));
    return true;
}

// Splits the track at the chosen segment: the copy keeps one remaining part, and the other pieces
// and the vias are added to the same command, so one undo takes back everything.
bool CSelectTool::ChangeTrackSegment(CTavopcbView& view, cTrack& track, CPoint p)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc || track.GetCount() < 2 || !MayEdit(track))
        return false;
    std::int32_t width = track.GetWidth();
    std::int32_t layer = track.GetLayer();
    auto flags = static_cast<std::int32_t>(track.GetFlags());
    IViewUi* pUi = GetViewUi();
    if (!pUi || !pUi->RunChangeSegment(view, width, layer, flags))
        return false;
    // A negative layer from the page means no choice, so the track's own layer stays.
    if (layer < 0)
        layer = track.GetLayer();
    if (width == track.GetWidth() && layer == track.GetLayer() &&
        flags == static_cast<std::int32_t>(track.GetFlags()))
        return false;

    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, std::vector<cPCBObject*>{&track});
    pCmd->SetDescription(QStringLiteral("change track segment"));
    if (!pCmd->Begin(&view) || pCmd->GetCopies().size() != 1)
        return false;
    auto& copy = static_cast<cTrack&>(*pCmd->GetCopies().front());
    // A separate list, because the copy loses points below while the new tracks still need them.
    const std::vector<CPoint> points(copy.Points().begin(), copy.Points().end());
    const int n = static_cast<int>(points.size()) - 1;
    // Segment i joins points i - 1 and i, so valid numbers run from 1 to n. The count check above
    // guarantees n is at least 1, which clamp needs.
    const int i = std::clamp(copy.NearestSegment(p.x, p.y), 1, n);
    const std::uint32_t newFlags = static_cast<std::uint32_t>(flags) & ~kEditBits;
    auto addTrack = [&](std::vector<CPoint> vertices, std::int32_t l, std::int32_t w,
                        std::uint32_t f) {
        auto pNew = std::make_unique<cTrack>();
        pNew->SetPoints(vertices);
        pNew->SetLayer(l);
        pNew->SetWidth(w);
        pNew->SetFlags(f, 0xFFFFFFFFu);
        pNew->SetDocument(pDoc);
        pNew->RecalcBounds(nullptr);
        pNew->Invalidate(nullptr);
        pCmd->AddNew(std::move(pNew));
    };
    auto addVia = [&](CPoint at) { pCmd->AddNew(MakeVia(*pDoc, at)); };
    const bool layerChanges = layer != copy.GetLayer();
    copy.Invalidate(nullptr);
    // A track of one segment is changed in place; it has no neighbouring segment to split from, so
    // no via is added.
    if (n == 1) {
        copy.SetLayer(layer);
        copy.SetWidth(width);
        copy.SetFlags(newFlags, ~(cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit));
    } else if (i == 1) {
        // First segment: with four points the new track takes 0 and 1, the copy keeps 1 to 3, and
        // a via at point 1 joins them if the layers differ.
        addTrack({points[0], points[1]}, layer, width, newFlags);
        copy.RemovePoint(0);
        if (layerChanges)
            addVia(points[1]);
    } else if (i == n) {
        addTrack({points[std::size_t(n)], points[std::size_t(n - 1)]}, layer, width, newFlags);
        copy.RemovePoint(n);
        if (layerChanges)
            addVia(points[std::size_t(n - 1)]);
    } else {
        const std::uint32_t oldFlags = copy.GetFlags() & ~kEditBits;
        // Middle segment: with five points and i = 2, the head takes points 0 and 1 with the old
        // layer, width and flags, the changed segment joins 2 and 1, and the copy keeps 2 to 4. A
        // layer change needs a via at both ends.
        addTrack({points.begin(), points.begin() + i}, copy.GetLayer(), copy.GetWidth(), oldFlags);
        copy.RemovePoints(0, i);
        addTrack({points[std::size_t(i)], points[std::size_t(i - 1)]}, layer, width, newFlags);
        if (layerChanges) {
            addVia(points[std::size_t(i)]);
            addVia(points[std::size_t(i - 1)]);
        }
    }
    copy.RecalcBounds(nullptr);
    copy.Invalidate(nullptr);
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (!pCmd->Commit(CTransformCmd::kCommitAll))
        return false;
    pDoc->GetHistory().Record(std::move(pCmd));
    return true;
}

bool CSelectTool::DefineBoardOutline(CTavopcbView& view, cPoly& polygon)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return false;
    // Run here rather than through Execute, which records whatever Do returns: the command
    // refuses a polygon that is no longer on the board, and then nothing is recorded.
    auto pCmd = std::make_unique<CSetBoardOutlineCmd>(&polygon);
    if (!pCmd->Do(*pDoc))
        return false;
    // Do has already run, so this only files the command for undo.
    pDoc->GetHistory().Record(std::move(pCmd));
    return true;
}
