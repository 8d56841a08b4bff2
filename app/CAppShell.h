#pragma once

#include "app/IAppShell.h"
#include "document/IDRCShell.h"
#include "document/IDocumentUi.h"
#include "interchange/INetlistHost.h"
#include "platform/CDocTemplate.h"
#include "view/IViewShell.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

class CAutomationBus;
class CDialogFrames;
class CInstanceServer;
class CMainFrame;
class IObjectUi;
class IViewUi;
class CScrollView;
class CTavopcbApp;

// The documents and views the templates make. The program gives the board document and view;
// a document kind not written yet is stood in for by the board's.
struct CDocumentKinds {
    CDocTemplate::DocumentFactory board;
    CDocTemplate::DocumentFactory footprint;
    CDocTemplate::DocumentFactory boardTemplate;
    std::function<CScrollView*()> boardView;
    std::function<CScrollView*()> footprintView;
    // The dialogs the shell opens for documents; none: every such dialog is cancelled.
    std::function<bool(CTavopcbDoc&, ProjectSettingsSheet&)> projectSettings;
    // The property sheets of board objects and the board view's own dialogs (not owned).
    IObjectUi* pObjectUi = nullptr;
    IViewUi* pViewUi = nullptr;
};

// The window side of the application: the main frame, the document templates with their
// frames, function keys, the idle work and everything the application object asks of windows.
class CAppShell : public IAppShell,
                  public IDocumentUi,
                  public IDRCShell,
                  public INetlistHost,
                  public IViewShell {
public:
    // Installs itself as the application's shell.
    CAppShell(CTavopcbApp& app, CDocumentKinds kinds);
    ~CAppShell() override;
    CAppShell(const CAppShell&) = delete;
    CAppShell& operator=(const CAppShell&) = delete;

    // The whole program: the Qt application, start-up, the event loop and shut-down.
    static int Run(int argc, char* argv[], CDocumentKinds kinds);
    // How long a program started for automation waits for its first caller before it ends.
    static constexpr int kAutomationIdleMs = 5000;
    // The exit code of a start with an option nobody knows, after the usage on the standard
    // error, as command-line programs end on a usage error.
    static constexpr int kUsageExitCode = 2;

    CMainFrame* GetMainFrame() const;
    // Shows the main window (restored when minimised), in front and active.
    void ActivateMainFrame();

    void RepaintToolbarButton(std::int32_t commandId) override;
    void UpdateAllBoardViews(UpdateHint hint) override;
    void LoadChildFrameSettings() override;
    void RegisterDocTemplates(CTavopcbApp& app) override;
    bool CreateMainFrame() override;
    void LoadWindowPlacement(int showCommand) override;
    void SaveChildFrameSettings() override;
    void ShowOutputBar() override;
    void ActivateDocumentWindow(const CDocument& document) override;
    void UpdateNetlistPane(int flag) override;
    CViewBase* GetActiveView() const override;
    bool WorkspaceIdle(int idleCount) override;
    CLayerComboBox* GetLayerCombo() const override;
    void ShowFilesPage() override;
    void ShowPathInFiles(const QString& path) override;
    void RefreshFolderTree() override;
    void RefreshLibraryFiles() override;
    void RefreshSelectedFolder() override;
    int OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode) override;
    QString SelectedLibraryPath() const override;

    void UpdateNetlistPane(CTavopcbDoc* pDoc) override;
    bool RunProjectSettings(CTavopcbDoc& doc, ProjectSettingsSheet& sheet) override;
    void OutputMessage(const QString& text) override;
    CFootPrintDoc* NewFootprintEditor() override;
    CTavopcbDoc* NewBoard() override;

    // The design-rule check's DRC page (nothing without one).
    void ClearDRCReport() override;
    void UpdateDRCReport(CTavopcbDoc& doc) override;
    void ShowDRCPage() override;
    void AppendDRCReport(const QString& line) override;
    bool GetLastClickedError(int& index) const override;

    std::ostream& OpenOutput() override;
    void CloseOutput() override;
    // From the expanded "$(UserLibDir)", then "$(StdLibDir)".
    void PlaceComponents(CTavopcbDoc& doc,
                         const std::vector<std::unique_ptr<cCompData>>& entries) override;

    // The board view's side: units and track settings through the application, the
    // workspace bar and the Drawing toolbar's layer list.
    void SetUnits(std::int32_t units) override;
    void SetTrackWidth(std::int32_t micrometres) override;
    void SetTrackType(std::int32_t type) override;
    void ShowLayersPage() override;
    void UpdateLayerCombo(std::int32_t layer, const COLORREF* pColours,
                          std::uint32_t layerMask) override;
    std::int32_t GetLayerComboLayer() const override;

private:
    // Takes the bus name for the automation object and the later starts' command lines; when
    // another program of the user holds it, hands the command line to that one. Handed over,
    // this program ends with the exit code given: 0 when the running program opened every
    // board named, 1 when it could not.
    static std::optional<int> HandOverToRunningProgram(CAutomationBus& automation,
                                                       CInstanceServer& instance,
                                                       const QStringList& arguments);

    class FunctionKeyFilter;

    CTavopcbApp& m_app;
    IObjectUi* m_pPreviousObjectUi = nullptr;
    IViewUi* m_pPreviousViewUi = nullptr;
    CDocumentKinds m_kinds;
    QPointer<CMainFrame> m_pMainFrame;
    std::unique_ptr<FunctionKeyFilter> m_pKeyFilter;
    std::unique_ptr<CDialogFrames> m_pDialogFrames;
    IDocumentUi* m_pPreviousDocumentUi = nullptr;
    IDRCShell* m_pPreviousDRCShell = nullptr;
    INetlistHost* m_pPreviousNetlistHost = nullptr;
    IViewShell* m_pPreviousViewShell = nullptr;
    std::unique_ptr<std::ostream> m_pNetlistOutput; // open between OpenOutput and CloseOutput
    std::uint32_t m_appIdleClient = 0;
    std::uint32_t m_menuIdleClient = 0;

    CDocTemplate::FrameFactory ChildFrames(std::function<CScrollView*()> makeView);
    static CDocTemplate::FrameFactory HiddenFrames(std::function<CScrollView*()> makeView);
};
