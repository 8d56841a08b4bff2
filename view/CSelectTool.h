#pragma once

#include "view/CTool.h"

#include <memory>

class CTransformCmd;
class cPCBObject;

// The select tool (id 0): picking, selection by click and rubber band, moving and cloning the
// selection and resizing by a handle, all through one edit transaction per drag.
class CSelectTool : public CTool {
public:
    // Button-down prompts and the moving prompt (string table).
    static constexpr std::uint32_t kPromptMove = 132;
    static constexpr std::uint32_t kPromptRubberBand = 133;
    static constexpr std::uint32_t kPromptResize = 134;
    static constexpr std::uint32_t kPromptMoving = 135;
    static constexpr std::uint32_t kPromptIdle = 57345;
    static constexpr std::uint32_t kMsgLocked = 308;
    // The pick rectangle grows the pointer by this many pixels on every side.
    static constexpr int kPickMargin = 4;
    // A move or resize starts once the pointer is more than this many pixels (horizontal plus
    // vertical) from the button-down point.
    static constexpr int kDragThreshold = 10;
    // Handles never go farther than this beyond the document extents (micrometres).
    static constexpr std::int32_t kExtentsSlack = 50000;

    CSelectTool();
    ~CSelectTool() override;

    bool OnKeyDown(CTavopcbView& view, int key, int repeat, std::uint32_t flags) override;
    bool OnKeyUp(CTavopcbView& view, int key, int repeat, std::uint32_t flags) override;
    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    void DrawFeedback(CTavopcbView& view, CDrawContext& dc) override;

    // The object under the device point: of the candidates the one on the latest layer of the
    // view's drawing order, the first found among equals; nullptr when none.
    static cPCBObject* PickObject(CTavopcbView& view, QPoint device);
    // The hover part of a mouse move (the tooltip's object); the other tools use it too.
    static void TrackHover(CTavopcbView& view, QPoint point);

    // The open transaction of a move or resize, or nullptr.
    CTransformCmd* GetTransaction() const { return m_pTransform.get(); }
    static CSelectTool& Instance();

private:
    std::unique_ptr<CTransformCmd> m_pTransform;

    void MoveSelection(CTavopcbView& view, std::uint32_t flags, CPoint p, bool fromMove);
    bool StartTransaction(CTavopcbView& view);
    void SetMoveCursor(CTavopcbView& view, bool copy);
    void InvalidateBand(CTavopcbView& view, QPoint a, QPoint b);
};
