#pragma once

#include <cstdint>
#include <memory>

class CTavopcbDoc;

// The benchmark board of N x N DIP16 footprints on a 22 mm pitch, every figure of the
// program's performance is measured on: footprints "U<k>" with their component entries, the
// "GND" net on pin 8 of every footprint, the nets "N<k>_<p>" that chain the right-hand pins
// of one footprint to the left-hand pins of its neighbour, and a via half way along every
// such connection. N = 10 gives 1,600 pads, N = 30 gives 14,400. Built with the program's
// own classes: the pads find their nets through RelinkNets, and the board is left with its
// connectivity to be rebuilt.
std::unique_ptr<CTavopcbDoc> MakeBenchBoard(std::int32_t n);

// Board width and height for N: N x 22000 + 10000 micrometres.
constexpr std::int32_t BenchBoardSize(std::int32_t n)
{
    return n * 22000 + 10000;
}
