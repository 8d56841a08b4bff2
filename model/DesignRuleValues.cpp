#include "model/DesignRuleValues.h"

namespace {

// Micrometres, by rule index.
constexpr std::int32_t kDefaultValues[DesignRuleValues::kRuleCount] = {
    250,  // 0 hole to pad
    300,  // 1 track to hole edge
    120,  // 2 track width
    120,  // 3 track to track spacing
    120,  // 4 track to pad spacing
    200,  // 5 pad to pad spacing
    600,  // 6 track to board edge
    700,  // 7 hole edge to board edge
    300,  // 8 hole size
    100,  // 9 hole to hole
    200,  // 10
    400,  // 11
    300,  // 12
    200,  // 13
    500,  // 14
    100,  // 15 overlay to hole
    200,  // 16 overlay to pad
    150,  // 17 line/text width
    100,  // 18 solder mask to track
    100,  // 19 solder mask to pad
    150,  // 20
    200,  // 21 clearance
    150,  // 22 conductor width
    1200, // 23 via size
    700,  // 24 via hole
    100,  // 25 paste mask to pad
};

} // namespace

DesignRuleValues DesignRuleValues::Defaults()
{
    DesignRuleValues rules{};
    for (int i = 0; i < kRuleCount; ++i)
        rules.m_values[i] = kDefaultValues[i];
    rules.m_enableMask = 0xFFFFFFFFu;
    rules.m_enableHigh = 0;
    return rules;
}
