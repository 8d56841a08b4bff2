#pragma once

#include "dialogs/CDlgPrint.h"
#include "dialogs/CDlgPrintLayers.h"
#include "dialogs/CPropertySheet.h"

class CPrintSettings;

// "Print Options": the General and Colours/Layers pages over the printing settings.
class CPrintOptionsSheet {
public:
    explicit CPrintOptionsSheet(QWidget* pParent = nullptr);

    // The pages from the settings; the layer page lists the board's enabled layers other than
    // Holes and Board, then those two.
    void Fill(const CPrintSettings& settings, std::uint32_t enabledLayers);
    // After OK: the settings rebuilt from the pages (not yet saved).
    void Apply(CPrintSettings& settings) const;

    CPropertySheet& Sheet() { return m_sheet; }
    CDlgPrint& GeneralPage() { return m_general; }
    CDlgPrintLayers& LayersPage() { return m_layers; }

private:
    CDlgPrint m_general;
    CDlgPrintLayers m_layers;
    CPropertySheet m_sheet;
};
