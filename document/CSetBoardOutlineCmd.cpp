/*
 * Turns a polygon of the document into the board outline, moving its points rather than keeping a
 * second set. While done, the command owns the emptied polygon and the former outline; m_done
 * makes Do and Undo alternate.
 */
#include "document/CSetBoardOutlineCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cPoly.h"

TAVO_IMPLEMENT_DYNAMIC(CSetBoardOutlineCmd, CCommand)

CSetBoardOutlineCmd::CSetBoardOutlineCmd(cPoly* pPolygon) : m_pPolygon(pPolygon) {}

CSetBoardOutlineCmd::~CSetBoardOutlineCmd() = default;

bool CSetBoardOutlineCmd::Do(CTavopcbDoc& doc)
{
    if (m_done || !doc.Contains(m_pPolygon))
        return false;
    m_keptIsRect = doc.IsOutlineRect();
    m_keptRect = doc.GetBoardRect();
    // Taken before the new outline replaces them; a rectangular outline is kept by m_keptRect
    // alone.
    m_keptPoints = m_keptIsRect ? std::vector<CPoint>{} : doc.TakeOutlinePoints();
    auto removed =
        doc.RemoveObjects({m_pPolygon}, CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect, &m_place);
    m_pOwned = std::move(removed.front());
    doc.SetOutlinePolygon(m_pPolygon->TakePoints());
    doc.Hint(UpdateHint::RedrawAll);
    doc.MarkConnectivityDirty();
    m_done = true;
    return true;
}

bool CSetBoardOutlineCmd::Undo(CTavopcbDoc& doc)
{
    if (!m_done)
        return false;
    // The polygon gets its points back first, before the former outline overwrites them and before
    // it rejoins the document.
    m_pPolygon->SetPoints(doc.TakeOutlinePoints());
    CTavopcbDoc::OwnedObjects back;
    back.push_back(std::move(m_pOwned));
    doc.AddObjects(std::move(back), CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect, &m_place);
    if (m_keptIsRect)
        doc.SetOutlineRect(m_keptRect);
    else
        doc.SetOutlinePolygon(std::exchange(m_keptPoints, {}));
    doc.Hint(UpdateHint::RedrawAll);
    doc.MarkConnectivityDirty();
    m_done = false;
    return true;
}

QString CSetBoardOutlineCmd::GetDescription() const
{
    return QStringLiteral("set board outline");
}
