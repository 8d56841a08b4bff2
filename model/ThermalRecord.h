#pragma once

#include <cstdint>

// One thermal connection a pad hands to a power plane: 28 bytes, stored as they are in the
// plane's record array. Coordinates are board micrometres. The spokes run from the centre
// along +a, a + b, +b, b - a, -a, -(a + b), -b and a - b (mask bits 0..7).
struct ThermalRecord {
    // Spoke mask bits.
    static constexpr std::int32_t kOrthogonal = 0x55;
    static constexpr std::int32_t kDiagonal = 0xAA;
    static constexpr std::int32_t kMarker = 0x200;         // set in both defaults, read by none
    static constexpr std::int32_t kFullDiagonals = 0x1000; // diagonals reach the box corners
    static constexpr std::int32_t kDefaultMask = 0x2FF;
    static constexpr std::int32_t kRectangularMask = 0x1255;

    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::int32_t ax = 0; // half-width vector
    std::int32_t ay = 0;
    std::int32_t bx = 0; // half-height vector
    std::int32_t by = 0;
    std::int32_t mask = 0;

    friend bool operator==(const ThermalRecord&, const ThermalRecord&) = default;
};

static_assert(sizeof(ThermalRecord) == 28, "planes store the records as they are");
