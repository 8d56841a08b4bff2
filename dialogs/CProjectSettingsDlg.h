#pragma once

#include "dialogs/CDlgBoardLayers.h"
#include "dialogs/CDlgDRCOptions.h"
#include "dialogs/CPageBoardSize.h"
#include "dialogs/CPropertySheet.h"

class CTavopcbDoc;
struct ProjectSettingsSheet;

// The "Project Settings" sheet: the pages the sheet's bits ask for, in the order Board Size
// and Shape, Layers, Design Rules. All three pages exist; one not shown keeps what it was
// given.
class CProjectSettingsDlg {
public:
    explicit CProjectSettingsDlg(QWidget* pParent = nullptr);

    // Gives the pages the document's values (from the filled sheet record) and adds the
    // pages of its bits.
    void Fill(const CTavopcbDoc& doc, const ProjectSettingsSheet& sheet);
    // After OK: what the pages hold.
    void Read(ProjectSettingsSheet& sheet) const;

    // The whole run: fill, show modally, read back on OK. Without a parent the sheet belongs
    // to the active window.
    static bool Run(const CTavopcbDoc& doc, ProjectSettingsSheet& sheet,
                    QWidget* pParent = nullptr);

    CPropertySheet& Sheet() { return m_sheet; }
    CPageBoardSize& BoardSizePage() { return m_boardSize; }
    CDlgBoardLayers& LayersPage() { return m_layers; }
    CDlgDRCOptions& DesignRulesPage() { return m_rules; }

private:
    // The pages outlive the sheet's tab widget (the sheet hands them back when it goes).
    CPageBoardSize m_boardSize;
    CDlgBoardLayers m_layers;
    CDlgDRCOptions m_rules;
    CPropertySheet m_sheet;
};
