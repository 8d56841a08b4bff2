#pragma once

#include <QString>

#include <cstdint>

// The size rules of the next pad placed, shared by the pad popup and the Current Pad sheet.
struct PadSizeRefusal {
    enum Field { kNone, kPadX, kPadY, kHoleX, kHoleY };
    Field field = kNone; // kNone: the sizes pass
    QString message;
};

// Sizes in micrometres; kind 0 hole only, 1 and 2 through, 3 surface mount. A round pad takes
// its height from its width and a round hole its height from its width (written back into
// padY and holeY). Units name the range in the message (0 mm, 1 mil, 2 inch).
PadSizeRefusal CheckPadSizes(std::int32_t kind, bool roundPad, bool roundHole, std::int32_t padX,
                             std::int32_t& padY, std::int32_t holeX, std::int32_t& holeY,
                             std::int32_t units);
