#pragma once

#include <QIcon>

#include <cstdint>

// The pictures of the toolbar buttons and menu items, drawn for this program at run time
// (16 x 16 logical pixels, drawn at twice the resolution). A null icon for ids without one.
QIcon ToolbarIcon(std::uint32_t commandId);
