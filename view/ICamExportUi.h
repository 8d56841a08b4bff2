#pragma once

#include <QString>

class CTavopcbDoc;
struct CCamExportRequest;

// What the board view's Export CAM Files command needs from the windows around it: the
// "Export CAM Files" sheet and the output window. The shell installs one with
// SetCamExportUi; without one the sheet counts as cancelled and nothing is written.
class ICamExportUi {
public:
    virtual ~ICamExportUi() = default;
    // Runs the sheet on the request; true when it ended with OK, the request then holds the
    // user's folder (which exists), entries and options.
    virtual bool RunCamSheet(CTavopcbDoc& doc, CCamExportRequest& request) = 0;
    // A text for the output window; a form feed clears it first.
    virtual void OutputMessage(const QString& text) = 0;
};

// The installed one, or nullptr.
ICamExportUi* GetCamExportUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
ICamExportUi* SetCamExportUi(ICamExportUi* pUi);
