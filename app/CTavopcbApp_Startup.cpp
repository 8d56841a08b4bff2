#include "app/CAppCommandLineInfo.h"
#include "app/CSplashWnd.h"
#include "app/CTavopcbApp.h"
#include "app/IAppShell.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CForwardingUiServices.h"
#include "platform/CProfile.h"
#include "platform/CViewBase.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kLastOpen = QStringLiteral("LastOpen");
constexpr int kShowNormal = 1; // the show command of a normal start

// Resource ids and document strings, in TemplateKind order.
constexpr CTavopcbApp::TemplateInfo kTemplateInfo[] = {
    {129, "\nUntitled\nTavo PCB\nTavo PCB Files (*.pcb)\n.pcb\nTavopcb.Document\nTavo PCB "
          "Layout\nTPCB\nTavo PCB Files"},
    {311, "\nFootprint\nTavo PCB Footprint\n"},
    {311, "\nFootprint\nTavo PCB Footprint\n"},
    {346, "\nUntitled\nTavo PCB Template\nTavo PCB Templates (*.btm)\n.btm\n"},
};

// While the boards named on the command line open: each message also goes to the standard
// error, for the terminal (or the desktop's log) the program was started from.
class CMessagesToStderr : public CForwardingUiServices {
public:
    explicit CMessagesToStderr(CUiServices& next) : CForwardingUiServices(next) {}

    MsgResult MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& caption) override
    {
        std::fprintf(stderr, "tavopcb: %s\n", text.toLocal8Bit().constData());
        return Next().MessageBox(text, buttons, icon, caption);
    }
    void ShowMessage(const QString& text, MsgIcon icon, const QString& caption) override
    {
        std::fprintf(stderr, "tavopcb: %s\n", text.toLocal8Bit().constData());
        Next().ShowMessage(text, icon, caption);
    }
};

} // namespace

const CTavopcbApp::TemplateInfo& CTavopcbApp::GetTemplateInfo(TemplateKind kind)
{
    return kTemplateInfo[kind];
}

CDocTemplate* CTavopcbApp::AddDocTemplate(TemplateKind kind,
                                          std::unique_ptr<CDocTemplate> pTemplate)
{
    m_templates[kind] = m_docManager.AddDocTemplate(std::move(pTemplate));
    return m_templates[kind];
}

bool CTavopcbApp::InitInstance(const QStringList& arguments)
{
    CAppCommandLineInfo cmdInfo;
    cmdInfo.Parse(arguments);
    CSplashWnd::EnableSplashScreen(cmdInfo.m_bShowSplash);
    m_bRunAutomated = cmdInfo.m_bRunAutomated;

    m_docManager.LoadStdProfileSettings();
    if (m_pShell)
        m_pShell->LoadChildFrameSettings();
    LoadSettings();
    if (!m_pShell)
        return false;
    m_pShell->RegisterDocTemplates(*this);
    if (!m_pShell->CreateMainFrame())
        return false;
    // Started for automation: no window and no board until a client asks.
    if (m_bRunAutomated)
        return true;

    if (cmdInfo.m_nShellCommand == CAppCommandLineInfo::FileNew) {
        if (!OnFileNew())
            return false;
    } else if (cmdInfo.m_nShellCommand == CAppCommandLineInfo::FileOpen) {
        // Each board named is opened; the start fails only when none opens.
        CMessagesToStderr toStderr(GetUiServices());
        const CUiServicesScope scope(&toStderr);
        bool opened = false;
        for (const QString& file : cmdInfo.m_fileNames)
            if (OpenDocumentFile(file))
                opened = true;
        if (!opened)
            return false;
    }
    if (cmdInfo.m_nNetlistFormat != -1 && !cmdInfo.m_strNetlistFile.isEmpty())
        ReadStartupNetlist(cmdInfo.m_nNetlistFormat, cmdInfo.m_strNetlistFile);
    m_pShell->LoadWindowPlacement(kShowNormal);
    if (cmdInfo.m_nShellCommand == CAppCommandLineInfo::FileNothing && cmdInfo.m_bReopen)
        ReopenLastSession();
    return true;
}

CTavopcbApp::ForwardedOpen CTavopcbApp::OpenForwardedCommandLine(const QStringList& arguments)
{
    CAppCommandLineInfo cmdInfo;
    cmdInfo.Parse(arguments);
    // A start that names no board asks for the program, not for a new board in it.
    ForwardedOpen result;
    if (cmdInfo.m_nShellCommand == CAppCommandLineInfo::FileOpen)
        for (const QString& file : cmdInfo.m_fileNames) {
            if (CDocument* pDocument = OpenDocumentFile(file))
                result.pLast = pDocument;
            else
                result.failed = true;
        }
    if (cmdInfo.m_nNetlistFormat != -1 && !cmdInfo.m_strNetlistFile.isEmpty())
        ReadStartupNetlist(cmdInfo.m_nNetlistFormat, cmdInfo.m_strNetlistFile);
    return result;
}

void CTavopcbApp::ReadStartupNetlist(std::int32_t format, const QString& path)
{
    CTavopcbDoc* pBoard = nullptr;
    for (CDocument* pDoc : m_docManager.GetDocuments()) {
        auto* pCandidate = dynamic_cast<CTavopcbDoc*>(pDoc);
        if (pCandidate && pCandidate->GetDocTemplate() == m_templates[kBoards]) {
            pBoard = pCandidate;
            break;
        }
    }
    if (!pBoard)
        pBoard = dynamic_cast<CTavopcbDoc*>(OnFileNew());
    if (pBoard)
        CNetlistImport::ReadNetlist(*pBoard, format, path, true);
}

void CTavopcbApp::ReopenLastSession()
{
    const std::int32_t count = GetProfileInt(kLastOpen, QStringLiteral("Count"), 0);
    // Cleared first: a board that fails to open is not tried again at the next start.
    WriteProfileInt(kLastOpen, QStringLiteral("Count"), 0);
    // File1 .. File<count>, as far as the section holds them: a damaged count cannot make
    // the start walk billions of absent entries.
    std::vector<std::int32_t> numbers;
    for (const QString& entry : CProfile::GetEntries(kLastOpen)) {
        if (!entry.startsWith(QLatin1String("File")))
            continue;
        bool ok = false;
        const std::int32_t i = entry.mid(4).toInt(&ok);
        if (ok && i >= 1 && i <= count && entry == QStringLiteral("File%1").arg(i))
            numbers.push_back(i);
    }
    std::sort(numbers.begin(), numbers.end());
    for (const std::int32_t i : numbers) {
        const QString path = GetProfileString(kLastOpen, QStringLiteral("File%1").arg(i));
        if (!path.isEmpty())
            OpenDocumentFile(path);
    }
}

int CTavopcbApp::ExitInstance(int exitCode)
{
    if (m_pShell)
        m_pShell->SaveChildFrameSettings();
    SaveSettingsOnExit();
    m_docManager.SaveStdProfileSettings();
    return exitCode;
}

CDocument* CTavopcbApp::OpenDocumentFile(const QString& path)
{
    CDocument* pDocument = m_docManager.OpenDocumentFile(path);
    // A board that is open already is the one the user asked for: its window comes forward.
    if (pDocument && m_pShell)
        m_pShell->ActivateDocumentWindow(*pDocument);
    if (pDocument && (m_nOptions & kOptZoomToFitOnOpen))
        pDocument->UpdateAllViews(nullptr, UpdateHint::ZoomAll);
    return pDocument;
}

CDocument* CTavopcbApp::OnFileNew()
{
    CDocTemplate* pBoards = m_templates[kBoards];
    return pBoards ? pBoards->OpenDocumentFile(QString(), true) : nullptr;
}

void CTavopcbApp::OnFileOpen()
{
    QString path;
    if (m_docManager.DoPromptFileName(path, QStringLiteral("Open"), true))
        OpenDocumentFile(path);
}

void CTavopcbApp::OnFilePrintSetup()
{
    QPageLayout layout = m_pageLayout;
    if (GetUiServices().PageSetup(layout))
        m_pageLayout = layout;
}

bool CTavopcbApp::SaveAllModified()
{
    // An open footprint editor's edit belongs to its board: it goes back, and the editor
    // closes, before the boards are asked about saving, so each question covers the edits.
    if (CDocTemplate* pFootprints = m_templates[kFootprints]) {
        for (CDocument* pDocument : pFootprints->GetDocuments())
            pDocument->SaveModified();
        pFootprints->CloseAllDocuments();
    }
    const bool answer = m_docManager.SaveAllModified();
    // Whatever the answer: the record lists the boards with a path that are open now.
    WriteProfileInt(kLastOpen, QStringLiteral("Count"), 0);
    if (CDocTemplate* pBoards = m_templates[kBoards]) {
        std::int32_t i = 0;
        for (const CDocument* pDocument : pBoards->GetDocuments()) {
            if (pDocument->GetPathName().isEmpty())
                continue;
            ++i;
            WriteProfileString(kLastOpen, QStringLiteral("File%1").arg(i),
                               pDocument->GetPathName());
            WriteProfileInt(kLastOpen, QStringLiteral("Count"), i);
        }
    }
    return answer;
}

bool CTavopcbApp::OnIdle(int idleCount)
{
    // Every open board takes one step of its connectivity rebuild, or then of its plane
    // checks, per idle pass; the workspace pages wait until none wants more.
    bool more = false;
    if (CDocTemplate* pBoards = m_templates[kBoards])
        for (CDocument* pDocument : pBoards->GetDocuments())
            if (auto* pBoard = dynamic_cast<CTavopcbDoc*>(pDocument))
                more = pBoard->IdleStep() || more;
    if (more)
        return true;
    if (m_pShell)
        return m_pShell->WorkspaceIdle(idleCount);
    return false;
}

int CTavopcbApp::FunctionKeySlot(int functionKey, bool ctrl, bool shift)
{
    if (functionKey < 1 || functionKey > 12 || (ctrl && shift))
        return -1;
    if (ctrl)
        return functionKey + 22;
    if (functionKey == 1)
        return -1; // F1 and Shift+F1 are help, never bindings
    return shift ? functionKey + 9 : functionKey - 2;
}

std::int32_t CTavopcbApp::FunctionKeyCommand(int functionKey, bool ctrl, bool shift) const
{
    const int slot = FunctionKeySlot(functionKey, ctrl, shift);
    return slot < 0 ? 0 : m_functionKeys[slot];
}

void CTavopcbApp::OutputMessage(const QString& text)
{
    {
        std::ostream out(&m_outputBuf);
        out << text.toStdString();
        out.flush();
    }
    ShowOutputBar();
}

void CTavopcbApp::ShowOutputBar()
{
    if (m_pShell)
        m_pShell->ShowOutputBar();
}

void CTavopcbApp::UpdateNetlistPane(const void*, int flag)
{
    if (m_pShell)
        m_pShell->UpdateNetlistPane(flag);
}

CViewBase* CTavopcbApp::GetActiveView() const
{
    return m_pShell ? m_pShell->GetActiveView() : nullptr;
}
