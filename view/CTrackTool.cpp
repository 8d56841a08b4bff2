/*
 * Routes a track from click to click while the mouse stays captured. The first press creates a
 * track that the tool owns, moves reshape its tail, and further presses add points until an object
 * is hit, a double click comes or the menu ends it. OnFinish and PlaceViaOrPad clean the track and
 * hand it to the document as an undoable add; a cancelled or too short track is discarded.
 * m_pTrack and m_pTargetView are set together in StartTrack, and both are empty again once the
 * work ends.
 */
#include "view/CTrackTool.h"

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/LayerTable.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CUiServices.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/IToolUi.h"

#include <QMenu>

namespace {

// The 0 key's layer.
constexpr std::int32_t kLayerInner10 = kLayerInner1 + 9;
// A track whose squared segment lengths add up to this or less is no track.
constexpr std::int64_t kMinLengthSq = 4;
// Context menu command.
constexpr std::uint32_t kCmdPlacePad = 33201;

// The layer of a routing key (top-row digits and letters), or -1.
std::int32_t LayerOfKey(int key)
{
    // The digit key codes are consecutive, so key 3 gives kLayerInner1 + 2.
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return kLayerInner1 + (key - Qt::Key_1);
    if (key == Qt::Key_0)
        return kLayerInner10;
    if (key == Qt::Key_T)
        return kLayerTop;
    if (key == Qt::Key_B)
        return kLayerBottom;
    return -1;
}

} // namespace

CTrackTool::CTrackTool() : CTool(kId) {}
CTrackTool::~CTrackTool() = default;

void CTrackTool::Redraw(CTavopcbView& view)
{
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
}

void CTrackTool::StartTrack(CTavopcbView& view, std::int32_t layer, cPCBObject* pStart, CPoint p)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    ShowPrompt(kPromptRouting);
    m_pTrack = std::make_unique<cTrack>();
    m_pTrack->SetDocument(pDoc);
    m_pTrack->SetLayer(layer);
    m_pTrack->SetWidth(GetSettings().m_nTrackWidth);
    // The flag picks the end: false is the start, true the far end. pStart may be null when the
    // track begins on empty board.
    m_pTrack->Attach(false, pStart);
    // All three points coincide at first; moves then place the later ones. If the pointer never
    // moves, the length sum stays 0 and CleanUp rejects the track.
    m_pTrack->AddPoint(p, nullptr);
    m_pTrack->AddPoint(p, nullptr);
    m_pTrack->AddPoint(p, nullptr);
    m_pTargetView = &view;
    // The selection now refers to an object the tool owns, so it must be cleared before the track
    // is destroyed, as DiscardTrack does.
    view.Select(m_pTrack.get(), false);
}

void CTrackTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    CTool::OnLButtonDown(view, flags, point);
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return;
    const CPoint clamped = ClampToExtents(view, view.DeviceToBoard({point.x(), point.y()}));
    // While a track is in progress it is itself the selection, so only an older selection is
    // dropped.
    if (!m_pTrack && !view.GetSelection().empty())
        view.Select(nullptr, false);
    const std::int32_t layer = m_pTrack ? m_pTrack->GetLayer() : view.GetCurrentLayer();
    CPoint p = clamped;
    cPCBObject* pHit = view.FindObjectAt(p, kSnapPads, LayerBit(layer));
    if (!pHit) {
        // The pad lookup may have moved p, so the track lookup starts again from the clamped
        // point. Pads are tried first and win over tracks.
        p = clamped;
        pHit = view.FindObjectAt(p, kSnapTracks, LayerBit(layer));
    }
    if (!m_pTrack) {
        StartTrack(view, view.GetCurrentLayer(), pHit, p);
    } else if (pHit && pHit != m_pTrack->GetStart() && pHit != m_pTrack.get()) {
        // Hitting an object other than the start or the track itself completes the connection.
        // OnFinish switches to the select tool, so this tool's id is set again after it, ready for
        // the next track.
        m_pTrack->Attach(true, pHit);
        OnFinish(view);
        SetCurrentToolId(kId);
    } else {
        Redraw(view);
        // Two more points at the pressed position give the following moves a new tail to shape.
        m_pTrack->AddPoint(p, nullptr);
        m_pTrack->AddPoint(p, nullptr);
        Redraw(view);
    }
    SharedState().lastBoard = p;
}

// Deliberately empty: the base version would release the capture and, after a click without
// movement, leave the tool, while routing has to go on between clicks.
void CTrackTool::OnLButtonUp(CTavopcbView&, std::uint32_t, QPoint) {}

void CTrackTool::OnLButtonDblClk(CTavopcbView& view, std::uint32_t, QPoint)
{
    // The first press of the double click has already added its point, so the track only needs
    // finishing here.
    OnFinish(view);
    SetCurrentToolId(kId);
}

void CTrackTool::OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    const std::int32_t layer = m_pTrack ? m_pTrack->GetLayer() : view.GetCurrentLayer();
    // Without the capture no track is being shaped: the cursor shows whether a press would hit
    // something, and the point is neither clamped nor used to scroll.
    if (!view.HasCapture()) {
        CPoint p = view.DeviceToBoard({point.x(), point.y()});
        const bool snapped = view.FindObjectAt(p, kSnapAll, LayerBit(layer)) != nullptr;
        view.viewport()->setCursor(snapped ? Qt::PointingHandCursor : Qt::CrossCursor);
        CSelectTool::Instance().OnMouseMove(view, flags, point);
        SharedState().lastDevice = point;
        return;
    }
    UpdateAutoScroll(view, point);
    CPoint p = ClampToExtents(view, view.DeviceToBoard({point.x(), point.y()}));
    const bool snapped = view.FindObjectAt(p, kSnapAll, LayerBit(layer)) != nullptr;
    view.viewport()->setCursor(snapped ? Qt::PointingHandCursor : Qt::CrossCursor);
    SharedState().lastDevice = point;
    if (!m_pTrack)
        return;
    const int mode = GetSettings().m_nTrackType;
    Redraw(view);
    // The tail edits below can leave fewer than three points for the next move. The modes other
    // than free get a point back first; free mode manages with two.
    if (m_pTrack->GetCount() < 3 && mode != cTrack::kModeFree)
        m_pTrack->AddPoint(p, nullptr);
    m_pTrack->PlaceLastSegment(p.x, p.y, mode, &view);
    m_pTrack->CleanupTail();
    Redraw(view);
    SharedState().lastBoard = p;
}

bool CTrackTool::CleanUp()
{
    // Redundant points are removed again after the snap, because moving the ends can make further
    // points redundant. Needs a track: callers check m_pTrack first.
    m_pTrack->RemoveRedundantPoints();
    m_pTrack->SnapEndsToTracks();
    m_pTrack->RemoveRedundantPoints();
    const int n = m_pTrack->GetCount();
    std::int64_t s = 0;
    for (int i = 1; i < n; ++i) {
        const std::int64_t dx = std::int64_t{m_pTrack->PointAt(i).x} - m_pTrack->PointAt(i - 1).x;
        const std::int64_t dy = std::int64_t{m_pTrack->PointAt(i).y} - m_pTrack->PointAt(i - 1).y;
        // This adds squared segment lengths, not the square of the total. A single segment of (2,
        // 0) gives 4 and is rejected, one of (2, 1) gives 5 and is kept.
        s += dx * dx + dy * dy;
    }
    return n >= 2 && s > kMinLengthSq;
}

void CTrackTool::OnFinish(CTavopcbView& view)
{
    // The capture, tool id and drag state are reset even without a track, so finishing an idle
    // tool still leads back to the select tool. Callers that want to keep routing set kId
    // afterwards.
    view.ReleaseCapture();
    SetCurrentToolId(kSelectTool);
    SharedState().dragState = kDragIdle;
    if (!m_pTrack)
        return;
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc || !CleanUp()) {
        DiscardTrack(view);
        return;
    }
    // Taken before the move, which leaves m_pTrack null; the track is still needed for the repaint
    // once the document has it.
    cTrack* pTrack = m_pTrack.get();
    CTavopcbDoc::OwnedObjects objects;
    objects.push_back(std::move(m_pTrack));
    pDoc->AddWithUndo(objects);
    pTrack->Invalidate(nullptr);
    if (IDocumentUi* pUi = GetDocumentUi())
        pUi->UpdateNetlistPane(pDoc);
    // EndCurrentTool reads the cleared target as finished work and does not cancel on top of it.
    m_pTargetView = nullptr;
}

void CTrackTool::DiscardTrack(CTavopcbView& view)
{
    if (!m_pTrack)
        return;
    // Both ends are detached and the selection cleared while the track still exists; the reset has
    // to stay last because the views may refer to the track until then.
    m_pTrack->Attach(false, nullptr);
    m_pTrack->Attach(true, nullptr);
    Redraw(view);
    if (CTavopcbDoc* pDoc = view.GetDocument())
        pDoc->UpdateAllViews(nullptr, UpdateHint::ClearSelection, {});
    else
        view.Select(nullptr, false);
    m_pTrack.reset();
    m_pTargetView = nullptr;
}

void CTrackTool::OnCancel(CTavopcbView& view)
{
    SetCurrentToolId(kSelectTool);
    SharedState().dragState = kDragIdle;
    view.ReleaseCapture();
    DiscardTrack(view);
}

bool CTrackTool::OnKeyDown(CTavopcbView& view, int key, int, std::uint32_t flags)
{
    // Keys count only during routing, and keypad digits are left alone so that they do not switch
    // layers. False lets the key travel on.
    if (!view.HasCapture() || !m_pTrack || (flags & kKeyKeypad))
        return false;
    const CTavopcbDoc* pDoc = view.GetDocument();
    const std::int32_t layer = LayerOfKey(key);
    if (layer >= 0) {
        if (!pDoc || !(pDoc->GetEnabledLayers() & LayerBit(layer)))
            return false;
        // A track that starts on an object must stay on a layer of that object: from a pad on the
        // top layer only, B is refused. Without a start object any enabled layer will do.
        if (const cPCBObject* pStart = m_pTrack->GetStart(); pStart && !pStart->IsOnLayer(layer))
            return false;
        Redraw(view);
        // This moves the whole track in progress, not just its next segment. To change layer
        // midway, place a via first; the track that follows starts at the via.
        m_pTrack->SetLayer(layer);
        Redraw(view);
        view.SetCurrentLayer(layer);
        return true;
    }
    if (key == Qt::Key_V || key == Qt::Key_P) {
        // The track's own layer is passed on, so the next track continues there; the context menu
        // passes the view's current layer instead.
        PlaceViaOrPad(view, m_pTrack->GetLayer(), key == Qt::Key_P);
        return true;
    }
    return false;
}

void CTrackTool::PlaceViaOrPad(CTavopcbView& view, std::int32_t layer, bool pad)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!m_pTrack || !pDoc)
        return;
    // The current pad comes from the pad button; without one there is no pad to place.
    CurrentPadValues current;
    // Checked before CleanUp touches the track, so a missing current pad leaves the routing as it
    // was.
    const IToolUi* pToolUi = GetToolUi();
    if (pad && (!pToolUi || !pToolUi->GetCurrentPad(current)))
        return;
    if (!CleanUp()) {
        DiscardTrack(view);
        view.ReleaseCapture();
        SetCurrentToolId(kSelectTool);
        SharedState().dragState = kDragIdle;
        return;
    }
    // Read after CleanUp, which may have moved the end onto another track.
    const CPoint e = m_pTrack->PointAt(m_pTrack->GetCount() - 1);
    const CAppSettings& app = GetSettings();
    auto pVia = std::make_unique<cPad>();
    if (pad) {
        // A hole-only pad is as big as its hole.
        const bool holeOnly = current.kind == cPad::kHoleOnly;
        const std::int32_t w = holeOnly ? current.holeX : current.padX;
        const std::int32_t h = holeOnly ? current.holeY : current.padY;
        // The right edge is the left edge plus the full width, so odd sizes survive the halving:
        // with e.x = 1000 and w = 601 the box runs from 700 to 1301. Sums are made in 64 bits and
        // then clamped. The via box below works the same way.
        pVia->SetBox({ClampToInt32(std::int64_t{e.x} - w / 2),
                      ClampToInt32(std::int64_t{e.y} - h / 2),
                      ClampToInt32(std::int64_t{e.x} - w / 2 + w),
                      ClampToInt32(std::int64_t{e.y} - h / 2 + h)});
        pVia->SetHoleSize(current.holeX, current.holeY);
        pVia->SetShape(current.shape);
        pVia->SetPadKind(current.kind);
        // A current pad with a hole shape other than round gets flag 8, as the pad button's
        // own placing gives it.
        if (current.holeShape != 0)
            pVia->SetFlags(cPad::kPlaneTop, cPad::kPlaneTop);
    } else {
        const std::int32_t r = app.m_nVia / 2;
        pVia->SetBox({ClampToInt32(std::int64_t{e.x} - r), ClampToInt32(std::int64_t{e.y} - r),
                      ClampToInt32(std::int64_t{e.x} - r + app.m_nVia),
                      ClampToInt32(std::int64_t{e.y} - r + app.m_nVia)});
        pVia->SetHoleSize(app.m_nViaHole, app.m_nViaHole);
        pVia->SetPadKind(cPad::kVia);
    }
    pVia->SetLayer(view.GetCurrentLayer());
    pVia->SetDocument(pDoc);
    cPad* pPad = pVia.get();
    cTrack* pTrack = m_pTrack.get();
    // The finished track ends on the new pad and the next one starts on it, which keeps the route
    // connected.
    pTrack->Attach(true, pPad);
    CTavopcbDoc::OwnedObjects objects;
    objects.push_back(std::move(m_pTrack));
    objects.push_back(std::move(pVia));
    // Track and pad go in with one call, before the raw pointers are used again below.
    pDoc->AddWithUndo(objects);
    pTrack->Invalidate(nullptr);
    if (IDocumentUi* pUi = GetDocumentUi())
        pUi->UpdateNetlistPane(pDoc);
    // The context menu has released the capture by now, and OnMouseMove shapes a track only while
    // it is held.
    view.SetCapture();
    StartTrack(view, layer, pPad, e);
}

void CTrackTool::OnContextMenu(CTavopcbView& view, int screenX, int screenY)
{
    const bool held = view.HasCapture();
    // The popup menu needs the mouse for itself; whether the capture was held is remembered so
    // that routing can resume.
    view.ReleaseCapture();
    QMenu menu(&view);
    menu.addAction(QStringLiteral("&Cancel"))->setData(kCmdCancel);
    menu.addAction(QStringLiteral("&Selection Tool"))->setData(kCmdSelectionTool);
    QAction* pEnd = menu.addAction(QStringLiteral("&End Track"));
    pEnd->setData(kCmdEndTrack);
    QAction* pVia = menu.addAction(QStringLiteral("Place &Via"));
    pVia->setData(kCmdPlaceVia);
    menu.addAction(QStringLiteral("Place &Pad"))->setData(kCmdPlacePad);
    pEnd->setEnabled(m_pTrack != nullptr);
    pVia->setEnabled(m_pTrack != nullptr);
    const QAction* pChosen = menu.exec(QPoint(screenX, screenY));
    // A dismissed menu gives 0, which matches no command, so the track stays in progress.
    const std::uint32_t id = pChosen ? pChosen->data().toUInt() : 0;
    switch (id) {
    case kCmdCancel:
        OnCancel(view);
        return;
    case kCmdSelectionTool:
        // Leaving for the selection tool keeps the routed track, whereas Cancel discards it.
        OnFinish(view);
        return;
    case kCmdEndTrack:
        OnFinish(view);
        SetCurrentToolId(kId);
        return;
    case kCmdPlaceVia:
        PlaceViaOrPad(view, view.GetCurrentLayer(), false);
        break;
    case kCmdPlacePad:
        // This entry stays enabled without a track; PlaceViaOrPad then returns without doing
        // anything.
        PlaceViaOrPad(view, view.GetCurrentLayer(), true);
        break;
    default:
        break;
    }
    // The capture is taken back only if a track is still in progress, since placing a via or pad
    // can discard one that is too short.
    if (held && m_pTrack)
        view.SetCapture();
}

void CTrackTool::DrawFeedback(CTavopcbView& view, CDrawContext& dc)
{
    // Other views of the document do not show the unfinished track as feedback.
    if (!m_pTrack || m_pTargetView != &view)
        return;
    const std::int32_t layer = m_pTrack->GetLayer();
    // A layer outside 0 to 31 ends the drawing before its colour is looked up.
    if (layer < 0 || layer >= 32)
        return;
    dc.SetLayer(layer, view.GetColour(layer));
    m_pTrack->Draw(dc);
}
