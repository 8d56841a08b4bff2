/*
 * Binds one track page to its sheet for polygons and passes the loading, comparing and writing
 * back of values to TrackSheetValues, which works on that page.
 */
#include "dialogs/CDlgPoly.h"

#include "dialogs/TrackSheetValues.h"
#include "model/DisplayUnits.h"
#include "model/cPoly.h"

CDlgPoly::CDlgPoly(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent)
{
    m_sheet.AddPage(&m_page);
}

void CDlgPoly::InitFromSelection(const std::vector<cPoly*>& objects)
{
    TrackSheetValues::InitFromSelection(m_page, objects);
}

bool CDlgPoly::Changes(const cPoly& object) const
{
    return TrackSheetValues::Changes(m_page, object);
}

void CDlgPoly::Apply(cPoly& copy) const
{
    TrackSheetValues::Apply(m_page, copy);
}
