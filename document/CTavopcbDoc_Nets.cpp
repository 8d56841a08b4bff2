#include "document/CTavopcbDoc.h"

#include "model/cCompData.h"
#include "model/cNet.h"

void CTavopcbDoc::AddNet(std::unique_ptr<cNet> pNet)
{
    m_nets.push_back(std::move(pNet));
}

void CTavopcbDoc::AddComponent(std::unique_ptr<cCompData> pEntry)
{
    m_components.push_back(std::move(pEntry));
}
