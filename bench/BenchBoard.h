#pragma once

#include <cstdint>
#include <memory>

class CTavopcbDoc;

// The benchmark board of N x N DIP16 footprints on a 22 mm pitch, every figure of the
// program's performance is measured on: footprints "U<k>" with their component entries, the
// "GND" net on pin 8 of every footprint, the nets "N<k>_<p>" that chain the right-hand pins
// of one footprint to the left-hand pins of its neighbour, and for each such connection a via
// half way along, a 250-wide track on Top from the pad to the via and one on Bottom from the
// via to the neighbour's pad, attached at both ends. Four copper layers are enabled (Top,
// Bottom, Inner 1, Inner 2). N = 10 gives 1,600 pads, 630 vias and 1,260 tracks; N = 30 gives
// 14,400 pads, 6,090 vias and 12,180 tracks. Built with the program's own classes: the pads
// find their nets through RelinkNets, and the board is left with its connectivity to be
// rebuilt. Objects come in footprint order, then the vias with their two tracks.
std::unique_ptr<CTavopcbDoc> MakeBenchBoard(std::int32_t n);

// Board width and height for N: N x 22000 + 10000 micrometres.
constexpr std::int32_t BenchBoardSize(std::int32_t n)
{
    return n * 22000 + 10000;
}
