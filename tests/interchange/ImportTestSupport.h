#pragma once

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CBoardImport.h"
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

// What a board import gave, and what it wrote.
struct ImportRead {
    bool ok;
    std::string log;
};

// The format's reader on the text, with positions relative to a zero design origin.
inline ImportRead ReadBoard(CBoardImport::Format format, CTavopcbDoc& doc, const QByteArray& text)
{
    doc.SetOrigin(0, 0, false);
    std::ostringstream out;
    const bool ok = CBoardImport::ReadText(format, text, doc, out);
    return {ok, out.str()};
}

// The board's objects of one type, in list order.
template <class T = cPCBObject>
std::vector<const T*> OfType(const CTavopcbDoc& doc, std::int32_t type)
{
    std::vector<const T*> out;
    for (const auto& p : doc.GetObjects()) {
        if (p->GetType() == type)
            out.push_back(static_cast<const T*>(p.get()));
    }
    return out;
}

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
