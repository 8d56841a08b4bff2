#pragma once

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;

// Buttons and icons of a message box, and its answers. The answers keep the window system's
// numbers because dialogs and settings elsewhere compare against them.
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Error, Question, Warning, Information };
enum class MsgResult : int {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7
};

// The answer of a message box's first button: what a box closed at once gives.
MsgResult FirstButton(MsgButtons buttons);

struct FileDialogRequest {
    QString title;       // empty: "Open" or "Save As"
    QString filter;      // "Name (*.ext)|*.ext|All Files (*.*)|*.*||"
    int filterIndex = 1; // 1-based, as the filter lists them
    QString defaultExt;  // without the dot; appended when the user typed none
    QString initialDir;
    QString fileName;            // initial name
    bool overwritePrompt = true; // save: confirm replacing an existing file
    bool mustExist = true;       // open: the file must exist
    bool multiSelect = false;
};

struct FileDialogResult {
    bool accepted = false;
    QStringList paths;   // one path unless multiSelect
    int filterIndex = 1; // the filter the user ended with
    QString Path() const { return paths.isEmpty() ? QString() : paths.front(); }
};

// Every place where the program asks the user something or hands something to the desktop.
// The real implementation uses Qt's widgets; tests install a scripted one and read back what
// was shown. Code reaches the current one through GetUiServices().
class CUiServices {
public:
    virtual ~CUiServices() = default;

    virtual MsgResult MessageBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::Warning,
                                 const QString& caption = QString()) = 0;
    // A message box with a string-table text.
    MsgResult MessageBoxId(std::uint32_t stringId, MsgButtons buttons = MsgButtons::Ok,
                           MsgIcon icon = MsgIcon::Warning);
    // A message for information with an OK button that does not wait for the user: the
    // program goes on while it is shown. By default shown as MessageBox shows it.
    virtual void ShowMessage(const QString& text, MsgIcon icon = MsgIcon::Warning,
                             const QString& caption = QString())
    {
        MessageBox(text, MsgButtons::Ok, icon, caption);
    }

    virtual FileDialogResult OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual FileDialogResult SaveFileDialog(const FileDialogRequest& request) = 0;
    // Lets the user pick a file-system folder, starting at initialDir; empty when cancelled.
    virtual QString BrowseForFolder(const QString& title, const QString& initialDir) = 0;
    // The same with the files shown: the choice is a folder or an existing file.
    virtual QString BrowseForFolderOrFile(const QString& title, const QString& initialDir)
    {
        return BrowseForFolder(title, initialDir);
    }
    // Lets the user pick a colour starting from initial; false when cancelled.
    virtual bool ChooseColour(QColor& colour) = 0;
    // Lets the user pick an existing folder (folders only), starting at folder; false when
    // cancelled, else folder is the choice.
    virtual bool ChooseFolder(const QString& title, QString& folder)
    {
        (void)title;
        (void)folder;
        return false;
    }
    // The printer's page set-up (paper, orientation, margins) starting from the layout (the
    // printer's defaults when it is invalid); false when cancelled, the layout untouched.
    virtual bool PageSetup(QPageLayout& layout) = 0;

    // Opens a file or an address with the desktop's default program.
    virtual bool OpenWithDefaultProgram(const QString& fileOrUrl) = 0;
    // Opens a file in the desktop's text editor (reports).
    virtual bool OpenInTextEditor(const QString& file) = 0;
    // Shows a page of the program's help (an HTML file, "#anchor" allowed) in the help window;
    // with search, the help window's search over the folder of that page. False when it
    // cannot be shown.
    virtual bool ShowHelp(const QString& page, bool search)
    {
        (void)page;
        (void)search;
        return false;
    }

    // The clipboard: the data offered (several formats at once) and what it holds now.
    virtual void SetClipboard(std::unique_ptr<QMimeData> data) = 0;
    virtual const QMimeData* Clipboard() = 0;

    // Nested: the cursor is the wait cursor while the count is above zero.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Appends the text to the output window; without one the text goes nowhere.
    virtual void OutputMessage(const QString& text) { (void)text; }

    // The status-bar prompt; an empty text restores the idle prompt.
    virtual void SetStatusPrompt(const QString& text) = 0;
    void SetStatusPromptId(std::uint32_t stringId);
};

// The services in use. Before anything is installed, a scripted instance answers with each
// box's first button and cancels every dialog (a program without a user).
CUiServices& GetUiServices();
// Installs services (not owned) and returns the previous ones; nullptr restores the default.
CUiServices* SetUiServices(CUiServices* pServices);

// Installs services for a scope.
class CUiServicesScope {
public:
    explicit CUiServicesScope(CUiServices* pServices) : m_pPrevious(SetUiServices(pServices)) {}
    ~CUiServicesScope() { SetUiServices(m_pPrevious); }
    CUiServicesScope(const CUiServicesScope&) = delete;
    CUiServicesScope& operator=(const CUiServicesScope&) = delete;

private:
    CUiServices* m_pPrevious;
};

// The wait cursor for a scope.
class CWaitCursor {
public:
    CWaitCursor() { GetUiServices().BeginWaitCursor(); }
    ~CWaitCursor() { GetUiServices().EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
