/*
 * Keeps the single installed property sheet provider in one pointer it never deletes.
 */
#include "model/IObjectUi.h"

namespace {
IObjectUi* g_pObjectUi = nullptr;
}

IObjectUi* GetObjectUi()
{
    return g_pObjectUi;
}

IObjectUi* SetObjectUi(IObjectUi* pUi)
{
    IObjectUi* pPrevious = g_pObjectUi;
    g_pObjectUi = pUi;
    return pPrevious;
}
