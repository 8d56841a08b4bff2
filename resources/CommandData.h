#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>

#include <cstdint>
#include <span>

// Keyboard accelerators: a key that sends a command. One id may have several keys; the first
// listed is the one menus show.
struct AcceleratorEntry {
    std::uint32_t id;
    QKeyCombination key;
};

// A toolbar: its buttons' command ids in order, 0 for a separator.
struct ToolbarData {
    std::uint32_t resourceId;
    std::uint32_t barId;
    const char* title;
    std::span<const std::uint32_t> buttons;
};

// A menu as a flat list in display order: depth 0 items belong to the menu itself, deeper
// ones to the last pop-up above them. A pop-up has id 0 and a text; a separator has id 0 and
// no text. Item texts use "&" for the mnemonic and "\t" before the key shown.
struct MenuEntry {
    int depth;
    std::uint32_t id;
    const char* text;
};

struct MenuData {
    std::uint32_t resourceId;
    std::span<const MenuEntry> entries;
};

std::span<const AcceleratorEntry> Accelerators();
QList<QKeySequence> AcceleratorsFor(std::uint32_t id);
std::span<const ToolbarData> Toolbars();
// nullptr when there is no menu of that id.
const MenuData* FindMenu(std::uint32_t resourceId);
// Every menu resource of the program.
std::span<const MenuData> Menus();
