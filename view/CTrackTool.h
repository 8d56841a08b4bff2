#pragma once

#include "resources/CommandIds.h"
#include "view/CTool.h"

#include <memory>

class cPCBObject;
class cTrack;

// The track routing tool (id 6): the first click starts a track on the view's current layer
// attached to the pad or track under the pointer, each further click fixes a corner, a click
// on another pad or track ends it there. The track in progress belongs to the tool until it is
// finished; each finished track is one undoable add.
// Hands on: a move without capture ends in CSelectTool::OnMouseMove, for the tooltip alone.
class CTrackTool : public CTool {
public:
    static constexpr std::int32_t kId = ToolId::kTrack;
    static constexpr std::uint32_t kPromptRouting = 309;
    // FindObjectAt flags: pads and footprints, tracks, or all three, each with the grid.
    static constexpr std::uint32_t kSnapPads = CTavopcbView::kSnapToGrid |
                                               cPCBObject::TypeMask(cPCBObject::kTypePad) |
                                               cPCBObject::TypeMask(cPCBObject::kTypeFootPrint);
    static constexpr std::uint32_t kSnapTracks =
        CTavopcbView::kSnapToGrid | cPCBObject::TypeMask(cPCBObject::kTypeTrack);
    static constexpr std::uint32_t kSnapAll = kSnapJoints;
    static_assert(kSnapPads == 0x100A0 && kSnapTracks == 0x10040);
    // Context menu commands.
    static constexpr std::uint32_t kCmdCancel = kIdToolMenuCancel;
    static constexpr std::uint32_t kCmdSelectionTool = kIdToolSelect;
    static constexpr std::uint32_t kCmdPlaceVia = 32801;
    static constexpr std::uint32_t kCmdEndTrack = 32802;

    CTrackTool();
    ~CTrackTool() override;

    bool OnKeyDown(CTavopcbView& view, int key, int repeat, std::uint32_t flags) override;
    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnCancel(CTavopcbView& view) override;
    void OnFinish(CTavopcbView& view) override;
    void OnContextMenu(CTavopcbView& view, int screenX, int screenY) override;
    // The track in progress in its layer's colour (it is not in the document yet).
    void DrawFeedback(CTavopcbView& view, CDrawContext& dc) override;

    // Adds the track routed so far with a via (or the pad button's current pad) at its end,
    // and goes on routing from it on the layer.
    void PlaceViaOrPad(CTavopcbView& view, std::int32_t layer, bool pad);
    // Detaches and deletes the track in progress.
    void DiscardTrack(CTavopcbView& view);

    const cTrack* GetTrack() const { return m_pTrack.get(); }
    static CTrackTool& Instance();

private:
    std::unique_ptr<cTrack> m_pTrack;

    // The track's cleanups; false when what remains is too short to keep.
    bool CleanUp();
    void StartTrack(CTavopcbView& view, std::int32_t layer, cPCBObject* pStart, CPoint p);
    void Redraw(CTavopcbView& view);
};
