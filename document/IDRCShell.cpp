/*
 * Keeps one file-local pointer, null at start; replacing it deletes nothing.
 */
#include "document/IDRCShell.h"

namespace {
IDRCShell* g_pDRCShell = nullptr;
}

IDRCShell* GetDRCShell()
{
    return g_pDRCShell;
}

IDRCShell* SetDRCShell(IDRCShell* pShell)
{
    IDRCShell* pPrevious = g_pDRCShell;
    g_pDRCShell = pShell;
    return pPrevious;
}
