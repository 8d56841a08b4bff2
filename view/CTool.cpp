/*
 * Keeps the list of tools, the interaction state they share and the default answers to mouse, key
 * and command events. A tool enters the list in its constructor and leaves it in its destructor,
 * and lookups walk the list in that order. A tool counts as busy while its m_pTargetView is set;
 * the static cancel functions find their tools by that pointer and clear it after the tool's own
 * handler has run. The protected helpers at the end serve the derived tools with scrolling,
 * clamping and snapping.
 */
#include "view/CTool.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"
#include "view/CTavopcbView.h"

#include <QCursor>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The tools in registration order; the tool objects live for the whole program.
std::vector<CTool*>& Registry()
{
    // Built on the first call, so tools that are globals in another source file can register
    // during static initialisation, whatever the order of the files.
    static std::vector<CTool*> tools;
    return tools;
}

} // namespace

CTool::State CTool::s_state;

CTool::CTool(std::int32_t id) : m_nID(id)
{
    Registry().push_back(this);
}

CTool::~CTool()
{
    auto& tools = Registry();
    tools.erase(std::remove(tools.begin(), tools.end(), this), tools.end());
}

CTool* CTool::FindTool(std::int32_t id)
{
    // The first match wins, so a later tool registered with the same id is never returned.
    for (CTool* pTool : Registry())
        if (pTool->m_nID == id)
            return pTool;
    return nullptr;
}

void CTool::CancelToolsOf(CTavopcbView& view)
{
    // Copied: a tool may leave the registry while it cancels.
    const std::vector<CTool*> tools = Registry();
    for (CTool* pTool : tools)
        if (pTool->m_pTargetView == &view) {
            // The target is cleared only after OnCancel, so the handler can still read it; the
            // base OnCancel does not clear it itself.
            pTool->OnCancel(view);
            pTool->m_pTargetView = nullptr;
        }
}

bool CTool::IsWorkingOn(const CTavopcbView& view)
{
    for (const CTool* pTool : Registry())
        if (pTool->m_pTargetView == &view)
            return true;
    return false;
}

void CTool::EndCurrentTool()
{
    CTool* pTool = CurrentTool();
    if (!pTool || !pTool->m_pTargetView)
        return;
    // Kept as a reference because OnFinish may clear m_pTargetView. A target still set afterwards
    // means the work was not finished, and only then is it cancelled. Both handlers may set the
    // select tool, so a newly chosen id has to be set after this call.
    CTavopcbView& view = *pTool->m_pTargetView;
    pTool->OnFinish(view);
    if (pTool->m_pTargetView == &view)
        pTool->OnCancel(view);
    pTool->m_pTargetView = nullptr;
}

void CTool::CancelToolsOfDocument(const CTavopcbDoc& doc)
{
    const std::vector<CTool*> tools = Registry();
    for (CTool* pTool : tools)
        if (CTavopcbView* pView = pTool->m_pTargetView;
            pView && static_cast<const CDocument*>(pView->GetDocument()) == &doc) {
            pTool->OnDocumentCommand(*pView);
            pTool->m_pTargetView = nullptr;
        }
}

bool CTool::CancelCurrentTool(CTavopcbView* pFallback)
{
    CTool* pTool = CurrentTool();
    if (!pTool)
        return false;
    // An idle tool is cancelled on the fallback view, so the base handler still returns to the
    // select tool and the result is true although no work was in progress.
    CTavopcbView* pView = pTool->m_pTargetView ? pTool->m_pTargetView : pFallback;
    if (!pView)
        return false;
    pTool->OnDocumentCommand(*pView);
    pTool->m_pTargetView = nullptr;
    return true;
}

bool CTool::OnKeyDown(CTavopcbView&, int, int, std::uint32_t)
{
    return false;
}

bool CTool::OnKeyUp(CTavopcbView&, int, int, std::uint32_t)
{
    return false;
}

void CTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    view.SetCapture();
    s_state.downFlags = flags;
    s_state.downPoint = point;
    s_state.lastDevice = point;
}

void CTool::OnLButtonDblClk(CTavopcbView&, std::uint32_t, QPoint) {}

void CTool::OnLButtonUp(CTavopcbView& view, std::uint32_t, QPoint point)
{
    view.ReleaseCapture();
    // The comparison is exact: a press and release at (100, 80) returns to the select tool, a
    // release at (101, 80) keeps the current one.
    if (point == s_state.downPoint)
        s_state.currentTool = kSelectTool;
}

void CTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    s_state.lastDevice = point;
    view.viewport()->setCursor(Qt::ArrowCursor);
}

void CTool::OnCancel(CTavopcbView&)
{
    s_state.currentTool = kSelectTool;
    s_state.dragState = kDragIdle;
}

void CTool::OnFinish(CTavopcbView&) {}

void CTool::OnDocumentCommand(CTavopcbView& view)
{
    OnCancel(view);
}

void CTool::OnContextMenu(CTavopcbView&, int, int) {}

void CTool::DrawFeedback(CTavopcbView&, CDrawContext&) {}

CPoint CTool::ClampToExtents(const CTavopcbView& view, CPoint p)
{
    if (const CTavopcbDoc* pDoc = view.GetDocument()) {
        // Normalized comes first because std::clamp requires the lower bound not to exceed the
        // upper one.
        const CRect r = pDoc->GetExtents().Normalized().Inflated(kExtentsSlack);
        p = {std::clamp(p.x, r.left, r.right), std::clamp(p.y, r.top, r.bottom)};
    }
    return p;
}

void CTool::UpdateAutoScroll(CTavopcbView& view, QPoint point)
{
    // One timer for the program: only the view holding the capture scrolls.
    static QPointer<QTimer> s_pTimer;
    // The timer is a child of its view and dies with it; both QPointers then read null, and the
    // next call builds a new timer.
    static QPointer<CTavopcbView> s_pView;
    const QRect inner = view.viewport()->rect().adjusted(kAutoScrollMargin, kAutoScrollMargin,
                                                         -kAutoScrollMargin, -kAutoScrollMargin);
    if (inner.contains(point)) {
        if (s_pTimer)
            s_pTimer->stop();
        return;
    }
    // The timeout handler is bound to one view, so a timer made for another view is replaced, not
    // reused.
    if (!s_pTimer || s_pView != &view) {
        delete s_pTimer;
        s_pTimer = new QTimer(&view);
        s_pView = &view;
        s_pTimer->setInterval(kAutoScrollPeriod);
        QObject::connect(s_pTimer, &QTimer::timeout, &view, [pView = &view] {
            const QRect r = pView->viewport()->rect().adjusted(
                kAutoScrollMargin, kAutoScrollMargin, -kAutoScrollMargin, -kAutoScrollMargin);
            // The position is read afresh at each timeout, because a pointer resting outside the
            // inner area sends no mouse moves.
            const QPoint p = pView->viewport()->mapFromGlobal(QCursor::pos());
            if (!pView->HasCapture() || r.contains(p)) {
                s_pTimer->stop();
                return;
            }
            const int stepX = pView->horizontalScrollBar()->singleStep();
            const int stepY = pView->verticalScrollBar()->singleStep();
            // Each axis is judged alone. In an 800 by 600 viewport the inner area spans 15 to 784
            // across, so a pointer at (790, 300) scrolls right by one step and not vertically.
            const int dx = p.x() > r.right() ? stepX : p.x() < r.left() ? -stepX : 0;
            const int dy = p.y() > r.bottom() ? stepY : p.y() < r.top() ? -stepY : 0;
            pView->OnScrollBy({dx, dy});
            pView->NotifyRulers(3);
        });
    }
    // Starting a running QTimer restarts its interval, so doing it on every move would keep
    // postponing the scroll.
    if (!s_pTimer->isActive())
        s_pTimer->start();
}

bool CTool::LeastAnchorCorrection(CTavopcbView& view, const cPCBObject& object, std::int64_t dx,
                                  std::int64_t dy, std::uint32_t snapFlags, std::uint32_t layers,
                                  std::int64_t& ex, std::int64_t& ey)
{
    std::int64_t best = INT64_MAX;
    for (int k = 1; k <= object.GetAnchorCount(); ++k) {
        const CPoint a = object.GetAnchorPoint(k);
        const CPoint c{ClampToInt32(a.x + dx), ClampToInt32(a.y + dy)};
        CPoint snapped = c;
        // The lookup moves the point in place; the object it returns is not needed. Corrections of
        // (30, 40) and (10, 0) give 2500 and 100, so the second wins. An equal distance keeps the
        // earlier anchor.
        view.FindObjectAt(snapped, snapFlags, layers);
        const std::int64_t cx = std::int64_t{snapped.x} - c.x;
        const std::int64_t cy = std::int64_t{snapped.y} - c.y;
        if (cx * cx + cy * cy < best) {
            best = cx * cx + cy * cy;
            ex = cx;
            ey = cy;
        }
    }
    return best != INT64_MAX;
}
