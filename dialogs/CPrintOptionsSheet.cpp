/*
 * Translates print settings to and from the fields of two pages. Fill unpacks the flag word into
 * separate fields before the sheet is run, and Apply packs them into a new flag word afterwards.
 * Both work on the caller's settings object and keep no reference to it.
 */
#include "dialogs/CPrintOptionsSheet.h"

#include "model/CPrintSettings.h"
#include "model/LayerTable.h"

#include <algorithm>

// The sheet is declared after the pages and so is destroyed first, while the pages it has to hand
// back still exist.
CPrintOptionsSheet::CPrintOptionsSheet(QWidget* pParent)
    : m_sheet(QStringLiteral("Print Options"), pParent)
{
    m_sheet.AddPage(&m_general);
    m_sheet.AddPage(&m_layers);
}

void CPrintOptionsSheet::Fill(const CPrintSettings& s, std::uint32_t enabledLayers)
{
    CDlgPrint& g = m_general;
    // The choices run opposite to their flags: a set centre flag gives 0, and 1 means that the
    // offsets count.
    g.m_position = (s.m_flags & CPrintSettings::kCentre) ? 0 : 1;
    g.m_layers = (s.m_flags & CPrintSettings::kComposite) ? 0 : 1;
    g.m_tile = s.m_flags & CPrintSettings::kTile;
    g.m_drawBoard = s.m_flags & CPrintSettings::kDrawBoard;
    g.m_drawHoles = s.m_flags & CPrintSettings::kDrawHoles;
    g.m_mirror = s.m_flags & CPrintSettings::kMirror;
    g.m_separatePages = s.m_flags & CPrintSettings::kSeparatePages;
    g.m_pilotHoles = s.m_flags & CPrintSettings::kPilotHoles;
    // Fit to page is tested first and hides the stored scale. Otherwise 1.0 gives 0 and 2.0 gives
    // 1, while 1.5 gives 3 with a percentage of 150. The exact comparisons work because Apply
    // stores exactly 1.0 and 2.0 for those choices.
    g.m_scale = (s.m_flags & CPrintSettings::kFitToPage) ? 2
                : s.m_scale == 1.0                       ? 0
                : s.m_scale == 2.0                       ? 1
                                                         : 3;
    g.m_scalePercent = s.m_scale * 100;
    g.m_offsetX = s.m_xOffset;
    g.m_offsetY = s.m_yOffset;

    CDlgPrintLayers& l = m_layers;
    l.m_colourMode = static_cast<int>((s.m_flags & CPrintSettings::kColourModeMask) >>
                                      CPrintSettings::kColourModeShift);
    l.m_present = enabledLayers & ~((1u << kLayerHoles) | (1u << kLayerBoard));
    l.m_printed = s.m_visible;
    l.m_mirrored = s.m_mirrored;
    std::copy(std::begin(s.m_colours), std::end(s.m_colours), std::begin(l.m_colours));
}

void CPrintOptionsSheet::Apply(CPrintSettings& s) const
{
    const CDlgPrint& g = m_general;
    // The word is built from zero, so a flag without a page field behind it is not carried over.
    std::uint32_t flags = 0;
    if (g.m_drawBoard)
        flags |= CPrintSettings::kDrawBoard;
    if (g.m_drawHoles)
        flags |= CPrintSettings::kDrawHoles;
    if (g.m_mirror)
        flags |= CPrintSettings::kMirror;
    if (g.m_layers == 0)
        flags |= CPrintSettings::kComposite;
    if (g.m_separatePages)
        flags |= CPrintSettings::kSeparatePages;
    if (g.m_tile)
        flags |= CPrintSettings::kTile;
    if (g.m_pilotHoles)
        flags |= CPrintSettings::kPilotHoles;
    // When centred, the offsets in the settings keep their earlier values.
    if (g.m_position == 1) {
        s.m_xOffset = g.m_offsetX;
        s.m_yOffset = g.m_offsetY;
    } else {
        flags |= CPrintSettings::kCentre;
    }
    switch (g.m_scale) {
    case 0:
        s.m_scale = 1.0;
        break;
    case 1:
        s.m_scale = 2.0;
        break;
    case 2:
        // The stored scale is left as it was, since the flag takes precedence over it in Fill.
        flags |= CPrintSettings::kFitToPage;
        break;
    default:
        s.m_scale = g.m_scalePercent * 0.01;
        break;
    }
    const CDlgPrintLayers& l = m_layers;
    // The mask keeps a large colour mode from spilling into neighbouring flags.
    flags |= (static_cast<std::uint32_t>(l.m_colourMode) << CPrintSettings::kColourModeShift) &
             CPrintSettings::kColourModeMask;
    s.m_flags = flags;
    s.m_visible = l.m_printed;
    s.m_mirrored = l.m_mirrored;
    std::copy(std::begin(l.m_colours), std::end(l.m_colours), std::begin(s.m_colours));
}
