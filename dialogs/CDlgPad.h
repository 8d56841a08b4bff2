#pragma once

#include "dialogs/CDlgPagePad.h"
#include "dialogs/CPagePadPP.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/CPropertySheet.h"
#include "model/BoardCoord.h"

#include <QString>

#include <cstdint>
#include <vector>

class cPad;

// The "Pad Properties" sheet: the General page (identifier, kind, shape, sizes), the Position
// page (centre, layer, rotation) and the Power Plane page. It fills itself from the pads and
// writes the given values into edit copies.
class CDlgPad {
public:
    // Where a pad stands: the board image of its local box centre and the direction of its
    // local x axis.
    struct Placement {
        CPoint centre;
        std::int32_t rotation; // tenths of a degree
    };
    static Placement PlacementOf(const cPad& pad);

    explicit CDlgPad(const QString& caption, QWidget* pParent = nullptr);

    void InitFromSelection(const std::vector<cPad*>& pads, std::int32_t originX,
                           std::int32_t originY, std::uint32_t enabledLayers);
    void SetLayerColours(const COLORREF* colours);
    // The copy takes every given value and is unlocked. Its box is rebuilt about its centre
    // from the sizes (halves rounded down, so an odd size loses a micrometre) and its hole is
    // never larger than the pad.
    void Apply(cPad& copy) const;
    // Whether Apply would change the pad.
    bool Changes(const cPad& pad) const;

    CPropertySheet& Sheet() { return m_sheet; }

private:
    CDlgPagePad m_general;
    CPagePosition m_position;
    CPagePadPP m_planes;
    CPropertySheet m_sheet;
    bool m_several = false;
};
