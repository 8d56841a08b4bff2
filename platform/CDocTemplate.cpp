/*
 * Makes documents and their frames with two factories, owns the documents while they are open and
 * recognises an open one by its path. A document enters the list in CreateNewDocument. It leaves
 * through Discard, which deletes it at once when opening fails, or through RemoveDocument, which
 * parks it in m_closed until a queued call deletes it, so a document can be removed while one of
 * its own methods is still running.
 */
#include "platform/CDocTemplate.h"

#include "platform/CDocManager.h"
#include "platform/CDocument.h"
#include "platform/CUiServices.h"
#include "platform/HeapSettings.h"

#include <QFileInfo>

#include <algorithm>

void CFrameBase::OnUpdateFrameTitle(const CDocument&) {}

CDocTemplate::CDocTemplate(std::uint32_t resourceId, const QString& docString,
                           DocumentFactory documents, FrameFactory frames, Options options)
    : m_resourceId(resourceId), m_docString(docString), m_documentFactory(std::move(documents)),
      m_frameFactory(std::move(frames)), m_options(options)
{
}

CDocTemplate::CDocTemplate(std::uint32_t resourceId, const QString& docString,
                           DocumentFactory documents, FrameFactory frames)
    : CDocTemplate(resourceId, docString, std::move(documents), std::move(frames), Options{})
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents still open at the end go with their frames, without any of the close steps.
    for (auto& pDocument : m_documents) {
        // Cleared first, so that nothing the frames do while they go can reach this template
        // through the document and change the list being walked.
        pDocument->m_pDocTemplate = nullptr;
        pDocument->DestroyFrames();
    }
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    // The description is one string with a field per line; a field past its end reads as empty, so
    // a short string simply leaves the later fields unset.
    const QStringList fields = m_docString.split(QLatin1Char('\n'));
    return index < fields.size() ? fields[index] : QString();
}

bool CDocTemplate::ShowsInFileNew() const
{
    return m_options.showInFileNew && !GetDocString(fileNewName).isEmpty();
}

std::vector<CDocument*> CDocTemplate::GetDocuments() const
{
    std::vector<CDocument*> out;
    out.reserve(m_documents.size());
    for (const auto& pDocument : m_documents)
        out.push_back(pDocument.get());
    return out;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument** ppOpen) const
{
    *ppOpen = nullptr;
    // Made absolute so that a relative path can match an open document's full one. The texts must
    // then be equal; links are not resolved. Untitled documents have no path and are passed over.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& pDocument : m_documents) {
        if (!pDocument->GetPathName().isEmpty() && pDocument->GetPathName() == absolute) {
            *ppOpen = pDocument.get();
            return yesAlreadyOpen;
        }
    }
    const QString ext = GetDocString(filterExt);
    if (!ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive))
        return yesAttemptNative;
    // noAttempt is never the answer, so every template is a candidate for every file and the
    // extension only decides which is preferred.
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    std::unique_ptr<CDocument> pDocument = m_documentFactory ? m_documentFactory() : nullptr;
    if (!pDocument)
        return nullptr;
    pDocument->m_pDocTemplate = this;
    m_documents.push_back(std::move(pDocument));
    return m_documents.back().get();
}

void CDocTemplate::SetDefaultTitle(CDocument& document)
{
    QString name = GetDocString(docName);
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    // The count only goes up: after Plan3 comes Plan4, even if Plan3 was closed or its creation
    // failed.
    document.SetTitle(name + QString::number(++m_untitledCount));
}

void CDocTemplate::Discard(CDocument* pDocument)
{
    // The frames go first, while the document they show still exists.
    pDocument->DestroyFrames();
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&](const auto& p) { return p.get() == pDocument; });
    if (it != m_documents.end())
        m_documents.erase(it);
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        GetUiServices().MessageBox(QStringLiteral("Failed to create empty document."));
        return nullptr;
    }
    // A document that could not be made whole (no memory for its frame or its contents) goes
    // with what was made of it.
    try {
        // The frame exists before the contents are made or loaded, but InitialUpdateFrame is
        // called only once they are complete. Without a frame factory the document has no frame
        // and is still opened.
        CFrameBase* pFrame = nullptr;
        if (m_frameFactory) {
            pFrame = m_frameFactory(*pDocument);
            if (!pFrame) {
                GetUiServices().MessageBox(QStringLiteral("Failed to create empty document."));
                Discard(pDocument);
                return nullptr;
            }
        }
        if (path.isEmpty()) {
            SetDefaultTitle(*pDocument);
            if (!pDocument->OnNewDocument()) {
                Discard(pDocument);
                return nullptr;
            }
        } else {
            CWaitCursor wait;
            if (!pDocument->OnOpenDocument(path)) {
                // Reported by the document.
                Discard(pDocument);
                return nullptr;
            }
            // Reached only after a successful load, so a file that failed is not offered to the
            // recent-file list here.
            pDocument->SetPathName(path, m_options.addToMru);
        }
        if (pFrame)
            pFrame->InitialUpdateFrame(*pDocument, makeVisible);
    } catch (...) {
        Discard(pDocument);
        // Passed on so that the caller can report it; the command router does so for
        // std::bad_alloc.
        throw;
    }
    return pDocument;
}

bool CDocTemplate::SaveAllModified()
{
    for (CDocument* pDocument : GetDocuments())
        if (!pDocument->SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    // GetDocuments returns a copy, which is needed because RemoveDocument takes entries out of
    // m_documents. The copied pointers stay usable, since a removed document is only parked in
    // m_closed during this loop.
    for (CDocument* pDocument : GetDocuments())
        pDocument->OnCloseDocument();
}

void CDocTemplate::RemoveDocument(CDocument* pDocument)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&](const auto& p) { return p.get() == pDocument; });
    // A second removal of the same document ends here.
    if (it == m_documents.end())
        return;
    pDocument->m_pDocTemplate = nullptr;
    m_closed.push_back(std::move(*it));
    m_documents.erase(it);
    // Queued on m_deleteContext, so the call is dropped if the template goes first; the parked
    // documents are then deleted with m_closed. Closing three documents queues three calls: the
    // first deletes all three and the others find nothing.
    QMetaObject::invokeMethod(
        &m_deleteContext, [this] { DeleteClosedDocuments(); }, Qt::QueuedConnection);
}

void CDocTemplate::DeleteClosedDocuments()
{
    // A document's destructor may close others (a preview); take the list first.
    std::vector<std::unique_ptr<CDocument>> closed;
    // Documents closed by these destructors land in the emptied m_closed and have a queued call of
    // their own.
    closed.swap(m_closed);
    if (closed.empty())
        return;
    // Cleared by hand, because at the end of the scope the documents would be freed only after
    // ReleaseFreeMemory had run.
    closed.clear();
    ReleaseFreeMemory();
}
