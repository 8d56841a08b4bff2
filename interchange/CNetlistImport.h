#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class CNetlistReader;
class CTavopcbDoc;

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

    // Reads the netlist file with the format's reader, reporting in the output window, and
    // when something usable was read places the missing footprints (when asked; an undo step
    // of its own) and replaces the board's nets and component list with one "netlist import"
    // step. True when the nets and components are now the board's; on false the board is as
    // it was. An id outside 1..7 gives false with nothing shown.
    static bool ReadNetlist(CTavopcbDoc& doc, std::int32_t format, const QString& path,
                            bool placeComponents);
};
