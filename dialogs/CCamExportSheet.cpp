/*
 * Carries a CAM export request into two property pages and back: Fill goes before the sheet is
 * shown, Apply after OK.
 */
#include "dialogs/CCamExportSheet.h"

#include "interchange/CCamExport.h"

CCamExportSheet::CCamExportSheet(QWidget* pParent)
    : m_sheet(QStringLiteral("Export CAM Files"), pParent)
{
    m_sheet.AddPage(&m_layers);
    m_sheet.AddPage(&m_general);
}

void CCamExportSheet::Fill(const CCamExportRequest& request)
{
    m_layers.m_folder = request.folder;
    m_layers.m_entries = request.entries;
    m_layers.m_layerMask = request.layerMask;
    m_general.m_options = request.options;
}

void CCamExportSheet::Apply(CCamExportRequest& request) const
{
    // The layer mask only travels into the page; the request keeps its own.
    request.folder = m_layers.m_folder;
    request.entries = m_layers.m_entries;
    request.options = m_general.m_options;
}
