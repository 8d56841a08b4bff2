/*
 * Exchanges one text of a component-list entry with the value the command holds, so a second run
 * brings the first text back.
 */
#include "document/CModifyCompListCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cCompData.h"

bool CModifyCompListCmd::Do(CTavopcbDoc& doc)
{
    auto& entry = static_cast<cCompData&>(*doc.GetComponents()[m_index]);
    // Field numbers other than 0 and 1 select the footprint name.
    QString& text = m_field == kFieldId            ? entry.m_id
                    : m_field == kFieldDescription ? entry.m_description
                                                   : entry.m_footprintName;
    std::swap(text, m_value);
    return true;
}

bool CModifyCompListCmd::Undo(CTavopcbDoc& doc)
{
    return Do(doc);
}

QString CModifyCompListCmd::GetDescription() const
{
    return QStringLiteral("modify component list");
}
