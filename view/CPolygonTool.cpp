/*
 * The first click adds a polygon or plane to the document, and later clicks and moves edit that
 * same object through m_pPoly. While drawing, the last vertex follows the pointer and a click
 * fixes it and appends another. Clicking the first vertex closes the shape, OnFinish keeps it and
 * OnCancel takes its add back. The document owns the object, so m_pPoly must be cleared on each of
 * these ways out.
 */
#include "view/CPolygonTool.h"

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/ToolMenus.h"

#include <memory>

CPolygonTool::CPolygonTool(std::int32_t id) : CTool(id) {}
CPolygonTool::~CPolygonTool() = default;

void CPolygonTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    CTool::OnLButtonDown(view, flags, point);
    State& s = SharedState();
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return;
    CPoint p = view.DeviceToBoard({point.x(), point.y()});
    view.FindObjectAt(p, kSnapClick, 0);
    if (!m_pPoly) {
        std::unique_ptr<cPoly> pNew;
        if (m_nID == kPlaneId)
            pNew = std::make_unique<cPlane>();
        else
            pNew = std::make_unique<cPoly>();
        // The plain pointer is taken now because pNew is empty once it has been moved into
        // objects.
        cPoly* pPoly = pNew.get();
        pNew->SetDocument(pDoc);
        pNew->SetRect({p.x, p.y, p.x, p.y}, nullptr);
        pNew->SetLayer(view.GetCurrentLayer());
        // The add is one undo step from the first click on; the vertices then go into the
        // added polygon itself, so that step holds the polygon as it ends. A polygon that
        // never gets a second vertex, or Esc, takes the add back (CancelLastCommand).
        CTavopcbDoc::OwnedObjects objects;
        objects.push_back(std::move(pNew));
        // When the add fails, m_pPoly is still null, so no half-started drawing remains.
        if (!pDoc->AddWithUndo(objects)) {
            view.ReleaseCapture();
            SetCurrentToolId(kSelectTool);
            return;
        }
        m_pPoly = pPoly;
        m_pTargetView = &view;
        view.Select(pPoly, false);
        pPoly->AddPoint(p, &view);
    } else if (m_pPoly->GetCount() > 0 && p == m_pPoly->PointAt(0)) {
        view.ReleaseCapture();
        m_pPoly->Invalidate(nullptr);
        m_pPoly->RemovePoint(m_pPoly->GetCount() - 1);
        if (m_pPoly->GetCount() >= 2) {
            m_pPoly->RecalcBounds(nullptr);
            m_pPoly->Invalidate(nullptr);
            pDoc->ExtendExtents(*m_pPoly);
        } else {
            pDoc->CancelLastCommand();
        }
        m_pPoly = nullptr;
        m_pTargetView = nullptr;
        SetCurrentToolId(kSelectTool);
        s.dragState = kDragIdle;
        return;
    }
    // The vertex the pointer placed stays; a new one follows the pointer from one to the
    // right of the click (a double click drops it again).
    const CPoint next{ClampToInt32(std::int64_t{p.x} + 1), p.y};
    m_pPoly->AddPoint(next, &view);
    s.dragState = kDragVertex;
    s.handle = m_pPoly->GetCount();
    s.lastBoard = next;
}

void CPolygonTool::OnLButtonUp(CTavopcbView&, std::uint32_t, QPoint) {}

void CPolygonTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    view.viewport()->setCursor(Qt::CrossCursor);
    // Without capture or a polygon in this view there is no vertex to move, so only the hover is
    // tracked.
    if (!view.HasCapture() || !m_pPoly || m_pTargetView != &view) {
        CSelectTool::TrackHover(view, point);
        SharedState().lastDevice = point;
        return;
    }
    UpdateAutoScroll(view, point);
    CPoint p = ClampToExtents(view, view.DeviceToBoard({point.x(), point.y()}));
    view.FindObjectAt(p, kSnapFollow, LayerBit(view.GetCurrentLayer()));
    const int last = m_pPoly->GetCount() - 1;
    // The follower is moved by removing it and inserting it again at the same index, and only when
    // the snapped point has changed.
    if (last >= 0 && !(m_pPoly->PointAt(last) == p)) {
        m_pPoly->Invalidate(nullptr);
        m_pPoly->RemovePoint(last);
        m_pPoly->InsertPoint(last, p.x, p.y);
        m_pPoly->RecalcBounds(nullptr);
        m_pPoly->Invalidate(nullptr);
    }
    SharedState().lastBoard = p;
    SharedState().lastDevice = point;
}

void CPolygonTool::OnFinish(CTavopcbView& view)
{
    view.ReleaseCapture();
    // With nothing being drawn, finishing is a plain cancel, which leaves the history alone.
    if (!m_pPoly) {
        OnCancel(view);
        return;
    }
    const int n = m_pPoly->GetCount();
    if (n > 2) {
        const CPoint a = m_pPoly->PointAt(n - 2);
        const CPoint b = m_pPoly->PointAt(n - 1);
        // A follower equal to the previous vertex or still one to its right was never placed by
        // the user and is dropped; one moved elsewhere stays as the final vertex. The test n > 2
        // keeps at least two points.
        if (b == a || (b.y == a.y && std::int64_t{b.x} == std::int64_t{a.x} + 1)) {
            m_pPoly->Invalidate(nullptr);
            m_pPoly->RemovePoint(n - 1);
            m_pPoly->RecalcBounds(nullptr);
        }
        m_pPoly->Invalidate(nullptr);
    }
    if (CTavopcbDoc* pDoc = view.GetDocument())
        pDoc->ExtendExtents(*m_pPoly);
    m_pPoly = nullptr;
    m_pTargetView = nullptr;
    SharedState().dragState = kDragIdle;
}

void CPolygonTool::OnLButtonDblClk(CTavopcbView& view, std::uint32_t, QPoint)
{
    OnFinish(view);
    SetCurrentToolId(kSelectTool);
}

void CPolygonTool::OnCancel(CTavopcbView& view)
{
    if (m_pPoly) {
        // The pointer is cleared before the add is taken back, as the polygon belongs to that
        // step.
        m_pPoly = nullptr;
        if (CTavopcbDoc* pDoc = view.GetDocument())
            pDoc->CancelLastCommand();
    }
    m_pTargetView = nullptr;
    view.ReleaseCapture();
    CTool::OnCancel(view);
}

void CPolygonTool::OnDocumentCommand(CTavopcbView& view)
{
    // Finishing first leaves no polygon in progress, so a later cancel cannot take back the other
    // command's step.
    OnFinish(view);
    SetCurrentToolId(kSelectTool);
}

void CPolygonTool::OnContextMenu(CTavopcbView& view, int screenX, int screenY)
{
    // The capture is given up for the menu and returns only when nothing is chosen, because the
    // follower moves only while the view has it.
    const bool held = view.HasCapture();
    view.ReleaseCapture();
    const ToolMenuItem items[] = {
        {kCmdCancel, "Cancel"},
        {kCmdEndPolygon, "End Polygon", m_pPoly != nullptr},
    };
    switch (TrackToolMenu(view, items, screenX, screenY)) {
    case kCmdCancel:
        OnCancel(view);
        view.setFocus();
        break;
    case kCmdEndPolygon:
        // The tool stays current here, unlike after a double click, so the next click starts
        // another polygon.
        OnFinish(view);
        break;
    default:
        if (held)
            view.SetCapture();
        break;
    }
}
