#pragma once

#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/PadRenumbering.h"

#include <vector>

class cPad;

// The footprint editor's view: a board view with a snap grid of its own (Settings FPGridX,
// FPGridY, FPGridUnits) and two pad commands, Align Pads to Grid and Renumber Pads.
class CFootPrintView : public CTavopcbView {
    Q_OBJECT
public:
    static constexpr std::uint32_t kIdSetOrigin = ::kIdSetOrigin;
    static constexpr std::uint32_t kIdAlignPadsToGrid = 33139;
    static constexpr std::uint32_t kIdRenumberPads = 33140;

    CFootPrintView();
    ~CFootPrintView() override;

    void OnInitialUpdate() override;
    void WriteGridSettings() const override;

    // Moves each selected pad's centre onto the nearest grid point ("align pads to grid").
    void OnAlignPadsToGrid();
    // Renumber Pads: the dialog, then RenumberPads with its choice.
    void OnRenumberPads();
    // Renames the selected pads in the order of the settings from the start text
    // ("renumber pads"); radial orders about the design origin.
    void RenumberPads(const QString& start, bool radial, PadSortSettings settings);

private:
    // The selected unlocked pads; when only locked ones are selected, all of them after the
    // user agrees to unlock. The selection becomes the list. Empty: the command ends.
    std::vector<cPCBObject*> CollectPads();
};
