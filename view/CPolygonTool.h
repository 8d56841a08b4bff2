#pragma once

#include "resources/CommandIds.h"
#include "view/CTool.h"

class cPoly;

// The polygon tool (4 polygon, 12 power plane). The first click adds the polygon with one
// undoable add; every click fixes a vertex while the last one follows the pointer; a click on
// the first vertex, a double click, End Polygon or Esc ends it. The mouse stays captured from
// the first click to the end.
// Hands on: a move without a polygon in progress goes to CSelectTool::TrackHover (tooltip).
class CPolygonTool : public CTool {
public:
    static constexpr std::int32_t kPolygonId = ToolId::kPolygon;
    static constexpr std::int32_t kPlaneId = ToolId::kPlane;
    // Clicks snap to the grid alone; the following vertex to pads, tracks and footprints of
    // the current layer, with the grid as fallback.
    static constexpr std::uint32_t kSnapClick = kSnapAny;
    static constexpr std::uint32_t kSnapFollow = kSnapJoints;
    static constexpr std::uint32_t kCmdCancel = kIdToolMenuCancel;
    static constexpr std::uint32_t kCmdEndPolygon = 33083;

    explicit CPolygonTool(std::int32_t id);
    ~CPolygonTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    void OnFinish(CTavopcbView& view) override;
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    // The polygon ends as it stands (its add is already in the history); the select tool.
    void OnDocumentCommand(CTavopcbView& view) override;

    // The polygon in progress (in the document), or nullptr.
    cPoly* GetPolygon() const { return m_pPoly; }

private:
    cPoly* m_pPoly = nullptr; // not owned: the document holds it from the first click
};
