/*
 * Answers the CAM export sheet from a test's callback and collects the output window's text,
 * acting as both view UI and document UI from construction until its destructor puts the previous
 * ones back.
 */
#pragma once

#include "document/IDocumentUi.h"
#include "interchange/CCamExport.h"
#include "view/IViewUi.h"

#include <QString>

#include <functional>
#include <vector>

// The sheet's answers given by the test, and the output window.
class CScriptedCamUi : public IViewUi, public IDocumentUi {
public:
    CScriptedCamUi() : m_pPreviousView(SetViewUi(this)), m_pPreviousDoc(SetDocumentUi(this)) {}
    ~CScriptedCamUi() override
    {
        SetViewUi(m_pPreviousView);
        SetDocumentUi(m_pPreviousDoc);
    }
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    bool RunCamExport(CTavopcbView&, CCamExportRequest& request) override
    {
        // Recorded before the answer edits the request; without an answer the sheet counts as
        // cancelled.
        m_shown.push_back(request);
        return m_answer ? m_answer(request) : false;
    }
    void UpdateNetlistPane(CTavopcbDoc*) override {}
    bool RunProjectSettings(CTavopcbDoc&, ProjectSettingsSheet&) override { return false; }
    void OutputMessage(const QString& text) override { m_output += text; }

    std::function<bool(CCamExportRequest&)> m_answer;
    std::vector<CCamExportRequest> m_shown;
    QString m_output;

private:
    IViewUi* m_pPreviousView;
    IDocumentUi* m_pPreviousDoc;
};
