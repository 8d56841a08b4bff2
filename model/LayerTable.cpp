/*
 * Answers questions about a layer number from constant tables: one row per layer for name, type
 * and menu commands, and a separate map for the partner on the other side of the board. The type
 * and name queries go through GetLayerInfo, whose range check lets them take any number without a
 * test of their own. MirrorLayer checks against its own map, which is two entries longer. Nothing
 * here changes at run time, so the calls need no order.
 */
#include "model/LayerTable.h"

namespace {

constexpr std::uint32_t kCu = kLayerTypeCopper;

// A row's position is its layer index, so a row cannot be moved or inserted without changing the
// kLayer constants, the mirror map and the drawing order with it.
constexpr LayerInfo kLayerTable[kLayerTableSize] = {
    {"&Holes", 0, kLayerTypeDrill, 0, 33003, 0, 'H'},
    {"&Top", 2, kLayerTypeOuter | kCu, 33051, 33004, 32960, 'T'},
    {"&Bottom", 1, kLayerTypeOuter | kCu, 33052, 33005, 32961, 'B'},
    {"Top &Overlay", 4, kLayerTypeOverlay, 33053, 33006, 32962, 'O'},
    {"Botto&m Overlay", 3, kLayerTypeOverlay, 33054, 33007, 32963, 'M'},
    {"Inner &1", 5, kLayerTypeInner | kCu, 33055, 33008, 32964, '1'},
    {"Inner &2", 6, kLayerTypeInner | kCu, 33056, 33009, 32965, '2'},
    {"Inner &3", 7, kLayerTypeInner | kCu, 33057, 33010, 32966, '3'},
    {"Inner &4", 8, kLayerTypeInner | kCu, 33058, 33011, 32967, '4'},
    {"Inner &5", 9, kLayerTypeInner | kCu, 33059, 33012, 32968, '5'},
    {"Inner &6", 10, kLayerTypeInner | kCu, 33060, 33013, 32969, '6'},
    {"Inner &7", 11, kLayerTypeInner | kCu, 33061, 33014, 32970, '7'},
    {"Inner &8", 12, kLayerTypeInner | kCu, 33062, 33015, 32971, '8'},
    {"Inner &9", 13, kLayerTypeInner | kCu, 33063, 33016, 32972, '9'},
    {"Inner 1&0", 14, kLayerTypeInner | kCu, 33064, 33017, 32973, '0'},
    {"Inner 11", 15, kLayerTypeInner | kCu, 33065, 33018, 32974, 0},
    {"Inner 12", 16, kLayerTypeInner | kCu, 33066, 33019, 32975, 0},
    {"Inner 13", 17, kLayerTypeInner | kCu, 33067, 33020, 32976, 0},
    {"Inner 14", 18, kLayerTypeInner | kCu, 33068, 33021, 32977, 0},
    {"Inner 15", 19, kLayerTypeInner | kCu, 33069, 33022, 32978, 0},
    {"Inner 16", 20, kLayerTypeInner | kCu, 33070, 33023, 32979, 0},
    {"Top &Solder Mask", 21, kLayerTypeSolderMask, 33071, 33024, 32980, 'S'},
    {"Bottom So&lder Mask", 22, kLayerTypeSolderMask, 33072, 33025, 32981, 'L'},
    {"Top &Paste Mask", 23, kLayerTypePasteMask, 33073, 33026, 32982, 'P'},
    {"Bottom Past&e Mask", 24, kLayerTypePasteMask, 33074, 33027, 32983, 'E'},
    {"&Drawing", 25, kLayerTypeMiscellaneous, 33075, 33028, 32984, 'D'},
    // Board and Drawing Bottom have each other's command ids; the view maps them back.
    {"Bo&ard", 26, kLayerTypeBoardOutline, 33077, 33030, 32986, 'A'},
    {"&Drawing Bottom", 27, kLayerTypeMiscellaneous, 33076, 33029, 32985, 'K'},
    {"Keep Out Top", 28, kLayerTypeMiscellaneous, 0, 0, 0, 0},
    {"Keep Out Bottom", 29, kLayerTypeMiscellaneous, 0, 0, 0, 0},
    {"D&imensioning", 30, kLayerTypeMiscellaneous, 33079, 33032, 32988, 'I'},
    {"Me&chanical", 31, kLayerTypeMiscellaneous, 33080, 33033, 32989, 'C'},
    {"&Grid", 32, kLayerTypeMiscellaneous, 0, 0, 0, 'G'},
    {"Background", 33, kLayerTypeMiscellaneous, 0, 0, 0, 0},
    // The three layer codes count as inner copper, so IsOnLayer-style tests accept them.
    {"All Layers", 34, kLayerTypeInner | kCu, 0, 0, 0, 0},
    {"Conductor Layers", 35, kLayerTypeInner | kCu, 0, 0, 0, 0},
    {"Inner Layers", 36, kLayerTypeInner | kCu, 0, 0, 0, 0},
};

// Type 0 makes an unknown layer neither copper nor inner; its name is empty, but its type name is
// "Miscellaneous".
constexpr LayerInfo kNoLayer = {"", 0, kLayerTypeMiscellaneous, 0, 0, 0, 0};

// The map is its own inverse (25 to 27 and back), and entries 0..31 stay within 0..31, which the
// shifts in MirrorLayerMask rely on.
constexpr std::int32_t kMirrorMap[kMirrorMapSize] = {
    0,  2,  1,  4,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 22, 21, 24, 23, 27, 26, 25, 29, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38,
};

// Indexed by the low byte of a type, so the order must follow the kLayerType constants 0..8.
constexpr const char* kLayerTypeNames[] = {
    "Miscellaneous", "Outer",    "Inner",         "Overlay", "Paste Mask",
    "Solder Mask",   "Assembly", "Board Outline", "Drill",
};

} // namespace

// Each board layer appears once. Bottom copper at position 5 comes before the inner layers and top
// copper at position 22, so the top ends up over them.
const std::int32_t kDefaultDrawingOrder[kBoardLayerCount] = {
    26, 27, 4, 22, 24, 2, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11,
    10, 9,  8, 7,  6,  5, 1,  23, 21, 3,  28, 29, 0,  30, 31, 25,
};

const LayerInfo& GetLayerInfo(std::int32_t layer)
{
    if (layer < 0 || layer >= kLayerTableSize)
        return kNoLayer;
    return kLayerTable[layer];
}

std::int32_t MirrorLayer(std::int32_t layer)
{
    if (layer < 0 || layer >= kMirrorMapSize)
        return layer;
    return kMirrorMap[layer];
}

int IsConductorLayer(std::int32_t layer)
{
    return (GetLayerInfo(layer).type & kLayerTypeCopper) ? 1 : 0;
}

bool IsInnerLayer(std::int32_t layer)
{
    // The mask drops the copper flag: an inner row holds 0x102, which would not equal 2 as it
    // stands.
    return (GetLayerInfo(layer).type & 0xFF) == kLayerTypeInner;
}

// The mnemonic mark stays in the text: layer 14 gives "Inner 1&0".
QString GetLayerName(std::int32_t layer)
{
    return QString::fromLatin1(GetLayerInfo(layer).name);
}

QString GetLayerTypeName(std::int32_t layer)
{
    const std::uint32_t type = GetLayerInfo(layer).type & 0xFF;
    if (type >= std::size(kLayerTypeNames))
        return {};
    return QString::fromLatin1(kLayerTypeNames[type]);
}

// Builds a new mask so that a pair cannot overwrite each other's bits: 0x0A (layers 1 and 3)
// becomes 0x14 (layers 2 and 4).
std::uint32_t MirrorLayerMask(std::uint32_t mask)
{
    std::uint32_t mirrored = 0;
    for (std::int32_t n = 0; n < kBoardLayerCount; ++n)
        if (mask & (1u << n))
            mirrored |= 1u << MirrorLayer(n);
    return mirrored;
}
