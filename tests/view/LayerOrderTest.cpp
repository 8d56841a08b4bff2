/*
 * Checks how the LayerOrder functions move one layer through a drawing order, an array whose index
 * is the position and whose value is the layer. Each test starts from a copy of the default order,
 * changes it in place and looks at the positions afterwards. Fixed cases cover moves past hidden
 * layers and to both ends, and the board layer's hold on position 0. The last test applies random
 * changes to two arrays, one through LayerOrder and one through the plain scans and rotations
 * written here, and compares them after each step.
 */
#include "view/LayerOrder.h"

#include "model/LayerTable.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using Order = std::array<std::int32_t, LayerOrder::kPositions>;

// Gives each caller its own array, since the moves work in place and must not touch the shared
// default table.
Order DefaultOrder()
{
    Order order{};
    std::copy(kDefaultDrawingOrder, kDefaultDrawingOrder + LayerOrder::kPositions, order.begin());
    return order;
}

// Move Forward written out as the scan it is described by: from position 31 down, remember
// the last visible layer seen; at the current layer, the layers between move one place
// towards it and it takes the remembered position.
void ScanForward(Order& order, std::int32_t layer, std::uint32_t visible)
{
    // Still -1 when the layer is reached means that nothing visible lies after it, so the order
    // stays as it is.
    int seen = -1;
    for (int k = 31; k >= 1; --k) {
        if (order[k] == layer) {
            if (seen < 0)
                return;
            // The shift has to come before the write to order[seen], whose old value it still
            // needs. With Top at 22 and the target at 25, positions 23 to 25 move to 22 to 24 and
            // Top takes 25.
            for (int j = k; j < seen; ++j)
                order[j] = order[j + 1];
            order[seen] = layer;
            return;
        }
        // Bit n of the mask stands for layer n. The test follows the match above, so the moving
        // layer's own visibility plays no part.
        if (visible & (1u << order[k]))
            seen = k;
    }
}

// Mirror of ScanForward: it scans upwards from position 1, so position 0 can be neither source nor
// target.
void ScanBack(Order& order, std::int32_t layer, std::uint32_t visible)
{
    int seen = -1;
    for (int k = 1; k <= 31; ++k) {
        if (order[k] == layer) {
            if (seen < 0)
                return;
            // With Top at 22 and the nearest visible layer at 5, positions 5 to 21 move up to 6 to
            // 22 and Top takes 5.
            for (int j = k; j > seen; --j)
                order[j] = order[j - 1];
            order[seen] = layer;
            return;
        }
        if (visible & (1u << order[k]))
            seen = k;
    }
}

TEST(LayerOrder, MovesOverTheNearestVisibleLayerAndToEitherEnd)
{
    // Default order: ... 5 1 23 21 3 28 ... ; Top (1) at position 22.
    constexpr std::uint32_t topOverlayAndHoles = (1u << 3) | 1u;
    struct Case {
        const char* name;
        bool forward;
        std::uint32_t visible;
        int expectedPosition; // of Top afterwards
        bool can;
    };
    const Case cases[] = {
        {"forward over the hidden masks to Top Overlay", true, topOverlayAndHoles, 25, true},
        {"forward with no visible layer after it", true, 1u << 5, 22, false},
        {"back to the nearest visible one before it", false, (1u << 2) | (1u << 5), 21, true},
        {"back over hidden layers down to Bottom", false, 1u << 2, 5, true},
        {"back with no visible layer before it", false, 1u << 3, 22, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Order order = DefaultOrder();
        // Asked before the move, because the move changes the order the answer depends on.
        EXPECT_EQ(c.forward ? LayerOrder::CanMoveForward(order.data(), 1, c.visible)
                            : LayerOrder::CanMoveBack(order.data(), 1, c.visible),
                  c.can);
        if (c.forward)
            LayerOrder::MoveForward(order.data(), 1, c.visible);
        else
            LayerOrder::MoveBack(order.data(), 1, c.visible);
        EXPECT_EQ(LayerOrder::PositionOf(order.data(), 1), c.expectedPosition);
    }

    Order order = DefaultOrder();
    LayerOrder::MoveToFront(order.data(), 1);
    EXPECT_EQ(order[31], 1);
    EXPECT_EQ(order[22], 23); // the layers after it moved down one place
    EXPECT_FALSE(LayerOrder::CanMoveToFront(order.data(), 1));
    LayerOrder::MoveToBack(order.data(), 1);
    EXPECT_EQ(order[1], 1);
    // Layer 27 held position 1 by default and is pushed up by one; the back end is position 1, not
    // 0.
    EXPECT_EQ(order[2], 27);
    EXPECT_FALSE(LayerOrder::CanMoveToBack(order.data(), 1));
}

TEST(LayerOrder, TheBoardLayerAtPositionZeroNeverMoves)
{
    Order order = DefaultOrder();
    const Order before = order;
    LayerOrder::MoveToFront(order.data(), kLayerBoard);
    LayerOrder::MoveToBack(order.data(), kLayerBoard);
    // All layers count as visible here, so a refusal can only come from the board's position and
    // not from a lack of targets.
    LayerOrder::MoveForward(order.data(), kLayerBoard, 0xFFFFFFFF);
    LayerOrder::MoveBack(order.data(), kLayerBoard, 0xFFFFFFFF);
    EXPECT_EQ(order, before);
    EXPECT_FALSE(LayerOrder::CanMoveForward(order.data(), kLayerBoard, 0xFFFFFFFF));
    // Nothing moves into position 0 either, even with the Board layer visible.
    LayerOrder::MoveBack(order.data(), 27, 0xFFFFFFFF);
    EXPECT_EQ(order[0], kLayerBoard);
    EXPECT_EQ(order[1], 27);
}

TEST(LayerOrder, ThousandRandomChangesKeepAPermutationWithTheBoardFirst)
{
    // The fixed seed repeats the same run, so a reported step number can be reached again.
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> op(0, 3);
    std::uniform_int_distribution<std::int32_t> layer(0, 33); // 32, 33 stand in no position
    std::uniform_int_distribution<std::uint32_t> bits;
    Order order = DefaultOrder();
    Order reference = order;
    Order sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t current = layer(random);
        // Sparse and dense masks alike: few visible layers make long jumps.
        std::uint32_t visible = bits(random);
        // A bit survives the three-way AND with a chance of 1 in 8, which leaves about 4 of 32
        // layers visible in every third step.
        if (i % 3 == 0)
            visible &= bits(random) & bits(random);
        switch (op(random)) {
        case 0:
            LayerOrder::MoveToFront(order.data(), current);
            // p > 0 leaves out the board at position 0 and layers that stand nowhere. Rotating
            // left by one from p carries the layer to the end and closes the gap.
            if (int p = LayerOrder::PositionOf(reference.data(), current); p > 0)
                std::rotate(reference.begin() + p, reference.begin() + p + 1, reference.end());
            break;
        case 1:
            LayerOrder::MoveToBack(order.data(), current);
            if (int p = LayerOrder::PositionOf(reference.data(), current); p > 0)
                std::rotate(reference.begin() + 1, reference.begin() + p,
                            reference.begin() + p + 1);
            break;
        case 2:
            LayerOrder::MoveForward(order.data(), current, visible);
            ScanForward(reference, current, visible);
            break;
        default:
            LayerOrder::MoveBack(order.data(), current, visible);
            ScanBack(reference, current, visible);
            break;
        }
        // ASSERT ends the test at the first difference, since later steps would only build on
        // arrays that already disagree.
        ASSERT_EQ(order, reference) << "step " << i;
        ASSERT_EQ(order[0], kLayerBoard) << "step " << i;
        Order check = order;
        std::sort(check.begin(), check.end());
        ASSERT_EQ(check, sorted) << "step " << i;
    }
}

} // namespace
