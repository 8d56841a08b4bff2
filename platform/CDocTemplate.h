#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDocManager;
class CDocument;

// The window that shows a document, as the template sees it. The widget side makes one per
// opened document (a child frame with its view); it is owned by the window system and goes
// away with DestroyFrame or when the user closes it.
class CFrameBase {
public:
    virtual ~CFrameBase() = default;
    // After the document was loaded or initialised: the views' initial update, then the
    // frame is shown and activated when makeVisible is set.
    virtual void InitialUpdateFrame(CDocument& document, bool makeVisible) = 0;
    virtual void DestroyFrame() = 0;
    // The document's title changed.
    virtual void OnUpdateFrameTitle(const CDocument& document);
};

// One kind of document: how to make it and its frame, the file type it opens, whether it
// appears in File New and whether its files enter the recent-file list. Holds its open
// documents in the order they were opened.
class CDocTemplate {
public:
    // Fields of the document string, "\n"-separated in this order.
    enum DocStringIndex {
        windowTitle = 0,
        docName,     // base of untitled titles ("Untitled" -> "Untitled1")
        fileNewName, // name in File New; empty keeps the template out of it
        filterName,  // "Tavo PCB Files (*.pcb)"
        filterExt,   // ".pcb"; empty: never picked for a file
        regFileTypeId,
        regFileTypeName,
    };
    // How well a path fits: another extension, this template's extension, already open here.
    enum Confidence { noAttempt = 0, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    // Makes the frame and its views for a document (views attached with AddView); nullptr
    // when it cannot. An empty factory makes documents without any frame or view.
    using FrameFactory = std::function<CFrameBase*(CDocument&)>;

    struct Options {
        bool addToMru = true; // opened paths enter the recent-file list
        bool showInFileNew = true;
    };

    CDocTemplate(std::uint32_t resourceId, const QString& docString, DocumentFactory documents,
                 FrameFactory frames, Options options);
    CDocTemplate(std::uint32_t resourceId, const QString& docString, DocumentFactory documents,
                 FrameFactory frames);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    std::uint32_t GetResourceId() const { return m_resourceId; }
    QString GetDocString(DocStringIndex index) const;
    bool ShowsInFileNew() const;
    CDocManager* GetDocManager() const { return m_pDocManager; }

    // Open documents, oldest first.
    std::vector<CDocument*> GetDocuments() const;
    std::size_t GetDocumentCount() const { return m_documents.size(); }

    // How well the template fits a path; *ppOpen receives an already open document of it.
    virtual Confidence MatchDocType(const QString& path, CDocument** ppOpen) const;

    // An empty path makes a new untitled document. The document and its frame are made, the
    // file read (or the document initialised), then the frame's initial update. Any failure
    // is reported and leaves nothing behind: nullptr.
    virtual CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true);

    // A document of this template that is not yet loaded (held by the template); nullptr when
    // the factory fails.
    CDocument* CreateNewDocument();
    // Gives the next untitled title to a new document.
    void SetDefaultTitle(CDocument& document);

    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();

    // Called by CDocument::OnCloseDocument: the document leaves the list now and is deleted
    // once control returns to the event loop (or with the template).
    void RemoveDocument(CDocument* pDocument);
    // Deletes closed documents now (tests, shut-down).
    void DeleteClosedDocuments();

private:
    friend class CDocManager;
    std::uint32_t m_resourceId;
    QString m_docString;
    DocumentFactory m_documentFactory;
    FrameFactory m_frameFactory;
    Options m_options;
    CDocManager* m_pDocManager = nullptr;
    int m_untitledCount = 0;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    std::vector<std::unique_ptr<CDocument>> m_closed;
    // Destroyed before m_closed, which drops a pending deferred deletion.
    QObject m_deleteContext;

    // Deletes a document that failed to be made whole, with whatever frame it has.
    void Discard(CDocument* pDocument);
};
