#pragma once

#include <QImage>

#include <cstdint>

// The illustrations of the design rules by bitmap id (317..337, 355, 450), drawn by the
// program itself: board objects on the board's dark background with the measured distance
// marked by a dimension arrow. A null image for an unknown id.
QImage RulePicture(std::uint32_t bitmapId);
