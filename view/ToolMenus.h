#pragma once

#include <QCursor>

#include <cstdint>
#include <functional>
#include <span>

class CTavopcbView;

// One entry of a tool's context menu; id 0 is a separator.
struct ToolMenuItem {
    std::uint32_t id;
    const char* text;
    bool enabled = true;
};

// Shows the tool's context menu at the screen point and returns the chosen command, or 0
// when it was dismissed. The menu goes through the installed chooser when there is one.
std::uint32_t TrackToolMenu(CTavopcbView& view, std::span<const ToolMenuItem> items, int screenX,
                            int screenY);
// Stands in for the menu (tests): gets the items, returns the command. An empty one restores
// the real menu; the previous one is returned.
using ToolMenuChooser = std::function<std::uint32_t(std::span<const ToolMenuItem>)>;
ToolMenuChooser SetToolMenuChooser(ToolMenuChooser chooser);
// A chosen command that is not the tool's own goes to the command route as a menu command.
void PostToolMenuCommand(std::uint32_t id);

// Cursors of the tools that have their own picture.
QCursor MagnifierCursor();
QCursor PlaceCursor();
