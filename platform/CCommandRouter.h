#pragma once

#include "platform/CCmdUI.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class CCmdTarget;

// Delivers commands along the route: the active view, its document, its child frame, the main
// frame, the application (whoever is there). The shell supplies the route; the first target
// on it with a handler for the id gets the command.
class CCommandRouter {
public:
    using Route = std::function<std::vector<CCmdTarget*>()>;

    CCommandRouter();
    ~CCommandRouter();
    CCommandRouter(const CCommandRouter&) = delete;
    CCommandRouter& operator=(const CCommandRouter&) = delete;

    void SetRoute(Route route) { m_route = std::move(route); }
    // The route now, without the targets that are missing.
    std::vector<CCmdTarget*> CurrentRoute() const;

    // Runs the command at once; false when nothing on the route handles it or an update
    // handler disables it now. A command the system refuses memory is abandoned with the
    // message "Out of memory." naming it, and the program goes on.
    bool SendCommand(std::uint32_t id);
    // Queues the command; it is sent after the current event is done, along the route of that
    // moment (function keys, context menus).
    void PostCommand(std::uint32_t id);

    // Asks the route about the command: the first update handler on the route runs; when it
    // does not enable or disable, the command is enabled exactly when a handler exists.
    CCmdUI UpdateCommand(std::uint32_t id) const;
    bool HasHandler(std::uint32_t id) const;

    // Runs before every command that changes a document: the shell cancels the interactive
    // tool here, so no tool keeps pointers into what the command changes.
    void SetBeforeDocumentCommand(std::function<void()> hook)
    {
        m_beforeDocumentCommand = std::move(hook);
    }

private:
    Route m_route;
    std::function<void()> m_beforeDocumentCommand;
    QObject m_postContext; // posted commands die with the router
};

// The program's router.
CCommandRouter& GetCommandRouter();
