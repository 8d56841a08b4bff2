/*
 * Connects the help commands to pages in the help folder and runs context help, the mode in which
 * the next mouse press picks the subject. The index, finder, topics and context commands and the
 * mode's click all go through WinHelp, which turns a command and a context id into a page for the
 * UI services. EnterContextHelp and LeaveContextHelp share m_pContextHelp, which is non-null
 * exactly while the mode is on. WinHelp leaves the mode before anything else, whereas the search
 * and tutorial commands call the services directly and leave it on.
 */
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CNewFromTemplateDlg.h"
#include "app/CTavopcbApp.h"
#include "app/HelpTopics.h"
#include "platform/CCommandManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr std::uint32_t kIdFileNewFromTemplate = 33096;
constexpr std::uint32_t kIdHelpIndex = 57666;
constexpr std::uint32_t kIdHelpFinder = 57667;
constexpr std::uint32_t kIdContextHelp = 57669;
constexpr std::uint32_t kIdHelp = 57670;
constexpr std::uint32_t kIdHelpTopics = 57671;
constexpr std::uint32_t kIdHelpSearch = 33123;
constexpr std::uint32_t kIdHelpTutorial = 33199;
constexpr std::uint32_t kIdsFailedToLaunchHelp = 61703;
constexpr std::uint32_t kMainWindowResource = 128;

// WinHelp commands.
constexpr std::uint32_t kHelpContext = 1;
constexpr std::uint32_t kHelpIndex = 3;
constexpr std::uint32_t kHelpOnHelp = 4;
constexpr std::uint32_t kHelpFinder = 11;

QString HelpFile(const QString& page)
{
    return QDir(GetApp().GetHelpFolder()).filePath(page);
}

// Takes the next click of context help for the main frame, and Esc to leave it.
class CContextHelpFilter : public QObject {
public:
    explicit CContextHelpFilter(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        // Qt sends ShortcutOverride before it tries shortcuts; once accepted, the key arrives as a
        // KeyPress, and that second event ends the mode.
        if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
            // Esc belongs to this mode, not to the Cancel accelerator: the press comes here.
            if (type == QEvent::ShortcutOverride)
                pEvent->accept();
            else
                m_frame.WinHelp(0, 0); // leaves the mode, shows nothing
            return true;
        }
        if (pEvent->type() != QEvent::MouseButtonPress)
            return false;
        // The application filter also sees the press that Qt delivers to the native QWindow first.
        // It must pass, so that the press for the widget under the mouse follows.
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        if (!pWidget)
            return false;
        m_frame.WinHelp(m_frame.CurrentHelpContextAt(pWidget), kHelpContext);
        // Swallows the press, so a clicked button shows its help without running its command.
        return true;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void CMainFrame::AddHelpCommands()
{
    OnCommand(kIdFileNewFromTemplate, [this] { CNewFromTemplateDlg::Run(m_app, this); });
    OnCommand(kIdAppAbout, [this] {
        CAboutDlg dlg(this);
        dlg.exec();
    });
    OnCommand(kIdHelpIndex, [this] { WinHelp(0, kHelpIndex); });
    OnCommand(kIdHelpFinder, [this] { WinHelp(0, kHelpFinder); });
    OnCommand(kIdHelpTopics, [this] { WinHelp(0, kHelpFinder); });
    OnCommand(kIdHelp, [this] { WinHelp(CurrentHelpContext(), kHelpContext); });
    OnCommand(kIdContextHelp, [this] { EnterContextHelp(); });
    OnCommand(kIdHelpSearch, [] {
        if (!GetUiServices().ShowHelp(HelpFile(kHelpContents), true))
            GetUiServices().MessageBoxId(kIdsFailedToLaunchHelp);
    });
    // The tutorial's result is not checked: nothing shows when it is missing.
    OnCommand(kIdHelpTutorial, [] { GetUiServices().ShowHelp(HelpFile(kHelpTutorial), false); });
}

void CMainFrame::WinHelp(std::uint32_t contextId, std::uint32_t command)
{
    const CWaitCursor wait;
    // Comes before the switch because Esc sends command 0, which has no page but must still end
    // the mode.
    LeaveContextHelp();
    QString page;
    switch (command) {
    case kHelpContext:
        page = HelpPageForContext(contextId);
        break;
    case kHelpIndex:
    case kHelpFinder:
        page = kHelpContents;
        break;
    case kHelpOnHelp:
        page = QStringLiteral("help.htm");
        break;
    default:
        return;
    }
    if (!GetUiServices().ShowHelp(HelpFile(page), false))
        GetUiServices().MessageBoxId(kIdsFailedToLaunchHelp);
}

std::uint32_t CMainFrame::CurrentHelpContext() const
{
    if (const CDocument* pDocument = ActiveDocument())
        if (const CDocTemplate* pTemplate = pDocument->GetDocTemplate())
            return kHelpResourceBase + pTemplate->GetResourceId();
    return kHelpResourceBase + kMainWindowResource;
}

std::uint32_t CMainFrame::CurrentHelpContextAt(QWidget* pWidget) const
{
    // A button of a bar names its command; anything inside a board window, that window.
    if (auto* pButton = qobject_cast<QToolButton*>(pWidget))
        if (const std::uint32_t id = CCommandManager::IdOf(pButton->defaultAction()))
            return kHelpCommandBase + id;
    // A child frame without a document or template does not stop the climb; running out of parents
    // gives the main window's context.
    for (QWidget* p = pWidget; p; p = p->parentWidget())
        if (auto* pFrame = dynamic_cast<CChildFrameBase*>(p))
            if (const CDocument* pDocument = pFrame->GetActiveDocument())
                if (const CDocTemplate* pTemplate = pDocument->GetDocTemplate())
                    return kHelpResourceBase + pTemplate->GetResourceId();
    return kHelpResourceBase + kMainWindowResource;
}

void CMainFrame::EnterContextHelp()
{
    // A second entry would lose the first filter and stack a cursor that the single restore could
    // not remove.
    if (m_pContextHelp)
        return;
    m_pContextHelp = new CContextHelpFilter(*this);
    qApp->installEventFilter(m_pContextHelp);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void CMainFrame::LeaveContextHelp()
{
    // WinHelp calls this for ordinary help too; without the test it would pop an override cursor
    // set elsewhere.
    if (!m_pContextHelp)
        return;
    qApp->removeEventFilter(m_pContextHelp);
    // The filter may be the caller, through its own eventFilter, so it must outlive this call.
    m_pContextHelp->deleteLater();
    m_pContextHelp = nullptr;
    QApplication::restoreOverrideCursor();
}
