#pragma once

#include <cstdint>

// One design rule as the Design Rules page lists it.
struct DesignRuleEntry {
    const char* name;
    std::int32_t pictureId;  // bitmap resource of the illustration, 0 = none
    std::int32_t helpId;     // string of the explanation, 0 = none
    std::uint32_t flags;     // bits 0..1: has a length value; bits 4..7: by-net kind
    std::int32_t valueIndex; // index into the 26 rule values, -1 = none
    std::uint32_t enableBit; // bit of the enable mask, 0 = none (cannot be switched off)

    bool HasValue() const { return (flags & 0x3) != 0; }
    // 1 clearance, 2 conductor width, 3 via size, 4 via hole; 0 for a board-wide rule.
    int ByNetKind() const { return static_cast<int>((flags >> 4) & 0xF); }
};

// A category of the page's combo: the rows first..last of the table.
struct DesignRuleCategory {
    const char* name;
    int first;
    int last;
};

constexpr int kDesignRuleCount = 29;
constexpr int kDesignRuleCategoryCount = 5;
extern const DesignRuleEntry kDesignRuleTable[kDesignRuleCount];
extern const DesignRuleCategory kDesignRuleCategories[kDesignRuleCategoryCount];
// The explanation of a help id; empty for 0 or an unknown id.
const char* DesignRuleHelpText(std::int32_t helpId);
