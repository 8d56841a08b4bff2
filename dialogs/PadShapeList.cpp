/*
 * Two switches map the model's shape to a list index and back; entries 0 and 1 both set the round
 * shape, so EntryOf needs equalSides to pick between them.
 */
#include "dialogs/PadShapeList.h"

namespace PadShapeList {

std::int32_t EntryOf(PadShape shape, bool equalSides)
{
    switch (shape) {
    case PadShape::kRound:
        return equalSides ? kRound : kObround;
    case PadShape::kRectangular:
        return kRectangle;
    case PadShape::kOctagonal:
        return kOctagon;
    // No outline ends here too.
    default:
        return kNone;
    }
}

std::optional<PadShape> ShapeOf(std::int32_t entry)
{
    switch (entry) {
    case kRound:
    case kObround:
        return PadShape::kRound;
    case kRectangle:
        return PadShape::kRectangular;
    case kOctagon:
        return PadShape::kOctagonal;
    default:
        return std::nullopt;
    }
}

} // namespace PadShapeList
