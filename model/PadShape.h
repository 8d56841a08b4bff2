#pragma once

#include <cstdint>

// A pad's copper outline. The numbers are the pad's box kind word as files and the "PadShape"
// setting hold it; a damaged file may hold a word no name stands for, which has no outline.
enum class PadShape : std::int32_t {
    kRound = 0, // circle when square, else obround
    kRectangular = 1,
    kOctagonal = 2,
    kNoOutline = 3,
};
