/*
 * Turns a press, drag and release into a zoom of the view where the button went down. The press
 * records that view, moves under capture stretch a band between the shared down point and last
 * point, and the release picks click or drag and forgets the view. The band is an overlay, so each
 * change invalidates it.
 */
#include "view/CZoomTool.h"

#include "model/CDrawContext.h"
#include "resources/CommandIds.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/ToolMenus.h"

#include <QPainter>

CZoomTool::CZoomTool() : CTool(kId) {}
CZoomTool::~CZoomTool() = default;

QRect CZoomTool::Band() const
{
    const State& s = SharedState();
    return QRect(s.downPoint, s.lastDevice).normalized();
}

void CZoomTool::InvalidateRect(CTavopcbView& view) const
{
    // The pen also paints just outside the band, hence two more pixels on each side.
    view.InvalidateOverlay(Band().adjusted(-2, -2, 2, 2));
}

void CZoomTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    m_pTargetView = &view;
    ShowPrompt(kPromptDrag);
    CTool::OnLButtonDown(view, flags, point);
}

void CZoomTool::OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    OnLButtonDown(view, flags, point);
}

void CZoomTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    State& s = SharedState();
    if (view.HasCapture() && m_pTargetView == &view) {
        // Band() reads lastDevice, so the old band must be invalidated before the point changes
        // and the new one after.
        InvalidateRect(view);
        s.lastDevice = point;
        InvalidateRect(view);
    }
    view.viewport()->setCursor(MagnifierCursor());
    s.lastDevice = point;
}

void CZoomTool::OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    State& s = SharedState();
    if (!view.HasCapture())
        return;
    InvalidateRect(view);
    // Only a release on exactly the down point is a click; one pixel of movement makes it a drag.
    if (point == s.downPoint) {
        if (flags & kMouseShift)
            view.ZoomOutAt(point);
        else
            view.ZoomInAt(point);
        ShowPrompt(kPromptClick);
    } else {
        // A drag from (80, 60) to (20, 10) gives left 20, top 10, right 80, bottom 60.
        const QRect r = QRect(s.downPoint, point).normalized();
        view.ZoomToRect(view.DeviceToBoardRect({r.left(), r.top(), r.right(), r.bottom()}));
        ShowPrompt(CSelectTool::kPromptIdle);
        SetCurrentToolId(kSelectTool);
    }
    m_pTargetView = nullptr;
    view.ReleaseCapture();
}

void CZoomTool::OnCancel(CTavopcbView& view)
{
    if (m_pTargetView == &view)
        InvalidateRect(view);
    m_pTargetView = nullptr;
    view.ReleaseCapture();
    CTool::OnCancel(view);
}

void CZoomTool::OnContextMenu(CTavopcbView& view, int screenX, int screenY)
{
    if (view.HasCapture())
        return;
    static constexpr ToolMenuItem kItems[] = {
        {kIdToolSelect, "Selection Tool"}, {kIdZoomIn, "Zoom In"}, {kIdZoomOut, "Zoom Out"}};
    if (const std::uint32_t id = TrackToolMenu(view, kItems, screenX, screenY))
        PostToolMenuCommand(id);
}

void CZoomTool::DrawFeedback(CTavopcbView& view, CDrawContext& dc)
{
    if (m_pTargetView != &view || !view.HasCapture() || !dc.GetDevice())
        return;
    QPainter& painter = *dc.GetDevice();
    painter.save();
    // The band is in device pixels, so the board's mapping must be off while it is drawn.
    painter.resetTransform();
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawRect(Band());
    painter.restore();
}
