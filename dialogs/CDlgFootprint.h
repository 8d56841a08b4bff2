#pragma once

#include "dialogs/CDlgPageFootprint.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/CPropertySheet.h"
#include "model/BoardCoord.h"

#include <QString>

#include <cstdint>
#include <vector>

class IBoardView;
class cFootPrint;

// The "Footprint Properties" sheet: the General page and the Position page (origin position,
// board side, rotation). It fills itself from the footprints and writes the given values into
// edit copies; the opener handles the labels the show choices add or remove.
class CDlgFootprint {
public:
    // Where a footprint stands as the sheet shows it.
    struct Placement {
        CPoint origin;         // board position of the footprint's origin
        std::int32_t rotation; // tenths of a degree; on the bottom side 1800 less, never negative
        std::int32_t raw;      // direction of the local x axis on the board
    };
    static Placement PlacementOf(const cFootPrint& footprint);

    explicit CDlgFootprint(const QString& caption, QWidget* pParent = nullptr);

    void InitFromSelection(const std::vector<cFootPrint*>& footprints, std::int32_t originX,
                           std::int32_t originY, std::int32_t units);
    // The copy takes the texts, depth, side and placement (not the labels) and is unlocked.
    // pView only repaints.
    void Apply(cFootPrint& copy, IBoardView* pView) const;
    // Whether the sheet would change the footprint, its labels included: a given value that
    // differs from the footprint's own, or a lock to clear.
    bool Changes(const cFootPrint& footprint) const;

    // The text of a label slot (cFootPrint::kLabel...) the sheet gives, or none.
    bool GivesText(int slot) const;
    QString Text(int slot) const;
    // 0 remove the slot's label, 1 show it, 2 leave it.
    int ShowChoice(int slot) const;

    CPropertySheet& Sheet() { return m_sheet; }

private:
    CDlgPageFootprint m_general;
    CPagePosition m_position;
    CPropertySheet m_sheet;
    bool m_several = false;
};
