#include "app/CAppShell.h"

#include "app/CAppCommandLineInfo.h"
#include "app/CAutomationBus.h"
#include "app/CChildFrame.h"
#include "app/CDRCPane.h"
#include "app/CDialogFrames.h"
#include "app/CFilesPane.h"
#include "app/CInstanceServer.h"
#include "app/CLayerComboBox.h"
#include "app/CLayersPane.h"
#include "app/CMainFrame.h"
#include "app/COutputBar.h"
#include "app/COutputEdit.h"
#include "app/CPopupFrame.h"
#include "app/CSplashWnd.h"
#include "app/CTavoPCBAutomation.h"
#include "app/CTavopcbApp.h"
#include "app/CWorkspaceBar.h"
#include "document/CFootPrintDoc.h"
#include "library/CFootprintPlacement.h"
#include "librarypane/CFolderTreeCtrl.h"
#include "librarypane/CLibraryBar.h"
#include "model/IObjectUi.h"
#include "model/cCompData.h"
#include "platform/AtomicFile.h"
#include "platform/CApplication.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocument.h"
#include "platform/CIdleScheduler.h"
#include "platform/CProfile.h"
#include "platform/CQtUiServices.h"
#include "platform/CScrollView.h"
#include "platform/CWidgetIdleGuard.h"
#include "platform/CWorkerPool.h"
#include "resources/CommandData.h"
#include "resources/ProgramIcon.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/IViewUi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

// Turns bound function keys into their commands before any widget or shortcut sees them.
class CAppShell::FunctionKeyFilter : public QObject {
public:
    explicit FunctionKeyFilter(CTavopcbApp& app, QPointer<CMainFrame>& frame)
        : m_app(app), m_frame(frame)
    {
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(pWatched, pEvent);
        // Keys of a modal dialog stay with it.
        if (QApplication::activeModalWidget())
            return QObject::eventFilter(pWatched, pEvent);
        // So do the keys of a drop-down editor while it runs (Esc closes it, digits go into
        // its fields), before the main window's accelerators.
        if (g_bTrackingPopup) {
            if (type == QEvent::ShortcutOverride) {
                pEvent->accept();
                return true;
            }
            return QObject::eventFilter(pWatched, pEvent);
        }
        // So do the keys of an open menu: its letters choose its items, before any
        // accelerator of the same key (E is also the Top Overlay layer key, X Mirror).
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (type == QEvent::ShortcutOverride) {
                pEvent->accept();
                return true;
            }
            if (NextOfSharedLetter(*pMenu, *static_cast<QKeyEvent*>(pEvent)))
                return true;
            return QObject::eventFilter(pWatched, pEvent);
        }
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (type == QEvent::ShortcutOverride)
            RefreshAccelerator(*pKey);
        if (const std::uint32_t id = AltAccelerator(*pKey)) {
            // Alt+key accelerators come before the menu bar's mnemonics (Alt+T is also the
            // Tools menu, Alt+V the View menu; those open from the menu bar once Alt alone or
            // F10 has put the keyboard there): the key press comes to us instead of a
            // shortcut.
            if (type == QEvent::ShortcutOverride) {
                pEvent->accept();
                return true;
            }
            GetCommandRouter().SendCommand(id);
            return true;
        }
        if (pKey->key() < Qt::Key_F1 || pKey->key() > Qt::Key_F12)
            return QObject::eventFilter(pWatched, pEvent);
        const Qt::KeyboardModifiers modifiers = pKey->modifiers();
        const std::int32_t command = m_app.FunctionKeyCommand(
            pKey->key() - Qt::Key_F1 + 1, modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::ShiftModifier));
        if (command == 0) {
            if (pKey->key() == Qt::Key_F10 && modifiers == Qt::NoModifier)
                if (QMenuBar* pBar = ActiveMenuBar()) {
                    if (type == QEvent::KeyPress)
                        TapAlt(*pBar);
                    pEvent->accept();
                    return true;
                }
            return QObject::eventFilter(pWatched, pEvent);
        }
        if (type == QEvent::ShortcutOverride) {
            pEvent->accept(); // the key press comes to us instead of a shortcut
            return true;
        }
        // The command may change the document the tool works on: the tool lets go first.
        CTool::CancelCurrentTool(nullptr);
        // Every key-down, auto-repeated ones too: a held key repeats its command.
        GetCommandRouter().PostCommand(static_cast<std::uint32_t>(command));
        return true;
    }

private:
    CTavopcbApp& m_app;
    QPointer<CMainFrame>& m_frame;

    // A letter that several items of the open menu underline moves to the next of them
    // without opening it (a pop-up opened there would take the next press); Enter chooses
    // it. A letter of one item is the menu's own business: it chooses or opens the item.
    static bool NextOfSharedLetter(QMenu& menu, const QKeyEvent& key)
    {
        if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier) || key.text().size() != 1)
            return false;
        const QChar letter = key.text().at(0).toUpper();
        std::vector<QAction*> sharing;
        for (QAction* pAction : menu.actions()) {
            if (pAction->isSeparator() || !pAction->isVisible())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(pAction->text());
            if (!mnemonic.isEmpty() && QChar(mnemonic[0].key()).toUpper() == letter)
                sharing.push_back(pAction);
        }
        if (sharing.size() < 2)
            return false;
        const auto at = std::find(sharing.begin(), sharing.end(), menu.activeAction());
        QAction* pNext =
            at == sharing.end() || at + 1 == sharing.end() ? sharing.front() : *(at + 1);
        // The way the arrow keys go, which move the highlight and open nothing.
        for (qsizetype step = 0; step <= menu.actions().size() && menu.activeAction() != pNext;
             ++step) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &down);
        }
        return true;
    }

    static QKeyCombination Combination(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        return QKeyCombination(modifiers, Qt::Key(key.key()));
    }
    // The key's accelerator action takes the state its update handler gives it now, before
    // the shortcut is looked at: a command that became possible since the menus and bars
    // were last updated (Redo right after Undo) is not refused for a stale state.
    void RefreshAccelerator(const QKeyEvent& key)
    {
        if (!m_frame)
            return;
        const QKeyCombination combination = Combination(key);
        for (const AcceleratorEntry& accelerator : Accelerators())
            if (accelerator.key == combination)
                m_frame->Commands().UpdateAction(accelerator.id);
    }

    // The menu bar of the window that has the keyboard, when it shows.
    static QMenuBar* ActiveMenuBar()
    {
        auto* pWindow = qobject_cast<QMainWindow*>(QApplication::activeWindow());
        auto* pBar = pWindow ? qobject_cast<QMenuBar*>(pWindow->menuWidget()) : nullptr;
        return pBar && pBar->isVisible() ? pBar : nullptr;
    }
    // F10 does what a press and release of Alt alone does: the menu bar takes the keyboard,
    // its first title highlighted, or gives it back. The bar watches its window for that key.
    static void TapAlt(QMenuBar& bar)
    {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(bar.window(), &override);
        QCoreApplication::sendEvent(bar.window(), &press);
        QCoreApplication::sendEvent(bar.window(), &release);
    }

    // The command of an Alt+key accelerator that something on the route handles now, or 0.
    static std::uint32_t AltAccelerator(const QKeyEvent& key)
    {
        const QKeyCombination combination = Combination(key);
        if (combination.keyboardModifiers() != Qt::AltModifier)
            return 0;
        for (const AcceleratorEntry& accelerator : Accelerators())
            if (accelerator.key == combination && GetCommandRouter().HasHandler(accelerator.id))
                return accelerator.id;
        return 0;
    }
};

CAppShell::CAppShell(CTavopcbApp& app, CDocumentKinds kinds)
    : m_app(app), m_kinds(std::move(kinds)),
      m_pKeyFilter(std::make_unique<FunctionKeyFilter>(app, m_pMainFrame)),
      m_pDialogFrames(std::make_unique<CDialogFrames>())
{
    m_app.SetShell(this);
    // Short of threads or of room on the disk, the program goes on: Qt's painting keeps the
    // threads it waits on, and a file that may grow no further fails its write.
    KeepQtPoolThreads();
    IgnoreFileSizeSignal();
    // Every window shows the program's icon: the splash, the About box, the board windows and
    // the desktop's task bar (the main window's).
    QApplication::setWindowIcon(ProgramIcon());
    m_pPreviousDocumentUi = SetDocumentUi(this);
    m_pPreviousDRCShell = SetDRCShell(this);
    m_pPreviousNetlistHost = SetNetlistHost(this);
    m_pPreviousObjectUi = SetObjectUi(m_kinds.pObjectUi);
    m_pPreviousViewUi = SetViewUi(m_kinds.pViewUi);
    m_pPreviousViewShell = SetViewShell(this);
    qApp->installEventFilter(m_pKeyFilter.get());
    qApp->installEventFilter(m_pDialogFrames.get());
}

CAppShell::~CAppShell()
{
    qApp->removeEventFilter(m_pKeyFilter.get());
    qApp->removeEventFilter(m_pDialogFrames.get());
    GetIdleScheduler().RemoveClient(m_appIdleClient);
    GetIdleScheduler().RemoveClient(m_menuIdleClient);
    GetCommandRouter().SetRoute({});
    GetCommandRouter().SetBeforeDocumentCommand({});
    m_app.GetOutputStreamBuf().SetSink(nullptr);
    delete m_pMainFrame.data();
    if (m_app.GetShell() == this)
        m_app.SetShell(nullptr);
    SetDocumentUi(m_pPreviousDocumentUi);
    SetDRCShell(m_pPreviousDRCShell);
    SetNetlistHost(m_pPreviousNetlistHost);
    SetObjectUi(m_pPreviousObjectUi);
    SetViewUi(m_pPreviousViewUi);
    SetViewShell(m_pPreviousViewShell);
}

int CAppShell::Run(int argc, char* argv[], CDocumentKinds kinds)
{
    // Answered before the window system is reached: they need no display.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const QString text = CAppCommandLineInfo::InformationText(rawArguments); !text.isEmpty()) {
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (const QString text = CAppCommandLineInfo::UnknownOptionText(rawArguments);
        !text.isEmpty()) {
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return kUsageExitCode;
    }

    CApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(CProfile::kCompany));
    QCoreApplication::setApplicationName(QString::fromLatin1(CProfile::kApplication));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavopcb"));
    // Qt sets the user's locale; numbers in files and settings must not depend on it.
    std::setlocale(LC_NUMERIC, "C");

    CQtUiServices services;
    CUiServicesScope servicesScope(&services);
    CTavopcbApp app;
    CAppShell shell(app, std::move(kinds));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    CAutomationBus automation(app);
    CInstanceServer instance(app, [&shell, &automation] {
        shell.ActivateMainFrame();
        automation.ShowKeptMessages();
    });
    if (const std::optional<int> handed = HandOverToRunningProgram(automation, instance, arguments))
        return *handed;
    if (!app.InitInstance(arguments))
        return 1;
    services.SetDialogParent(shell.GetMainFrame());
    services.SetProgramName(QString::fromLatin1(CMainFrame::kProgramName));
    services.SetStatusBar(shell.GetMainFrame()->statusBar());
    services.SetOutputSink([&app](const QString& text) { app.OutputMessage(text); });

    CMainFrame* pFrame = shell.GetMainFrame();
    CTavoPCBAutomation::SetShowHandler([&shell] { shell.ActivateMainFrame(); });
    automation.SetWindowShown([pFrame] { return pFrame->isVisible() && !pFrame->isMinimized(); });
    // Started for automation, the program ends with its last caller unless it was shown, and
    // when no caller came at all (a look at its interface starts it too).
    const auto endWhenUnused = [&app, &automation, pFrame] {
        if (app.IsRunAutomated() && !pFrame->isVisible() && automation.CallerCount() == 0)
            QCoreApplication::quit();
    };
    automation.SetLastCallerGone(endWhenUnused);
    QTimer unusedTimer;
    unusedTimer.setSingleShot(true);
    QObject::connect(&unusedTimer, &QTimer::timeout, endWhenUnused);
    if (app.IsRunAutomated())
        unusedTimer.start(kAutomationIdleMs);
    const int result = QApplication::exec();
    CTavoPCBAutomation::SetShowHandler({});
    return app.ExitInstance(result);
}

std::optional<int> CAppShell::HandOverToRunningProgram(CAutomationBus& automation,
                                                       CInstanceServer& instance,
                                                       const QStringList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt; // no session bus: the program runs on its own
    // The objects first, so that what comes once the name is taken finds them.
    instance.Register(bus);
    if (automation.Publish(bus))
        return std::nullopt;
    CAppCommandLineInfo cmdInfo;
    cmdInfo.Parse(arguments);
    // A program started for automation serves its caller itself; one that finds no program
    // that takes its command line (an older one holding the name) runs on its own.
    if (cmdInfo.m_bRunAutomated)
        return std::nullopt;
    switch (CInstanceServer::Forward(bus, arguments)) {
    case CInstanceServer::Handed::notTaken:
        return std::nullopt;
    case CInstanceServer::Handed::opened:
        return 0;
    case CInstanceServer::Handed::failed:
        break;
    }
    return 1;
}

void CAppShell::ActivateMainFrame()
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame)
        return;
    if (pFrame->isMinimized())
        pFrame->showNormal();
    else
        pFrame->show();
    pFrame->raise();
    pFrame->activateWindow();
}

void CAppShell::RepaintToolbarButton(std::int32_t commandId)
{
    if (m_pMainFrame)
        m_pMainFrame->RepaintToolbarButton(static_cast<std::uint32_t>(commandId));
}

void CAppShell::UpdateAllBoardViews(UpdateHint hint)
{
    for (CTavopcbApp::TemplateKind kind : {CTavopcbApp::kBoards, CTavopcbApp::kFootprints})
        if (CDocTemplate* pTemplate = m_app.GetDocTemplate(kind))
            for (CDocument* pDocument : pTemplate->GetDocuments())
                pDocument->UpdateAllViews(nullptr, hint);
}

void CAppShell::LoadChildFrameSettings()
{
    CChildFrame::LoadSettings();
}

void CAppShell::SaveChildFrameSettings()
{
    CChildFrame::SaveSettings();
}

CDocTemplate::FrameFactory CAppShell::ChildFrames(std::function<CScrollView*()> makeView)
{
    return [this, makeView](CDocument& document) -> CFrameBase* {
        if (!m_pMainFrame || !makeView)
            return nullptr;
        auto* pFrame = new CChildFrame;
        CScrollView* pView = makeView();
        pFrame->SetView(pView);
        document.AddView(pView);
        m_pMainFrame->AddChildFrame(pFrame);
        return pFrame;
    };
}

CDocTemplate::FrameFactory CAppShell::HiddenFrames(std::function<CScrollView*()> makeView)
{
    return [makeView](CDocument& document) -> CFrameBase* {
        if (!makeView)
            return nullptr;
        auto* pFrame = new CNoFrame;
        CScrollView* pView = makeView();
        pFrame->SetView(pView);
        document.AddView(pView);
        return pFrame;
    };
}

void CAppShell::RegisterDocTemplates(CTavopcbApp& app)
{
    using T = CTavopcbApp;
    auto info = [](T::TemplateKind kind) { return T::GetTemplateInfo(kind); };
    auto add = [&](T::TemplateKind kind, CDocTemplate::DocumentFactory documents,
                   CDocTemplate::FrameFactory frames, CDocTemplate::Options options) {
        app.AddDocTemplate(
            kind, std::make_unique<CDocTemplate>(info(kind).resourceId,
                                                 QString::fromLatin1(info(kind).docString),
                                                 std::move(documents), std::move(frames), options));
    };
    const CDocTemplate::Options boards{.addToMru = true, .showInFileNew = true};
    // The footprint editor's files never enter the recent-file list (they have no file).
    const CDocTemplate::Options footprints{.addToMru = false, .showInFileNew = false};
    add(T::kBoards, m_kinds.board, ChildFrames(m_kinds.boardView), boards);
    add(T::kFootprints, m_kinds.footprint ? m_kinds.footprint : m_kinds.board,
        ChildFrames(m_kinds.footprintView ? m_kinds.footprintView : m_kinds.boardView), footprints);
    add(T::kHiddenBoards, m_kinds.board, HiddenFrames(m_kinds.boardView), footprints);
    add(T::kTemplates, m_kinds.boardTemplate, HiddenFrames(m_kinds.boardView),
        {.addToMru = true, .showInFileNew = false});
}

bool CAppShell::CreateMainFrame()
{
    auto* pFrame = new CMainFrame(m_app);
    m_pMainFrame = pFrame;
    if (!pFrame->Create()) {
        delete pFrame;
        return false;
    }
    CSplashWnd::ShowSplashScreen(pFrame);
    m_app.GetOutputStreamBuf().SetSink(pFrame->GetOutputBar()->GetEdit());
    m_app.OutputHeldMessages();
    pFrame->InstallRoute(GetCommandRouter(), &m_app);
    // A command that changes a document first cancels what the current tool is doing, so the
    // tool holds no pointer into what the command changes.
    GetCommandRouter().SetBeforeDocumentCommand([this] {
        auto* pView =
            m_pMainFrame ? dynamic_cast<CTavopcbView*>(m_pMainFrame->GetActiveView()) : nullptr;
        CTool::CancelCurrentTool(pView);
    });

    CIdleScheduler& idle = GetIdleScheduler();
    InstallWidgetIdleGuard(idle);
    pFrame->Commands().AttachToIdle(idle);
    m_menuIdleClient = idle.AddClient(CIdleScheduler::uiUpdates, [this](int) {
        if (m_pMainFrame) {
            m_pMainFrame->UpdateMenuBar();
            m_pMainFrame->UpdateToolbarControls();
        }
        return false;
    });
    // After the documents' stage: the pages show what the boards' idle steps rebuilt.
    m_appIdleClient = idle.AddClient(CIdleScheduler::panes,
                                     [this](int idleCount) { return m_app.OnIdle(idleCount); });
    idle.Kick();
    return true;
}

void CAppShell::LoadWindowPlacement(int showCommand)
{
    if (m_pMainFrame)
        m_pMainFrame->LoadWindowPlacement(showCommand);
}

void CAppShell::ShowOutputBar()
{
    if (m_pMainFrame)
        m_pMainFrame->ShowOutputBar();
}

void CAppShell::ActivateDocumentWindow(const CDocument& document)
{
    if (m_pMainFrame)
        m_pMainFrame->ActivateDocumentWindow(document);
}

void CAppShell::UpdateNetlistPane(int flag)
{
    if (m_pMainFrame)
        m_pMainFrame->GetWorkspaceBar()->UpdateNetlistPane(flag);
}

CViewBase* CAppShell::GetActiveView() const
{
    return m_pMainFrame ? m_pMainFrame->GetActiveView() : nullptr;
}

bool CAppShell::WorkspaceIdle(int idleCount)
{
    return m_pMainFrame ? m_pMainFrame->GetWorkspaceBar()->OnIdle(idleCount) : false;
}

CLayerComboBox* CAppShell::GetLayerCombo() const
{
    return m_pMainFrame ? m_pMainFrame->GetLayerCombo() : nullptr;
}

CMainFrame* CAppShell::GetMainFrame() const
{
    return m_pMainFrame;
}

void CAppShell::UpdateNetlistPane(CTavopcbDoc* pDoc)
{
    m_app.UpdateNetlistPane(pDoc, 0);
}

bool CAppShell::RunProjectSettings(CTavopcbDoc& doc, ProjectSettingsSheet& sheet)
{
    return m_kinds.projectSettings && m_kinds.projectSettings(doc, sheet);
}

void CAppShell::OutputMessage(const QString& text)
{
    m_app.OutputMessage(text);
}

namespace {

CDRCPane* DRCPageOf(CMainFrame* pFrame)
{
    return pFrame && pFrame->GetWorkspaceBar() ? pFrame->GetWorkspaceBar()->GetDRCPage() : nullptr;
}

CLibraryBar* FilesPageOf(CMainFrame* pFrame)
{
    CFilesPane* pPage =
        pFrame && pFrame->GetWorkspaceBar() ? pFrame->GetWorkspaceBar()->GetFilesPage() : nullptr;
    return pPage ? &pPage->GetLibraryBar() : nullptr;
}

} // namespace

void CAppShell::ShowFilesPage()
{
    if (!m_pMainFrame || !m_pMainFrame->GetWorkspaceBar())
        return;
    CWorkspaceBar* pBar = m_pMainFrame->GetWorkspaceBar();
    if (!pBar->isVisible())
        pBar->show();
    if (pBar->GetFilesPage())
        pBar->SelectPage(pBar->GetFilesPage());
}

void CAppShell::ShowPathInFiles(const QString& path)
{
    ShowFilesPage();
    if (CLibraryBar* pPage = FilesPageOf(m_pMainFrame))
        pPage->ShowPath(path);
}

void CAppShell::RefreshFolderTree()
{
    if (CLibraryBar* pPage = FilesPageOf(m_pMainFrame))
        pPage->RebuildTree();
}

void CAppShell::RefreshLibraryFiles()
{
    if (m_pMainFrame && m_pMainFrame->GetWorkspaceBar())
        m_pMainFrame->GetWorkspaceBar()->RefreshFiles();
}

void CAppShell::RefreshSelectedFolder()
{
    if (CLibraryBar* pPage = FilesPageOf(m_pMainFrame)) {
        pPage->Tree().RefreshParent(pPage->Tree().currentItem());
        pPage->StartRefreshTimer();
    }
}

int CAppShell::OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode)
{
    CLibraryBar* pPage = FilesPageOf(m_pMainFrame);
    return pPage ? pPage->OpenSelectedLibrary(pLibrary, mode) : 0;
}

QString CAppShell::SelectedLibraryPath() const
{
    CLibraryBar* pPage = FilesPageOf(m_pMainFrame);
    return pPage ? pPage->SelectedLibraryPath() : QString();
}

void CAppShell::ClearDRCReport()
{
    if (CDRCPane* pPage = DRCPageOf(m_pMainFrame))
        pPage->ClearReport();
}

void CAppShell::UpdateDRCReport(CTavopcbDoc&)
{
    // The page lists the active view's board, the one the check runs on.
    if (CDRCPane* pPage = DRCPageOf(m_pMainFrame))
        pPage->UpdateReport();
}

void CAppShell::ShowDRCPage()
{
    CDRCPane* pPage = DRCPageOf(m_pMainFrame);
    if (!pPage)
        return;
    CWorkspaceBar* pBar = m_pMainFrame->GetWorkspaceBar();
    pBar->SelectPage(pPage);
    if (!pBar->isVisible())
        pBar->show();
    pBar->repaint();
}

void CAppShell::AppendDRCReport(const QString& line)
{
    if (CDRCPane* pPage = DRCPageOf(m_pMainFrame))
        pPage->AppendReport(line);
}

bool CAppShell::GetLastClickedError(int& index) const
{
    const CDRCPane* pPage = DRCPageOf(m_pMainFrame);
    if (!pPage)
        return false;
    index = pPage->GetLastClickedError();
    return true;
}

std::ostream& CAppShell::OpenOutput()
{
    ShowOutputBar();
    m_pNetlistOutput = std::make_unique<std::ostream>(&m_app.GetOutputStreamBuf());
    return *m_pNetlistOutput;
}

void CAppShell::CloseOutput()
{
    if (m_pNetlistOutput)
        m_pNetlistOutput->flush();
    m_pNetlistOutput.reset();
}

void CAppShell::PlaceComponents(CTavopcbDoc& doc,
                                const std::vector<std::unique_ptr<cCompData>>& entries)
{
    QString userFolder = QStringLiteral("$(UserLibDir)");
    QString stdFolder = QStringLiteral("$(StdLibDir)");
    m_app.ExpandPathMacros(userFolder, &doc);
    m_app.ExpandPathMacros(stdFolder, &doc);
    std::vector<const cCompData*> components;
    components.reserve(entries.size());
    for (const auto& pEntry : entries)
        components.push_back(pEntry.get());
    // During an import its lines go to the import's stream, so they keep their order.
    CFootprintPlacement placement(doc, userFolder, stdFolder, [this](const QString& text) {
        if (m_pNetlistOutput)
            *m_pNetlistOutput << text.toStdString();
        else
            m_app.OutputMessage(text);
    });
    placement.PlaceComponents(components);
}

CTavopcbDoc* CAppShell::NewBoard()
{
    CDocument* pDocument = m_app.OnFileNew();
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(pDocument);
    if (pDocument && !pBoard)
        pDocument->OnCloseDocument();
    return pBoard;
}

CFootPrintDoc* CAppShell::NewFootprintEditor()
{
    CDocTemplate* pTemplate = m_app.GetDocTemplate(CTavopcbApp::kFootprints);
    if (!pTemplate)
        return nullptr;
    CDocument* pDocument = pTemplate->OpenDocumentFile(QString());
    auto* pEditor = dynamic_cast<CFootPrintDoc*>(pDocument);
    // A template that makes no footprint editor (a stand-in) leaves nothing behind.
    if (pDocument && !pEditor)
        pDocument->OnCloseDocument();
    return pEditor;
}

void CAppShell::SetUnits(std::int32_t units)
{
    m_app.SetUnits(units);
}

void CAppShell::SetTrackWidth(std::int32_t micrometres)
{
    m_app.SetTrackWidth(micrometres);
}

void CAppShell::SetTrackType(std::int32_t type)
{
    m_app.SetTrackType(type);
}

void CAppShell::ShowLayersPage()
{
    if (m_pMainFrame)
        if (CWorkspaceBar* pBar = m_pMainFrame->GetWorkspaceBar()) {
            pBar->show();
            if (CLayersPane* pPage = pBar->GetLayersPage())
                pBar->SelectPage(pPage);
        }
}

void CAppShell::UpdateLayerCombo(std::int32_t layer, const COLORREF* pColours,
                                 std::uint32_t layerMask)
{
    if (CLayerComboBox* pCombo = GetLayerCombo())
        pCombo->Update(layer, pColours, layerMask);
}

std::int32_t CAppShell::GetLayerComboLayer() const
{
    const CLayerComboBox* pCombo = GetLayerCombo();
    if (!pCombo || pCombo->currentIndex() < 0)
        return -1;
    return pCombo->currentData().toInt();
}
