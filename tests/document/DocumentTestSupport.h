#pragma once

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "document/ProjectSettingsSheet.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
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

// Two footprints U1 and U2, ten millimetres apart, each with a through-hole pad "1" and an
// identifier label on the board (listed before the footprints or after them), a track from
// one pad to the other and a net N across the two pads.
struct LinkedPair {
    std::vector<cFootPrint*> footprints;
    std::vector<cText*> labels;
    std::vector<cPad*> pins;
    cTrack* pTrack = nullptr;
};

inline LinkedPair AddLinkedPair(CTavopcbDoc& doc, bool labelsFirst)
{
    LinkedPair pair;
    CTavopcbDoc::OwnedObjects labels;
    CTavopcbDoc::OwnedObjects footprints;
    for (int k = 0; k < 2; ++k) {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QStringLiteral("U%1").arg(k + 1));
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        pad->SetBox({-800, -800, 800, 800});
        pad->SetPinName(QStringLiteral("1"));
        pair.pins.push_back(static_cast<cPad*>(fp->AddChild(std::move(pad))));
        fp->RecalcBounds();
        fp->SetMatrix({1, 0, k * 10000.0, 0, 1, 0});
        auto label = std::make_unique<cText>();
        label->SetText(fp->GetId().toLatin1());
        label->SetLayer(3);
        fp->SetLabel(cFootPrint::kLabelId, label.get());
        pair.labels.push_back(label.get());
        pair.footprints.push_back(fp.get());
        labels.push_back(std::move(label));
        footprints.push_back(std::move(fp));
    }
    doc.AddObjects(std::move(labelsFirst ? labels : footprints), CTavopcbDoc::kSetDocument);
    doc.AddObjects(std::move(labelsFirst ? footprints : labels), CTavopcbDoc::kSetDocument);
    auto track = std::make_unique<cTrack>();
    track->SetLayer(1);
    track->AddPoint({0, 0}, nullptr);
    track->AddPoint({10000, 0}, nullptr);
    track->Attach(false, pair.pins[0]);
    track->Attach(true, pair.pins[1]);
    track->RecalcBounds(nullptr);
    pair.pTrack = static_cast<cTrack*>(doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument));
    auto net = std::make_unique<cNet>(QStringLiteral("N"));
    net->AddConnection(QStringLiteral("U1"), QStringLiteral("1"));
    net->AddConnection(QStringLiteral("U2"), QStringLiteral("1"));
    doc.AddNet(std::move(net));
    doc.RelinkNets();
    return pair;
}

// Loads board bytes into the document as opening a file does; throws what the reader throws.
inline void LoadBoard(CTavopcbDoc& doc, const QByteArray& bytes)
{
    doc.DeleteContents();
    CArchive ar(bytes, &doc);
    doc.Serialize(ar);
}
