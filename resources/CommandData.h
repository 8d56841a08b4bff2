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

std::span<const AcceleratorEntry> Accelerators();
QList<QKeySequence> AcceleratorsFor(std::uint32_t id);
std::span<const ToolbarData> Toolbars();
