/*
 * Passes each call on to TrackSheetValues, which works on the one page the sheet shows.
 */
#include "dialogs/CDlgTrack.h"

#include "dialogs/TrackSheetValues.h"
#include "model/DisplayUnits.h"
#include "model/cPoly.h"

CDlgTrack::CDlgTrack(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent)
{
    // The page is declared before the sheet in the class, so it is already built when its address
    // is handed over.
    m_sheet.AddPage(&m_page);
}

void CDlgTrack::InitValues(std::int32_t layer, std::int32_t width, std::int32_t flags)
{
    TrackSheetValues::Init(m_page, layer, width, flags);
}

void CDlgTrack::InitFromSelection(const std::vector<cPoly*>& objects)
{
    TrackSheetValues::InitFromSelection(m_page, objects);
}

bool CDlgTrack::Changes(const cPoly& object) const
{
    return TrackSheetValues::Changes(m_page, object);
}

void CDlgTrack::Apply(cPoly& copy) const
{
    TrackSheetValues::Apply(m_page, copy);
}
