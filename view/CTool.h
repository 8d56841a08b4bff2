#pragma once

#include <QPoint>

#include "model/BoardCoord.h"

#include <cstdint>

class CDrawContext;
class cPCBObject;
class CTavopcbDoc;
class CTavopcbView;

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

    static constexpr std::int32_t kSelectTool = 0;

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

    // Interaction state shared by all tools and views: one drag at a time, because the
    // mouse is captured.
    struct State {
        std::int32_t currentTool = kSelectTool;
        std::int32_t dragState = 0; // 0 idle, 1 rubber band, 2 moving, 3 sizing, 4 handle, 5 vertex
        std::uint32_t downFlags = 0;
        QPoint downPoint;   // device point of the last button-down
        QPoint lastDevice;  // device point of the last mouse message handled
        CPoint lastBoard;   // board point of the last accepted position
        CPoint dragStart;   // board point the whole displacement is measured from
        int handle = 0;     // handle being dragged (1-based; 0 none)
        const void* pHovered = nullptr; // the object last under the pointer; never dereferenced
    };
    static constexpr std::int32_t kDragIdle = 0;
    static constexpr std::int32_t kDragRubberBand = 1;
    static constexpr std::int32_t kDragMove = 2;
    static constexpr std::int32_t kDragSize = 3;
    static constexpr std::int32_t kDragHandle = 4;
    static constexpr std::int32_t kDragVertex = 5;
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
    // Snapping by anchors: each of the object's anchors moved by (dx, dy) goes through the
    // view's snap (FindObjectAt with the flags and layers), and the correction (ex, ey) of the
    // one that needs the least wins. False, with the correction unchanged, without anchors.
    static bool LeastAnchorCorrection(CTavopcbView& view, const cPCBObject& object,
                                      std::int64_t dx, std::int64_t dy, std::uint32_t snapFlags,
                                      std::uint32_t layers, std::int64_t& ex, std::int64_t& ey);

    std::int32_t m_nID;
    void* m_pTarget = nullptr; // the view or object the tool works on; not owned
    CTavopcbView* m_pTargetView = nullptr; // the view of the work in progress; not owned
    std::int32_t m_spare = 0;

private:
    static State s_state;
};
