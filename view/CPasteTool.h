#pragma once

#include "document/CTavopcbDoc.h"
#include "resources/CommandIds.h"
#include "view/CTool.h"

class CCommand;
class cPCBObject;

// The paste and place tool (id 11). The floating objects are the view's selection: real
// objects of the document, added by the command that started the tool. They follow the
// pointer (snapped by the dominant object's anchors, kept inside the board coordinate
// limits); Space turns them by 90 degrees (-90 with Ctrl), X and Y mirror them. Each click
// leaves them where they are and floats copies of them; Ctrl+click ends with them in place,
// Esc takes them back.
class CPasteTool : public CTool {
public:
    static constexpr std::int32_t kId = ToolId::kPaste;
    static constexpr std::uint32_t kPromptPlace = 267;
    // The floating objects stay inside +-kPlaneLimit on both axes (micrometres), the limits of
    // every board coordinate, so that the pointer leads them wherever a board can reach.
    static constexpr std::int32_t kPlaneLimit = CTavopcbDoc::kCoordinateLimit;
    // Anchor snapping: every type, the grid as fallback, the floating (marked) objects skipped.
    static constexpr std::uint32_t kSnapFloating = kSnapAny | CTavopcbView::kSkipMarked;
    static_assert(kSnapFloating == 0x9FFFF);
    // Context menu commands.
    static constexpr std::uint32_t kCmdCancel = kIdToolMenuCancel;
    static constexpr std::uint32_t kCmdSelectionTool = kIdToolSelect;
    static constexpr std::uint32_t kCmdRotate90 = kIdRotate90;
    static constexpr std::uint32_t kCmdRotateMinus90 = kIdRotateMinus90;
    static constexpr std::uint32_t kCmdMirrorHorizontally = kIdMirrorH;
    static constexpr std::uint32_t kCmdMirrorVertically = kIdMirrorV;

    CPasteTool();
    ~CPasteTool() override;

    // The view's selection starts floating: the current tool becomes this one, with the prompt.
    void Start(CTavopcbView& view);

    bool OnKeyDown(CTavopcbView& view, int key, int repeat, std::uint32_t flags) override;
    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    void OnFinish(CTavopcbView& view) override;
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    // The floating objects stay where they are: their add is already in the history.
    void OnDocumentCommand(CTavopcbView& view) override;

    // Turns the floating objects about the centre of their bounds (tenths of a degree, counter-
    // clockwise), or mirrors them about the vertical (horizontally) or horizontal line there.
    static void RotateFloating(CTavopcbView& view, std::int32_t tenths);
    static void MirrorFloating(CTavopcbView& view, bool horizontally);

    static CPasteTool& Instance();

private:
    // The history's current command is the add of the floating objects.
    void RememberFloatingAdd(const CTavopcbView& view);
    void End();

    const CCommand* m_pFloatingAdd = nullptr; // compared, never dereferenced
};
