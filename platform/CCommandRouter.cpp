#include "platform/CCommandRouter.h"

#include "platform/CCmdTarget.h"
#include "platform/CIdleScheduler.h"
#include "platform/CUiServices.h"
#include "platform/OutOfMemory.h"

#include <QCoreApplication>

#include <algorithm>
#include <new>

CCommandRouter::CCommandRouter() = default;
CCommandRouter::~CCommandRouter() = default;

std::vector<CCmdTarget*> CCommandRouter::CurrentRoute() const
{
    std::vector<CCmdTarget*> route = m_route ? m_route() : std::vector<CCmdTarget*>();
    route.erase(std::remove(route.begin(), route.end(), nullptr), route.end());
    return route;
}

CCmdUI CCommandRouter::UpdateCommand(std::uint32_t id) const
{
    CCmdUI cmdUI(id);
    for (const CCmdTarget* pTarget : CurrentRoute()) {
        if (const CCmdTarget::UpdateEntry* pUpdate = pTarget->FindUpdate(id)) {
            pUpdate->handler(cmdUI);
            break;
        }
    }
    // An update handler that says nothing about enabling leaves it to the handlers.
    if (!cmdUI.m_enabled)
        cmdUI.Enable(HasHandler(id));
    return cmdUI;
}

bool CCommandRouter::HasHandler(std::uint32_t id) const
{
    const std::vector<CCmdTarget*> route = CurrentRoute();
    return std::any_of(route.begin(), route.end(),
                       [id](const CCmdTarget* p) { return p->FindCommand(id) != nullptr; });
}

bool CCommandRouter::SendCommand(std::uint32_t id)
{
    try {
        // A disabled command does nothing, however it arrived (a function key, a stale menu).
        if (!UpdateCommand(id).m_enabled.value_or(true))
            return false;
        for (CCmdTarget* pTarget : CurrentRoute()) {
            if (const CCmdTarget::CommandEntry* pEntry = pTarget->FindCommand(id)) {
                // Copied: the handler may replace the target's table or destroy the target.
                const CCmdTarget::Handler handler = pEntry->handler;
                if (pEntry->kind == CCmdTarget::Kind::changesDocument && m_beforeDocumentCommand)
                    m_beforeDocumentCommand();
                handler(id);
                GetIdleScheduler().Kick();
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        // What the command allocated is given back by now; the commands that change a board
        // put it back as it was before they throw.
        GetUiServices().MessageBox(OutOfMemoryText(id), MsgButtons::Ok, MsgIcon::Warning);
        GetIdleScheduler().Kick();
        return true;
    }
    return false;
}

void CCommandRouter::PostCommand(std::uint32_t id)
{
    QMetaObject::invokeMethod(
        &m_postContext, [this, id] { SendCommand(id); }, Qt::QueuedConnection);
}

namespace {
CCommandRouter* g_pRouter = nullptr;
}

CCommandRouter& GetCommandRouter()
{
    // Goes with the application object, which its posted commands need.
    if (!g_pRouter) {
        g_pRouter = new CCommandRouter;
        qAddPostRoutine([] {
            delete g_pRouter;
            g_pRouter = nullptr;
        });
    }
    return *g_pRouter;
}
