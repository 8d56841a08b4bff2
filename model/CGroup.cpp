/*
 * Keeps groups as union-find trees, where parent links are counted references and lookups leave
 * the chains unshortened.
 */
#include "model/CGroup.h"

TAVO_IMPLEMENT_DYNAMIC(CGroup, CReferencedObject)

CGroup::~CGroup()
{
    SetParent(nullptr);
}

CGroup* CGroup::Root()
{
    CGroup* p = this;
    while (p->m_pParent)
        p = p->m_pParent;
    return p;
}

void CGroup::Union(CGroup* a, CGroup* b)
{
    CGroup* ra = a->Root();
    CGroup* rb = b->Root();
    // A root made its own parent would keep Root looping forever.
    if (ra == rb)
        return;
    if (ra->m_pNet)
        rb->m_pNet = ra->m_pNet;
    else if (rb->m_pNet)
        ra->m_pNet = rb->m_pNet;
    ra->SetParent(rb);
}

void CGroup::SetNetOnChain(CGroup* pGroup, cNet* pNet)
{
    if (!pNet)
        return;
    // Overwrites different nets too, up to and including the root.
    for (CGroup* p = pGroup; p; p = p->m_pParent)
        p->m_pNet = pNet;
}

void CGroup::SetParent(CGroup* pParent)
{
    AssignReference(m_pParent, pParent);
}
