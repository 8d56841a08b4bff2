/*
 * Fills the page with a library bar and answers that bar's questions about the active board and
 * path macros by asking the application.
 */
#include "app/CFilesPane.h"

#include "app/CTavopcbApp.h"
#include "document/CTavopcbDoc.h"
#include "librarypane/CLibraryBar.h"
#include "view/CTavopcbView.h"

CFilesPane::CFilesPane(QWidget* pParent)
    : CWorkspacePane(pParent), m_pBar(new CLibraryBar(*this, this))
{
    setObjectName(QStringLiteral("filesPage"));
    m_pBar->OnInitPane();
}

CFilesPane::~CFilesPane() = default;

void CFilesPane::RecalcLayout()
{
    m_pBar->setGeometry(rect());
}

CTavopcbView* CFilesPane::GetActiveBoardView() const
{
    // Null unless the active view is a board view that also holds a board document, so callers
    // must check.
    auto* pView = dynamic_cast<CTavopcbView*>(GetApp().GetActiveView());
    return pView && dynamic_cast<CTavopcbDoc*>(pView->GetDocument()) ? pView : nullptr;
}

QString CFilesPane::ExpandPathMacros(const QString& text) const
{
    QString expanded = text;
    GetApp().ExpandPathMacros(expanded);
    return expanded;
}
