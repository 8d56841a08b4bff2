/*
 * Supplies the default view behaviour: a first update that redraws everything with no sender, and
 * leaving the document on destruction.
 */
#include "platform/CViewBase.h"

#include "platform/CDocument.h"

CViewBase::~CViewBase()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CViewBase::OnInitialUpdate()
{
    OnUpdate(nullptr, UpdateHint::RedrawAll, {});
}

void CViewBase::DestroyParentFrame() {}

void CViewBase::OnDocumentTitleChanged() {}

void CViewBase::OnCloseStarting() {}
