/*
 * Answers dialogs from the front of queues filled beforehand and keeps records that can be read
 * back. Message boxes, colours, folder choices and page set-ups have a queue each, while the open,
 * save and BrowseForFolder dialogs share one, so its answers must be queued in the order those
 * calls come.
 */
#include "platform/CScriptedUiServices.h"

#include <QFileInfo>

CScriptedUiServices::CScriptedUiServices() = default;
CScriptedUiServices::~CScriptedUiServices() = default;

void CScriptedUiServices::AnswerNextFileDialog(const QString& path)
{
    // filterIndex keeps its default of 1, whatever filter the request asks for.
    FileDialogResult result;
    result.accepted = true;
    result.paths = QStringList{path};
    m_fileAnswers.push_back(result);
}

void CScriptedUiServices::ClearRecord()
{
    // Queued answers and m_waitDepth stay: a wait cursor still open has its EndWaitCursor to come.
    m_messages.clear();
    m_fileDialogs.clear();
    m_opened.clear();
    m_openedInEditor.clear();
    m_help.clear();
    m_output.clear();
    m_waitBegins = 0;
}

MsgResult CScriptedUiServices::MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                          const QString& caption)
{
    // A queued answer is not checked against the buttons: a queued Yes is returned even to an Ok
    // box.
    MsgResult answer = FirstButton(buttons);
    if (!m_messageAnswers.empty()) {
        answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
    }
    m_messages.push_back({text, caption, buttons, icon, answer});
    return answer;
}

FileDialogResult CScriptedUiServices::NextFileAnswer(const FileDialogRequest& request)
{
    // Recorded before the queue is looked at, so a cancelled dialog is in FileDialogs() too.
    m_fileDialogs.push_back(request);
    if (m_fileAnswers.empty())
        return {};
    FileDialogResult result = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return result;
}

FileDialogResult CScriptedUiServices::OpenFileDialog(const FileDialogRequest& request)
{
    return NextFileAnswer(request);
}

FileDialogResult CScriptedUiServices::SaveFileDialog(const FileDialogRequest& request)
{
    return NextFileAnswer(request);
}

QString CScriptedUiServices::BrowseForFolder(const QString& title, const QString& initialDir)
{
    FileDialogRequest request;
    request.title = title;
    request.initialDir = initialDir;
    const FileDialogResult result = NextFileAnswer(request);
    return result.accepted ? result.Path() : QString();
}

bool CScriptedUiServices::PageSetup(QPageLayout& layout)
{
    // Copied before the answer overwrites the layout, so the record holds the starting one.
    m_pageSetups.push_back(layout);
    if (m_pageAnswers.empty())
        return false;
    layout = m_pageAnswers.front();
    m_pageAnswers.pop_front();
    return true;
}

bool CScriptedUiServices::ChooseColour(QColor& colour)
{
    if (m_colourAnswers.empty())
        return false;
    colour = m_colourAnswers.front();
    m_colourAnswers.pop_front();
    return true;
}

bool CScriptedUiServices::ChooseFolder(const QString& title, QString& folder)
{
    m_folderChoices.emplace_back(title, folder);
    if (m_folderAnswers.empty())
        return false;
    const QString answer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    // An empty answer is still used up, and folder keeps its value.
    if (answer.isEmpty())
        return false;
    folder = answer;
    return true;
}

bool CScriptedUiServices::OpenWithDefaultProgram(const QString& fileOrUrl)
{
    m_opened.append(fileOrUrl);
    return !m_failOpening;
}

bool CScriptedUiServices::ShowHelp(const QString& page, bool search)
{
    m_help.append(search ? QStringLiteral("search:") + page : page);
    // The anchor is cut off first: "a.html#top" checks for "a.html".
    return QFileInfo::exists(page.section(QLatin1Char('#'), 0, 0));
}

bool CScriptedUiServices::OpenInTextEditor(const QString& file)
{
    m_openedInEditor.append(file);
    return !m_failOpening;
}

void CScriptedUiServices::SetClipboard(std::unique_ptr<QMimeData> data)
{
    m_clipboard = std::move(data);
}

void CScriptedUiServices::BeginWaitCursor()
{
    ++m_waitDepth;
    // Not lowered by EndWaitCursor, so one begin and end leave depth 0 but one begin on record.
    ++m_waitBegins;
}

void CScriptedUiServices::EndWaitCursor()
{
    // An unmatched end leaves the depth at 0, so the next begin still gives 1.
    if (m_waitDepth > 0)
        --m_waitDepth;
}
