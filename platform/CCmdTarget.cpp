/*
 * Keeps command and update handlers as inclusive id ranges and finds one by scanning in the order
 * they were added; a single id is a range with equal ends. The finders return pointers into the
 * vectors, so adding an entry may leave an earlier result dangling.
 */
#include "platform/CCmdTarget.h"

#include <algorithm>

const CCmdTarget::CommandEntry* CCmdTarget::FindCommand(std::uint32_t id) const
{
    const auto it = std::find_if(m_commands.begin(), m_commands.end(), [id](const CommandEntry& e) {
        return e.first <= id && id <= e.last;
    });
    return it != m_commands.end() ? &*it : nullptr;
}

const CCmdTarget::UpdateEntry* CCmdTarget::FindUpdate(std::uint32_t id) const
{
    const auto it = std::find_if(m_updates.begin(), m_updates.end(), [id](const UpdateEntry& e) {
        return e.first <= id && id <= e.last;
    });
    return it != m_updates.end() ? &*it : nullptr;
}

void CCmdTarget::OnCommand(std::uint32_t id, std::function<void()> handler, Kind kind)
{
    // Wrapped to fit Handler, which takes the id; a handler for one id has no need of it.
    m_commands.push_back({id, id, [h = std::move(handler)](std::uint32_t) { h(); }, kind});
}

void CCmdTarget::OnCommandRange(std::uint32_t first, std::uint32_t last, Handler handler, Kind kind)
{
    m_commands.push_back({first, last, std::move(handler), kind});
}

void CCmdTarget::OnUpdateCommand(std::uint32_t id, UpdateHandler handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CCmdTarget::OnUpdateCommandRange(std::uint32_t first, std::uint32_t last,
                                      UpdateHandler handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}
