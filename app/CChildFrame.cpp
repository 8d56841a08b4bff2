/*
 * Puts two rulers and a corner piece round the view of a document window and remembers how such
 * windows are shown. The statics are shared by all frames: LoadSettings fills them from the
 * profile, a new frame copies the ruler choice, ActivateFrame applies the window state,
 * changeEvent records it, and SaveSettings writes the values back. LoadSettings therefore has to
 * run before a frame is made for the stored ruler choice to reach it.
 */
#include "app/CChildFrame.h"

#include "app/CRulerBar.h"
#include "document/CTavopcbDoc.h"
#include "platform/CProfile.h"
#include "view/CTavopcbView.h"

#include <QEvent>
#include <QGridLayout>
#include <QMdiArea>

std::int32_t CChildFrame::s_showCommand = CChildFrame::kShowMaximized;
// The value last read from or written to the profile; SaveSettings compares against it to tell
// whether the state has changed.
std::int32_t CChildFrame::s_showCommandRead = CChildFrame::kShowMaximized;
std::int32_t CChildFrame::s_rulersShown = 1;

namespace {
const QString kSettings = QStringLiteral("Settings");
}

CChildFrame::CChildFrame() : m_bRulers(s_rulersShown != 0)
{
    OnCommand(32913, [this] {
        // Toggles from this frame's own state, not the shared one: with s_rulersShown at 0 but
        // this frame's rulers up, they are hidden and the static stays 0. Other open frames keep
        // theirs.
        s_rulersShown = m_bRulers ? 0 : 1;
        ShowRulers(s_rulersShown != 0);
    });
    OnUpdateCommand(32913, [this](CCmdUI& cmdUI) { cmdUI.SetCheck(m_bRulers ? 1 : 0); });
    OnCommand(CRulerBar::kIdHideRulers, [this] {
        s_rulersShown = 0;
        ShowRulers(false);
    });
    OnCommand(33206, [this] { close(); });
    OnCommand(33204, [this] {
        if (mdiArea())
            mdiArea()->activateNextSubWindow();
    });
    OnCommand(33205, [this] {
        if (mdiArea())
            mdiArea()->activatePreviousSubWindow();
    });
}

void CChildFrame::LoadSettings()
{
    // Board windows open maximised until the user restores one.
    s_showCommand = CProfile::GetInt(kSettings, QStringLiteral("ShowCmd"), kShowMaximized);
    s_showCommandRead = s_showCommand;
    s_rulersShown = CProfile::GetInt(kSettings, QStringLiteral("Rulers"), 1);
}

void CChildFrame::SaveSettings()
{
    CProfile::WriteInt(kSettings, QStringLiteral("Rulers"), s_rulersShown);
    if (s_showCommand != s_showCommandRead) {
        CProfile::WriteInt(kSettings, QStringLiteral("ShowCmd"), s_showCommand);
        s_showCommandRead = s_showCommand;
    }
}

void CChildFrame::InitialUpdateFrame(CDocument& document, bool makeVisible)
{
    // The base gets false so that showing is left to ActivateFrame, which applies the remembered
    // state.
    CChildFrameBase::InitialUpdateFrame(document, false);
    if (makeVisible)
        ActivateFrame();
}

void CChildFrame::ActivateFrame(std::int32_t showCommand)
{
    // -1 stands for the remembered state; any value other than kShowMaximized then shows the
    // window normal.
    if (showCommand == -1)
        showCommand = s_showCommand;
    if (showCommand == kShowMaximized)
        showMaximized();
    else
        showNormal();
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
}

void CChildFrame::changeEvent(QEvent* pEvent)
{
    CChildFrameBase::changeEvent(pEvent);
    // State changes made while the window is not visible are not remembered.
    if (pEvent->type() != QEvent::WindowStateChange || !isVisible())
        return;
    // A minimised window changes nothing.
    if (windowState() & Qt::WindowMinimized)
        return;
    s_showCommand = (windowState() & Qt::WindowMaximized) ? kShowMaximized : kShowNormal;
}

QWidget* CChildFrame::MakeClient(CScrollView* pView)
{
    auto* pClient = new QWidget;
    auto* pLayout = new QGridLayout(pClient);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pCorner = new QWidget(pClient);
    m_pCorner->setFixedSize(CRulerBar::kThickness, CRulerBar::kThickness);
    m_pCorner->setAutoFillBackground(true);
    m_pCorner->setBackgroundRole(QPalette::Button);
    m_pTopRuler = new CRulerBar(false, pClient, pClient);
    m_pLeftRuler = new CRulerBar(true, pClient, pClient);
    pLayout->addWidget(m_pCorner, 0, 0);
    pLayout->addWidget(m_pTopRuler, 0, 1);
    pLayout->addWidget(m_pLeftRuler, 1, 0);
    pLayout->addWidget(pView, 1, 1);
    // Runs last, as ShowRulers skips pieces that do not exist yet.
    ShowRulers(m_bRulers);
    return pClient;
}

void CChildFrame::ShowRulers(bool show)
{
    m_bRulers = show;
    for (QWidget* p :
         {m_pCorner, static_cast<QWidget*>(m_pTopRuler), static_cast<QWidget*>(m_pLeftRuler)})
        if (p)
            p->setVisible(show);
    if (show)
        UpdateRulers(IRulerFrame::kHorizontal | IRulerFrame::kVertical);
}

void CChildFrame::UpdateRulers(int flags)
{
    const auto* pView = dynamic_cast<const CTavopcbView*>(GetActiveView());
    const CTavopcbDoc* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pView || !pDoc)
        return;
    // The origin is passed on scaled by 0.01: an x of 2500 reaches the top ruler as 25.
    if ((flags & IRulerFrame::kHorizontal) && m_pTopRuler)
        m_pTopRuler->SetView(pView, pView->GetZoom(), pDoc->GetOrigin().x * 0.01);
    if ((flags & IRulerFrame::kVertical) && m_pLeftRuler)
        m_pLeftRuler->SetView(pView, pView->GetZoom(), pDoc->GetOrigin().y * 0.01);
}

int CChildFrame::GetGuideCount() const
{
    // The 0 also protects GetGuide: no index passes its range check while a ruler is missing, so
    // it can use both pointers unchecked.
    if (!m_pTopRuler || !m_pLeftRuler)
        return 0;
    return m_pTopRuler->GetGuideCount() + m_pLeftRuler->GetGuideCount();
}

bool CChildFrame::GetGuide(int index, int& orientation, double& position) const
{
    if (index < 0 || index >= GetGuideCount())
        return false;
    const int top = m_pTopRuler->GetGuideCount();
    // The top ruler's guides come first: with 2 on top and 3 on the left, index 3 is the left
    // ruler's guide 1.
    if (index < top) {
        orientation = IRulerFrame::kGuideVertical;
        position = m_pTopRuler->GetGuide(index);
    } else {
        orientation = IRulerFrame::kGuideHorizontal;
        position = m_pLeftRuler->GetGuide(index - top);
    }
    return true;
}
