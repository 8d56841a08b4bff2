#pragma once

#include "platform/CUiServices.h"

#include <QMimeData>

#include <deque>
#include <vector>

// UI services without a user: every question is answered from a script the caller fills in
// beforehand, and everything shown is recorded. An empty script answers a message box with its
// first button and cancels every dialog. Used by tests and by runs without a display.
class CScriptedUiServices : public CUiServices {
public:
    struct ShownMessage {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult answer;
    };

    CScriptedUiServices();
    ~CScriptedUiServices() override;

    // Script.
    void AnswerNextMessage(MsgResult answer) { m_messageAnswers.push_back(answer); }
    void AnswerNextFileDialog(const FileDialogResult& result) { m_fileAnswers.push_back(result); }
    void AnswerNextFileDialog(const QString& path);
    void AnswerNextColour(const QColor& colour) { m_colourAnswers.push_back(colour); }
    // An empty text cancels.
    void AnswerNextFolder(const QString& folder) { m_folderAnswers.push_back(folder); }
    void AnswerNextPageSetup(const QPageLayout& layout) { m_pageAnswers.push_back(layout); }
    // The desktop fails to open files and addresses, in its default program or the text
    // editor, while set (they are still recorded).
    void FailOpening(bool fail) { m_failOpening = fail; }

    // What was shown.
    const std::vector<ShownMessage>& Messages() const { return m_messages; }
    QString LastMessage() const { return m_messages.empty() ? QString() : m_messages.back().text; }
    const std::vector<FileDialogRequest>& FileDialogs() const { return m_fileDialogs; }
    const QStringList& OpenedWithDefaultProgram() const { return m_opened; }
    const QStringList& OpenedInTextEditor() const { return m_openedInEditor; }
    // Help pages shown, a search as "search:" and the page.
    const QStringList& HelpShown() const { return m_help; }
    // Title and starting folder of each folder choice.
    const std::vector<std::pair<QString, QString>>& FolderChoices() const
    {
        return m_folderChoices;
    }
    // The layouts the page set-ups started from.
    const std::vector<QPageLayout>& PageSetups() const { return m_pageSetups; }
    int WaitCursorDepth() const { return m_waitDepth; }
    int WaitCursorBegins() const { return m_waitBegins; }
    void ClearRecord();

    MsgResult MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& caption) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    // Answered from the file-dialog script (its first path), recorded as a file dialog with the
    // title and the initial folder.
    QString BrowseForFolder(const QString& title, const QString& initialDir) override;
    bool ChooseColour(QColor& colour) override;
    bool ChooseFolder(const QString& title, QString& folder) override;
    bool PageSetup(QPageLayout& layout) override;
    bool OpenWithDefaultProgram(const QString& fileOrUrl) override;
    bool OpenInTextEditor(const QString& file) override;
    // Recorded; true when the page's file exists.
    bool ShowHelp(const QString& page, bool search) override;
    void SetClipboard(std::unique_ptr<QMimeData> data) override;
    const QMimeData* Clipboard() override { return m_clipboard.get(); }
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetStatusPrompt(const QString&) override {}
    void OutputMessage(const QString& text) override { m_output.append(text); }
    // What went to the output window, one entry per message.
    const QStringList& OutputMessages() const { return m_output; }

private:
    QStringList m_output;
    std::deque<MsgResult> m_messageAnswers;
    std::deque<FileDialogResult> m_fileAnswers;
    std::deque<QColor> m_colourAnswers;
    std::deque<QString> m_folderAnswers;
    std::vector<std::pair<QString, QString>> m_folderChoices;
    std::deque<QPageLayout> m_pageAnswers;
    std::vector<QPageLayout> m_pageSetups;
    std::vector<ShownMessage> m_messages;
    std::vector<FileDialogRequest> m_fileDialogs;
    QStringList m_opened;
    bool m_failOpening = false;
    QStringList m_openedInEditor;
    QStringList m_help;
    std::unique_ptr<QMimeData> m_clipboard;
    int m_waitDepth = 0;
    int m_waitBegins = 0;

    FileDialogResult NextFileAnswer(const FileDialogRequest& request);
};
