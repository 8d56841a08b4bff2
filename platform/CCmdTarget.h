#pragma once

#include "platform/CCmdUI.h"
#include "platform/CObject.h"

#include <cstdint>
#include <functional>
#include <vector>

// Something that handles commands: a table of command handlers and update handlers by id or
// id range, filled by the derived class (usually in its constructor). Which targets are asked,
// and in which order, is the command router's business.
class CCmdTarget : public CObject {
public:
    // A handler of a command that changes a document: the current interactive tool is
    // cancelled before it runs (see CCommandRouter).
    enum class Kind { plain, changesDocument };

    using Handler = std::function<void(std::uint32_t id)>;
    using UpdateHandler = std::function<void(CCmdUI& cmdUI)>;

    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    ~CCmdTarget() override = default;

    struct CommandEntry {
        std::uint32_t first;
        std::uint32_t last;
        Handler handler;
        Kind kind;
    };
    struct UpdateEntry {
        std::uint32_t first;
        std::uint32_t last;
        UpdateHandler handler;
    };

    // The first entry that covers the id, or nullptr. Entries added first win.
    const CommandEntry* FindCommand(std::uint32_t id) const;
    const UpdateEntry* FindUpdate(std::uint32_t id) const;

protected:
    void OnCommand(std::uint32_t id, std::function<void()> handler, Kind kind = Kind::plain);
    void OnCommandRange(std::uint32_t first, std::uint32_t last, Handler handler,
                        Kind kind = Kind::plain);
    void OnUpdateCommand(std::uint32_t id, UpdateHandler handler);
    void OnUpdateCommandRange(std::uint32_t first, std::uint32_t last, UpdateHandler handler);

private:
    std::vector<CommandEntry> m_commands;
    std::vector<UpdateEntry> m_updates;
};
