/*
 * Base behaviour for commands that override nothing: both directions report failure.
 */
#include "document/CCommand.h"

TAVO_IMPLEMENT_DYNAMIC(CCommand, CObject)

bool CCommand::Do(CTavopcbDoc&)
{
    return false;
}

bool CCommand::Undo(CTavopcbDoc&)
{
    return false;
}

QString CCommand::GetDescription() const
{
    return QString();
}
