/*
 * Holds the single pointer to the installed services, which GetUiServices reads on each call, so a
 * change takes effect at once.
 */
#include "platform/CUiServices.h"

#include "platform/CScriptedUiServices.h"
#include "resources/CStringTable.h"

namespace {

CUiServices* g_pServices = nullptr;

CUiServices& DefaultServices()
{
    // Built on first use and then shared, so its queues and records carry over between callers.
    static CScriptedUiServices services;
    return services;
}

} // namespace

CUiServices& GetUiServices()
{
    return g_pServices ? *g_pServices : DefaultServices();
}

CUiServices* SetUiServices(CUiServices* pServices)
{
    // Handed back for the caller to restore; nested scopes must therefore end in reverse order.
    CUiServices* pPrevious = g_pServices;
    g_pServices = pServices;
    return pPrevious;
}

MsgResult CUiServices::MessageBoxId(std::uint32_t stringId, MsgButtons buttons, MsgIcon icon)
{
    return MessageBox(CStringTable::Load(stringId), buttons, icon);
}

void CUiServices::SetStatusPromptId(std::uint32_t stringId)
{
    SetStatusPrompt(CStringTable::Prompt(stringId));
}

MsgResult FirstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    }
    // Reached only by a value outside the enumeration.
    return MsgResult::Ok;
}
