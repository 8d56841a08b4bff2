#pragma once

#include <cstdint>

// A snap grid as the grid button and the board view exchange it: spacings in the record's own
// units (0 mm, 1 mil, 2 inch).
struct GridRecord {
    double x = 50.0;
    double y = 50.0;
    std::int32_t units = 1;

    bool operator==(const GridRecord&) const = default;
};
