#pragma once

#include "app/COutputStreamBuf.h"
#include "model/CAppSettings.h"
#include "platform/CCmdTarget.h"
#include "platform/CDocManager.h"
#include "resources/CommandIds.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <set>

class CDocTemplate;
class CDocument;
class CLayerComboBox;
class CViewBase;
class IAppShell;
class CLibraryFile;

// The application object: start-up and shut-down, the document templates, the settings that
// hold for the whole program (CAppSettings), the profile functions, path macros, the output
// window's stream and the idle work. It is the last command target of the route. One object is
// current at a time (GetApp); the program makes one at start-up, a test makes its own. Windows are
// reached through the shell (IAppShell), which the widget side installs.
class CTavopcbApp : public CCmdTarget, public CAppSettings {
public:
    // The document templates, in the order they are registered.
    enum TemplateKind { kBoards = 0, kFootprints, kHiddenBoards, kTemplates, kTemplateKinds };
    struct TemplateInfo {
        std::uint32_t resourceId;
        const char* docString;
    };
    static const TemplateInfo& GetTemplateInfo(TemplateKind kind);

    // Bytes of an expanded path with its terminator (the system's longest path).
    static constexpr int kMaxPath = 4096;

    // Toolbar buttons that show values in units.
    static constexpr std::int32_t kCmdPlacePad = kIdPadButton;
    static constexpr std::int32_t kCmdRouteTrack = kIdTrackButton;
    static constexpr std::int32_t kCmdSnapGrid = kIdSnapGrid;

    // Holds the defaults; becomes the current application object.
    CTavopcbApp();
    ~CTavopcbApp() override;

    // Start-up with the program's arguments (without the program name); false ends the
    // program. The shell must be installed first.
    bool InitInstance(const QStringList& arguments);
    // Shut-down after the main window closed; returns the exit code.
    int ExitInstance(int exitCode);

    // Templates: the shell registers them (their frames are windows) in TemplateKind order.
    CDocTemplate* AddDocTemplate(TemplateKind kind, std::unique_ptr<CDocTemplate> pTemplate);
    CDocTemplate* GetDocTemplate(TemplateKind kind) const { return m_templates[kind]; }
    CDocManager& GetDocManager() { return m_docManager; }

    // Opens a board (".pcb") or a template (".btm", which becomes a new untitled board); an
    // already open board is returned as it is. With the zoom-on-open option every view of it
    // is told to show the whole board. nullptr when nothing was opened (reported).
    CDocument* OpenDocumentFile(const QString& path);
    // File New: a new untitled, visible board.
    CDocument* OnFileNew();
    // File Open: the open dialog, then OpenDocumentFile.
    void OnFileOpen();
    // File > Print Setup: the page set-up dialog over m_pageLayout.
    void OnFilePrintSetup();
    // Help > Help Topics opens the installed help's contents page; Web Page and Company Web
    // Page the addresses of strings 347 and 349. The desktop opens each; an address without
    // a scheme is a file under the program's data folder. "Failed to launch help." when the
    // desktop cannot open it.
    static constexpr std::uint32_t kIdHelpTopics = 57666;
    static constexpr std::uint32_t kIdCompanyWebPage = 33198;
    static constexpr std::uint32_t kIdsWebPage = 347;
    static constexpr std::uint32_t kIdsCompanyWebPage = 349;
    static constexpr const char* kHelpContents = "help/index.htm";
    static void OpenHelpPage(const QString& address);
    // Asks to save each modified document (false: the user cancelled), then records the
    // boards open with a path in section "LastOpen", whatever the answer was.
    bool SaveAllModified();

    // The idle work after the menu and toolbar updates: the workspace pages in tab order until
    // one wants more. True: more wanted.
    bool OnIdle(int idleCount);

    // Function keys: F2..F12 slots 0..10, Shift+F2..F12 11..21, Ctrl+F1..F12 23..34; -1 for
    // anything else (F1 alone, Shift+F1, Ctrl+Shift, other keys). functionKey: 1 for F1.
    static int FunctionKeySlot(int functionKey, bool ctrl, bool shift);
    // The command bound to a function key, 0 when none.
    std::int32_t FunctionKeyCommand(int functionKey, bool ctrl, bool shift) const;

    // Replaces the path macros in text ("$(StdLibDir)", "$(UserLibDir)", "$(Templates)",
    // "$(UserTemplates)", "$(SpiceDir)", "$(UserDir1..3)", "$(CurDir)" and, with a document,
    // "$(FileName)",
    // "$(FileExt)", "$(FileDir)"). False, with text unchanged, when the result and its
    // terminator would not fit in bufferSize bytes.
    bool ExpandPathMacros(QString& text, const CDocument* pDocument = nullptr,
                          int bufferSize = kMaxPath);
    // The folder of the program's installed data (libraries, templates): "share/tavopcb" beside
    // the program's "bin" folder when it exists, else the program's own folder.
    static QString ProgramDataDir();
    // The board templates the program ships ("$(Templates)"): "Templates" in the data folder
    // unless set. The program never writes there; it may belong to another user.
    QString ShippedTemplatesDir() const;
    void SetTemplatesFolder(const QString& folder) { m_templatesFolder = folder; }
    // The user's own board templates ("$(UserTemplates)"), where Save As Template saves:
    // tavopcb/Templates in the user's data folder, made when missing.
    static QString UserTemplatesDir();
    // The folder of the program's help pages: "help" in the data folder unless set.
    QString GetHelpFolder() const;
    void SetHelpFolder(const QString& folder) { m_helpFolder = folder; }
    // The command line of a later start, handed over to this program: opens its boards (an
    // open one is found, not opened twice) and reads its netlist.
    struct ForwardedOpen {
        CDocument* pLast = nullptr; // the last board opened, to be brought to the front
        bool failed = false;        // a board named could not be opened
    };
    ForwardedOpen OpenForwardedCommandLine(const QStringList& arguments);
    // Started with "-Automation" (or "-Embedding").
    bool IsRunAutomated() const { return m_bRunAutomated; }

    // Appends the text to the output window ("\f" empties it first) and shows the Output bar.
    void OutputMessage(const QString& text);
    // The stream buffer the importers open their std::ostream on; ShowOutputBar before.
    COutputStreamBuf& GetOutputStreamBuf() { return m_outputBuf; }
    // Writes what was to be said before the output window existed, once it does.
    void OutputHeldMessages();
    void ShowOutputBar();

    // The Netlist page refreshes itself at idle time; the object is not used.
    void UpdateNetlistPane(const void* pObject, int flag);
    // The active view of the active board or footprint window, or nullptr.
    CViewBase* GetActiveView() const;

    // The Files page of the workspace bar: showing a path in its folder tree, its tree built
    // again after the library folders changed, a refresh of the selected folder's parent with
    // the delayed list refresh, and the library selected in it (0 without one; 1 with a null
    // library; else its Open).
    void ShowPathInFiles(const QString& path);
    void RefreshFolderTree();
    void RefreshSelectedFolder();
    int OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode);

    // Not owned; nullptr removes it.
    void SetShell(IAppShell* shell) { m_pShell = shell; }
    IAppShell* GetShell() const { return m_pShell; }

    void SetUnits(std::int32_t units);
    void SetTrackWidth(std::int32_t micrometres);
    void SetTrackType(std::int32_t type);

private:
    void Repaint(std::int32_t commandId);
    void ReopenLastSession();
    // The /n switch: the netlist goes into the first board open (a new one when none is) and
    // its footprints are placed.
    void ReadStartupNetlist(std::int32_t format, const QString& path);
    // The value of a folder of section "Directories": the stored one when it exists, else the
    // default (a missing stored folder said once in the output window).
    QString DirectoryValue(const char* entry);
    // The default of a folder of section "Directories"; empty for the user folders.
    static QString DefaultDirectory(const QString& name);

    IAppShell* m_pShell = nullptr;
    CDocManager m_docManager;
    std::array<CDocTemplate*, kTemplateKinds> m_templates{};
    COutputStreamBuf m_outputBuf;
    QString m_helpFolder;
    QString m_templatesFolder;
    std::set<QString> m_missingFoldersReported; // entries of "Directories"
    QString m_heldOutput;                       // for the output window, once there is one
    bool m_bRunAutomated = false;
    CTavopcbApp* m_pPrevious; // the application object that was current before this one
};

// The current application object. Before any exists, a default one is made on first use, so
// callers and tests that need it never find none.
CTavopcbApp& GetApp();
