/*
 * Compares the layer lookups with literal values, so a changed table row shows up as a mismatch
 * here. The properties tested per layer are its mirror partner, conductor and inner
 * classification, names, command ids and key. Two tests fold a loop over layers into a 32-bit mask
 * and compare it once, while the others ask layer by layer, including numbers outside the table.
 * The tests share no state and may run in any order.
 */
#include "model/LayerTable.h"

#include <gtest/gtest.h>

TEST(LayerTable, MirrorMapSwapsTheSidePairsAndKeepsTheRest)
{
    // Mirroring must undo itself, so each pair is tried in both directions: 25 gives 27 and 27
    // gives 25, while 26 between them maps to itself in the next loop.
    const std::pair<int, int> pairs[] = {{1, 2}, {3, 4}, {21, 22}, {23, 24}, {25, 27}, {28, 29}};
    for (auto [a, b] : pairs) {
        SCOPED_TRACE(a);
        EXPECT_EQ(MirrorLayer(a), b);
        EXPECT_EQ(MirrorLayer(b), a);
    }
    for (int layer : {0, 5, 20, 26, 30, 31, 32, 36, 37, 38}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(MirrorLayer(layer), layer);
    }
}

TEST(LayerTable, CopperAndInnerFollowTheTypeColumnIncludingTheLayerCodes)
{
    std::uint32_t copper = 0, inner = 0;
    // Each layer owns the bit of its number, so layer 4 sets 0x10. The shift is defined only below
    // 32, which limits kBoardLayerCount to 32.
    for (int layer = 0; layer < kBoardLayerCount; ++layer) {
        if (IsConductorLayer(layer))
            copper |= 1u << layer;
        if (IsInnerLayer(layer))
            inner |= 1u << layer;
    }
    EXPECT_EQ(copper, kCopperLayerMask);
    EXPECT_EQ(inner, kInnerLayerMask);
    // These codes are asked directly, as the masks cover just the layers below kBoardLayerCount.
    // The conductor result must be exactly 1, not merely nonzero.
    for (int code : {kLayerAll, kLayerConductor, kLayerInner}) {
        EXPECT_EQ(IsConductorLayer(code), 1);
        EXPECT_TRUE(IsInnerLayer(code));
    }
    EXPECT_EQ(IsConductorLayer(kLayerGrid), 0);
}

TEST(LayerTable, RowsCarryNamesTypesCommandIdsAndKeys)
{
    struct Row {
        int layer;
        const char* name;
        const char* typeName;
        int current, visible, selectable;
        char key;
    };
    // The ampersand stands before the key letter, as in "Botto&m Overlay" with 'M'. Layer 27
    // differs: its name marks D, which layer 25 already uses as its key, so its key is 'K'. A name
    // without an ampersand has key 0.
    const Row rows[] = {
        {0, "&Holes", "Drill", 0, 33003, 0, 'H'},
        {1, "&Top", "Outer", 33051, 33004, 32960, 'T'},
        {4, "Botto&m Overlay", "Overlay", 33054, 33007, 32963, 'M'},
        {14, "Inner 1&0", "Inner", 33064, 33017, 32973, '0'},
        {15, "Inner 11", "Inner", 33065, 33018, 32974, 0},
        {22, "Bottom So&lder Mask", "Solder Mask", 33072, 33025, 32981, 'L'},
        {24, "Bottom Past&e Mask", "Paste Mask", 33074, 33027, 32983, 'E'},
        {25, "&Drawing", "Miscellaneous", 33075, 33028, 32984, 'D'},
        // Board and Drawing Bottom carry each other's ids.
        {26, "Bo&ard", "Board Outline", 33077, 33030, 32986, 'A'},
        {27, "&Drawing Bottom", "Miscellaneous", 33076, 33029, 32985, 'K'},
        {28, "Keep Out Top", "Miscellaneous", 0, 0, 0, 0},
        {30, "D&imensioning", "Miscellaneous", 33079, 33032, 32988, 'I'},
        {31, "Me&chanical", "Miscellaneous", 33080, 33033, 32989, 'C'},
        {32, "&Grid", "Miscellaneous", 0, 0, 0, 'G'},
        {36, "Inner Layers", "Inner", 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layer);
        const LayerInfo& info = GetLayerInfo(r.layer);
        EXPECT_EQ(GetLayerName(r.layer), QString::fromLatin1(r.name));
        EXPECT_EQ(GetLayerTypeName(r.layer), QString::fromLatin1(r.typeName));
        EXPECT_EQ(info.currentCmd, r.current);
        EXPECT_EQ(info.visibleCmd, r.visible);
        EXPECT_EQ(info.selectableCmd, r.selectable);
        EXPECT_EQ(info.key, r.key);
    }
    // Layers 1..25 follow the id pattern; 30 and 31 sit one id lower (33078 etc. stay unused).
    for (int layer = 1; layer <= 25; ++layer) {
        SCOPED_TRACE(layer);
        // Layer 14, for example, gives 33064, 33017 and 32973, the same ids as its row above.
        EXPECT_EQ(GetLayerInfo(layer).currentCmd, 33050 + layer);
        EXPECT_EQ(GetLayerInfo(layer).visibleCmd, 33003 + layer);
        EXPECT_EQ(GetLayerInfo(layer).selectableCmd, 32959 + layer);
    }
    EXPECT_EQ(GetLayerInfo(1).mirror, 2);
    EXPECT_EQ(GetLayerInfo(3).mirror, 4);
}

TEST(LayerTable, ALayerNumberFromADamagedFileGetsAnEmptyRow)
{
    for (int layer : {-1, 37, 1000}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(GetLayerName(layer), QString());
        EXPECT_EQ(IsConductorLayer(layer), 0);
        EXPECT_FALSE(IsInnerLayer(layer));
    }
    // An unknown number comes back unchanged instead of turning into some valid layer.
    EXPECT_EQ(MirrorLayer(39), 39);
    EXPECT_EQ(MirrorLayer(-5), -5);
}

TEST(LayerTable, DefaultDrawingOrderNamesEveryBoardLayerOnce)
{
    std::uint32_t seen = 0;
    // In a table of 32 entries a repeated layer would leave another layer's bit clear, so the
    // single comparison below finds both repeats and gaps.
    for (int layer : kDefaultDrawingOrder)
        seen |= 1u << layer;
    EXPECT_EQ(seen, 0xFFFFFFFFu);
    EXPECT_EQ(kDefaultDrawingOrder[0], kLayerBoard);
    EXPECT_EQ(kDefaultDrawingOrder[31], kLayerDrawing);
}
