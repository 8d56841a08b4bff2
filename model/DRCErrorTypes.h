#pragma once

#include <cstdint>

// Design-rule error types, in the order of the error text table.
namespace DRCError {
constexpr std::int32_t kHoleToPad = 0;
constexpr std::int32_t kTrackToHole = 1;
constexpr std::int32_t kTrackWidth = 2;
constexpr std::int32_t kTrackToTrack = 3;
constexpr std::int32_t kTrackToPad = 4;
constexpr std::int32_t kPadToPad = 5;
constexpr std::int32_t kTrackToBoardEdge = 6;
constexpr std::int32_t kHoleToBoardEdge = 7;
constexpr std::int32_t kHoleSize = 8;
constexpr std::int32_t kHoleToHole = 9;
constexpr std::int32_t kLegendToHole = 10;
constexpr std::int32_t kLegendToPad = 11;
constexpr std::int32_t kLegendWidth = 12;
constexpr std::int32_t kMaskToTrack = 13;
constexpr std::int32_t kMaskToPad = 14;
constexpr std::int32_t kMaskWall = 15;
constexpr std::int32_t kClearance = 16;
constexpr std::int32_t kConductorWidth = 17;
constexpr std::int32_t kExtraNet = 18;
constexpr std::int32_t kExtraComponent = 19;
constexpr std::int32_t kMissingComponent = 20;
constexpr std::int32_t kMissingPin = 21;
constexpr std::int32_t kShortedNet = 22;
constexpr std::int32_t kIncompleteNet = 23;
constexpr std::int32_t kDimLineOnPhysicalLayer = 24;
constexpr std::int32_t kDuplicateComponent = 25;
constexpr std::int32_t kDuplicateNetlistId = 26;
constexpr std::int32_t kPlaneClearance = 27;
constexpr std::int32_t kViaSize = 28;
constexpr std::int32_t kViaHoleSize = 29;
// A power plane whose fill is older than the copper it covers; the record names the plane.
constexpr std::int32_t kPlaneNeedsUpdate = 30;
constexpr std::int32_t kTypeCount = 31;

// The text format of a type ("%s" stands for the record's text); "Undefined error" for a
// type outside the table.
const char* Format(std::int32_t type);
// The format of types that read differently when the record's text is empty, else nullptr.
const char* EmptyTextFormat(std::int32_t type);
} // namespace DRCError
