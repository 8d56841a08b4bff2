#pragma once

#include "dialogs/CPageFont.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/CPageText.h"
#include "dialogs/CPropertySheet.h"
#include "model/BoardCoord.h"

#include <vector>

class cText;

// "Text Properties": General, Size and Position (the start of the base line, the rotation and
// the layer) and Font.
class CDlgText {
public:
    explicit CDlgText(const QString& caption, QWidget* pParent = nullptr);

    // The pages from the texts: the first one's values; one another text does not share is
    // shown blank, as a three-state check or as no layer.
    void InitFromSelection(const std::vector<cText*>& texts, std::int32_t originX,
                           std::int32_t originY, std::uint32_t enabledLayers);
    // The pages for a new text: text "Text", not inverted or mirrored, placed at (x, y) with
    // the rotation on the layer. The caller sets the Font page's record and font kind.
    void InitNew(std::int32_t layer, std::int32_t x, std::int32_t y, std::int32_t originX,
                 std::int32_t originY, std::int32_t rotation, std::uint32_t enabledLayers);
    // The layer list's colours (kColourCount entries).
    void SetLayerColours(const COLORREF* colours);
    // Writes the pages' values into an edit copy; what the pages leave blank stays the
    // copy's own. The box is rebuilt from the text's extent.
    void Apply(cText& copy) const;

    // The start of the base line on the board and the direction of the base line (tenths
    // of a degree, not normalised).
    static CPoint Reference(const cText& text);
    static std::int32_t Rotation(const cText& text);

    CPropertySheet& Sheet() { return m_sheet; }
    CPageText& GeneralPage() { return m_general; }
    CPageFont& FontPage() { return m_font; }

private:
    CPageText m_general;
    CPagePosition m_position;
    CPageFont m_font;
    CPropertySheet m_sheet;
};
