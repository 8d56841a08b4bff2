/*
 * Owns the document templates and passes program-wide work (listing, saving, closing) to them in
 * the order they were added. To open a file it asks them how well the path fits and lets the best
 * one do the work. The recent-file list is kept beside them, and this code reads or writes its
 * stored form only in the two profile methods.
 */
#include "platform/CDocManager.h"

#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CProfile.h"
#include "platform/CUiServices.h"

#include <QFileInfo>

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() = default;

CDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate)
{
    pTemplate->m_pDocManager = this;
    m_templates.push_back(std::move(pTemplate));
    // Growing the vector moves the owning pointers, not the templates, so this pointer holds until
    // the manager goes.
    return m_templates.back().get();
}

std::vector<CDocTemplate*> CDocManager::GetTemplates() const
{
    std::vector<CDocTemplate*> out;
    for (const auto& pTemplate : m_templates)
        out.push_back(pTemplate.get());
    return out;
}

CDocument* CDocManager::OpenDocumentFile(const QString& path)
{
    CDocTemplate* pBest = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    for (const auto& pTemplate : m_templates) {
        CDocument* pOpen = nullptr;
        // The search goes on after a good match, because a later template may already have the
        // file open. With templates for .abc and .xyz, the path plan.xyz gets a foreign match from
        // the first and a native one from the second, which replaces it.
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(path, &pOpen);
        if (match == CDocTemplate::yesAlreadyOpen)
            return pOpen;
        // The template naming the file's extension; else the first one that can try (the
        // board template, registered first): a file that is no board then fails to load.
        if (match > best) {
            best = match;
            pBest = pTemplate.get();
        }
    }
    if (!pBest)
        return nullptr;
    return pBest->OpenDocumentFile(path);
}

bool CDocManager::DoPromptFileName(QString& path, const QString& title, bool open,
                                   const CDocTemplate* pTemplate)
{
    FileDialogRequest request;
    request.title = title;
    request.fileName = path;
    QString filter;
    for (const auto& p : m_templates) {
        if (pTemplate && p.get() != pTemplate)
            continue;
        const QString ext = p->GetDocString(CDocTemplate::filterExt);
        const QString name = p->GetDocString(CDocTemplate::filterName);
        if (ext.isEmpty() || name.isEmpty())
            continue;
        // For the name Plans and the extension .abc this adds "Plans|*.abc|"; the first usable
        // template also gives the default extension, without its dot: abc.
        filter += QStringLiteral("%1|*%2|").arg(name, ext);
        if (request.defaultExt.isEmpty())
            request.defaultExt = ext.mid(1);
    }
    request.filter = filter + QStringLiteral("All Files (*.*)|*.*||");
    request.mustExist = open;
    const FileDialogResult result =
        open ? GetUiServices().OpenFileDialog(request) : GetUiServices().SaveFileDialog(request);
    // path also served as the suggested name and is left unchanged on cancel.
    if (!result.accepted || result.Path().isEmpty())
        return false;
    path = result.Path();
    return true;
}

std::vector<CDocument*> CDocManager::GetDocuments() const
{
    std::vector<CDocument*> out;
    for (const auto& pTemplate : m_templates)
        for (CDocument* pDocument : pTemplate->GetDocuments())
            out.push_back(pDocument);
    return out;
}

bool CDocManager::SaveAllModified()
{
    // Stops at the first refusal; files saved before it stay saved.
    for (const auto& pTemplate : m_templates)
        if (!pTemplate->SaveAllModified())
            return false;
    return true;
}

void CDocManager::CloseAllDocuments()
{
    for (const auto& pTemplate : m_templates)
        pTemplate->CloseAllDocuments();
}

void CDocManager::LoadStdProfileSettings()
{
    const int size =
        CProfile::GetInt(QStringLiteral("Settings"), QStringLiteral("MRU File Size"), 4);
    // Starts a new list of the configured size, so anything added before this call is lost; load
    // the settings first.
    m_recentFiles = CRecentFileList(size);
    m_recentFiles.ReadList();
}

void CDocManager::SaveStdProfileSettings() const
{
    m_recentFiles.WriteList();
}

void CDocManager::AddToRecentFileList(const QString& path)
{
    m_recentFiles.Add(path);
}

CDocument* CDocManager::OpenRecentFile(int index)
{
    if (index < 0 || index >= m_recentFiles.Files().size())
        return nullptr;
    // Copied, because opening may reorder the list and index may then mean another entry; the
    // removal looks the path up again for the same reason.
    const QString path = m_recentFiles.Files()[index];
    CDocument* pDocument = OpenDocumentFile(path);
    if (!pDocument)
        m_recentFiles.Remove(static_cast<int>(m_recentFiles.Files().indexOf(path)));
    return pDocument;
}
