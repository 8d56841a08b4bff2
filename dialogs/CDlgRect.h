#pragma once

#include "dialogs/CPagePosition.h"
#include "dialogs/CPropertySheet.h"

#include <vector>

class cRect;

// The sheet of rectangles, obrounds and ellipses ("Object Properties") and bitmaps ("Bitmap
// Properties"): the Size and Position page alone.
class CDlgRect {
public:
    explicit CDlgRect(const QString& caption, QWidget* pParent = nullptr);

    // The page from the objects (the first one's values; a value another object does not
    // share is shown blank). anchor: see BoxMeasure.
    void InitFromSelection(const std::vector<cRect*>& objects, std::int32_t originX,
                           std::int32_t originY, int anchor, std::uint32_t enabledLayers);
    // Whether the page's values would change the object.
    bool Changes(const cRect& object) const;
    // Writes the page's values into an edit copy: layer, size, position and rotation, each
    // value the page leaves blank taken from the object's own.
    void Apply(cRect& copy) const;

    CPropertySheet& Sheet() { return m_sheet; }
    // The layer list shows these colours (the board view's).
    void SetLayerColours(const COLORREF* colours);

private:
    CPagePosition m_position;
    CPropertySheet m_sheet;
};
