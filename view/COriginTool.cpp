/*
 * Mouse movement snaps the pointer and stores the result in m_point, which DrawFeedback shows as a
 * cross and a click hands to SetOrigin. Each change of m_point is framed by two InvalidateCross
 * calls, one for the old place and one for the new.
 */
#include "view/COriginTool.h"

#include "document/CTavopcbDoc.h"
#include "model/CDrawContext.h"
#include "view/CTavopcbView.h"

#include <QPainter>

COriginTool::COriginTool() : CTool(kId) {}

COriginTool::~COriginTool() = default;

void COriginTool::InvalidateCross(CTavopcbView& view) const
{
    if (m_point.x == 0 && m_point.y == 0)
        return;
    const CPoint d = view.BoardToDevice(m_point);
    // The square is 2 * 15 + 1 = 31 pixels wide, both arms plus the centre pixel.
    view.InvalidateOverlay(QRect(d.x - kArm, d.y - kArm, 2 * kArm + 1, 2 * kArm + 1));
}

void COriginTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    view.viewport()->setCursor(Qt::BlankCursor);
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return;
    CPoint p = view.DeviceToBoard({point.x(), point.y()});
    view.FindObjectAt(p, kSnapAny, pDoc->GetEnabledLayers() & view.GetVisibleMask());
    if (p.x == m_point.x && p.y == m_point.y)
        return;
    // This must come before m_point changes, or the old cross would stay on the overlay.
    InvalidateCross(view);
    m_point = p;
    m_pTargetView = &view;
    InvalidateCross(view);
}

void COriginTool::DrawFeedback(CTavopcbView& view, CDrawContext& dc)
{
    QPainter* pPainter = dc.GetDevice();
    if (!pPainter || m_pTargetView != &view || (m_point.x == 0 && m_point.y == 0))
        return;
    const CPoint d = view.BoardToDevice(m_point);
    pPainter->save();
    // BoardToDevice has already produced pixels, so the painter's own transform must not apply
    // again.
    pPainter->resetTransform();
    // Inverted, so the cross shows on every colour.
    pPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    pPainter->fillRect(QRect(d.x - kArm, d.y, 2 * kArm + 1, 1), Qt::white);
    pPainter->fillRect(QRect(d.x, d.y - kArm, 1, 2 * kArm + 1), Qt::white);
    pPainter->restore();
}

void COriginTool::OnLButtonDown(CTavopcbView& view, std::uint32_t, QPoint)
{
    if (CTavopcbDoc* pDoc = view.GetDocument())
        pDoc->SetOrigin(m_point.x, m_point.y, true);
    OnCancel(view);
}

void COriginTool::OnCancel(CTavopcbView& view)
{
    InvalidateCross(view);
    view.viewport()->setCursor(Qt::ArrowCursor);
    // Without a target view DrawFeedback draws nothing, although m_point keeps its value until
    // Reset or the next move.
    m_pTargetView = nullptr;
    CTool::OnCancel(view);
}
