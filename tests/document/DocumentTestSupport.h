#pragma once

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "document/ProjectSettingsSheet.h"
#include "model/cRect.h"
#include "platform/CArchive.h"
#include "platform/CViewBase.h"
#include "tests/common/ByteWriter.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A filled rectangle on the top copper layer with its box given in board coordinates.
inline std::unique_ptr<cRect> MakeBox(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2, std::int32_t layer = 1)
{
    auto p = std::make_unique<cRect>();
    p->SetBox({x1, y1, x2, y2});
    p->SetLayer(layer);
    return p;
}

inline CTavopcbDoc::OwnedObjects OwnedList(std::unique_ptr<cPCBObject> a)
{
    CTavopcbDoc::OwnedObjects list;
    list.push_back(std::move(a));
    return list;
}

// Records every hint a document sends, with the selection lists of SetSelection hints.
class CHintView : public CViewBase {
public:
    void OnUpdate(CViewBase*, UpdateHint hint, const UpdateArg& arg) override
    {
        m_hints.push_back(hint);
        if (hint == UpdateHint::SetSelection)
            if (const auto* pList = arg.As<std::vector<cPCBObject*>>())
                m_selections.push_back(*pList);
    }
    std::vector<UpdateHint> m_hints;
    std::vector<std::vector<cPCBObject*>> m_selections;
};

// The document's UI seam with answers given by the test.
class CScriptedDocumentUi : public IDocumentUi {
public:
    CScriptedDocumentUi() : m_pPrevious(SetDocumentUi(this)) {}
    ~CScriptedDocumentUi() override { SetDocumentUi(m_pPrevious); }

    void UpdateNetlistPane(CTavopcbDoc*) override { ++m_netlistUpdates; }
    bool RunProjectSettings(CTavopcbDoc&, ProjectSettingsSheet& sheet) override
    {
        m_shown.push_back(sheet);
        return m_answer ? m_answer(sheet) : false;
    }

    std::function<bool(ProjectSettingsSheet&)> m_answer;
    std::vector<ProjectSettingsSheet> m_shown;
    int m_netlistUpdates = 0;

private:
    IDocumentUi* m_pPrevious;
};

// Loads board bytes into the document as opening a file does; throws what the reader throws.
inline void LoadBoard(CTavopcbDoc& doc, const QByteArray& bytes)
{
    doc.DeleteContents();
    CArchive ar(bytes, &doc);
    doc.Serialize(ar);
}
