#include "app/CChildFrame.h"

#include "platform/CProfile.h"

#include <QEvent>
#include <QMdiArea>

std::int32_t CChildFrame::s_showCommand = CChildFrame::kShowMaximized;
std::int32_t CChildFrame::s_showCommandRead = CChildFrame::kShowMaximized;
std::int32_t CChildFrame::s_rulersShown = 1;

namespace {
const QString kSettings = QStringLiteral("Settings");
}

CChildFrame::CChildFrame() : m_bRulers(s_rulersShown != 0)
{
    OnCommand(32913, [this] {
        m_bRulers = !m_bRulers;
        s_rulersShown = m_bRulers ? 1 : 0;
    });
    OnUpdateCommand(32913, [this](CCmdUI& cmdUI) { cmdUI.SetCheck(m_bRulers ? 1 : 0); });
    OnCommand(32820, [this] {
        m_bRulers = false;
        s_rulersShown = 0;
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
    CChildFrameBase::InitialUpdateFrame(document, false);
    if (makeVisible)
        ActivateFrame();
}

void CChildFrame::ActivateFrame(std::int32_t showCommand)
{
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
    if (pEvent->type() != QEvent::WindowStateChange || !isVisible())
        return;
    // A minimised window changes nothing.
    if (windowState() & Qt::WindowMinimized)
        return;
    s_showCommand = (windowState() & Qt::WindowMaximized) ? kShowMaximized : kShowNormal;
}
