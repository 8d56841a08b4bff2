#include "document/CTavopcbDoc.h"

#include "model/cCompData.h"
#include "model/CDRCErrorList.h"
#include "model/cNet.h"
#include "model/cPad.h"

void CTavopcbDoc::AddNet(std::unique_ptr<cNet> pNet)
{
    m_nets.push_back(std::move(pNet));
}

void CTavopcbDoc::AddComponent(std::unique_ptr<cCompData> pEntry)
{
    m_components.push_back(std::move(pEntry));
}

void CTavopcbDoc::ReleaseNet(cNet& net)
{
    m_pErrors->RemovePadNetErrors(&net);
    for (cPad* pPad : net.GetPads())
        if (pPad->GetNet() == &net)
            pPad->SetNet(nullptr);
}
