#pragma once

#include "dialogs/CDlgFolders.h"
#include "view/IViewUi.h"

#include <functional>

class CDlgDRCProgress;
class CPropertySheet;
class QDialog;

// The board view's dialogs, installed as its view UI.
class CViewDialogs : public IViewUi {
public:
    // How a sheet is shown; QDialog::exec unless a test drives the sheet itself.
    using Runner = std::function<int(CPropertySheet&)>;

    CViewDialogs();
    ~CViewDialogs() override;

    // Edits the application's printing settings; OK stores them in the settings file.
    bool RunPrintOptions(CTavopcbView& view) override;
    // Runs "Folders" over the host's folders; nothing happens without a host.
    void RunLibraryFolders(CTavopcbView& view) override;
    // The application side of the Folders dialog (not owned).
    void SetFoldersHost(CDlgFolders::IHost* pHost) { m_pFoldersHost = pHost; }
    // How the Folders dialog is shown; exec unless a test drives it.
    void SetFoldersRunner(std::function<int(CDlgFolders&)> runner)
    {
        m_runFolders = std::move(runner);
    }
    // "Library Item Properties" over the selection, and the library's description.
    bool RunLibraryItem(CTavopcbView& view, LibraryItemRequest& request) override;
    bool RunLibraryDescription(CTavopcbView& view, CLibraryFile& library) override;
    // "Search Libraries"; true when rows were chosen.
    bool RunLibrarySearch(CTavopcbView& view, std::vector<LibrarySearchResult>& results) override;
    // "Export CAM Files" over the request.
    bool RunCamExport(CTavopcbView& view, CCamExportRequest& request) override;
    // The pick-and-place and solder-paste report options.
    bool RunReportOptions(CTavopcbView& view, ReportOptions& options) override;

    // "Rotation Angle" and "Array Paste".
    bool RunRotateAngle(CTavopcbView& view, double& degrees, bool& clockwise) override;
    bool RunArrayPaste(CTavopcbView& view, CArrayPasteParams& params) override;
    // "Current Via" and the track page of Change Segment.
    bool RunCurrentVia(CTavopcbView& view, std::int32_t& diameter, std::int32_t& hole) override;
    bool RunChangeSegment(CTavopcbView& view, std::int32_t& width, std::int32_t& layer,
                          std::int32_t& flags) override;
    // "Renumber Pads".
    bool RunRenumberPads(CTavopcbView& view, PadRenumberChoice& choice) override;

    // "Select Net(s)" over the view's document, and "Track Width".
    bool RunSelectNets(CTavopcbView& view) override;
    bool RunTrackWidth(CTavopcbView& view, std::int32_t& width) override;
    // "Checking..." over the run, centred on the view's window.
    void RunDRCProgress(CTavopcbView& view, CDRCProgress& progress) override;
    // How the progress dialog runs; its own loop unless a test drives it.
    void SetDRCProgressRunner(std::function<void(CDlgDRCProgress&)> runner)
    {
        m_runDRCProgress = std::move(runner);
    }
    // "Hole Sizes", "Options" (General and Function Keys) and "Find Component".
    bool RunHoleSizes(CTavopcbView& view, CHoleSizeList& sizes) override;
    bool RunOptions(CTavopcbView& view, AppOptionsValues& values) override;
    bool RunFindComponent(CTavopcbView& view, QString& id) override;
    // Through the folders host; unchanged without one.
    QString ExpandPathMacros(const QString& text) override;

    void SetRunner(Runner runner) { m_run = std::move(runner); }
    // How a dialog is shown; QDialog::exec unless a test drives it.
    using DialogRunner = std::function<int(QDialog&)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

private:
    Runner m_run;
    DialogRunner m_runDialog;
    CDlgFolders::IHost* m_pFoldersHost = nullptr;
    std::function<int(CDlgFolders&)> m_runFolders;
    std::function<void(CDlgDRCProgress&)> m_runDRCProgress;
};
