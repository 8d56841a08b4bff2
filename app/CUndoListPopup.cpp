/*
 * Hosts the undo list dialog in a popup frame. Create builds the dialog, and Show refills it for
 * the active view, failing when that is not a CTavopcbView.
 */
#include "app/CUndoListPopup.h"

#include "app/CTavopcbApp.h"
#include "app/CUndoListDlg.h"
#include "view/CTavopcbView.h"

CUndoListPopup::CUndoListPopup(QWidget* pParent) : CPopupFrame(pParent) {}

bool CUndoListPopup::Create(QWidget* pButton, bool undo)
{
    m_undo = undo;
    if (!CreatePopup(pButton, 0))
        return false;
    setWindowTitle(QStringLiteral("window"));
    m_pDialog = new CUndoListDlg(this);
    const QPoint at = pos();
    FitToChild(m_pDialog);
    move(at);
    return true;
}

bool CUndoListPopup::Show()
{
    auto* pView = dynamic_cast<CTavopcbView*>(GetApp().GetActiveView());
    if (!pView || !m_pDialog)
        return false;
    m_pDialog->Init(pView, m_undo);
    return m_pDialog->Fill();
}

void CUndoListPopup::OnEnterKey()
{
    // False keeps Execute from posting another Enter to this popup.
    if (m_pDialog)
        m_pDialog->Execute(false);
}
