/*
 * Turns a help context id into the name of a help page. Window ids map directly; a command id is
 * looked up in the board menu's entries, and the pop-up it stands under picks the page from
 * kMenuPages.
 */
#include "app/HelpTopics.h"

#include "resources/CommandData.h"

#include <cstring>

namespace {

constexpr std::uint32_t kMainMenu = 128;
constexpr std::uint32_t kBoardMenu = 129;
constexpr std::uint32_t kFootprintMenu = 311;

struct MenuPage {
    const char* menu; // the board menu's pop-up, as its text stands
    const char* page;
};
constexpr MenuPage kMenuPages[] = {
    {"&File", "files.htm"},    {"&Edit", "editing.htm"}, {"&View", "viewing.htm"},
    {"&Place", "placing.htm"}, {"&Tools", "tools.htm"},  {"&Library", "libraries.htm"},
    {"&Window", "index.htm"},  {"&Help", "index.htm"},
};

QString PageOfCommand(std::uint32_t id)
{
    const MenuData* pMenu = FindMenu(kBoardMenu);
    if (!pMenu)
        return kHelpContents;
    const char* popup = nullptr;
    // The entries are a flat list in menu order, so the last one of depth 0 is the pop-up around
    // those after it, however deep they lie.
    for (const MenuEntry& entry : pMenu->entries) {
        if (entry.depth == 0)
            popup = entry.text;
        else if (entry.id == id && popup)
            for (const MenuPage& m : kMenuPages)
                if (std::strcmp(m.menu, popup) == 0)
                    return QString::fromLatin1(m.page);
    }
    return kHelpContents;
}

} // namespace

QString HelpPageForContext(std::uint32_t contextId)
{
    // The higher base is tested first, since window ids also exceed kHelpCommandBase: 0x20000 +
    // 129 gives board.htm.
    if (contextId >= kHelpResourceBase) {
        switch (contextId - kHelpResourceBase) {
        case kBoardMenu:
            return QStringLiteral("board.htm");
        case kFootprintMenu:
            return QStringLiteral("footprints.htm");
        case kMainMenu:
        default:
            return kHelpContents;
        }
    }
    if (contextId >= kHelpCommandBase)
        return PageOfCommand(contextId - kHelpCommandBase);
    return kHelpContents;
}
