#include "platform/CDocument.h"

#include "platform/AtomicFile.h"
#include "platform/CArchive.h"
#include "platform/CAtomicFileWriter.h"
#include "platform/CDocManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CIdleScheduler.h"
#include "platform/CUiServices.h"
#include "platform/CViewBase.h"
#include "platform/OutOfMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TAVO_IMPLEMENT_DYNAMIC(CDocument, CObject)

namespace {

// A file the system refused, with the reason it gave.
QString FileErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// Why a save failed: an atomic save writes a new file beside the old one and renames it, so a
// folder that cannot be written fails it even when the file itself could be.
QString SaveFailureText(const QString& path, const QString& reason)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir() && !QFileInfo(folder).isWritable())
        return QStringLiteral("The folder %1 is not writable (%2).")
            .arg(QDir::toNativeSeparators(folder), reason);
    return reason;
}

} // namespace

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    for (CViewBase* pView : m_views)
        pView->m_pDocument = nullptr;
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    for (CViewBase* pView : m_views)
        pView->OnDocumentTitleChanged();
}

void CDocument::SetPathName(const QString& path, bool addToMru)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
    if (addToMru && m_pDocTemplate && m_pDocTemplate->GetDocManager())
        m_pDocTemplate->GetDocManager()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CViewBase* pView)
{
    if (pView->m_pDocument == this)
        return;
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CViewBase* pView)
{
    if (std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        return;
    // The view's work in progress ends while it still has its document.
    pView->OnCloseStarting();
    const auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    if (m_views.empty() && m_pDocTemplate && !m_bClosing)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CViewBase* pSender, UpdateHint hint, const UpdateArg& arg)
{
    // A copy: a view may close (and leave the list) while it is told.
    const std::vector<CViewBase*> views = m_views;
    for (CViewBase* pView : views)
        if (pView != pSender && pView->m_pDocument == this)
            pView->OnUpdate(pSender, hint, arg);
    GetIdleScheduler().Kick();
}

void CDocument::DeleteContents() {}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportSaveLoadException(path, nullptr, false, file.errorString());
        return false;
    }
    try {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            ReportSaveLoadException(path, nullptr, false, file.errorString());
            return false;
        }
        file.close();

        DeleteContents();
        SetModifiedFlag(true); // dirty while half-read
        // The archive holds what nobody claimed yet, which a half-read document may point to:
        // a failed load is emptied while the archive still lives.
        CArchive ar(bytes, this);
        try {
            Serialize(ar);
        } catch (const std::bad_alloc&) {
            DeleteContents();
            throw;
        } catch (const CArchiveException& e) {
            // Leave nothing half-read behind; the caller discards the document.
            DeleteContents();
            ReportSaveLoadException(path, &e, false, ar.WhereReadingStopped(e));
            return false;
        } catch (const std::exception& e) {
            DeleteContents();
            const CArchiveException generic(CArchiveException::generic, e.what());
            ReportSaveLoadException(path, &generic, false, ar.WhereReadingStopped(generic));
            return false;
        }
        m_fileSize = static_cast<std::size_t>(bytes.size());
    } catch (const std::bad_alloc&) {
        ReportSaveLoadException(path, nullptr, false, QString::fromLatin1(kOutOfMemory));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

QByteArray CDocument::StoreToBytes()
{
    CArchive ar(this);
    // An edited document is rarely much bigger than its file: an eighth more room.
    if (m_fileSize > 0)
        ar.ReserveBytes(m_fileSize + m_fileSize / 8);
    Serialize(ar);
    return ar.TakeBuffer();
}

bool CDocument::OnSaveDocument(const QString& path)
{
    // The file is written piece by piece while the document stores the pieces after it, and
    // replaces the old file only once every byte reached the disk.
    QString reason;
    std::size_t size = 0;
    try {
        CAtomicFileWriter file(path);
        if (!file.Open(&reason)) {
            ReportSaveLoadException(path, nullptr, true, SaveFailureText(path, reason));
            return false;
        }
        {
            CArchive ar(
                this,
                [&](QByteArray& piece) {
                    size += static_cast<std::size_t>(piece.size());
                    file.Write(piece);
                },
                kFileWritePiece);
            Serialize(ar);
            ar.Flush();
        }
        if (!file.Commit(&reason)) {
            ReportSaveLoadException(path, nullptr, true, SaveFailureText(path, reason));
            return false;
        }
    } catch (const std::bad_alloc&) {
        ReportSaveLoadException(path, nullptr, true, QString::fromLatin1(kOutOfMemory));
        return false;
    } catch (const std::exception& e) {
        ReportSaveLoadException(path, nullptr, true,
                                QString::fromUtf8(e.what()) + QLatin1Char('.'));
        return false;
    }
    m_fileSize = size;
    SetModifiedFlag(false);
    return true;
}

void CDocument::ReportSaveLoadException(const QString& path, const CArchiveException* pError,
                                        bool saving, const QString& fileError)
{
    QString text;
    if (!pError)
        text = QStringLiteral("%1\n%2").arg(saving ? QStringLiteral("Failed to save document.")
                                                   : QStringLiteral("Failed to open document."),
                                            FileErrorText(path, fileError));
    else if (saving || pError->m_cause == CArchiveException::generic ||
             pError->m_cause == CArchiveException::none)
        text = saving ? QStringLiteral("Failed to save document.")
                      : QStringLiteral("Failed to open document.");
    else
        text = QStringLiteral("Unexpected file format.");
    // What went wrong with the file follows the short message, when it is known.
    if (pError && !fileError.isEmpty())
        text += QLatin1Char('\n') + FileErrorText(path, fileError);
    GetUiServices().MessageBox(text, MsgButtons::Ok, MsgIcon::Warning);
}

void CDocument::DestroyFrames()
{
    m_bClosing = true;
    EndViewInteraction();
    // Each frame takes its view with it; views without a frame are just let go.
    while (!m_views.empty()) {
        CViewBase* pView = m_views.front();
        pView->DestroyParentFrame();
        if (!m_views.empty() && m_views.front() == pView)
            RemoveView(pView);
    }
}

void CDocument::OnCloseDocument()
{
    DestroyFrames();
    DeleteContents();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::EndViewInteraction()
{
    // A copy: a view may leave the list while it ends its work.
    const std::vector<CViewBase*> views = m_views;
    for (CViewBase* pView : views)
        pView->OnCloseStarting();
}

bool CDocument::SaveModified()
{
    // Cancel leaves the work in progress as it is, so the question comes before the views end
    // it; Yes saves the document as it is once that work has ended.
    if (!IsModified()) {
        EndViewInteraction();
        if (!IsModified())
            return true;
    }
    QString name = m_strTitle;
    if (name.isEmpty() && m_pDocTemplate)
        name = m_pDocTemplate->GetDocString(CDocTemplate::docName);
    const MsgResult answer = GetUiServices().MessageBox(
        QStringLiteral("Save changes to %1?").arg(name), MsgButtons::YesNoCancel, MsgIcon::Warning);
    if (answer == MsgResult::Cancel)
        return false;
    EndViewInteraction();
    return answer != MsgResult::Yes || DoFileSave();
}

bool CDocument::CanCloseFrame()
{
    return SaveModified();
}

bool CDocument::DoSave(const QString& path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        FileDialogRequest request;
        request.title = QStringLiteral("Save As");
        // A board with a file is offered in its own folder under its own name.
        request.fileName = m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
        if (m_pDocTemplate) {
            const QString ext = m_pDocTemplate->GetDocString(CDocTemplate::filterExt);
            const QString filterName = m_pDocTemplate->GetDocString(CDocTemplate::filterName);
            if (!ext.isEmpty()) {
                request.defaultExt = ext.mid(1);
                request.filter =
                    QStringLiteral("%1|*%2|All Files (*.*)|*.*||").arg(filterName, ext);
                if (!request.fileName.endsWith(ext))
                    request.fileName += ext;
            }
        }
        const FileDialogResult result = GetUiServices().SaveFileDialog(request);
        if (!result.accepted || result.Path().isEmpty())
            return false;
        target = result.Path();
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}

bool CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}
