#pragma once

#include "view/CTool.h"

// The tool of the box shapes (1 rectangle, 2 obround, 3 ellipse), arcs (8) and dimension lines
// (9): the press adds a new shape at the snapped point with one undoable add, dragging sizes
// it by its handle 1. A click without a drag gives the default size and returns to the select
// tool; after a drag the tool stays.
// Hands on: the sizing (drag state Size) runs in CSelectTool::OnMouseMove, and the release
// ends in CSelectTool::OnLButtonUp.
class CShapeTool : public CTool {
public:
    static constexpr std::int32_t kRectangleId = ToolId::kRectangle;
    static constexpr std::int32_t kObroundId = ToolId::kObround;
    static constexpr std::int32_t kEllipseId = ToolId::kEllipse;
    static constexpr std::int32_t kArcId = ToolId::kArc;
    static constexpr std::int32_t kDimLineId = ToolId::kDimLine;
    // A shape still zero wide or high at the release gets its handle 1 moved by this much
    // (micrometres).
    static constexpr std::int32_t kDefaultWidth = 5000;
    static constexpr std::int32_t kDefaultHeight = -2500;
    // The press snaps as a drag does, to everything on the current layer.
    static constexpr std::uint32_t kSnapPress = kSnapDrag;

    explicit CShapeTool(std::int32_t id);
    ~CShapeTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    // The shape stays as sized so far (it was added at the press); the mouse is let go.
    void OnCancel(CTavopcbView& view) override;
};
