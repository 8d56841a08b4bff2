#pragma once

#include "dialogs/CCamGeneralPage.h"
#include "dialogs/CCamLayersPage.h"
#include "dialogs/CPropertySheet.h"

struct CCamExportRequest;

// "Export CAM Files": the Layers and General pages over one export request.
class CCamExportSheet {
public:
    explicit CCamExportSheet(QWidget* pParent = nullptr);

    void Fill(const CCamExportRequest& request);
    // After OK: the folder, entries and options from the pages.
    void Apply(CCamExportRequest& request) const;

    CPropertySheet& Sheet() { return m_sheet; }
    CCamLayersPage& LayersPage() { return m_layers; }
    CCamGeneralPage& GeneralPage() { return m_general; }

private:
    CCamLayersPage m_layers;
    CCamGeneralPage m_general;
    CPropertySheet m_sheet;
};
