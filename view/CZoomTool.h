#pragma once

#include "view/CTool.h"

#include <QRect>

// The zoom tool (id 7): a click zooms in by 1.25 about the point (out by 0.75 with Shift) and
// keeps the tool; a drag zooms to the dragged rectangle and returns to the select tool.
class CZoomTool : public CTool {
public:
    static constexpr std::int32_t kId = ToolId::kZoom;
    static constexpr std::uint32_t kPromptDrag = 130;
    static constexpr std::uint32_t kPromptClick = 131;

    CZoomTool();
    ~CZoomTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    // The dotted zoom rectangle while it is dragged.
    void DrawFeedback(CTavopcbView& view, CDrawContext& dc) override;

private:
    void InvalidateRect(CTavopcbView& view) const;
    QRect Band() const;
};
