/*
 * Keeps the installed dialogs pointer, not owned, and defines defaults that answer as if
 * cancelled. Their arguments stay unchanged, so a caller must use them only after a true result.
 */
#include "view/IViewUi.h"

namespace {
IViewUi* g_pViewUi = nullptr;
}

IViewUi* GetViewUi()
{
    return g_pViewUi;
}

IViewUi* SetViewUi(IViewUi* pUi)
{
    IViewUi* pPrevious = g_pViewUi;
    g_pViewUi = pUi;
    return pPrevious;
}

bool IViewUi::RunRotateAngle(CTavopcbView&, double&, bool&)
{
    return false;
}

bool IViewUi::RunArrayPaste(CTavopcbView&, CArrayPasteParams&)
{
    return false;
}

bool IViewUi::RunHoleSizes(CTavopcbView&, CHoleSizeList&)
{
    return false;
}

bool IViewUi::RunOptions(CTavopcbView&, AppOptionsValues&)
{
    return false;
}

bool IViewUi::RunFindComponent(CTavopcbView&, QString&)
{
    return false;
}
