#pragma once

#include "view/CTool.h"

struct NewTextValues;

// The text tool (id 5): a click opens "Text Properties" for a new text at the point, filled
// from the last used values (settings section "LastUsed"); OK adds the text with one undoable
// add and stores the values as the last used. The tool stays current.
class CTextTool : public CTool {
public:
    static constexpr std::int32_t kId = ToolId::kText;

    CTextTool();
    ~CTextTool() override;

    void OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnLButtonDblClk(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    void OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point) override;
    // Nothing to take back: the text is added only when the sheet ends with OK.
    void OnCancel(CTavopcbView& view) override;

    // The last used values ("LastUsed" keys with their defaults) for a text at the point.
    static void LoadLastUsed(NewTextValues& values);
    static void SaveLastUsed(const NewTextValues& values);
};
