#include "view/CSelectTool.h"

#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/CDrawContext.h"
#include "model/cPCBObject.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"

#include <QPainter>
#include <QRect>
#include <QToolTip>

#include <cstdlib>

namespace {

constexpr std::int32_t kTypePowerPlane = 10;
// FindObjectAt flags of a drag: every type, the grid as fallback, objects hidden by the edit
// skipped; of a resize with Shift: the grid alone.
constexpr std::uint32_t kSnapDrag = 0x21FFFF;
constexpr std::uint32_t kSnapGridOnly = 0x210000;

QRect BandRect(QPoint a, QPoint b)
{
    return QRect(a, b).normalized();
}

CRect Inflated(const CRect& r, std::int32_t d)
{
    const CRect n = r.Normalized();
    return {ClampToInt32(std::int64_t{n.left} - d), ClampToInt32(std::int64_t{n.top} - d),
            ClampToInt32(std::int64_t{n.right} + d), ClampToInt32(std::int64_t{n.bottom} + d)};
}

CPoint Clamped(CPoint p, const CRect& r)
{
    return {std::clamp(p.x, r.left, r.right), std::clamp(p.y, r.top, r.bottom)};
}

CRect PickRect(const CTavopcbView& view, QPoint device)
{
    const int m = CSelectTool::kPickMargin;
    return view.DeviceToBoardRect(
        {device.x() - m, device.y() - m, device.x() + m, device.y() + m});
}

} // namespace

CSelectTool::CSelectTool() : CTool(kSelectTool) {}
CSelectTool::~CSelectTool() = default;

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
        const std::uint32_t m = p->IntersectsRect(rect) & layers;
        if (m == 0 || (p->GetType() == kTypePowerPlane && !planesShown))
            continue;
        int rank = 0;
        for (int i = CAppSettings::kDrawingOrderSize - 1; i >= 0; --i) {
            const std::int32_t layer = order[i];
            if (layer >= 0 && layer < 32 && (m & (1u << layer))) {
                rank = i;
                break;
            }
        }
        if (rank > bestRank) {
            bestRank = rank;
            pBest = p;
        }
    }
    return pBest;
}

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

void CSelectTool::InvalidateBand(CTavopcbView& view, QPoint a, QPoint b)
{
    view.InvalidateOverlay(BandRect(a, b).adjusted(-2, -2, 2, 2));
}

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
        if (GetUiServices().MessageBoxId(kMsgLocked, MsgButtons::YesNo) == MsgResult::Yes)
            view.LockSelection(false);
        return false;
    }
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
    cPCBObject* pDominant = view.GetDominantObject();
    if (s.dragState == kDragHandle) {
        unlocked.assign(1, pDominant);
        s.dragStart = pDominant->GetHandlePoint(s.handle);
    }
    view.SetSelection(unlocked);
    ShowPrompt(kPromptMoving);
    m_pTransform = std::make_unique<CTransformCmd>(*pDoc, unlocked);
    m_pTransform->SetDescription(s.dragState == kDragHandle ? QStringLiteral("resize object")
                                                            : QStringLiteral("move object(s)"));
    if (!m_pTransform->Begin(&view)) {
        m_pTransform.reset();
        return false;
    }
    return true;
}

void CSelectTool::MoveSelection(CTavopcbView& view, std::uint32_t flags, CPoint p, bool fromMove)
{
    State& s = SharedState();
    if (!m_pTransform || (fromMove && p == s.lastBoard))
        return;
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
    m_pTransform->Restore();
    if (s.dragState == kDragMove) {
        const std::int32_t dx = ClampToInt32(std::int64_t{p.x} - s.dragStart.x);
        const std::int32_t dy = ClampToInt32(std::int64_t{p.y} - s.dragStart.y);
        for (cPCBObject* pCopy : view.GetSelection())
            pCopy->Offset(dx, dy);
    } else if (s.dragState == kDragHandle) {
        const CTavopcbDoc* pDoc = view.GetDocument();
        p = Clamped(p, Inflated(pDoc->GetExtents(), kExtentsSlack));
        if (cPCBObject* pCopy = view.GetDominantObject()) {
            pCopy->Invalidate(nullptr);
            pCopy->MoveHandle(s.handle, p.x, p.y, flags, nullptr);
        }
    }
    if (!(flags & (kMouseShift | kMouseCtrl)))
        m_pTransform->StretchAttached();
    view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
}

void CSelectTool::SetMoveCursor(CTavopcbView& view, bool copy)
{
    view.viewport()->setCursor(copy ? Qt::DragCopyCursor : Qt::SizeAllCursor);
}

void CSelectTool::OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    State& s = SharedState();
    if (!view.HasCapture()) {
        TrackHover(view, point);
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
        std::int64_t best = INT64_MAX;
        CPoint bestE;
        for (int k = 1; k <= pDominant->GetAnchorCount(); ++k) {
            const CPoint a = pDominant->GetAnchorPoint(k);
            const CPoint c{ClampToInt32(a.x + dx), ClampToInt32(a.y + dy)};
            CPoint snapped = c;
            view.FindObjectAt(snapped, kSnapDrag, layers);
            const std::int64_t ex = std::int64_t{snapped.x} - c.x;
            const std::int64_t ey = std::int64_t{snapped.y} - c.y;
            if (ex * ex + ey * ey < best) {
                best = ex * ex + ey * ey;
                bestE = {std::int32_t(ex), std::int32_t(ey)};
            }
        }
        if (best != INT64_MAX)
            p = {ClampToInt32(s.lastBoard.x + dx + bestE.x),
                 ClampToInt32(s.lastBoard.y + dy + bestE.y)};
    } else if (s.dragState == kDragHandle) {
        CPoint q = p;
        const cPCBObject* pFound =
            view.FindObjectAt(q, (flags & kMouseShift) ? kSnapGridOnly : kSnapDrag, layers);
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
        if (std::abs(d.x()) + std::abs(d.y()) > kDragThreshold)
            StartTransaction(view);
    }
    if (m_pTransform)
        MoveSelection(view, flags, p, true);
    if (s.dragState == kDragSize && !view.GetSelection().empty()) {
        // A new shape being sized follows the pointer with its handle 1.
        p = Clamped(p, Inflated(pDoc->GetExtents(), kExtentsSlack));
        if (cPCBObject* pShape = view.GetDominantObject(); pShape && p != s.lastBoard) {
            pShape->MoveHandle(1, p.x, p.y, flags, &view);
            // Filed again under its new bounds, so the views find it where it now is.
            pShape->Invalidate(nullptr);
        }
    }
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
        MoveSelection(view, 0, s.lastBoard, false);
    }
    return true;
}

void CSelectTool::OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    State& s = SharedState();
    if (!view.HasCapture())
        return;
    if (s.dragState == kDragRubberBand) {
        InvalidateBand(view, s.downPoint, s.lastDevice);
        const QRect r = BandRect(s.downPoint, s.lastDevice);
        view.SelectInRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, true);
    } else if (m_pTransform) {
        std::unique_ptr<CTransformCmd> pTransform = std::move(m_pTransform);
        if (s.dragStart == s.lastBoard) {
            pTransform->Cancel();
        } else {
            view.ReleaseCapture();
            CTavopcbDoc* pDoc = view.GetDocument();
            std::uint32_t commit = CTransformCmd::kCommitAll;
            if (s.dragState == kDragMove && (flags & kMouseCtrl)) {
                pTransform->SetDescription(QStringLiteral("clone object(s)"));
                commit &= ~CTransformCmd::kRemoveSources;
            }
            if (flags & kMouseShift)
                commit &= ~CTransformCmd::kAttachTracks;
            CTransformCmd* pRaw = pTransform.get();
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
    OnCancel(view);
    view.Select(pHit, false);
    pHit->Edit(&view);
}

void CSelectTool::OnCancel(CTavopcbView& view)
{
    State& s = SharedState();
    SetCurrentToolId(kSelectTool);
    if (s.dragState == kDragRubberBand)
        InvalidateBand(view, s.downPoint, s.lastDevice);
    s.dragState = kDragIdle;
    if (m_pTransform) {
        view.OnUpdate(&view, UpdateHint::InvalidateObjects, {});
        m_pTransform->Cancel();
        m_pTransform.reset();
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
    painter.resetTransform();
    QPen pen(Qt::white, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawRect(BandRect(s.downPoint, s.lastDevice));
    painter.restore();
}
