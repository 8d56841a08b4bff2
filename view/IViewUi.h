#pragma once

#include <QString>

class CHoleSizeList;
class CTavopcbView;
struct AppOptionsValues;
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
    // "Hole Sizes" over the board's drill sizes; true when it ended with OK, the list then
    // holds the new sizes.
    virtual bool RunHoleSizes(CTavopcbView& view, CHoleSizeList& sizes);
    // "Options" over the values; true when it ended with OK, the values then hold the choices.
    virtual bool RunOptions(CTavopcbView& view, AppOptionsValues& values);
    // "Find Component" over the view's board; true when it ended with OK, id then holds the
    // identifier typed or chosen.
    virtual bool RunFindComponent(CTavopcbView& view, QString& id);
    // The text with the program's path macros ("$(Templates)" and the like) replaced; as it
    // is where nothing expands them.
    virtual QString ExpandPathMacros(const QString& text) { return text; }
};

// The installed one, or nullptr.
IViewUi* GetViewUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IViewUi* SetViewUi(IViewUi* pUi);
