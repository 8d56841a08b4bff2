/*
 * Moves loose board objects into one new footprint and back out again. The constructor records the
 * objects' links; grouping cuts them, hands the objects to the footprint and the footprint to the
 * document, and undo runs the same path backwards. Whether the owning pointer is filled tells
 * which state the command is in.
 */
#include "document/CGroupObjectsCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"

TAVO_IMPLEMENT_DYNAMIC(CGroupObjectsCmd, CCommand)

CGroupObjectsCmd::CGroupObjectsCmd(std::unique_ptr<cFootPrint> pFootprint,
                                   std::vector<cPCBObject*> objects)
    : m_objects(std::move(objects)), m_pFootprint(pFootprint.get()), m_owned(std::move(pFootprint)),
      m_links(10)
{
    m_links.Collect(m_objects);
}

CGroupObjectsCmd::~CGroupObjectsCmd() = default;

bool CGroupObjectsCmd::Do(CTavopcbDoc& doc)
{
    if (!m_owned)
        return false;
    // The orders are captured before the links are cut, because cutting changes the lists they
    // describe; undo applies them after the links are back.
    m_orders.Clear();
    m_orders.Capture(m_links);
    m_links.BreakAll();
    m_padNames.clear();
    int number = 0;
    // Their places in the list, so that undo puts each one back where it was.
    m_places.clear();
    for (auto& pTaken : doc.RemoveObjects(m_objects, 0, &m_places)) {
        if (pTaken->ClassType() == cPCBObject::kTypePad) {
            auto* pPad = static_cast<cPad*>(pTaken.get());
            m_padNames.push_back(pPad->GetPinName());
            // Only unnamed pads advance the counter: pads named "", "A", "" become 1, A, 2, while
            // all three old names are kept for undo.
            if (pPad->GetPinName().isEmpty())
                pPad->SetPinName(QString::number(++number));
        }
        // Board coordinates are the new footprint's local ones: its Matrix is the identity.
        m_pFootprint->AddChild(std::move(pTaken));
    }
    m_pFootprint->RecalcBounds();
    doc.AddObject(std::move(m_owned), CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect);
    std::vector<cPCBObject*> selection{m_pFootprint};
    doc.Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&selection));
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
    return true;
}

bool CGroupObjectsCmd::Undo(CTavopcbDoc& doc)
{
    if (m_owned)
        return false;
    // The children come out first, so the footprint returns to the command empty and a redo can
    // fill it again.
    cFootPrint::Children children = m_pFootprint->TakeChildren();
    std::unique_ptr<cPCBObject> pRemoved =
        doc.RemoveObject(m_pFootprint, CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect);
    m_owned.reset(static_cast<cFootPrint*>(pRemoved.release()));
    std::size_t pad = 0;
    CTavopcbDoc::OwnedObjects objects;
    for (auto& pChild : children) {
        if (pChild->ClassType() == cPCBObject::kTypePad) {
            auto* pPad = static_cast<cPad*>(pChild.get());
            pPad->SetFootprint(nullptr);
            // Names are matched by position, which relies on the children keeping the order in
            // which grouping added them.
            if (pad < m_padNames.size())
                pPad->SetPinName(m_padNames[pad++]);
        }
        objects.push_back(std::move(pChild));
    }
    doc.AddObjects(std::move(objects), 0,
                   m_places.size() == m_objects.size() ? &m_places : nullptr);
    m_links.RestoreAll();
    m_orders.Apply();
    doc.Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&m_objects));
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
    return true;
}

QString CGroupObjectsCmd::GetDescription() const
{
    return QStringLiteral("group objects");
}
