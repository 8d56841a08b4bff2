#pragma once

#include <cstdint>
#include <span>

// A menu resource as a flat list: a popup opens a level, End closes it. Items carry their
// command id and text ("&" marks the access key, "\t" starts the shortcut text).
struct MenuEntry {
    enum Kind : std::uint8_t { Popup, Item, Separator, End };
    Kind kind;
    std::uint32_t id;
    const char* text;
};

// Menu bar without a document (128), the board window's (129) and the bars' context menu
// (233); empty for an unknown id.
std::span<const MenuEntry> MenuResource(std::uint32_t resourceId);
