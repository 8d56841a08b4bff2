#pragma once

#include "model/BoardCoord.h"
#include "model/cPCBObject.h"
#include "view/CTavopcbView.h"
#include "view/ToolIds.h"

#include <QPoint>

#include <cstdint>

class CDrawContext;
class CTavopcbDoc;

// An interactive tool: the board view hands every mouse message, the keys and the painting of
// the tool's feedback to the current tool (FindTool of the program-wide current tool id).
// Points are client pixels of the view; context menus get screen coordinates. Mouse flags:
// kMouseShift, kMouseCtrl and the button bits. Key codes are Qt::Key values; the key flags
// have kKeyRepeat when the key was already down and kKeyCtrl while Ctrl is held.
//
// Tools draw their rubber bands and previews only in DrawFeedback, which the view paints as
// an overlay over its cached picture of the board; a tool asks for a repaint with
// CTavopcbView::InvalidateOverlay.
class CTool {
public:
    static constexpr std::uint32_t kMouseLeft = 0x1;
    static constexpr std::uint32_t kMouseRight = 0x2;
    static constexpr std::uint32_t kMouseShift = 0x4;
    static constexpr std::uint32_t kMouseCtrl = 0x8;
    static constexpr std::uint32_t kMouseMiddle = 0x10;
    static constexpr std::uint32_t kKeyRepeat = 0x4000;
    static constexpr std::uint32_t kKeyKeypad = 0x8000; // a key of the numeric keypad
    static constexpr std::uint32_t kKeyCtrl = 0x10000;  // Ctrl held with the key

    static constexpr std::int32_t kSelectTool = ToolId::kSelect;

    // FindObjectAt flags the tools share, from the view's kSnap... and kSkip... bits.
    // Every type, the grid point when no object is near.
    static constexpr std::uint32_t kSnapAny =
        CTavopcbView::kSnapToGrid | CTavopcbView::kSnapTypeMask;
    // A drag, a resize and a shape's press: the same, past the objects an edit hides.
    static constexpr std::uint32_t kSnapDrag = kSnapAny | CTavopcbView::kSkipHidden;
    // The joints of copper: pads, tracks and footprints (which answer with their pad under the
    // point), with the grid as fallback.
    static constexpr std::uint32_t kSnapJoints = CTavopcbView::kSnapToGrid |
                                                 cPCBObject::TypeMask(cPCBObject::kTypePad) |
                                                 cPCBObject::TypeMask(cPCBObject::kTypeTrack) |
                                                 cPCBObject::TypeMask(cPCBObject::kTypeFootPrint);
    static_assert(kSnapAny == 0x1FFFF && kSnapDrag == 0x21FFFF && kSnapJoints == 0x100E0);

    // Registers the tool (the last one registered with an id is found last).
    explicit CTool(std::int32_t id);
    // Leaves the registry.
    virtual ~CTool();
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // True when the key was used (it goes no further, not even to the menu accelerators).
    virtual bool OnKeyDown(CTavopcbView& view, int key, int repeat, std::uint32_t flags);
    virtual bool OnKeyUp(CTavopcbView& view, int key, int repeat, std::uint32_t flags);
    // Base: captures the mouse and remembers the flags and the point.
    virtual void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point);
    virtual void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point);
    // Base: releases the capture; a click without movement returns to the select tool.
    virtual void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point);
    // Base: remembers the point; the arrow cursor.
    virtual void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point);
    // Base: back to the select tool, drag state idle.
    virtual void OnCancel(CTavopcbView& view);
    virtual void OnFinish(CTavopcbView& view);
    virtual void OnContextMenu(CTavopcbView& view, int screenX, int screenY);
    // A command is about to change the document the tool works on (undo, delete, ...). Base:
    // OnCancel. A tool whose work is already an entry of the history finishes it instead, so
    // that the command does not meet a half-done entry and undo takes the work back in one step.
    virtual void OnDocumentCommand(CTavopcbView& view);
    virtual void DrawFeedback(CTavopcbView& view, CDrawContext& dc);

    std::int32_t GetId() const { return m_nID; }

    // The first registered tool with the id, or nullptr.
    static CTool* FindTool(std::int32_t id);
    // The program-wide current tool id (0 select at start).
    static std::int32_t GetCurrentToolId() { return s_state.currentTool; }
    static void SetCurrentToolId(std::int32_t id) { s_state.currentTool = id; }
    static CTool* CurrentTool() { return FindTool(s_state.currentTool); }

    // The drag in progress, shared by the tools. The numbers 0..5 are the system's; tools of
    // different classes meet on them (a shape tool's press leaves Size for the select tool's
    // mouse move). State: set by -> handled by.
    //   0 Idle:       every tool as its work ends (button up, OnCancel, OnFinish), and
    //                 CSelectTool::OnLButtonDown before it picks -> none.
    //   1 RubberBand: CSelectTool::OnLButtonDown on empty board -> CSelectTool::OnMouseMove,
    //                 OnLButtonUp (selects in the band), DrawFeedback, OnCancel.
    //   2 Move:       CSelectTool::OnLButtonDown on an object -> CSelectTool::OnMouseMove
    //                 (opens the transaction past the drag threshold), OnKeyDown and OnKeyUp
    //                 (Ctrl copies), OnLButtonUp (commits).
    //   3 Size:       CShapeTool::OnLButtonDown once the new shape is added ->
    //                 CSelectTool::OnMouseMove (handle 1 follows the pointer; CShapeTool's move
    //                 hands on to it), CShapeTool::OnLButtonUp, then CSelectTool::OnLButtonUp.
    //   4 Handle:     CSelectTool::OnLButtonDown on a handle of the dominant object ->
    //                 CSelectTool::OnMouseMove (opens the transaction past the threshold),
    //                 OnLButtonUp (commits).
    //   5 Vertex:     CPolygonTool::OnLButtonDown as it fixes a vertex -> CPolygonTool::
    //                 OnMouseMove, which goes by its polygon in progress.
    // An undo command is open only in Move and Handle past the threshold
    // (CSelectTool::GetTransaction); Size and Vertex edit an object whose add is already in the
    // history.
    enum class DragState : std::int32_t {
        Idle = 0,
        RubberBand = 1,
        Move = 2,
        Size = 3,
        Handle = 4,
        Vertex = 5,
    };
    static constexpr DragState kDragIdle = DragState::Idle;
    static constexpr DragState kDragRubberBand = DragState::RubberBand;
    static constexpr DragState kDragMove = DragState::Move;
    static constexpr DragState kDragSize = DragState::Size;
    static constexpr DragState kDragHandle = DragState::Handle;
    static constexpr DragState kDragVertex = DragState::Vertex;

    // Interaction state shared by all tools and views: one drag at a time, because the
    // mouse is captured.
    struct State {
        std::int32_t currentTool = kSelectTool;
        DragState dragState = DragState::Idle;
        std::uint32_t downFlags = 0;
        QPoint downPoint;               // device point of the last button-down
        QPoint lastDevice;              // device point of the last mouse message handled
        CPoint lastBoard;               // board point of the last accepted position
        CPoint dragStart;               // board point the whole displacement is measured from
        int handle = 0;                 // handle being dragged (1-based; 0 none)
        const void* pHovered = nullptr; // the object last under the pointer; never dereferenced
    };
    static State& SharedState() { return s_state; }

    // The view the tool works on, or nullptr when idle.
    CTavopcbView* GetTargetView() const { return m_pTargetView; }
    // Cancels every tool that works on the view (the view or its document is going away).
    static void CancelToolsOf(CTavopcbView& view);
    // Whether a tool has work in progress on the view (a drag, a route, a paste, a polygon).
    static bool IsWorkingOn(const CTavopcbView& view);
    // Another tool is chosen: the current tool's work in progress is finished as it stands
    // (a route, a polygon, a paste in place); what cannot be finished (a drag) is cancelled.
    static void EndCurrentTool();
    // Cancels every tool that works on a view of the document (before a command changes it).
    static void CancelToolsOfDocument(const CTavopcbDoc& doc);
    // Cancels the current tool on the view it works on, else on the fallback view (when not
    // nullptr); false when there was no view to cancel it on.
    static bool CancelCurrentTool(CTavopcbView* pFallback);

protected:
    // Outside the client area less this margin (pixels) a captured pointer scrolls the view a
    // line in its direction every period (milliseconds).
    static constexpr int kAutoScrollMargin = 15;
    static constexpr int kAutoScrollPeriod = 50;
    static void UpdateAutoScroll(CTavopcbView& view, QPoint point);
    // Handles and routed points never go farther than this beyond the document extents
    // (micrometres).
    static constexpr std::int32_t kExtentsSlack = 50000;
    // The board point clamped to the document's extents grown by kExtentsSlack; unchanged
    // without a document.
    static CPoint ClampToExtents(const CTavopcbView& view, CPoint p);
    // Snapping by anchors: each of the object's anchors moved by (dx, dy) goes through the
    // view's snap (FindObjectAt with the flags and layers), and the correction (ex, ey) of the
    // one that needs the least wins. False, with the correction unchanged, without anchors.
    static bool LeastAnchorCorrection(CTavopcbView& view, const cPCBObject& object, std::int64_t dx,
                                      std::int64_t dy, std::uint32_t snapFlags,
                                      std::uint32_t layers, std::int64_t& ex, std::int64_t& ey);

    std::int32_t m_nID;
    CTavopcbView* m_pTargetView = nullptr; // the view of the work in progress; not owned

private:
    static State s_state;
};
