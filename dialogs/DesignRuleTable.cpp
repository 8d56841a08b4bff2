/*
 * Holds the fixed data behind the design rules: one row per rule, the named groups the rows fall
 * into, and the help texts. A rule's numeric value is its row index, and a compile-time check
 * enforces this. The groups refer to rows by index, and the last number of a row can be passed to
 * DesignRuleHelpText.
 */
#include "dialogs/DesignRuleTable.h"

// Each row has exactly one of its two numbers set. The first nine rows carry a help id that
// DesignRuleHelpText knows. The other number does not identify a rule, as 325 appears in three
// rows.
constexpr DesignRuleEntry kDesignRuleTable[kDesignRuleCount] = {
    {DesignRule::kConnectivity, 0, 1059},
    {DesignRule::kExtraNets, 0, 1062},
    {DesignRule::kExtraComponents, 0, 1063},
    {DesignRule::kMissingComponents, 0, 1064},
    {DesignRule::kMissingPins, 0, 1065},
    {DesignRule::kClearance, 0, 1066},
    {DesignRule::kClearanceByNet, 0, 1060},
    {DesignRule::kConductorWidth, 0, 1067},
    {DesignRule::kConductorWidthByNet, 0, 1061},
    {DesignRule::kViaSize, 334, 0},
    {DesignRule::kViaSizeByNet, 334, 0},
    {DesignRule::kViaHole, 325, 0},
    {DesignRule::kViaHoleByNet, 325, 0},
    {DesignRule::kHoleToPad, 317, 0},
    {DesignRule::kTrackToHoleEdge, 318, 0},
    {DesignRule::kTrackWidth, 319, 0},
    {DesignRule::kTrackToTrack, 320, 0},
    {DesignRule::kTrackToPad, 321, 0},
    {DesignRule::kPadToPad, 322, 0},
    {DesignRule::kTrackToBoardEdge, 323, 0},
    {DesignRule::kHoleEdgeToBoardEdge, 324, 0},
    {DesignRule::kHoleSize, 325, 0},
    {DesignRule::kHoleToHole, 450, 0},
    {DesignRule::kOverlayToHole, 329, 0},
    {DesignRule::kOverlayToPad, 333, 0},
    {DesignRule::kLineTextWidth, 335, 0},
    {DesignRule::kSolderMaskToTrack, 336, 0},
    {DesignRule::kSolderMaskToPad, 337, 0},
    {DesignRule::kPasteMaskToPad, 355, 0},
};

namespace {

// Two swapped rows stop the build. So does a forgotten last row, because the zero-filled entry
// left at index 28 would hold rule 0.
constexpr bool InTableOrder()
{
    for (int row = 0; row < kDesignRuleCount; ++row)
        if (static_cast<int>(kDesignRuleTable[row].rule) != row)
            return false;
    return true;
}
static_assert(InTableOrder(), "one entry per rule, in the rule table's order");

} // namespace

// First and last row, both inclusive: Signals covers the eight rows 5 to 12. The compile-time
// check does not look at these numbers, so adding a rule means shifting the ranges by hand.
const DesignRuleCategory kDesignRuleCategories[kDesignRuleCategoryCount] = {
    {"Netlist", 0, 4},
    {"Signals", 5, 12},
    {"Signal layers", 13, 22},
    {"Overlay", 23, 25},
    {"Solder/Paste masks", 26, 28},
};

const char* DesignRuleHelpText(std::int32_t helpId)
{
    switch (helpId) {
    case 1059:
        return "Checks that the components in the design are connected according to the "
               "netlist, and that there are no shorts between any two nets.";
    case 1060:
        return "Minimum distance between the selected net and any other.\n\nUse this setting "
               "to specify special clearance requirements for particular nets.";
    case 1061:
        return "Minimum width conductor for the selected net.\n\nUse this setting to specify "
               "special conductor width requirements for particular nets.";
    case 1062:
        return "Checks for extra connections that are not specified in the netlist.";
    case 1063:
        return "Checks all components in the design are specified in the netlist.";
    case 1064:
        return "Checks that all components specified in the netlist are in the design.";
    case 1065:
        return "Checks that all pin connections specified in the netlist are in the design.";
    case 1066:
        return "Minimum distance between any two nets.\n\nThis value is used for all nets that "
               "have no special clearance specified.";
    case 1067:
        return "Miniumum conductor width.\n\nThis value is used for checking and routing all "
               "nets that have no special conductor width specified.";
    default:
        // Unknown ids, including the 0 of rows without a help id, give an empty string rather than
        // null.
        return "";
    }
}
