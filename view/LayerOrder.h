#pragma once

#include <cstdint>

// The Layer Order commands on a view's drawing order: positions 0..31, drawn from the first
// to the last. Position 0 holds the Board layer, drawn as the board fill; it never moves and
// no layer moves into it. Every change keeps the order a permutation of what it was.
namespace LayerOrder {

constexpr int kPositions = 32;

// Position of the layer in 1..31, or -1 when it stands at 0 or not at all.
int PositionOf(const std::int32_t* pOrder, std::int32_t layer);

// To position 31 (drawn last) / position 1 (drawn first after the board fill).
bool CanMoveToFront(const std::int32_t* pOrder, std::int32_t layer);
bool CanMoveToBack(const std::int32_t* pOrder, std::int32_t layer);
void MoveToFront(std::int32_t* pOrder, std::int32_t layer);
void MoveToBack(std::int32_t* pOrder, std::int32_t layer);

// Just after the nearest visible layer drawn after it / just before the nearest visible layer
// drawn before it (visibleMask: bit n for layer n). Nothing when there is none.
bool CanMoveForward(const std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask);
bool CanMoveBack(const std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask);
void MoveForward(std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask);
void MoveBack(std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask);

} // namespace LayerOrder
