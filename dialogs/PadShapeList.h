#pragma once

#include "model/PadShape.h"

#include <cstdint>
#include <optional>

// The pad shapes as the pad page's Shape list ("Round", "Obround", "Rectangle", "Octagon") and
// the pad popup's shape buttons offer them. Round and Obround are both the round shape, told
// apart by whether the pad's sides are equal.
namespace PadShapeList {

constexpr std::int32_t kRound = 0;
constexpr std::int32_t kObround = 1;
constexpr std::int32_t kRectangle = 2;
constexpr std::int32_t kOctagon = 3;
constexpr std::int32_t kCount = 4;
// Pads that differ in shape, or a shape the list has no entry for.
constexpr std::int32_t kNone = -1;

// The entry showing a pad of the shape; kNone for no outline and for a word no shape names.
std::int32_t EntryOf(PadShape shape, bool equalSides);
// The shape an entry sets; none for kNone and any other index outside the list.
std::optional<PadShape> ShapeOf(std::int32_t entry);

} // namespace PadShapeList
