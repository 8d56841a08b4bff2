#pragma once

#include "platform/UpdateHint.h"

#include <QString>

#include <cstdint>

class CDocument;
class CLayerComboBox;
class CLibraryFile;
class CTavopcbApp;
class CViewBase;

// What the application object needs from the windows around it. The widget side installs one
// with CTavopcbApp::SetShell; without it the setters only store and write their values, and
// start-up cannot run.
class IAppShell {
public:
    virtual ~IAppShell() = default;
    // Repaints the toolbar button of the command (its face shows values in units).
    virtual void RepaintToolbarButton(std::int32_t commandId) = 0;
    // Sends the update hint to every view of every board and footprint document.
    virtual void UpdateAllBoardViews(UpdateHint hint) { (void)hint; }

    // Start-up, in the order the application calls them.
    virtual void LoadChildFrameSettings() {}
    virtual void RegisterDocTemplates(CTavopcbApp& app) { (void)app; }
    // Creates the main window (not shown yet); false ends the start.
    virtual bool CreateMainFrame() { return false; }
    // Restores the window placement and bar layout and shows the main window.
    virtual void LoadWindowPlacement(int showCommand) { (void)showCommand; }
    // Shut-down.
    virtual void SaveChildFrameSettings() {}

    virtual void ShowOutputBar() {}
    // Brings the document's window to the front and makes it the active one (a document
    // asked for again while it is open).
    virtual void ActivateDocumentWindow(const CDocument& document) { (void)document; }
    virtual void UpdateNetlistPane(int flag) { (void)flag; }
    virtual CViewBase* GetActiveView() const { return nullptr; }
    // The workspace pages' idle call in tab order; true: a page wants more.
    virtual bool WorkspaceIdle(int idleCount)
    {
        (void)idleCount;
        return false;
    }
    virtual CLayerComboBox* GetLayerCombo() const { return nullptr; }

    // The Files page; each does nothing without a main window or a Files page.
    virtual void ShowFilesPage() {}
    virtual void ShowPathInFiles(const QString& path) { (void)path; }
    virtual void RefreshFolderTree() {}
    virtual void RefreshLibraryFiles() {}
    virtual void RefreshSelectedFolder() {}
    virtual int OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode)
    {
        (void)pLibrary;
        (void)mode;
        return 0;
    }
};
