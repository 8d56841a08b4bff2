#pragma once

#include "platform/CUiServices.h"

#include <QPointer>
#include <QStatusBar>

#include <functional>

class CHelpWindow;
class QWidget;

// The UI services on Qt's widgets: message boxes, file and colour dialogs, the desktop's
// default programs, the system clipboard, the override cursor and the status bar.
class CQtUiServices : public CUiServices {
public:
    CQtUiServices();
    ~CQtUiServices() override;

    // Parent of the dialogs (the main window); may be null.
    void SetDialogParent(QWidget* pParent) { m_pParent = pParent; }
    // The title of message boxes that give none: the program's name.
    void SetProgramName(const QString& name) { m_programName = name; }
    // Where prompts go; an empty prompt shows the idle text (string 57345).
    void SetStatusBar(QStatusBar* pStatusBar) { m_pStatusBar = pStatusBar; }
    // Where OutputMessage sends its text (the application's output window).
    void SetOutputSink(std::function<void(const QString&)> sink) { m_outputSink = std::move(sink); }

    MsgResult MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& caption) override;
    // A box without a modal loop, closed by its OK button and deleted then.
    void ShowMessage(const QString& text, MsgIcon icon, const QString& caption) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    QString BrowseForFolder(const QString& title, const QString& initialDir) override;
    QString BrowseForFolderOrFile(const QString& title, const QString& initialDir) override;
    bool ChooseColour(QColor& colour) override;
    bool ChooseFolder(const QString& title, QString& folder) override;
    bool PageSetup(QPageLayout& layout) override;
    bool OpenWithDefaultProgram(const QString& fileOrUrl) override;
    bool OpenInTextEditor(const QString& file) override;
    bool ShowHelp(const QString& page, bool search) override;
    void SetClipboard(std::unique_ptr<QMimeData> data) override;
    const QMimeData* Clipboard() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetStatusPrompt(const QString& text) override;
    void OutputMessage(const QString& text) override
    {
        if (m_outputSink)
            m_outputSink(text);
    }

    // "Name (*.a;*.b)|*.a;*.b|All Files (*.*)|*.*||" as Qt's name filters.
    static QStringList QtNameFilters(const QString& filter);

private:
    QString Caption(const QString& caption) const;
    std::function<void(const QString&)> m_outputSink;
    QPointer<QWidget> m_pParent;
    QString m_programName;
    QPointer<QStatusBar> m_pStatusBar;
    QPointer<CHelpWindow> m_pHelp; // made on first use, a window of its own
    int m_waitDepth = 0;

    FileDialogResult RunFileDialog(const FileDialogRequest& request, bool save);
};
