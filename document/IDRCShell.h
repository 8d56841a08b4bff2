#pragma once

#include <QString>

class CTavopcbDoc;

// What a design-rule check needs of the program around it: the output window and the DRC
// page of the workspace bar. The shell installs one with SetDRCShell; without one (headless,
// or no DRC page) the lines and the report go nowhere.
class IDRCShell {
public:
    virtual ~IDRCShell() = default;
    // Appends text to the output window; a form feed first clears it.
    virtual void OutputMessage(const QString& text) = 0;
    // The DRC page's report is emptied.
    virtual void ClearDRCReport() = 0;
    // The DRC page's report shows every record of the document's error list.
    virtual void UpdateDRCReport(CTavopcbDoc& doc) = 0;
    // The workspace bar brings the DRC page to the front.
    virtual void ShowDRCPage() = 0;
    // Appends a line (a record's text and CR LF) at the end of the DRC page's report.
    virtual void AppendDRCReport(const QString& line) { (void)line; }
    // The index of the error last right-clicked in the DRC page's report (-1 before any);
    // false when there is no DRC page.
    virtual bool GetLastClickedError(int& index) const
    {
        (void)index;
        return false;
    }
};

// The installed one, or nullptr.
IDRCShell* GetDRCShell();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IDRCShell* SetDRCShell(IDRCShell* pShell);
