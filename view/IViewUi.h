#pragma once

#include "library/LibrarySearchResult.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDRCProgress;
class CLibraryFile;
class cPCBObject;
class CHoleSizeList;
class CTavopcbView;
struct AppOptionsValues;
struct CArrayPasteParams;
struct CCamExportRequest;
struct PadRenumberChoice;
struct ReportOptions;

// What "Library Item Properties" works on when the board view adds its selection to a
// library: the objects (not owned), the library (open read-write) and, after OK, the name,
// description and type (the stored item type - 4) the user gave.
struct LibraryItemRequest {
    std::vector<cPCBObject*> objects;
    CLibraryFile* pTarget = nullptr;
    QString name;
    QString description;
    std::int32_t type = -1;
    // True after OK over an existing item of the name that the user agreed to replace.
    bool replacesExisting = false;
};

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
    // "Library Item Properties" over the request; true after OK.
    virtual bool RunLibraryItem(CTavopcbView& view, LibraryItemRequest& request)
    {
        (void)view;
        (void)request;
        return false;
    }
    // The library's description dialog; true when the new description was written.
    virtual bool RunLibraryDescription(CTavopcbView& view, CLibraryFile& library)
    {
        (void)view;
        (void)library;
        return false;
    }
    // The library search; true with at most 20 results.
    virtual bool RunLibrarySearch(CTavopcbView& view, std::vector<LibrarySearchResult>& results)
    {
        (void)view;
        (void)results;
        return false;
    }
    // "Select Net(s)" over the view's document; true when it ended with OK (the nets then
    // carry the choice).
    virtual bool RunSelectNets(CTavopcbView& view)
    {
        (void)view;
        return false;
    }
    // "Track Width" starting at the width (micrometres); true with the new one after OK.
    virtual bool RunTrackWidth(CTavopcbView& view, std::int32_t& width)
    {
        (void)view;
        (void)width;
        return false;
    }
    // "Export CAM Files" over the request; true when it ended with OK, the request then holds
    // the user's folder (which exists), entries and options.
    virtual bool RunCamExport(CTavopcbView& view, CCamExportRequest& request)
    {
        (void)view;
        (void)request;
        return false;
    }
    // "Pick and Place Report" or "Solder Paste Locations Report" over the options; true when
    // it ended with OK, the options then hold the user's choices and file.
    virtual bool RunReportOptions(CTavopcbView& view, ReportOptions& options)
    {
        (void)view;
        (void)options;
        return false;
    }
    // "Checking...": shows the progress of the run and steps it until it wants no more or
    // the user presses "Stop".
    virtual void RunDRCProgress(CTavopcbView& view, CDRCProgress& progress);
    // "Current Via" over the diameter and hole (micrometres); true after OK with the new ones.
    virtual bool RunCurrentVia(CTavopcbView& view, std::int32_t& diameter, std::int32_t& hole)
    {
        (void)view;
        (void)diameter;
        (void)hole;
        return false;
    }
    // The track page over one segment's width (micrometres), layer and flag word; true after
    // OK. A layer of -1 means none was chosen.
    virtual bool RunChangeSegment(CTavopcbView& view, std::int32_t& width, std::int32_t& layer,
                                  std::int32_t& flags)
    {
        (void)view;
        (void)width;
        (void)layer;
        (void)flags;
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
    // The text with the program's path macros ("$(UserTemplates)" and the like) replaced; as it
    // is where nothing expands them.
    virtual QString ExpandPathMacros(const QString& text) { return text; }
};

// The installed one, or nullptr.
IViewUi* GetViewUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IViewUi* SetViewUi(IViewUi* pUi);
