#include "dialogs/DesignRuleTable.h"

// Row numbers, value indices and enable bits are fixed: stored rule values, rule sets in the
// settings and the rule check rely on them.
const DesignRuleEntry kDesignRuleTable[kDesignRuleCount] = {
    {"Connectivity", 0, 1059, 0x00, -1, 0x00200000},
    {"Extra Nets", 0, 1062, 0x00, -1, 0x00800000},
    {"Extra Components", 0, 1063, 0x00, -1, 0x01000000},
    {"Missing Components", 0, 1064, 0x00, -1, 0x02000000},
    {"Missing Pins", 0, 1065, 0x00, -1, 0x04000000},
    {"Clearance", 0, 1066, 0x01, 21, 0x20000000},
    {"Clearance (by net)", 0, 1060, 0x11, -1, 0},
    {"Conductor Width", 0, 1067, 0x01, 22, 0x00400000},
    {"Conductor Width (by net)", 0, 1061, 0x21, -1, 0},
    {"Via Size", 334, 0, 0x01, 23, 0x08000000},
    {"Via Size (by net)", 334, 0, 0x31, -1, 0},
    {"Via Hole", 325, 0, 0x01, 24, 0x10000000},
    {"Via Hole (by net)", 325, 0, 0x41, -1, 0},
    {"Hole to Pad", 317, 0, 0x01, 0, 0x00000001},
    {"Track to Hole Edge (unplated hole)", 318, 0, 0x01, 1, 0x00000002},
    {"Track Width", 319, 0, 0x01, 2, 0x00000004},
    {"Track to Track Spacing", 320, 0, 0x01, 3, 0x00000008},
    {"Track to Pad Spacing", 321, 0, 0x01, 4, 0x00000010},
    {"Pad to Pad Spacing", 322, 0, 0x01, 5, 0x00000020},
    {"Track to Board Edge", 323, 0, 0x01, 6, 0x00000040},
    {"Hole Edge to Board Edge", 324, 0, 0x01, 7, 0x00000080},
    {"Hole Size", 325, 0, 0x01, 8, 0x00000100},
    {"Hole to Hole", 450, 0, 0x01, 9, 0x00000200},
    {"Overlay to Hole", 329, 0, 0x01, 15, 0x00008000},
    {"Overlay to Pad", 333, 0, 0x01, 16, 0x00010000},
    {"Line/Text Width", 335, 0, 0x01, 17, 0x00020000},
    {"Solder Mask to Track", 336, 0, 0x01, 18, 0x00040000},
    {"Solder Mask to Pad", 337, 0, 0x01, 19, 0},
    {"Paste Mask to Pad", 355, 0, 0x01, 25, 0},
};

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
        return "";
    }
}
