/*
 * Applies and reverts a move of the design origin by setting one of two absolute points held since
 * construction, so neither direction depends on where the origin stands at the time.
 */
#include "document/CChangeOriginCmd.h"

#include "document/CTavopcbDoc.h"

TAVO_IMPLEMENT_DYNAMIC(CChangeOriginCmd, CCommand)

CChangeOriginCmd::CChangeOriginCmd(std::int32_t newX, std::int32_t newY, std::int32_t oldX,
                                   std::int32_t oldY)
    : m_oldX(oldX), m_oldY(oldY), m_newX(newX), m_newY(newY)
{
}

bool CChangeOriginCmd::Do(CTavopcbDoc& doc)
{
    doc.SetOrigin(m_newX, m_newY, false);
    return true;
}

bool CChangeOriginCmd::Undo(CTavopcbDoc& doc)
{
    doc.SetOrigin(m_oldX, m_oldY, false);
    return true;
}

QString CChangeOriginCmd::GetDescription() const
{
    return QStringLiteral("change origin");
}
