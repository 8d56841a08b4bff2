#pragma once

#include "model/DRCErrorTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The design rules, one per row of the Design Rules page and in the page's order.
//
// The overlay rules go by three names: the page calls them "Overlay" ("Overlay to Pad"), the
// error texts "Legend" ("Legend to pad distance", DRCError::kLegendToPad), and the layers they
// measure are the silkscreen (Top Overlay, Bottom Overlay).
enum class DesignRule : std::uint8_t {
    kConnectivity,
    kExtraNets,
    kExtraComponents,
    kMissingComponents,
    kMissingPins,
    kClearance,
    kClearanceByNet,
    kConductorWidth,
    kConductorWidthByNet,
    kViaSize,
    kViaSizeByNet,
    kViaHole,
    kViaHoleByNet,
    kHoleToPad,
    kTrackToHoleEdge,
    kTrackWidth,
    kTrackToTrack,
    kTrackToPad,
    kPadToPad,
    kTrackToBoardEdge,
    kHoleEdgeToBoardEdge,
    kHoleSize,
    kHoleToHole,
    kOverlayToHole,
    kOverlayToPad,
    kLineTextWidth,
    kSolderMaskToTrack,
    kSolderMaskToPad,
    kPasteMaskToPad,
    kCount
};

// The net attribute that overrides a rule for the objects of a net. The numbers are the
// page's by-net kinds.
enum class NetRule : std::uint8_t { kNone, kClearance, kConductorWidth, kViaSize, kViaHole };

struct DesignRuleRow {
    DesignRule rule;
    const char* name;          // as the Design Rules page lists it
    std::int32_t valueIndex;   // of the board's rule values; -1: the rule has no value
    std::uint32_t enableBit;   // in the rule-enable mask; 0: always on (no switch on the page)
    std::int32_t errorType;    // the DRCError type of its finding; -1: none of its own
    std::int32_t defaultValue; // micrometres, on a new board
    NetRule net;               // the net attribute standing for it; a "(by net)" row edits it
    bool padReach;             // measured from a pad to what is around it: a pad looks this far

    // A "(by net)" row edits the nets' attribute and has no board value of its own.
    constexpr bool ByNet() const { return net != NetRule::kNone && valueIndex < 0; }
    constexpr bool HasValue() const { return valueIndex >= 0 || ByNet(); }
};

// Value indices and enable bits are fixed: board files hold the rule values by index and the
// mask by bit, stored rule sets too.
inline constexpr std::array<DesignRuleRow, static_cast<std::size_t>(DesignRule::kCount)>
    kDesignRules = {{
        // clang-format off
        // {rule, name, value index, enable bit,
        //      error type, default value, net attribute, pad reach}
        {DesignRule::kConnectivity,        "Connectivity",                       -1, 0x00200000,
             DRCError::kIncompleteNet,    0,    NetRule::kNone,           false},
        {DesignRule::kExtraNets,           "Extra Nets",                         -1, 0x00800000,
             DRCError::kExtraNet,         0,    NetRule::kNone,           false},
        {DesignRule::kExtraComponents,     "Extra Components",                   -1, 0x01000000,
             DRCError::kExtraComponent,   0,    NetRule::kNone,           false},
        {DesignRule::kMissingComponents,   "Missing Components",                 -1, 0x02000000,
             DRCError::kMissingComponent, 0,    NetRule::kNone,           false},
        {DesignRule::kMissingPins,         "Missing Pins",                       -1, 0x04000000,
             DRCError::kMissingPin,       0,    NetRule::kNone,           false},
        {DesignRule::kClearance,           "Clearance",                          21, 0x20000000,
             DRCError::kClearance,        200,  NetRule::kClearance,      true},
        {DesignRule::kClearanceByNet,      "Clearance (by net)",                 -1, 0,
             -1,                          0,    NetRule::kClearance,      false},
        {DesignRule::kConductorWidth,      "Conductor Width",                    22, 0x00400000,
             DRCError::kConductorWidth,   150,  NetRule::kConductorWidth, false},
        {DesignRule::kConductorWidthByNet, "Conductor Width (by net)",           -1, 0,
             -1,                          0,    NetRule::kConductorWidth, false},
        {DesignRule::kViaSize,             "Via Size",                           23, 0x08000000,
             DRCError::kViaSize,          1200, NetRule::kViaSize,        false},
        {DesignRule::kViaSizeByNet,        "Via Size (by net)",                  -1, 0,
             -1,                          0,    NetRule::kViaSize,        false},
        {DesignRule::kViaHole,             "Via Hole",                           24, 0x10000000,
             DRCError::kViaHoleSize,      700,  NetRule::kViaHole,        false},
        {DesignRule::kViaHoleByNet,        "Via Hole (by net)",                  -1, 0,
             -1,                          0,    NetRule::kViaHole,        false},
        {DesignRule::kHoleToPad,           "Hole to Pad",                        0,  0x00000001,
             DRCError::kHoleToPad,        250,  NetRule::kNone,           false},
        {DesignRule::kTrackToHoleEdge,     "Track to Hole Edge (unplated hole)", 1,  0x00000002,
             DRCError::kTrackToHole,      300,  NetRule::kNone,           true},
        {DesignRule::kTrackWidth,          "Track Width",                        2,  0x00000004,
             DRCError::kTrackWidth,       120,  NetRule::kNone,           false},
        {DesignRule::kTrackToTrack,        "Track to Track Spacing",             3,  0x00000008,
             DRCError::kTrackToTrack,     120,  NetRule::kNone,           false},
        {DesignRule::kTrackToPad,          "Track to Pad Spacing",               4,  0x00000010,
             DRCError::kTrackToPad,       120,  NetRule::kNone,           true},
        {DesignRule::kPadToPad,            "Pad to Pad Spacing",                 5,  0x00000020,
             DRCError::kPadToPad,         200,  NetRule::kNone,           true},
        {DesignRule::kTrackToBoardEdge,    "Track to Board Edge",                6,  0x00000040,
             DRCError::kTrackToBoardEdge, 600,  NetRule::kNone,           false},
        {DesignRule::kHoleEdgeToBoardEdge, "Hole Edge to Board Edge",            7,  0x00000080,
             DRCError::kHoleToBoardEdge,  700,  NetRule::kNone,           false},
        {DesignRule::kHoleSize,            "Hole Size",                          8,  0x00000100,
             DRCError::kHoleSize,         300,  NetRule::kNone,           false},
        {DesignRule::kHoleToHole,          "Hole to Hole",                       9,  0x00000200,
             DRCError::kHoleToHole,       100,  NetRule::kNone,           true},
        {DesignRule::kOverlayToHole,       "Overlay to Hole",                    15, 0x00008000,
             DRCError::kLegendToHole,     100,  NetRule::kNone,           true},
        {DesignRule::kOverlayToPad,        "Overlay to Pad",                     16, 0x00010000,
             DRCError::kLegendToPad,      200,  NetRule::kNone,           true},
        {DesignRule::kLineTextWidth,       "Line/Text Width",                    17, 0x00020000,
             DRCError::kLegendWidth,      150,  NetRule::kNone,           false},
        {DesignRule::kSolderMaskToTrack,   "Solder Mask to Track",               18, 0x00040000,
             DRCError::kMaskToTrack,      100,  NetRule::kNone,           false},
        {DesignRule::kSolderMaskToPad,     "Solder Mask to Pad",                 19, 0,
             -1,                          100,  NetRule::kNone,           false},
        {DesignRule::kPasteMaskToPad,      "Paste Mask to Pad",                  25, 0,
             -1,                          100,  NetRule::kNone,           false},
        // clang-format on
    }};

constexpr const DesignRuleRow& RuleRow(DesignRule rule)
{
    return kDesignRules[static_cast<std::size_t>(rule)];
}

// The enable bits of the rules a net's attributes override (the per-net pass of the check).
constexpr std::uint32_t NetRuleBits()
{
    std::uint32_t bits = 0;
    for (const DesignRuleRow& row : kDesignRules)
        if (row.net != NetRule::kNone && !row.ByNet())
            bits |= row.enableBit;
    return bits;
}

// The board-wide row a net attribute overrides.
constexpr const DesignRuleRow& BoardRuleOf(NetRule net)
{
    for (const DesignRuleRow& row : kDesignRules)
        if (row.net == net && !row.ByNet())
            return row;
    return RuleRow(DesignRule::kClearance);
}

namespace DesignRuleChecks {

constexpr bool RowsInOrder()
{
    for (std::size_t i = 0; i < kDesignRules.size(); ++i)
        if (static_cast<std::size_t>(kDesignRules[i].rule) != i)
            return false;
    return true;
}

constexpr bool BitsSingleAndDistinct()
{
    std::uint32_t seen = 0;
    for (const DesignRuleRow& row : kDesignRules) {
        if (row.enableBit & (row.enableBit - 1) || seen & row.enableBit)
            return false;
        seen |= row.enableBit;
    }
    return true;
}

constexpr bool ValueIndicesDistinct()
{
    for (std::size_t i = 0; i < kDesignRules.size(); ++i)
        for (std::size_t j = i + 1; j < kDesignRules.size(); ++j)
            if (kDesignRules[i].valueIndex >= 0 &&
                kDesignRules[i].valueIndex == kDesignRules[j].valueIndex)
                return false;
    return true;
}

// A by-net row has no switch of its own; each net attribute overrides one board rule.
constexpr bool ByNetRowsEditNets()
{
    for (const DesignRuleRow& row : kDesignRules) {
        if (row.ByNet() && row.enableBit)
            return false;
        int overridden = 0;
        for (const DesignRuleRow& other : kDesignRules)
            overridden += other.net == row.net && !other.ByNet() ? 1 : 0;
        if (row.net != NetRule::kNone && overridden != 1)
            return false;
    }
    return true;
}

} // namespace DesignRuleChecks

static_assert(DesignRuleChecks::RowsInOrder(), "a row stands at the index of its rule");
static_assert(DesignRuleChecks::BitsSingleAndDistinct(), "one bit per rule, each its own");
static_assert(DesignRuleChecks::ValueIndicesDistinct(), "one rule per value");
static_assert(DesignRuleChecks::ByNetRowsEditNets(), "a net attribute stands for one board rule");
static_assert(kDesignRules.size() == 29, "the page lists 29 rules");
// The per-net pass of the check runs when any of these is on.
static_assert(NetRuleBits() == 0x38400000);
