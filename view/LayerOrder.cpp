/*
 * Reorders an array of layer numbers in place, so that a layer can go to either end or step past
 * its nearest visible neighbour. PositionOf finds the layer from position 1 up, NearestVisible
 * picks the target for single steps, and MoveTo does the actual shifting. Since neither search
 * ever yields position 0, that entry is never read as a source or overwritten.
 */
#include "view/LayerOrder.h"

namespace LayerOrder {

namespace {

bool IsVisible(std::int32_t layer, std::uint32_t visibleMask)
{
    // The range test must come before the shift, because shifting by a negative count or by 32 and
    // more is undefined.
    return layer >= 0 && layer < 32 && (visibleMask & (1u << layer)) != 0;
}

// The position of the nearest visible layer after (step +1) or before (step -1) position p,
// within 1..31; -1 when there is none.
int NearestVisible(const std::int32_t* pOrder, int p, int step, std::uint32_t visibleMask)
{
    for (int k = p + step; k >= 1 && k < kPositions; k += step)
        if (IsVisible(pOrder[k], visibleMask))
            return k;
    return -1;
}

// The layer at position from goes to position to; the layers between shift one place
// towards from.
void MoveTo(std::int32_t* pOrder, int from, int to)
{
    const std::int32_t layer = pOrder[from];
    const int step = to > from ? 1 : -1;
    // From 5 to 3, entry 4 is copied to 5 and entry 3 to 4, then the saved layer lands at 3. The
    // first copy overwrites the layer's own slot, hence the saved value.
    for (int k = from; k != to; k += step)
        pOrder[k] = pOrder[k + step];
    pOrder[to] = layer;
}

} // namespace

int PositionOf(const std::int32_t* pOrder, std::int32_t layer)
{
    for (int k = 1; k < kPositions; ++k)
        if (pOrder[k] == layer)
            return k;
    return -1;
}

bool CanMoveToFront(const std::int32_t* pOrder, std::int32_t layer)
{
    // Only the last place is compared; MoveToFront does its own search and leaves the order alone
    // when PositionOf finds nothing.
    return pOrder[kPositions - 1] != layer;
}

bool CanMoveToBack(const std::int32_t* pOrder, std::int32_t layer)
{
    return pOrder[1] != layer;
}

void MoveToFront(std::int32_t* pOrder, std::int32_t layer)
{
    if (const int p = PositionOf(pOrder, layer); p > 0)
        MoveTo(pOrder, p, kPositions - 1);
}

void MoveToBack(std::int32_t* pOrder, std::int32_t layer)
{
    if (const int p = PositionOf(pOrder, layer); p > 0)
        MoveTo(pOrder, p, 1);
}

bool CanMoveForward(const std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask)
{
    const int p = PositionOf(pOrder, layer);
    return p > 0 && NearestVisible(pOrder, p, +1, visibleMask) > 0;
}

bool CanMoveBack(const std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask)
{
    const int p = PositionOf(pOrder, layer);
    return p > 0 && NearestVisible(pOrder, p, -1, visibleMask) > 0;
}

void MoveForward(std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask)
{
    const int p = PositionOf(pOrder, layer);
    if (p <= 0)
        return;
    // Hidden layers in between are jumped as well: from 4 with 5 hidden and 6 visible, the layer
    // goes to 6 and the other two shift to 4 and 5.
    if (const int k = NearestVisible(pOrder, p, +1, visibleMask); k > 0)
        MoveTo(pOrder, p, k);
}

void MoveBack(std::int32_t* pOrder, std::int32_t layer, std::uint32_t visibleMask)
{
    const int p = PositionOf(pOrder, layer);
    if (p <= 0)
        return;
    if (const int k = NearestVisible(pOrder, p, -1, visibleMask); k > 0)
        MoveTo(pOrder, p, k);
}

} // namespace LayerOrder
