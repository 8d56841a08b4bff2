#pragma once

#include <cstdint>
#include <vector>

// The distinct drill sizes of a board with the number of holes of each, and the new size the
// user gave each one. Kept sorted by diameter, then by width. Sizes are micrometres: the
// diameter is the hole's x size, the width its y size (equal to the diameter for round holes).
class CHoleSizeList {
public:
    struct Size {
        std::int32_t count = 0;
        std::int32_t diameter = 0;
        std::int32_t width = 0;
        std::int32_t newDiameter = 0;
        std::int32_t newWidth = 0;
    };

    // One more hole of the size; a new size starts with itself as its new size.
    void AddHole(std::int32_t diameter, std::int32_t width);
    // True with the new size when the size is listed and its new size differs from it.
    bool LookupNewSize(std::int32_t diameter, std::int32_t width, std::int32_t& newDiameter,
                       std::int32_t& newWidth) const;

    const std::vector<Size>& Sizes() const { return m_sizes; }
    std::vector<Size>& Sizes() { return m_sizes; }

private:
    std::vector<Size>::const_iterator Find(std::int32_t diameter, std::int32_t width) const;

    std::vector<Size> m_sizes;
};
