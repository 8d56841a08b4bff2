#pragma once

#include <QString>

#include <cstdint>

// Layer indices. 0..31 are board layers (bit n of a layer mask is layer n); 32 and 33 are colour
// entries only; 34..36 are layer codes of tests and menus; 37 and 38 are the drawing passes of
// unplated and plated holes.
constexpr std::int32_t kLayerHoles = 0;
constexpr std::int32_t kLayerTop = 1;
constexpr std::int32_t kLayerBottom = 2;
constexpr std::int32_t kLayerTopOverlay = 3;
constexpr std::int32_t kLayerBottomOverlay = 4;
constexpr std::int32_t kLayerInner1 = 5;
constexpr std::int32_t kLayerInner16 = 20;
constexpr std::int32_t kLayerTopSolderMask = 21;
constexpr std::int32_t kLayerBottomSolderMask = 22;
constexpr std::int32_t kLayerTopPasteMask = 23;
constexpr std::int32_t kLayerBottomPasteMask = 24;
constexpr std::int32_t kLayerDrawing = 25;
constexpr std::int32_t kLayerBoard = 26;
constexpr std::int32_t kLayerDrawingBottom = 27;
constexpr std::int32_t kLayerKeepOutTop = 28;
constexpr std::int32_t kLayerKeepOutBottom = 29;
constexpr std::int32_t kLayerDimensioning = 30;
constexpr std::int32_t kLayerMechanical = 31;
constexpr std::int32_t kLayerGrid = 32;
constexpr std::int32_t kLayerBackground = 33;
constexpr std::int32_t kLayerAll = 34;
constexpr std::int32_t kLayerConductor = 35;
constexpr std::int32_t kLayerInner = 36;
constexpr std::int32_t kLayerUnplatedHoles = 37;
constexpr std::int32_t kLayerPlatedHoles = 38;

constexpr std::int32_t kBoardLayerCount = 32; // layers that objects lie on
constexpr std::int32_t kColourCount = 34;     // board layers, grid, background
constexpr std::int32_t kLayerTableSize = 37;  // rows of the layer table
constexpr std::int32_t kMirrorMapSize = 39;   // entries of the mirror map

// The mask bit of a board layer; none for a layer outside 0..31 (a damaged object's).
constexpr std::uint32_t LayerBit(std::int32_t layer)
{
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Layer masks.
constexpr std::uint32_t kCopperLayerMask = 0x1FFFE6;         // 1, 2, 5..20
constexpr std::uint32_t kInnerLayerMask = 0x1FFFE0;          // 5..20
constexpr std::uint32_t kPhysicalLayerMask = 0x1FFFFFE;      // 1..24
constexpr std::uint32_t kDefaultBoardLayerMask = 0x4FE0007F; // 0..6, 21..27, 30

// Layer types: the low byte of LayerInfo::type, plus kLayerTypeCopper for copper layers.
constexpr std::uint32_t kLayerTypeMiscellaneous = 0;
constexpr std::uint32_t kLayerTypeOuter = 1;
constexpr std::uint32_t kLayerTypeInner = 2;
constexpr std::uint32_t kLayerTypeOverlay = 3;
constexpr std::uint32_t kLayerTypePasteMask = 4;
constexpr std::uint32_t kLayerTypeSolderMask = 5;
constexpr std::uint32_t kLayerTypeAssembly = 6;
constexpr std::uint32_t kLayerTypeBoardOutline = 7;
constexpr std::uint32_t kLayerTypeDrill = 8;
constexpr std::uint32_t kLayerTypeCopper = 0x100;

// One row of the global layer table.
struct LayerInfo {
    const char* name;           // menu text, "&" before the mnemonic
    std::int32_t mirror;        // partner layer, filled for 1/2 and 3/4 only; use MirrorLayer
    std::uint32_t type;         // layer type, | kLayerTypeCopper
    std::int32_t currentCmd;    // command making it the current layer; 0 = none
    std::int32_t visibleCmd;    // command showing or hiding it; 0 = none
    std::int32_t selectableCmd; // command making its objects selectable; 0 = none
    char key;                   // key shown in the layer menus; 0 = none
};

// Default order in which views draw the layers, later over earlier. Position 0 (the Board layer)
// is used by the views only for the board fill.
extern const std::int32_t kDefaultDrawingOrder[kBoardLayerCount];

// The table operations take indices 0..36 (MirrorLayer 0..38). An index outside that range (a
// damaged file can carry any layer number) gets an empty row of type 0 and maps to itself.
const LayerInfo& GetLayerInfo(std::int32_t layer);
std::int32_t MirrorLayer(std::int32_t layer);
int IsConductorLayer(std::int32_t layer);
bool IsInnerLayer(std::int32_t layer);
QString GetLayerName(std::int32_t layer);
// "Miscellaneous", "Outer", ... "Drill"; empty for a type above 8.
QString GetLayerTypeName(std::int32_t layer);

// The mask with every set bit n moved to bit MirrorLayer(n) (objects on the bottom side).
std::uint32_t MirrorLayerMask(std::uint32_t mask);
