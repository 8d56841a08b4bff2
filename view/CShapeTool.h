#pragma once

#include "view/CTool.h"

// The tool of the box shapes (1 rectangle, 2 obround, 3 ellipse), arcs (8) and dimension lines
// (9): the press adds a new shape at the snapped point with one undoable add, dragging sizes
// it by its handle 1. A click without a drag gives the default size and returns to the select
// tool; after a drag the tool stays.
class CShapeTool : public CTool {
public:
    static constexpr std::int32_t kRectangleId = 1;
    static constexpr std::int32_t kObroundId = 2;
    static constexpr std::int32_t kEllipseId = 3;
    static constexpr std::int32_t kArcId = 8;
    static constexpr std::int32_t kDimLineId = 9;
    // A shape still zero wide or high at the release gets its handle 1 moved by this much
    // (micrometres).
    static constexpr std::int32_t kDefaultWidth = 5000;
    static constexpr std::int32_t kDefaultHeight = -2500;
    // The press snaps to everything on the current layer, with the grid as fallback.
    static constexpr std::uint32_t kSnapPress = 0x21FFFF;

    explicit CShapeTool(std::int32_t id);
    ~CShapeTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    // The shape stays as sized so far (it was added at the press); the mouse is let go.
    void OnCancel(CTavopcbView& view) override;
};
