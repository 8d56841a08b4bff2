/*
 * Holds one file-local pointer, null until set; a caller can reinstall the returned one.
 */
#include "document/IDocumentUi.h"

namespace {
IDocumentUi* g_pDocumentUi = nullptr;
}

IDocumentUi* GetDocumentUi()
{
    return g_pDocumentUi;
}

IDocumentUi* SetDocumentUi(IDocumentUi* pUi)
{
    IDocumentUi* pPrevious = g_pDocumentUi;
    g_pDocumentUi = pUi;
    return pPrevious;
}
