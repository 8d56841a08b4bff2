/*
 * Copies a settings record into three pages, shows them as a modal sheet and copies the pages back
 * on OK. Run makes the whole trip, and a cancelled sheet leaves the record untouched because Read
 * is skipped. Fill should run once for each dialog, as every call adds the pages to the sheet
 * again.
 */
#include "dialogs/CProjectSettingsDlg.h"

#include "document/CTavopcbDoc.h"
#include "document/ProjectSettingsSheet.h"
#include "model/cNet.h"

#include <QApplication>

#include <algorithm>

CProjectSettingsDlg::CProjectSettingsDlg(QWidget* pParent)
    : m_sheet(QStringLiteral("Project Settings"), pParent)
{
}

void CProjectSettingsDlg::Fill(const CTavopcbDoc& doc, const ProjectSettingsSheet& sheet)
{
    m_layers.m_mask = sheet.m_layers.m_mask;
    std::copy(std::begin(sheet.m_designRules.m_values), std::end(sheet.m_designRules.m_values),
              std::begin(m_rules.m_values));
    m_rules.m_enableMask = sheet.m_designRules.m_enableMask;
    m_rules.m_nets.clear();
    // The page gets plain pointers to the document's nets, so these must stay alive while the
    // dialog is in use. Entries that are not a cNet are skipped.
    for (const auto& pObject : doc.GetNets())
        if (const auto* pNet = dynamic_cast<const cNet*>(pObject.get()))
            m_rules.m_nets.push_back(pNet);
    m_boardSize.m_width = sheet.m_boardSize.m_width;
    m_boardSize.m_height = sheet.m_boardSize.m_height;
    m_boardSize.m_outline = sheet.m_boardSize.m_outline;
    m_boardSize.m_makeDefault = sheet.m_boardSize.m_makeDefault;
    m_boardSize.m_resetOrigin = sheet.m_boardSize.m_resetOrigin;

    // The order of these calls is the order of the tabs, and the first page added is the one the
    // sheet opens with.
    if (sheet.m_pages & ProjectSettingsSheet::kBoardSizePage)
        m_sheet.AddPage(&m_boardSize);
    if (sheet.m_pages & ProjectSettingsSheet::kLayersPage)
        m_sheet.AddPage(&m_layers);
    if (sheet.m_pages & ProjectSettingsSheet::kDesignRulesPage)
        m_sheet.AddPage(&m_rules);
}

void CProjectSettingsDlg::Read(ProjectSettingsSheet& sheet) const
{
    // The pages are read whether or not they were added; one left out returns the values that Fill
    // gave it.
    sheet.m_layers.m_mask = m_layers.m_mask;
    sheet.m_layers.m_setAsDefault = m_layers.m_setAsDefault;
    std::copy(std::begin(m_rules.m_values), std::end(m_rules.m_values),
              std::begin(sheet.m_designRules.m_values));
    sheet.m_designRules.m_enableMask = m_rules.m_enableMask;
    sheet.m_designRules.m_netRules = m_rules.m_changedNets;
    sheet.m_boardSize.m_width = m_boardSize.m_width;
    sheet.m_boardSize.m_height = m_boardSize.m_height;
    sheet.m_boardSize.m_outline = m_boardSize.m_outline;
    sheet.m_boardSize.m_makeDefault = m_boardSize.m_makeDefault;
    sheet.m_boardSize.m_resetOrigin = m_boardSize.m_resetOrigin;
}

bool CProjectSettingsDlg::Run(const CTavopcbDoc& doc, ProjectSettingsSheet& sheet, QWidget* pParent)
{
    // Over the window the command came from, so the sheet and its messages stay in front.
    CProjectSettingsDlg dialog(pParent ? pParent : QApplication::activeWindow());
    dialog.Fill(doc, sheet);
    // Accepted comes back only after the page in front has passed its own check.
    if (dialog.Sheet().exec() != QDialog::Accepted)
        return false;
    dialog.Read(sheet);
    return true;
}
