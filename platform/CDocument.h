#pragma once

#include "platform/CCmdTarget.h"
#include "platform/UpdateHint.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CArchive;
class CArchiveException;
class CDocTemplate;
class CViewBase;

// The document base: title, path, modified flag, its views and the new/open/save/close steps.
// A derived document stores itself in Serialize and clears itself in DeleteContents; the
// steps below call them in this order:
//   new:   OnNewDocument -> DeleteContents
//   open:  OnOpenDocument -> (file read whole) -> DeleteContents -> Serialize(load)
//   save:  DoFileSave / DoSave -> OnSaveDocument -> Serialize(store) -> file replaced
//   close: SaveModified (asks) ... OnCloseDocument -> frames destroyed -> DeleteContents
// A failed open or save is reported through the UI services and returns false.
class CDocument : public CCmdTarget {
    TAVO_DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    // Views still attached are detached, not destroyed (frames own them).
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // Sets the path and makes its file name the title; addToMru adds it to the recent files
    // of the template's document manager.
    virtual void SetPathName(const QString& path, bool addToMru = true);

    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Views (not owned), in the order they were added.
    void AddView(CViewBase* pView);
    void RemoveView(CViewBase* pView);
    const std::vector<CViewBase*>& GetViews() const { return m_views; }
    CViewBase* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    // Tells every view but the sender; a view that leaves while being told is not told again.
    void UpdateAllViews(CViewBase* pSender, UpdateHint hint = UpdateHint::RedrawAll,
                        const UpdateArg& arg = {});

    // Lifecycle hooks.
    virtual void DeleteContents();
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Destroys the frames of the views, empties the document and, when a template holds it,
    // hands it back to the template, which deletes it once the current event is done (so the
    // caller's `this` stays valid until it returns).
    virtual void OnCloseDocument();
    // Asks "Save changes to <title>?" when modified: Yes saves, No discards, Cancel keeps the
    // document open (false).
    virtual bool SaveModified();
    // Whether the frame may close: SaveModified by default.
    virtual bool CanCloseFrame();
    // Every view ends its work in progress (CViewBase::OnCloseStarting): the first step of
    // closing, taken by SaveModified, by the frames' destruction and by RemoveView.
    void EndViewInteraction();

    // Saves to path, asking for a name first when path is empty; replace makes the saved path
    // the document's path. False when cancelled or failed (already reported).
    virtual bool DoSave(const QString& path, bool replace = true);
    bool DoFileSave();

    // The bytes Serialize stores (used by the clipboard and copies; save writes them to the
    // file as they are stored).
    QByteArray StoreToBytes();

    // Turns a failed load or store into a message for the user: the short message, then the
    // file and fileError (the file system's reason, or where and why reading stopped) when
    // there is one.
    virtual void ReportSaveLoadException(const QString& path, const CArchiveException* pError,
                                         bool saving, const QString& fileError);

protected:
    // The view list changed; the default closes the document when its last view went away
    // while it still had a template (a frame was closed).
    virtual void OnChangedViewList();

private:
    friend class CDocTemplate;
    void DestroyFrames();
    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;
    bool m_bClosing = false;
    // The size of the file last read or written, which StoreToBytes's buffer is made for.
    std::size_t m_fileSize = 0;
    CDocTemplate* m_pDocTemplate = nullptr; // set while a template holds the document
    std::vector<CViewBase*> m_views;
};
