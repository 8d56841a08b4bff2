/*
 * Keeps the pointer to the installed tool dialogs, without owning it, and gives the interface
 * defaults that decline and leave the values untouched.
 */
#include "view/IToolUi.h"

namespace {
IToolUi* g_pToolUi = nullptr;
}

IToolUi* GetToolUi()
{
    return g_pToolUi;
}

IToolUi* SetToolUi(IToolUi* pUi)
{
    IToolUi* pPrevious = g_pToolUi;
    g_pToolUi = pUi;
    return pPrevious;
}

bool IToolUi::RunNewText(CTavopcbView&, NewTextValues&)
{
    return false;
}

bool IToolUi::GetCurrentPad(CurrentPadValues&) const
{
    return false;
}
