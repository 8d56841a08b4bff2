#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class CNetlistReader;

// The netlist formats by the id that the import command, the start-up switch and the
// automation object share, and the open dialog's filter (its 1-based index is the id).
class CNetlistImport {
public:
    // Ids stored in Settings "Netlist Format" and given with the /n switch.
    static constexpr std::int32_t kProtel = 1;
    static constexpr std::int32_t kTango = 2;
    static constexpr std::int32_t kPadsPcb = 3;
    static constexpr std::int32_t kPads2000 = 4;
    static constexpr std::int32_t kWinDraft = 5;
    static constexpr std::int32_t kOrcad = 6;
    static constexpr std::int32_t kEagle = 7;
    static constexpr const char* kFilter =
        "Protel (*.net)|*.net|Tango (*.net)|*.net|Pads PCB (*.net)|*.net|"
        "Pads 2000 (*.net)|*.net|WinDraft (*.net)|*.net|Orcad (*.net)|*.net|"
        "Eagle (*.net)|*.net|";

    // The reader of the format, or nullptr for an id outside 1..7.
    static std::unique_ptr<CNetlistReader> MakeReader(std::int32_t format);
};
