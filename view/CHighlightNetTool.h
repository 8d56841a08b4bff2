#pragma once

#include "model/LayerTable.h"
#include "view/CTool.h"

class CTavopcbDoc;

// The highlight net tool (id 14): a click on copper marks it and all copper joined to it with
// the error mark (the highlight), after clearing the marks of the board; then the select tool
// returns. A click on no copper changes nothing. Esc in the view clears a highlight the tool
// made.
class CHighlightNetTool : public CTool {
public:
    static constexpr std::int32_t kId = ToolId::kHighlightNet;
    // The copper layers a click looks at.
    static constexpr std::uint32_t kCopperMask = kCopperLayerMask;
    // Half the size of the searched square, micrometres.
    static constexpr std::int32_t kSearch = 10;

    CHighlightNetTool();
    ~CHighlightNetTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;

    // Clears the marks of the view's board when the tool highlighted a net there.
    void ClearHighlight(CTavopcbView& view);

    static CHighlightNetTool& Instance();

private:
    const CTavopcbDoc* m_pHighlighted = nullptr; // compared, never dereferenced
};
