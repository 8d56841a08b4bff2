#pragma once

#include "resources/CommandIds.h"
#include "view/CTool.h"

#include <memory>

class CTransformCmd;
class cPCBObject;
class cPoly;
class cTrack;

// The select tool (id 0): picking, selection by click and rubber band, moving and cloning the
// selection and resizing by a handle, all through one edit transaction per drag.
class CSelectTool : public CTool {
public:
    // Button-down prompts and the moving prompt (string table).
    static constexpr std::uint32_t kPromptMove = 132;
    static constexpr std::uint32_t kPromptRubberBand = 133;
    static constexpr std::uint32_t kPromptResize = 134;
    static constexpr std::uint32_t kPromptMoving = 135;
    static constexpr std::uint32_t kPromptIdle = kIdsIdlePrompt;
    static constexpr std::uint32_t kMsgLocked = 308;
    // The context menus: over an object, and over empty board.
    static constexpr std::uint32_t kObjectMenu = 137;
    static constexpr std::uint32_t kBoardMenu = 151;
    static constexpr std::uint32_t kCmdInsertCorner = kIdInsertCorner;
    static constexpr std::uint32_t kCmdChangeSegment = kIdChangeTrackSegment;
    static constexpr std::uint32_t kCmdDefineBoardOutline = kIdDefineBoardOutline;
    static constexpr std::uint32_t kCmdAddToLibrary = kIdAddToLibrary;
    static constexpr std::uint32_t kCmdAddToSelectedLibrary = kIdAddToSelectedLibrary;
    // The pick rectangle grows the pointer by this many pixels on every side.
    static constexpr int kPickMargin = 4;
    // A move or resize starts once the pointer is more than this many pixels (horizontal plus
    // vertical) from the button-down point.
    static constexpr int kDragThreshold = 10;

    CSelectTool();
    ~CSelectTool() override;

    bool OnKeyDown(CTavopcbView& view, int key, int repeat, std::uint32_t flags) override;
    bool OnKeyUp(CTavopcbView& view, int key, int repeat, std::uint32_t flags) override;
    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    // Over an object: it is selected, and the menu offers the selection's edits and the
    // object's own popup; over empty board: undo, paste and the zoom commands. The edits of
    // the popups run here, every other command is posted.
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    void DrawFeedback(CTavopcbView& view, CDrawContext& dc) override;

    // The context menu's own edits, each one command ("insert corner", "change track
    // segment", "set board outline"); false when nothing changed. p: the click on the board.
    // A locked object is edited only after the user's Yes.
    bool InsertCorner(CTavopcbView& view, cPoly& object, CPoint p);
    // The width, layer or flags of the one segment nearest p, through the track page: the
    // segment becomes a track of its own and vias join it where its layer changed.
    bool ChangeTrackSegment(CTavopcbView& view, cTrack& track, CPoint p);
    bool DefineBoardOutline(CTavopcbView& view, cPoly& polygon);

    // The object under the device point: of the candidates the one on the latest layer of the
    // view's drawing order, the first found among equals, power planes only when nothing else
    // is hit; nullptr when none.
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
