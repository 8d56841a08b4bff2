#pragma once

#include "platform/CCmdTarget.h"
#include "platform/UpdateHint.h"

class CDocument;

// What a document knows of a view: it can be told about changes and asked to go away with
// its frame; it is the first command target of the route while active. The widget views
// derive from this as well as from their widget class.
class CViewBase : public CCmdTarget {
public:
    CViewBase() = default;
    // Leaves the document's view list.
    ~CViewBase() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // The document changed; pSender is the view that caused it (it is not told), or nullptr.
    virtual void OnUpdate(CViewBase* pSender, UpdateHint hint, const UpdateArg& arg) = 0;
    // Once, after the view is attached and its document is loaded or new.
    virtual void OnInitialUpdate();
    // The document is closing: destroy the frame that holds this view (and with it the view).
    // A view without a frame does nothing; the document then detaches it.
    virtual void DestroyParentFrame();
    // The document's title changed (its frame shows it).
    virtual void OnDocumentTitleChanged();
    // The view or its document is about to close (before the save question, before the
    // frames go and before the document lets go of its contents): work in progress on them
    // ends now, while everything it points at is still there.
    virtual void OnCloseStarting();

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr; // not owned; set by CDocument::AddView
};
