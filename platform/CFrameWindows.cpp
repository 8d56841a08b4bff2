#include "platform/CFrameWindows.h"

#include "platform/CCommandRouter.h"
#include "platform/CDocument.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScrollView.h"

#include <QCloseEvent>
#include <QMdiArea>

CChildFrameBase::CChildFrameBase()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

CChildFrameBase::~CChildFrameBase()
{
    // The commands of its view and document go with it: menus, bars and buttons are told.
    GetIdleScheduler().Kick();
}

void CChildFrameBase::SetView(CScrollView* pView)
{
    m_pView = pView;
    pView->SetParentFrame(this);
    setWidget(MakeClient(pView));
}

QWidget* CChildFrameBase::MakeClient(CScrollView* pView)
{
    return pView;
}

CDocument* CChildFrameBase::GetActiveDocument() const
{
    return m_pView ? m_pView->GetDocument() : nullptr;
}

void CChildFrameBase::InitialUpdateFrame(CDocument& document, bool makeVisible)
{
    if (m_pView)
        m_pView->OnInitialUpdate();
    OnUpdateFrameTitle(document);
    if (makeVisible) {
        show();
        if (mdiArea())
            mdiArea()->setActiveSubWindow(this);
    }
}

void CChildFrameBase::DestroyFrame()
{
    // The document lets go of the view now; the widgets go once the current event is done.
    if (m_pView && m_pView->GetDocument())
        m_pView->GetDocument()->RemoveView(m_pView);
    // Closed the way the user closes it (the view has no document now, so nothing is asked),
    // not merely hidden: the MDI area then hands a maximised window's state on to the window
    // it activates next, as it does when the user closes one.
    close();
    hide();
    deleteLater();
}

void CChildFrameBase::OnUpdateFrameTitle(const CDocument& document)
{
    setWindowTitle(document.GetTitle());
}

void CChildFrameBase::closeEvent(QCloseEvent* pEvent)
{
    CDocument* pDocument = GetActiveDocument();
    // Only the last window of a document asks about saving.
    if (pDocument && pDocument->GetViews().size() == 1 && !pDocument->CanCloseFrame()) {
        pEvent->ignore();
        return;
    }
    if (m_pView && pDocument)
        pDocument->RemoveView(m_pView); // may close the document
    QMdiSubWindow::closeEvent(pEvent);
}

CNoFrame::CNoFrame()
{
    setAttribute(Qt::WA_DontShowOnScreen);
}

void CNoFrame::SetView(CScrollView* pView)
{
    m_pView = pView;
    pView->setParent(this);
    pView->SetParentFrame(this);
}

void CNoFrame::InitialUpdateFrame(CDocument&, bool)
{
    if (m_pView)
        m_pView->OnInitialUpdate();
}

void CNoFrame::DestroyFrame()
{
    delete this;
}

CMainFrameBase::CMainFrameBase() : m_pMdiArea(new QMdiArea(this))
{
    setCentralWidget(m_pMdiArea);
    QObject::connect(m_pMdiArea, &QMdiArea::subWindowActivated, this,
                     [this](QMdiSubWindow* pWindow) { OnSubWindowActivated(pWindow); });
}

CMainFrameBase::~CMainFrameBase()
{
    // The MDI area outlives this part of the object while the widget base destroys it.
    QObject::disconnect(m_pMdiArea, nullptr, this, nullptr);
}

CChildFrameBase* CMainFrameBase::GetActiveChildFrame() const
{
    return dynamic_cast<CChildFrameBase*>(m_pMdiArea->currentSubWindow());
}

CScrollView* CMainFrameBase::GetActiveView() const
{
    const CChildFrameBase* pFrame = GetActiveChildFrame();
    return pFrame ? pFrame->GetActiveView() : nullptr;
}

std::vector<CCmdTarget*> CMainFrameBase::CommandRoute(CCmdTarget* pApp) const
{
    CChildFrameBase* pFrame = GetActiveChildFrame();
    CScrollView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    CDocument* pDocument = pView ? pView->GetDocument() : nullptr;
    return {pView, pDocument, pFrame, const_cast<CMainFrameBase*>(this), pApp};
}

void CMainFrameBase::InstallRoute(CCommandRouter& router, CCmdTarget* pApp)
{
    router.SetRoute([this, pApp] { return CommandRoute(pApp); });
}

void CMainFrameBase::AddChildFrame(CChildFrameBase* pFrame)
{
    m_pMdiArea->addSubWindow(pFrame);
    pFrame->hide();
}

void CMainFrameBase::AttachView(CDocument& document, CScrollView* pView)
{
    document.AddView(pView);
}

void CMainFrameBase::OnSubWindowActivated(QMdiSubWindow* pWindow)
{
    auto* pFrame = dynamic_cast<CChildFrameBase*>(pWindow);
    if (!pFrame || pFrame == m_pLastActive)
        return; // the application lost the focus: the view stays the active one
    if (m_pLastActive && m_pLastActive->GetActiveView())
        m_pLastActive->GetActiveView()->OnActivateView(false);
    m_pLastActive = pFrame;
    if (pFrame->GetActiveView())
        pFrame->GetActiveView()->OnActivateView(true);
}
