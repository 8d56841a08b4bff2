/*
 * Shows the active board in a tree on a workspace page. The board is looked up at each update, not
 * stored, and a document change only marks the tree, leaving the refresh to OnUpdatePane.
 */
#include "app/CNetlistPane.h"

#include "app/CWorkspaceTree.h"
#include "document/CTavopcbDoc.h"
#include "platform/CViewBase.h"

#include <QVBoxLayout>

CNetlistPane::CNetlistPane(ActiveView activeView, QWidget* pParent)
    : CWorkspacePane(pParent), m_activeView(std::move(activeView)),
      m_pTree(new CWorkspaceTree(this))
{
    m_pTree->setObjectName(QStringLiteral("netlistTree"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTree);
}

void CNetlistPane::RecalcLayout()
{
    // The layout lets the tree fill the page.
}

CTavopcbDoc* CNetlistPane::ActiveBoard() const
{
    CViewBase* pView = m_activeView ? m_activeView() : nullptr;
    auto* pDoc = pView ? dynamic_cast<CTavopcbDoc*>(pView->GetDocument()) : nullptr;
    // A footprint document counts as no board, so Refresh gets null just as without an active
    // view.
    return pDoc && !pDoc->IsFootprintDocument() ? pDoc : nullptr;
}

bool CNetlistPane::OnUpdatePane(int)
{
    return m_pTree->Refresh(ActiveBoard());
}

void CNetlistPane::OnDocumentChanged(int)
{
    m_pTree->SetRefreshPending();
}
