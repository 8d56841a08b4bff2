#pragma once

#include <QString>

#include <cstdint>
#include <span>

// One entry of the string table. Command entries hold "status prompt\ntooltip"; message
// entries hold the message as it is shown.
struct StringEntry {
    std::uint32_t id;
    const char* text; // Latin-1
};

// The program's string table: fixed texts by id, sorted by id.
class CStringTable {
public:
    static std::span<const StringEntry> Entries();
    // The whole text; empty for an unknown id.
    static QString Load(std::uint32_t id);
    static bool Has(std::uint32_t id);
    // Command entries: the status-bar prompt (before the first line break) and the tooltip
    // (after it; empty when there is none).
    static QString Prompt(std::uint32_t id);
    static QString Tip(std::uint32_t id);
};
