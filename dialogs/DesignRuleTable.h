#pragma once

#include "model/DesignRules.h"

#include <cstdint>

// What the Design Rules page shows beside a rule of the rule table (model/DesignRules.h).
struct DesignRuleEntry {
    DesignRule rule;
    std::int32_t pictureId; // bitmap resource of the illustration, 0 = none
    std::int32_t helpId;    // string of the explanation, 0 = none

    const DesignRuleRow& Row() const { return RuleRow(rule); }
    // 1 clearance, 2 conductor width, 3 via size, 4 via hole; 0 for a board-wide rule.
    int ByNetKind() const { return Row().ByNet() ? static_cast<int>(Row().net) : 0; }
};

// A category of the page's combo: the rows first..last of the table.
struct DesignRuleCategory {
    const char* name;
    int first;
    int last;
};

constexpr int kDesignRuleCount = static_cast<int>(DesignRule::kCount);
constexpr int kDesignRuleCategoryCount = 5;
// By row of the rule table.
extern const DesignRuleEntry kDesignRuleTable[kDesignRuleCount];
extern const DesignRuleCategory kDesignRuleCategories[kDesignRuleCategoryCount];
// The explanation of a help id; empty for 0 or an unknown id.
const char* DesignRuleHelpText(std::int32_t helpId);
