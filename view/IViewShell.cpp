/*
 * Keeps the one shell pointer the views share; whoever installs it keeps ownership.
 */
#include "view/IViewShell.h"

namespace {
IViewShell* g_pViewShell = nullptr;
}

IViewShell* GetViewShell()
{
    return g_pViewShell;
}

IViewShell* SetViewShell(IViewShell* pShell)
{
    IViewShell* pPrevious = g_pViewShell;
    g_pViewShell = pShell;
    return pPrevious;
}
