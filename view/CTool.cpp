#include "view/CTool.h"

#include "document/CTavopcbDoc.h"
#include "view/CTavopcbView.h"

#include <QCursor>

#include <algorithm>
#include <vector>

namespace {

// The tools in registration order; the tool objects live for the whole program.
std::vector<CTool*>& Registry()
{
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
            pTool->OnCancel(view);
            pTool->m_pTargetView = nullptr;
        }
}

void CTool::CancelToolsOfDocument(const CTavopcbDoc& doc)
{
    const std::vector<CTool*> tools = Registry();
    for (CTool* pTool : tools)
        if (CTavopcbView* pView = pTool->m_pTargetView;
            pView && static_cast<const CDocument*>(pView->GetDocument()) == &doc) {
            pTool->OnCancel(*pView);
            pTool->m_pTargetView = nullptr;
        }
}

bool CTool::CancelCurrentTool(CTavopcbView* pFallback)
{
    CTool* pTool = CurrentTool();
    if (!pTool)
        return false;
    CTavopcbView* pView = pTool->m_pTargetView ? pTool->m_pTargetView : pFallback;
    if (!pView)
        return false;
    pTool->OnCancel(*pView);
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
    s_state.dragState = 0;
}

void CTool::OnFinish(CTavopcbView&) {}

void CTool::OnContextMenu(CTavopcbView&, int, int) {}

void CTool::DrawFeedback(CTavopcbView&, CDrawContext&) {}
