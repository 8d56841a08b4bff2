#pragma once

#include "dialogs/CDlgArcPage.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/CPropertySheet.h"

#include <vector>

class cArc;

// "Arc Properties": the Size and Position page (reference point the box centre) and the Arc
// page.
class CDlgArc {
public:
    explicit CDlgArc(const QString& caption, QWidget* pParent = nullptr);

    void InitFromSelection(const std::vector<cArc*>& arcs, std::int32_t originX,
                           std::int32_t originY, std::uint32_t enabledLayers);
    bool Changes(const cArc& arc) const;
    // Rebuilds an edit copy from the pages' values and its own where they are blank.
    void Apply(cArc& copy) const;

    CPropertySheet& Sheet() { return m_sheet; }
    // The layer list shows these colours (the board view's).
    void SetLayerColours(const COLORREF* colours);

private:
    static constexpr int kCentreAnchor = 1 + 4;

    CPagePosition m_position;
    CDlgArcPage m_arc;
    CPropertySheet m_sheet;
};
