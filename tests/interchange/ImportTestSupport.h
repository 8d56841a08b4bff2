#pragma once

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/INetlistHost.h"
#include "model/cCompData.h"

#include <QString>

#include <memory>
#include <sstream>
#include <vector>


// The output window of the import tests: collects what the imports write.
class CImportOutputHost : public INetlistHost {
public:
    CImportOutputHost() : m_pPrevious(SetNetlistHost(this)) {}
    ~CImportOutputHost() override { SetNetlistHost(m_pPrevious); }

    std::ostream& OpenOutput() override { return m_out; }
    void CloseOutput() override {}
    void PlaceComponents(CTavopcbDoc&, const std::vector<std::unique_ptr<cCompData>>&) override {}
    std::string Text() const { return m_out.str(); }
    void Clear() { m_out.str({}); }

private:
    std::ostringstream m_out;
    INetlistHost* m_pPrevious;
};

// The folder of the committed fixtures.
inline QString ImportDataDir()
{
    return QStringLiteral(TAVO_TEST_DATA_DIR);
}

// The board document the imports of the tests create, as the shell's board template would.
class CImportBoards : public IDocumentUi {
public:
    CImportBoards() : m_pPrevious(SetDocumentUi(this)) {}
    ~CImportBoards() override { SetDocumentUi(m_pPrevious); }
    void UpdateNetlistPane(CTavopcbDoc*) override {}
    bool RunProjectSettings(CTavopcbDoc&, ProjectSettingsSheet&) override { return false; }
    CTavopcbDoc* NewBoard() override
    {
        if (m_refuse)
            return nullptr;
        m_boards.push_back(std::make_unique<CTavopcbDoc>());
        m_boards.back()->SetTitle(QStringLiteral("Untitled1"));
        return m_boards.back().get();
    }

    std::vector<std::unique_ptr<CTavopcbDoc>> m_boards;
    bool m_refuse = false;

private:
    IDocumentUi* m_pPrevious;
};
