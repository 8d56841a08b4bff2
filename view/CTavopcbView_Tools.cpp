// The commands that pick the current interactive tool. Each sets the program-wide tool id; its
// update handler shows the radio mark while that tool is current.
#include "view/CTavopcbView.h"

#include "platform/CCmdUI.h"
#include "view/CTool.h"
#include "view/CZoomTool.h"

namespace {

struct ToolCommand {
    std::uint32_t command;
    std::int32_t tool;
};

constexpr ToolCommand kToolCommands[] = {
    {32770, 0},  // Select
    {32851, 1},  // Rectangle
    {33082, 2},  // Obround
    {32852, 3},  // Ellipse
    {32855, 4},  // Polygon
    {32778, 5},  // Text
    {32809, 6},  // Track
    {32954, 7},  // Zoom To Area
    {32853, 8},  // Arc
    {32854, 9},  // Dimension Line
    {32857, 12}, // Power Plane
    {33146, 14}, // Highlight Net
};
constexpr std::int32_t kPlaneTool = 12;

} // namespace

void CTavopcbView::RegisterToolCommands()
{
    for (const ToolCommand& entry : kToolCommands) {
        OnCommand(entry.command, [this, tool = entry.tool] { SelectTool(tool); });
        OnUpdateCommand(entry.command, [tool = entry.tool](CCmdUI& ui) {
            ui.SetRadio(CTool::GetCurrentToolId() == tool);
        });
    }
}

void CTavopcbView::SelectTool(std::int32_t tool)
{
    CTool::EndCurrentTool();
    CTool::SetCurrentToolId(tool);
    if (tool == CZoomTool::kId)
        ShowPrompt(CZoomTool::kPromptClick);
    if (tool == kPlaneTool && !(m_viewFlags & kViewPlanesMask))
        SetViewFlags(m_viewFlags | kViewPlanesSolid);
}
