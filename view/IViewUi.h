#pragma once

class CTavopcbView;
struct CArrayPasteParams;
struct CCamExportRequest;
struct PadRenumberChoice;

// The dialogs the board view's own commands open. The dialogs layer installs one; without one
// those commands do nothing, so views work without it (tests install a fake or the real one).
class IViewUi {
public:
    virtual ~IViewUi() = default;
    // "Print Options" over the program's printing settings; true when they changed.
    virtual bool RunPrintOptions(CTavopcbView& view) = 0;
    // "Rotation Angle" starting at 45 degrees anti-clockwise; false when cancelled.
    virtual bool RunRotateAngle(CTavopcbView& view, double& degrees, bool& clockwise);
    // "Array Paste" starting from the view's grid; false when cancelled.
    virtual bool RunArrayPaste(CTavopcbView& view, CArrayPasteParams& params);
    // "Renumber Pads" starting from the choice; false when cancelled.
    virtual bool RunRenumberPads(CTavopcbView& view, PadRenumberChoice& choice)
    {
        (void)view;
        (void)choice;
        return false;
    }
    // "Folders": the standard and user library folders.
    virtual void RunLibraryFolders(CTavopcbView& view) { (void)view; }
    // "Export CAM Files" over the request; true when it ended with OK, the request then holds
    // the user's folder (which exists), entries and options.
    virtual bool RunCamExport(CTavopcbView& view, CCamExportRequest& request)
    {
        (void)view;
        (void)request;
        return false;
    }
};

// The installed one, or nullptr.
IViewUi* GetViewUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IViewUi* SetViewUi(IViewUi* pUi);
