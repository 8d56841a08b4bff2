// The commands that pick the current interactive tool. Each sets the program-wide tool id; its
// update handler shows the radio mark while that tool is current.
#include "platform/CCmdUI.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/CZoomTool.h"
#include "view/ToolIds.h"

namespace {

struct ToolCommand {
    std::uint32_t command;
    std::int32_t tool;
};

constexpr ToolCommand kToolCommands[] = {
    {kIdToolSelect, ToolId::kSelect},   {kIdToolRectangle, ToolId::kRectangle},
    {kIdToolObround, ToolId::kObround}, {kIdToolEllipse, ToolId::kEllipse},
    {kIdToolPolygon, ToolId::kPolygon}, {kIdToolText, ToolId::kText},
    {kIdToolTrack, ToolId::kTrack},     {kIdZoomToArea, ToolId::kZoom},
    {kIdToolArc, ToolId::kArc},         {kIdToolDimLine, ToolId::kDimLine},
    {kIdToolPlane, ToolId::kPlane},     {kIdToolHighlightNet, ToolId::kHighlightNet},
};

} // namespace

void CTavopcbView::RegisterToolCommands()
{
    // The handlers run long after this loop, so each captures its tool id by value instead of
    // referring to the entry.
    for (const ToolCommand& entry : kToolCommands) {
        OnCommand(entry.command, [this, tool = entry.tool] { SelectTool(tool); });
        OnUpdateCommand(entry.command, [tool = entry.tool](CCmdUI& ui) {
            ui.SetRadio(CTool::GetCurrentToolId() == tool);
        });
    }
}

void CTavopcbView::SelectTool(std::int32_t tool)
{
    // The old tool is ended while its id is still the current one; changing the id first would
    // make EndCurrentTool run with the new tool's id in place.
    CTool::EndCurrentTool();
    CTool::SetCurrentToolId(tool);
    if (tool == CZoomTool::kId)
        ShowPrompt(CZoomTool::kPromptClick);
    // Choosing the plane tool while no plane display flag is set turns on the solid display. If
    // one of those flags is already set, the user's choice stays.
    if (tool == ToolId::kPlane && !(m_viewFlags & kViewPlanesMask))
        SetViewFlags(m_viewFlags | kViewPlanesSolid);
}
