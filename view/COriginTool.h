#pragma once

#include "view/CTool.h"

// The set-origin tool (id 13): a small cross follows the snapped pointer, and a click moves
// the design origin to where the cross stands (one "change origin" step), then the select
// tool returns. The click position itself is not used, so a click before any movement puts
// the origin at (0, 0).
class COriginTool : public CTool {
public:
    static constexpr std::int32_t kId = ToolId::kOrigin;
    // Half the length of the cross's arms, pixels.
    static constexpr int kArm = 15;

    COriginTool();
    ~COriginTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    void DrawFeedback(CTavopcbView& view, CDrawContext& dc) override;

    // Forgets the cross's point: the next click without movement sets (0, 0).
    void Reset() { m_point = {0, 0}; }
    CPoint GetPoint() const { return m_point; }

    static COriginTool& Instance();

private:
    void InvalidateCross(CTavopcbView& view) const;

    CPoint m_point{0, 0}; // board micrometres; (0, 0) draws no cross
};
