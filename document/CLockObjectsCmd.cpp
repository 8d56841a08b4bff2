/*
 * Sets or clears the locked flag on a list of objects; undo applies the opposite value.
 */
#include "document/CLockObjectsCmd.h"

#include "model/cPCBObject.h"

TAVO_IMPLEMENT_DYNAMIC(CLockObjectsCmd, CCommand)

CLockObjectsCmd::CLockObjectsCmd(std::vector<cPCBObject*> objects, bool lock)
    : m_objects(std::move(objects)), m_lock(lock)
{
}

void CLockObjectsCmd::Apply(bool lock)
{
    for (cPCBObject* p : m_objects)
        p->SetFlags(lock ? cPCBObject::kFlagLocked : 0, cPCBObject::kFlagLocked);
}

bool CLockObjectsCmd::Do(CTavopcbDoc&)
{
    Apply(m_lock);
    return true;
}

bool CLockObjectsCmd::Undo(CTavopcbDoc&)
{
    // No earlier state is remembered, so the list should hold only objects whose flag the command
    // really changes.
    Apply(!m_lock);
    return true;
}

QString CLockObjectsCmd::GetDescription() const
{
    return m_lock ? QStringLiteral("lock objects") : QStringLiteral("unlock objects");
}
